// Template pages, report values and the template stream.
#include "reportengine/FR_Class.h"

#include "reportengine/Fr_const.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kTagPage = 0xFF;
constexpr std::uint8_t kTagValues = 0xFE;
constexpr std::uint8_t kTagDataManager = 0xFD;
constexpr const char* kFramedMemo = "TFRFRAMEDMEMOVIEW";

std::string unsupported(const std::string& why)
{
    const std::string text = frLoadStr(55345); // "Unsupported FRF format"
    return why.empty() ? text : text + ": " + why;
}

} // namespace

// ---- TfrPage ----------------------------------------------------------------------

TfrPage::TfrPage(int paperSize, std::int32_t width, std::int32_t height, int orientation)
{
    ChangePaper(paperSize, width, height, orientation);
}

TfrPage::~TfrPage() = default;

void TfrPage::ChangePaper(int paperSize, std::int32_t width, std::int32_t height, int orientation)
{
    TfrPrinter* prn = frEngine().Prn.get();
    if (!prn) {
        // Without a started engine the page keeps what it was given.
        PaperSize = paperSize;
        PaperWidth = width;
        PaperHeight = height;
        Orientation = static_cast<std::uint8_t>(orientation);
        return;
    }
    try {
        prn->SetPrinterInfo(paperSize, width, height, orientation);
        prn->FillPrnInfo(PrinterInfo);
    } catch (const zalb::Failure&) {
        prn->SetPrinterInfo(frPaperCustom, width, height, orientation);
        prn->FillPrnInfo(PrinterInfo);
    }
    PaperSize = prn->PaperSize();
    PaperWidth = prn->PaperWidth();
    PaperHeight = prn->PaperHeight();
    Orientation = static_cast<std::uint8_t>(prn->Orientation());
}

void TfrPage::Clear()
{
    Objects.clear();
}

void TfrPage::Delete(std::size_t index)
{
    if (index >= Objects.size())
        throw zalb::Failure("object index " + std::to_string(index) + " out of range");
    Objects.erase(Objects.begin() + static_cast<std::ptrdiff_t>(index));
}

int TfrPage::FindObjectByID(std::int32_t id) const
{
    for (std::size_t i = 0; i < Objects.size(); ++i)
        if (Objects[i]->ObjectId == id)
            return static_cast<int>(i);
    return -1;
}

TfrView* TfrPage::FindObject(std::string_view name) const
{
    for (const auto& v : Objects)
        if (frSameText(v->Name, name))
            return v.get();
    return nullptr;
}

void TfrPage::LoadFromStream(TfrStream& stream)
{
    const int version = frCur().frVersion;
    const std::int32_t paperSize = stream.ReadI32("page paper code");
    const std::int32_t width = stream.ReadI32Within("page paper width", 0, frMaxPaperSize);
    const std::int32_t height = stream.ReadI32Within("page paper height", 0, frMaxPaperSize);
    TfrMargins margins;
    margins.Left = stream.ReadI32Within("page left margin", 0, frMaxCoordinate);
    margins.Top = stream.ReadI32Within("page top margin", 0, frMaxCoordinate);
    margins.Right = stream.ReadI32Within("page right margin", 0, frMaxCoordinate);
    margins.Bottom = stream.ReadI32Within("page bottom margin", 0, frMaxCoordinate);
    const std::uint8_t orientation = stream.ReadU8("page orientation");
    if (version < 23)
        stream.Skip(6, "page reserved bytes");
    const std::int16_t printOnPrevious = stream.ReadI16("page print-on-previous flag");
    const std::int16_t marginsEnabled = stream.ReadI16("page margins flag");
    const std::int32_t columnCount = stream.ReadI32Within("page column count", 0, frMaxColumns);
    const std::int32_t columnGap = stream.ReadI32Within("page column gap", -frMaxCoordinate, frMaxCoordinate);
    Margins = margins;
    PrintOnPreviousPage = printOnPrevious;
    MarginsEnabled = marginsEnabled;
    ColumnCount = columnCount;
    ColumnGap = columnGap;
    ChangePaper(paperSize, width, height, orientation);
}

