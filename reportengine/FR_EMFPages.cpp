// Prepared pages: page streams, live pages and the prepared-report file.
#include "reportengine/FR_Class.h"

#include "reportengine/FR_Canvas.h"

namespace {

constexpr std::size_t kPageRecordHeader = 4 + 2 + 4 + 4 + 1 + 1;

std::int32_t streamPosition(std::size_t position)
{
    if (position > 0x7FFFFFFF)
        throw zalb::Failure("prepared report too large for its page offsets");
    return static_cast<std::int32_t>(position);
}

void fillPrinterInfo(TfrPageInfo& info)
{
    TfrPrinter* prn = frEngine().Prn.get();
    if (!prn)
        return;
    try {
        prn->SetPrinterInfo(info.PaperCode, info.PaperWidth, info.PaperHeight, info.Orientation);
    } catch (const zalb::Failure&) {
        prn->SetPrinterInfo(frPaperCustom, info.PaperWidth, info.PaperHeight, info.Orientation);
    }
    prn->FillPrnInfo(info.PrinterInfo);
}

void writeObject(TfrStream& stream, TfrView& v)
{
    stream.WriteU8(v.ObjectType);
    if (v.ObjectType == gtAddIn)
        frWriteString(stream, v.ClassName());
    v.SaveToStream(stream);
}

} // namespace

void frReadPageObjects(TfrStream& stream, const std::function<void(std::unique_ptr<TfrView>)>& visit)
{
    stream.Seek(0);
    const std::uint8_t version = stream.ReadU8("prepared page version");
    if (version > frPreparedVersion)
        throw zalb::Failure("prepared page of unknown version " + std::to_string(version));
    frCur().frVersion = version;
    while (!stream.AtEnd()) {
        const std::size_t at = stream.Position();
        const std::uint8_t type = stream.ReadU8("prepared object type");
        std::string className;
        if (type == gtAddIn)
            className = frReadStringV(stream, version);
        std::unique_ptr<TfrView> view = frCreateObject(type, className);
        if (!view)
            throw zalb::Failure("bad prepared object type " + std::to_string(type) + " at offset " + std::to_string(at));
        view->StreamMode = smPrinting;
        view->LoadFromStream(stream);
        visit(std::move(view));
    }
}

TfrEMFPages::~TfrEMFPages() = default;

TfrPageInfo& TfrEMFPages::Pages(std::size_t index) const
{
    if (index >= pages_.size())
        throw zalb::Failure("prepared page " + std::to_string(index) + " out of range");
    return *pages_[index];
}

void TfrEMFPages::Delete(std::size_t index)
{
    if (index >= pages_.size())
        throw zalb::Failure("prepared page " + std::to_string(index) + " out of range");
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TfrEMFPages::Insert(std::size_t index, const TfrPage& page)
{
    auto info = std::make_unique<TfrPageInfo>();
    info->Stream.WriteU8(frPreparedVersion);
    frCur().frVersion = frPreparedVersion;
    info->PaperCode = static_cast<std::uint16_t>(page.PaperSize);
    info->PaperWidth = page.PaperWidth;
    info->PaperHeight = page.PaperHeight;
    info->Orientation = page.Orientation;
    info->PageMarginsEnabled = page.MarginsEnabled != 0 ? 1 : 0;
    info->PrinterInfo = page.PrinterInfo;
    if (index >= pages_.size())
        pages_.push_back(std::move(info));
    else
        pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(index), std::move(info));
}

void TfrEMFPages::Add(const TfrPage& page)
{
    Insert(pages_.size(), page);
    const TfrCurrentState& cur = frCur();
    if (cur.CurReport && cur.CurReport->OnBeginPage)
        cur.CurReport->OnBeginPage(cur.PageNo);
    if (cur.MasterReport && cur.MasterReport != cur.CurReport && cur.MasterReport->OnBeginPage)
        cur.MasterReport->OnBeginPage(cur.PageNo);
}

void TfrEMFPages::Draw(std::size_t index, TfrCanvas& canvas, const TfrRect& rect)
{
    TfrPageInfo& info = Pages(index);
    frCur().DocMode = dmPrinting;
    const bool printing = canvas.IsPrinter();
    if (!info.Visible) {
        info.Page.reset();
        return;
    }
    if (!info.Page)
        ObjectsToPage(index);
    const TfrPrnInfo& prn = info.PrinterInfo;
    if (prn.FullWidth <= 0 || prn.FullHeight <= 0)
        return;
    const double kx = static_cast<double>(rect.Right - rect.Left) / prn.FullWidth;
    const double ky = static_cast<double>(rect.Bottom - rect.Top) / prn.FullHeight;
    for (const auto& view : info.Page->Objects) {
        TfrView& v = *view;
        if (!printing) {
            const TfrRect area{frRound(v.Left * kx + rect.Left - 10), frRound(v.Top * ky + rect.Top - 10),
                               frRound((static_cast<double>(v.Left) + v.Width) * kx + rect.Left + 10),
                               frRound((static_cast<double>(v.Top) + v.Height) * ky + rect.Top + 10)};
            if (!canvas.RectVisible(area))
                continue;
        }
        v.ScaleX = kx;
        v.ScaleY = ky;
        v.OffsetX = rect.Left;
        v.OffsetY = rect.Top;
        v.IsPrinting = printing ? 1 : 0;
        v.Draw(canvas);
    }
}