void TfrPage::SaveToStream(TfrStream& stream) const
{
    stream.WriteI32(PaperSize);
    stream.WriteI32(PaperWidth);
    stream.WriteI32(PaperHeight);
    stream.WriteI32(Margins.Left);
    stream.WriteI32(Margins.Top);
    stream.WriteI32(Margins.Right);
    stream.WriteI32(Margins.Bottom);
    stream.WriteU8(Orientation);
    stream.WriteI16(PrintOnPreviousPage);
    stream.WriteI16(MarginsEnabled);
    stream.WriteI32(ColumnCount);
    stream.WriteI32(ColumnGap);
}

// ---- TfrPages -----------------------------------------------------------------------

TfrPage& TfrPages::Add()
{
    pages_.push_back(std::make_unique<TfrPage>(frPaperA4, 0, 0, 0));
    return *pages_.back();
}

void TfrPages::Delete(std::size_t index)
{
    if (index >= pages_.size())
        throw zalb::Failure("page index " + std::to_string(index) + " out of range");
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(index));
}

TfrPage& TfrPages::operator[](std::size_t index) const
{
    if (index >= pages_.size())
        throw zalb::Failure("page index " + std::to_string(index) + " out of range");
    return *pages_[index];
}

void TfrPages::LoadFromStream(TfrStream& stream)
{
    Clear();
    const int version = frCur().frVersion;
    const std::int16_t useDefault = stream.ReadI16("default-printer flag");
    const std::int16_t twoPass = stream.ReadI16("two-pass flag");
    const std::string printer = frReadStringV(stream, version);
    if (report_) {
        report_->UseDefaultPrinter = useDefault;
        report_->TwoPass = twoPass;
        report_->SetPrinterTo(printer);
    }

    while (!stream.AtEnd()) {
        const std::size_t at = stream.Position();
        const std::uint8_t tag = stream.ReadU8("record tag");
        if (tag == kTagPage) {
            Add().LoadFromStream(stream);
            continue;
        }
        if (tag == kTagValues) {
            if (report_) {
                report_->Values.ReadBinaryData(stream);
                frReadMemoV(stream, report_->Variables, version);
            } else {
                TfrValues values;
                TfrStrings variables;
                values.ReadBinaryData(stream);
                frReadMemoV(stream, variables, version);
            }
            continue;
        }
        if (tag == kTagDataManager) {
            if (TfrDataManager* dm = frEngine().frDataManager)
                dm->LoadData(stream);
            break;
        }
        if (tag > gtLine && tag != gtAddIn)
            throw zalb::Failure("bad record tag " + std::to_string(tag) + " at offset " + std::to_string(at));

        std::unique_ptr<TfrView> view;
        bool framedMemo = false;
        if (tag == gtAddIn) {
            const std::string className = frReadStringV(stream, version);
            framedMemo = frSameText(className, kFramedMemo);
            view = framedMemo ? frCreateObject(gtMemo, {}) : frCreateObject(gtAddIn, className);
        } else {
            view = frCreateObject(tag, {});
        }
        const std::uint8_t pageIndex = stream.ReadU8("object page index");
        if (pageIndex >= pages_.size())
            throw zalb::Failure("object at offset " + std::to_string(at) + " names page " + std::to_string(pageIndex) +
                                " of " + std::to_string(pages_.size()));
        TfrPage& page = *pages_[pageIndex];
        view->StreamMode = smDesigning;
        TfrView* raw = view.get();
        page.Objects.push_back(std::move(view));
        raw->LoadFromStream(stream);
        if (framedMemo)
            stream.Skip(8, "framed memo tail");
    }
}