void TfrEMFPages::ExportData(std::size_t index)
{
    TfrPageInfo& info = Pages(index);
    frReadPageObjects(info.Stream, [](std::unique_ptr<TfrView> view) { view->ExportData(); });
}

void TfrEMFPages::ObjectsToPage(std::size_t index)
{
    TfrPageInfo& info = Pages(index);
    info.Page.reset();
    auto page = std::make_unique<TfrPage>(info.PaperCode, info.PaperWidth, info.PaperHeight, info.Orientation);
    frReadPageObjects(info.Stream, [&page](std::unique_ptr<TfrView> view) {
        view->StreamMode = smDesigning;
        page->Objects.push_back(std::move(view));
    });
    info.Page = std::move(page);
}

void TfrEMFPages::PageToObjects(std::size_t index)
{
    TfrPageInfo& info = Pages(index);
    if (!info.Page)
        return;
    info.Stream.Clear();
    info.Stream.WriteU8(frPreparedVersion);
    for (const auto& view : info.Page->Objects) {
        view->StreamMode = smPrinting;
        view->ExpandedMemo = view->Memo;
        writeObject(info.Stream, *view);
    }
}

void TfrEMFPages::SaveToStream(TfrStream& stream)
{
    const TfrCompressor* compressor = frEngine().frCompressor.get();
    stream.WriteU8(compressor && compressor->Enabled ? 1 : 0);
    frWriteString(stream, frEngine().Prn ? frEngine().Prn->PrinterName() : std::string());
    stream.WriteI32(streamPosition(pages_.size()));
    for (const auto& info : pages_) {
        const std::size_t placeholder = stream.Position();
        stream.WriteI32(0);
        stream.WriteU16(info->PaperCode);
        stream.WriteI32(info->PaperWidth);
        stream.WriteI32(info->PaperHeight);
        stream.WriteU8(info->Orientation);
        stream.WriteU8(info->PageMarginsEnabled);
        stream.WriteBytes(info->Stream.Bytes().data(), info->Stream.Size());
        stream.PatchI32(placeholder, streamPosition(stream.Position()));
    }
}

void TfrEMFPages::LoadFromStream(TfrStream& stream)
{
    Clear();
    TfrStateScope scope;
    try {
        const std::uint8_t format = stream.ReadU8("prepared report format");
        if (format == 1 || format == 255)
            throw zalb::Failure("compressed prepared reports are not supported");
        if (format != 0)
            throw zalb::Failure("prepared reports of the older picture-based format are not supported");
        const std::string printer = frReadString(stream);
        if (report_)
            report_->SetPrinterTo(printer);
        const std::int32_t n = stream.ReadI32("prepared page count");
        if (n < 0 || static_cast<std::uint64_t>(n) * kPageRecordHeader > stream.Remaining())
            throw zalb::Failure("prepared page count " + std::to_string(n) + " exceeds the " +
                                std::to_string(stream.Remaining()) + " bytes that remain");
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t next = stream.ReadI32("next page offset");
            auto info = std::make_unique<TfrPageInfo>();
            info->PaperCode = stream.ReadU16("page paper code");
            info->PaperWidth = stream.ReadI32Within("page paper width", 0, frMaxPaperSize);
            info->PaperHeight = stream.ReadI32Within("page paper height", 0, frMaxPaperSize);
            info->Orientation = stream.ReadU8("page orientation");
            info->PageMarginsEnabled = stream.ReadU8("page margins flag");
            if (next < 0 || static_cast<std::size_t>(next) <= stream.Position() ||
                static_cast<std::size_t>(next) > stream.Size())
                throw zalb::Failure("bad next page offset " + std::to_string(next) + " of page " +
                                    std::to_string(i + 1));
            info->Stream = TfrStream(stream.ReadBytes(static_cast<std::size_t>(next) - stream.Position(), "page stream"));
            // Every object record must read now, not when the page is drawn.
            frReadPageObjects(info->Stream, [](std::unique_ptr<TfrView>) {});
            info->Stream.Seek(0);
            fillPrinterInfo(*info);
            pages_.push_back(std::move(info));
        }
    } catch (const zalb::Failure& e) {
        Clear();
        throw zalb::Failure(std::string("unreadable prepared report: ") + e.what());
    }
}