void TfrPages::SaveToStream(TfrStream& stream) const
{
    if (pages_.size() > 256)
        throw zalb::Failure("a template holds at most 256 pages, not " + std::to_string(pages_.size()));
    stream.WriteI16(report_ ? report_->UseDefaultPrinter : 0);
    stream.WriteI16(report_ ? report_->TwoPass : 0);
    frWriteString(stream, frEngine().Prn ? frEngine().Prn->PrinterName() : std::string());
    for (const auto& page : pages_) {
        stream.WriteU8(kTagPage);
        page->SaveToStream(stream);
    }
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        for (const auto& view : pages_[p]->Objects) {
            stream.WriteU8(view->ObjectType);
            if (view->ObjectType == gtAddIn)
                frWriteString(stream, view->ClassName());
            stream.WriteU8(static_cast<std::uint8_t>(p));
            const TfrStreamMode mode = view->StreamMode;
            view->StreamMode = smDesigning;
            view->SaveToStream(stream);
            view->StreamMode = mode;
        }
    }
    stream.WriteU8(kTagValues);
    if (report_) {
        report_->Values.WriteBinaryData(stream);
        frWriteMemo(stream, report_->Variables);
    } else {
        TfrValues().WriteBinaryData(stream);
        frWriteMemo(stream, {});
    }
    if (TfrDataManager* dm = frEngine().frDataManager) {
        stream.WriteU8(kTagDataManager);
        dm->SaveData(stream);
    }
}

// ---- TfrValues ------------------------------------------------------------------------

std::size_t TfrValues::AddValue()
{
    items_.push_back({});
    sorted_ = false;
    return items_.size() - 1;
}

TfrValue& TfrValues::Items(std::size_t index)
{
    if (index >= items_.size())
        throw zalb::Failure("value index " + std::to_string(index) + " out of range");
    return items_[index].Value;
}

const TfrValue& TfrValues::Items(std::size_t index) const
{
    if (index >= items_.size())
        throw zalb::Failure("value index " + std::to_string(index) + " out of range");
    return items_[index].Value;
}

std::string& TfrValues::Names(std::size_t index)
{
    if (index >= items_.size())
        throw zalb::Failure("value index " + std::to_string(index) + " out of range");
    return items_[index].Name;
}

const std::string& TfrValues::Names(std::size_t index) const
{
    if (index >= items_.size())
        throw zalb::Failure("value index " + std::to_string(index) + " out of range");
    return items_[index].Name;
}

TfrValue* TfrValues::FindVariable(std::string_view name)
{
    if (sorted_) {
        const std::string key = frUpperCase(name);
        auto it = std::lower_bound(items_.begin(), items_.end(), key,
                                   [](const Item& a, const std::string& k) { return frUpperCase(a.Name) < k; });
        if (it != items_.end() && frUpperCase(it->Name) == key)
            return &it->Value;
        return nullptr;
    }
    for (auto& item : items_)
        if (frSameText(item.Name, name))
            return &item.Value;
    return nullptr;
}

void TfrValues::SetSorted(bool sorted)
{
    sorted_ = sorted;
    if (sorted)
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return frCompareText(a.Name, b.Name) < 0; });
}

void TfrValues::ReadBinaryData(TfrStream& stream)
{
    Clear();
    const std::int32_t n = stream.ReadI32("value count");
    // Each value takes at least eight bytes.
    if (n < 0 || static_cast<std::uint64_t>(n) * 8 > stream.Remaining())
        throw zalb::Failure("value count " + std::to_string(n) + " exceeds the " + std::to_string(stream.Remaining()) +
                            " bytes that remain");
    items_.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        Item item;
        const std::uint8_t typ = stream.ReadU8("value type");
        if (typ > vtFRVar)
            throw zalb::Failure("bad value type " + std::to_string(typ));
        item.Value.Typ = static_cast<TfrValueType>(typ);
        item.Value.OtherKind = stream.ReadI32("value kind");
        item.Value.DSet = frReadShortString(stream, "value dataset name");
        item.Value.Field = frReadShortString(stream, "value field name");
        item.Name = frReadShortString(stream, "value name");
        items_.push_back(std::move(item));
    }
}

void TfrValues::WriteBinaryData(TfrStream& stream) const
{
    if (items_.size() > 0x7FFFFFFF)
        throw zalb::Failure("too many report values");
    stream.WriteI32(static_cast<std::int32_t>(items_.size()));
    for (const auto& item : items_) {
        stream.WriteU8(item.Value.Typ);
        stream.WriteI32(item.Value.OtherKind);
        frWriteShortString(stream, item.Value.DSet, "value dataset name");
        frWriteShortString(stream, item.Value.Field, "value field name");
        frWriteShortString(stream, item.Name, "value name");
    }
}

// ---- TfrReport -------------------------------------------------------------------------

TfrReport::TfrReport(TfrComponent* owner, std::string name)
    : TfrComponent(owner, std::move(name)), FileName(frLoadStr(55209))
{
}
TfrReport::~TfrReport()
{
    // Nothing engine-wide may keep reaching a report that is gone.
    TfrEngine& e = frEngine();
    if (e.ParserReport == this) {
        if (e.frParser) {
            e.frParser->OnGetValue = nullptr;
            e.frParser->OnFunction = nullptr;
        }
        e.ParserReport = nullptr;
    }
    TfrCurrentState& cur = e.Cur;
    if (cur.CurReport == this)
        cur.CurReport = nullptr;
    if (cur.MasterReport == this)
        cur.MasterReport = nullptr;
}

TfrView* TfrReport::FindObject(std::string_view name) const
{
    for (std::size_t i = 0; i < Pages.Count(); ++i)
        if (TfrView* v = Pages[i].FindObject(name))
            return v;
    return nullptr;
}

void TfrReport::SetPrinterTo(const std::string& name)
{
    TfrPrinter* prn = frEngine().Prn.get();
    if (UseDefaultPrinter != 0 || !prn)
        return;
    const auto& list = prn->Printers();
    const auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end() && static_cast<int>(it - list.begin()) != prn->PrinterIndex())
        prn->SetPrinterIndex(static_cast<int>(it - list.begin()));
}

void TfrReport::LoadFromStream(TfrStream& stream)
{
    TfrStateScope scope;
    frCur().CurReport = this;
    const std::size_t start = stream.Position();
    std::uint8_t version = 0;
    try {
        version = stream.ReadU8("template version");
    } catch (const zalb::Failure& e) {
        throw zalb::Failure(unsupported(e.what()));
    }
    if (version <= 20) {
        // An old stream without version byte: its first byte belongs to the header.
        stream.Seek(start);
        version = 21;
    } else if (version > 23) {
        throw zalb::Failure(unsupported("version " + std::to_string(version)));
    }
    frCur().frVersion = version;
    const std::int16_t useDefaultPrinter = UseDefaultPrinter, twoPass = TwoPass;
    try {
        Values.Clear();
        Variables.clear();
        Pages.LoadFromStream(stream);
    } catch (const zalb::Failure& e) {
        // Nothing of a refused stream stays: values read before the fault go too.
        Pages.Clear();
        Pages.Add();
        Values.Clear();
        Variables.clear();
        UseDefaultPrinter = useDefaultPrinter;
        TwoPass = twoPass;
        throw zalb::Failure(unsupported(e.what()));
    }
}

void TfrReport::SaveToStream(TfrStream& stream)
{
    TfrStateScope scope;
    frCur().CurReport = this;
    frCur().frVersion = 23;
    stream.WriteU8(23);
    Pages.SaveToStream(stream);
}

void TfrReport::ReadBinaryData(TfrStream& stream)
{
    stream.ReadI32("form property version");
    if (!StoreInDFM)
        return;
    const std::int32_t n = stream.ReadI32("form property length");
    if (n < 0 || static_cast<std::size_t>(n) > stream.Remaining())
        throw zalb::Failure("form property length " + std::to_string(n) + " exceeds the " +
                            std::to_string(stream.Remaining()) + " bytes that remain");
    TfrStream body(stream.ReadBytes(static_cast<std::size_t>(n), "form property body"));
    LoadFromStream(body);
}

void TfrReport::WriteBinaryData(TfrStream& stream)
{
    stream.WriteI32(23);
    if (!StoreInDFM)
        return;
    TfrStream body;
    SaveToStream(body);
    if (body.Size() > 0x7FFFFFFF)
        throw zalb::Failure("template too large for the form property");
    stream.WriteI32(static_cast<std::int32_t>(body.Size()));
    stream.WriteBytes(body.Bytes().data(), body.Size());
}
