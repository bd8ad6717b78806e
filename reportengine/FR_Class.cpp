#include "reportengine/FR_Class.h"

#include "reportengine/FR_DBSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Ties to even; coordinates of a hostile template saturate instead of overflowing.
std::int32_t roundInt(double v)
{
    const double r = std::nearbyint(v);
    if (!(r > std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

std::int32_t defaultFormat()
{
    return 0x200 + static_cast<unsigned char>(frEngine().DecimalSeparator);
}

bool designing(const TfrView& v)
{
    return v.StreamMode == smDesigning;
}

} // namespace

std::int32_t frRound(double v)
{
    return roundInt(v);
}

// ---- TfrView -------------------------------------------------------------------

TfrView::TfrView() : Format(defaultFormat()) {}

TfrView::~TfrView() = default;

void TfrView::Assign(const TfrView& from)
{
    Name = from.Name;
    ObjectType = from.ObjectType;
    Selected = from.Selected;
    Left = from.Left;
    Top = from.Top;
    Width = from.Width;
    Height = from.Height;
    Flags = from.Flags;
    FrameTyp = from.FrameTyp;
    FrameWidth = from.FrameWidth;
    FrameColor = from.FrameColor;
    FrameStyle = from.FrameStyle;
    FillColor = from.FillColor;
    Format = from.Format;
    FormatString = from.FormatString;
    Visible = from.Visible;
    Memo = from.Memo;
    Script = from.Script;
}

void TfrView::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

void TfrView::CreateUniqueName()
{
    Name.clear();
    const TfrReport* report = frCur().CurReport;
    for (int n = 1; n <= 10000; ++n) {
        const std::string candidate = BaseName + std::to_string(n);
        if (!report || !report->FindObject(candidate)) {
            Name = candidate;
            return;
        }
    }
}

std::int32_t TfrView::ScaledRight() const
{
    return roundInt((static_cast<double>(SavedLeft) + SavedWidth) * ScaleX + OffsetX);
}

std::int32_t TfrView::ScaledBottom() const
{
    return roundInt((static_cast<double>(SavedTop) + SavedHeight) * ScaleY + OffsetY);
}

void TfrView::CalcGaps()
{
    SavedLeft = Left;
    SavedTop = Top;
    SavedWidth = Width;
    SavedHeight = Height;
    SavedFrameWidth = FrameWidth;
    if (frCur().DocMode == dmDesigning) {
        ScaleX = ScaleY = 1.0;
        OffsetX = OffsetY = 0;
    }
    Left = roundInt(static_cast<double>(roundInt(Left * ScaleX)) + OffsetX);
    Top = roundInt(static_cast<double>(roundInt(Top * ScaleY)) + OffsetY);
    Width = roundInt(Width * ScaleX);
    Height = roundInt(Height * ScaleY);

    const double fw = SavedFrameWidth;
    const std::int32_t a = roundInt((fw * ScaleX - 1) / 2);
    const std::int32_t b = roundInt(fw * ScaleX / 2);
    const std::int32_t c = roundInt((fw * ScaleY - 1) / 2);
    const std::int32_t d = roundInt(fw * ScaleY / 2);
    FrameWidth = static_cast<float>(fw * ScaleX);

    GapX = roundInt(static_cast<double>(b) + 2);
    GapY = d / 2 + 1; // truncating halving

    double right = ScaledRight();
    double bottom = ScaledBottom();
    double left = Left;
    double top = Top;
    if (FrameTyp & frbRight)
        right -= b;
    if (FrameTyp & frbBottom)
        bottom -= d;
    if (FrameTyp & frbLeft)
        left += a;
    if (FrameTyp & frbTop)
        top += c;
    DeviceRect = {roundInt(left), roundInt(top), roundInt(right + 1), roundInt(bottom + 1)};
}

void TfrView::RestoreCoord()
{
    Left = SavedLeft;
    Top = SavedTop;
    Width = SavedWidth;
    Height = SavedHeight;
    FrameWidth = SavedFrameWidth;
}

void TfrView::LoadFromStream(TfrStream& stream)
{
    const int version = frCur().frVersion;
    if (designing(*this)) {
        if (version >= 23)
            Name = frReadString(stream);
        else
            CreateUniqueName();
    }
    Left = stream.ReadI32Within("object left", -frMaxCoordinate, frMaxCoordinate);
    Top = stream.ReadI32Within("object top", -frMaxCoordinate, frMaxCoordinate);
    Width = stream.ReadI32Within("object width", -frMaxCoordinate, frMaxCoordinate);
    Height = stream.ReadI32Within("object height", -frMaxCoordinate, frMaxCoordinate);
    Flags = stream.ReadU16("object flags");
    FrameTyp = stream.ReadU16("object frame sides");
    // Up to 10 the width itself, above it thousandths: at most a million units either way.
    FrameWidth = frDecodeFrameWidth(
        stream.ReadI32Within("object frame width", -frMaxCoordinate, frMaxCoordinate * 1000));
    FrameColor = stream.ReadI32("object frame colour");
    FrameStyle = stream.ReadU16("object frame style");
    FillColor = stream.ReadI32("object fill colour");
    if (designing(*this)) {
        Format = stream.ReadI32("object format");
        FormatString = frReadStringV(stream, version);
    }
    frReadMemoV(stream, Memo, version);
    if (designing(*this) && version >= 23) {
        frReadMemo(stream, Script);
        Visible = stream.ReadI16("object visible flag");
    }
}

void TfrView::SaveToStream(TfrStream& stream)
{
    if (designing(*this))
        frWriteString(stream, Name);
    // Bounds are written within what a reader accepts: an object pushed far
    // off its page (by columns, bands or stretching) stays off it, readable.
    const auto bounded = [](std::int32_t v) { return std::clamp(v, -frMaxCoordinate, frMaxCoordinate); };
    stream.WriteI32(bounded(Left));
    stream.WriteI32(bounded(Top));
    stream.WriteI32(bounded(Width));
    stream.WriteI32(bounded(Height));
    stream.WriteU16(Flags);
    stream.WriteU16(FrameTyp);
    // A negative width is stored as it is read back: its thousandths.
    stream.WriteI32(frEncodeFrameWidth(std::clamp(FrameWidth, static_cast<float>(-frMaxCoordinate / 1000),
                                                  static_cast<float>(frMaxCoordinate))));
    stream.WriteI32(FrameColor);
    stream.WriteU16(FrameStyle);
    stream.WriteI32(FillColor);
    if (designing(*this)) {
        stream.WriteI32(Format);
        frWriteString(stream, FormatString);
        frWriteMemo(stream, Memo);
        frWriteMemo(stream, Script);
        stream.WriteI16(Visible);
    } else {
        frWriteMemo(stream, ExpandedMemo);
    }
}

// ---- memo ----------------------------------------------------------------------

TfrMemoView::TfrMemoView()
{
    ObjectType = gtMemo;
    BaseName = "Memo";
    Flags = 3;
    Font.Charset = static_cast<std::uint8_t>(frEngine().frCharset);
}

void TfrMemoView::Assign(const TfrView& from)
{
    TfrView::Assign(from);
    const auto* m = dynamic_cast<const TfrMemoView*>(&from);
    if (!m)
        return;
    Font = m->Font;
    Adjust = m->Adjust;
    Highlight = m->Highlight;
    HighlightCondition = m->HighlightCondition;
    LineSpacing = m->LineSpacing;
}

void TfrMemoView::LoadFromStream(TfrStream& stream)
{
    TfrView::LoadFromStream(stream);
    const int version = frCur().frVersion;
    Font.Name = frReadStringV(stream, version);
    Font.Size = stream.ReadI32("memo font size");
    Font.Style = frSetFontStyle(stream.ReadI16("memo font style"));
    Font.Color = stream.ReadI32("memo font colour");
    Adjust = stream.ReadI32("memo alignment");
    const std::int16_t charset = stream.ReadI16("memo font charset");
    Font.Charset = version < 23 ? static_cast<std::uint8_t>(frEngine().frCharset)
                                : static_cast<std::uint8_t>(charset & 0xFF);
    if (designing(*this)) {
        Highlight.FontStyle = stream.ReadI16("memo highlight style");
        Highlight.FontColor = stream.ReadI32("memo highlight font colour");
        Highlight.FillColor = stream.ReadI32("memo highlight fill colour");
        HighlightCondition = frReadStringV(stream, version);
    }
    if (version == 21)
        Flags |= 2;
}

void TfrMemoView::SaveToStream(TfrStream& stream)
{
    TfrView::SaveToStream(stream);
    frWriteString(stream, Font.Name);
    stream.WriteI32(Font.Size);
    stream.WriteI16(static_cast<std::int16_t>(frGetFontStyle(Font.Style)));
    stream.WriteI32(Font.Color);
    stream.WriteI32(Adjust);
    stream.WriteI16(Font.Charset);
    if (designing(*this)) {
        stream.WriteI16(Highlight.FontStyle);
        stream.WriteI32(Highlight.FontColor);
        stream.WriteI32(Highlight.FillColor);
        frWriteString(stream, HighlightCondition);
    }
}

// ---- band, sub-report, picture, line --------------------------------------------

TfrBandView::TfrBandView()
{
    ObjectType = gtBand;
    BaseName = "Band";
    Format = 0;
    Flags = 0x30;
}

TfrSubReportView::TfrSubReportView()
{
    ObjectType = gtSubReport;
    BaseName = "SubReport";
}

void TfrSubReportView::Assign(const TfrView& from)
{
    TfrView::Assign(from);
    if (const auto* s = dynamic_cast<const TfrSubReportView*>(&from))
        SubPage = s->SubPage;
}

void TfrSubReportView::LoadFromStream(TfrStream& stream)
{
    TfrView::LoadFromStream(stream);
    SubPage = stream.ReadI32("sub-report page");
}

void TfrSubReportView::SaveToStream(TfrStream& stream)
{
    TfrView::SaveToStream(stream);
    stream.WriteI32(SubPage);
}

TfrPictureView::TfrPictureView()
{
    ObjectType = gtPicture;
    BaseName = "Picture";
    Flags = 5;
}

void TfrPictureView::Assign(const TfrView& from)
{
    TfrView::Assign(from);
    if (const auto* p = dynamic_cast<const TfrPictureView*>(&from))
        Picture = p->Picture;
}

void TfrPictureView::LoadFromStream(TfrStream& stream)
{
    TfrView::LoadFromStream(stream);
    const std::uint8_t kind = stream.ReadU8("picture kind");
    const std::int32_t end = stream.ReadI32("picture end position");
    if (end < 0 || static_cast<std::size_t>(end) < stream.Position() || static_cast<std::size_t>(end) > stream.Size())
        throw zalb::Failure("bad picture end position " + std::to_string(end) + " at offset " +
                            std::to_string(stream.Position() - 4));
    Picture.Clear();
    if (kind >= 1 && kind <= 4) {
        std::string bytes = stream.ReadBytes(static_cast<std::size_t>(end) - stream.Position(), "picture data");
        Picture.LoadFromData(static_cast<TfrPictureKind>(kind), std::move(bytes));
    }
    stream.Seek(static_cast<std::size_t>(end));
}

void TfrPictureView::SaveToStream(TfrStream& stream)
{
    TfrView::SaveToStream(stream);
    stream.WriteU8(static_cast<std::uint8_t>(Picture.Kind()));
    const std::size_t placeholder = stream.Position();
    stream.WriteI32(0);
    if (!Picture.Empty())
        stream.WriteBytes(Picture.Data());
    const std::size_t end = stream.Position();
    if (end > 0x7FFFFFFF)
        throw zalb::Failure("picture ends beyond the reach of a stream position");
    stream.PatchI32(placeholder, static_cast<std::int32_t>(end));
}

TfrRect TfrPictureView::PictureRect(const TfrRect& dr, int pw, int ph) const
{
    // Sums in 64 bits: the rectangle of a hostile template saturates.
    using I = std::int64_t;
    const auto rect = [](I l, I t, I r, I b) {
        return TfrRect{roundInt(static_cast<double>(l)), roundInt(static_cast<double>(t)),
                       roundInt(static_cast<double>(r)), roundInt(static_cast<double>(b))};
    };
    I left = dr.Left, top = dr.Top, right = dr.Right, bottom = dr.Bottom;
    const I drw = right - left;
    const I drh = bottom - top;
    const bool centre = (Flags & 2) != 0;
    if (Flags & 1) {
        if ((Flags & 4) && pw > 0 && ph > 0) {
            const double kx = static_cast<double>(Width) / pw;
            const double ky = static_cast<double>(Height) / ph;
            if (kx >= ky)
                right = left + roundInt(pw * ky);
            else
                bottom = top + roundInt(ph * kx);
        }
        if (centre) {
            const I dx = (drw - (right - left)) / 2;
            const I dy = (drh - (bottom - top)) / 2;
            return rect(left + dx, top + dy, right + dx, bottom + dy);
        }
        return rect(left, top, right, bottom);
    }
    if (centre) {
        left += (drw - pw) / 2;
        top += (drh - ph) / 2;
    }
    return rect(left, top, left + pw, top + ph);
}

TfrLineView::TfrLineView()
{
    ObjectType = gtLine;
    BaseName = "Line";
    FrameTyp = frbLeft;
}

void TfrLineView::Orient()
{
    if (Height < Width) {
        Height = 0;
        FrameTyp = frbTop;
    } else {
        Width = 0;
        FrameTyp = frbLeft;
    }
}

// ---- factory and function libraries ------------------------------------------------

std::unique_ptr<TfrView> frCreateObject(std::uint8_t type, std::string_view className)
{
    std::unique_ptr<TfrView> view;
    switch (type) {
    case gtMemo: view = std::make_unique<TfrMemoView>(); break;
    case gtPicture: view = std::make_unique<TfrPictureView>(); break;
    case gtBand: view = std::make_unique<TfrBandView>(); break;
    case gtSubReport: view = std::make_unique<TfrSubReportView>(); break;
    case gtLine: view = std::make_unique<TfrLineView>(); break;
    case gtAddIn: {
        for (const auto& info : frEngine().frAddIns) {
            if (info.ClassName != className)
                continue;
            view = info.ObjectClass();
            break;
        }
        if (!view)
            throw EClassNotFound("Не найден класс " + std::string(className));
        view->ObjectType = gtAddIn;
        break;
    }
    default:
        return nullptr;
    }
    view->ObjectId = frEngine().NextObjectId++;
    return view;
}

void TfrFunctionLibrary::AddFunctionName(const std::string& name)
{
    const auto it = std::lower_bound(List.begin(), List.end(), name,
                                     [](const std::string& a, const std::string& b) { return frCompareText(a, b) < 0; });
    if (it != List.end() && frSameText(*it, name))
        return;
    List.insert(it, name);
}

bool TfrFunctionLibrary::OnFunction(const std::string& name, const TfrVariant& p1, const TfrVariant& p2,
                                    const TfrVariant& p3, TfrVariant& val)
{
    const auto it = std::lower_bound(List.begin(), List.end(), name,
                                     [](const std::string& a, const std::string& b) { return frCompareText(a, b) < 0; });
    if (it == List.end() || !frSameText(*it, name))
        return false;
    DoFunction(static_cast<int>(it - List.begin()), p1, p2, p3, val);
    return true;
}

// ---- datasets of bands ---------------------------------------------------------

namespace {

// The data band whose dataset governs a band of `kind`, or btNone.
TfrBandType governingDataBand(TfrBandType kind)
{
    switch (kind) {
    case btReportSummary:
    case btMasterData:
    case btMasterFooter:
    case btGroupHeader:
    case btGroupFooter: return btMasterData;
    case btDetailData:
    case btDetailFooter: return btDetailData;
    case btSubDetailData:
    case btSubDetailFooter: return btSubDetailData;
    case btCrossData:
    case btCrossFooter: return btCrossData;
    default: return btNone;
    }
}

// A record count: digits only, within int32; anything else raises as the
// text-to-integer conversion does.
std::int32_t recordCount(std::string_view text)
{
    std::int64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            throw zalb::Failure("'" + std::string(text) + "' is not a valid integer value");
        n = n * 10 + (c - '0');
        if (n > std::numeric_limits<std::int32_t>::max())
            throw zalb::Failure("'" + std::string(text) + "' is not a valid integer value");
    }
    return static_cast<std::int32_t>(n);
}

} // namespace

TDataSet* GetDefaultDataSet()
{
    const TfrCurrentState& cur = frCur();
    if (!cur.CurBand || !cur.CurPage)
        return nullptr;
    const TfrBandType kind = governingDataBand(cur.CurBand->BandType);
    if (kind == btNone)
        return nullptr;
    const TfrBand* band = cur.CurPage->Bands[kind].get();
    if (!band)
        return nullptr;
    const auto* db = dynamic_cast<const TfrDBDataSet*>(band->DataSet);
    return db ? db->GetDataSet() : nullptr;
}

void ResolveBandDataset(std::string_view text, TfrDataset*& dataSet, bool& owned)
{
    dataSet = nullptr;
    owned = false;
    if (!text.empty() && text.front() >= '1' && text.front() <= '9') {
        auto counted = std::make_unique<TfrUserDataset>();
        counted->RangeEnd = reCount;
        counted->RangeEndCount = recordCount(text);
        counted->Init();
        dataSet = counted.release();
        owned = true;
        return;
    }
    const TfrReport* report = frCur().CurReport;
    TfrComponent* found = frFindComponent(report ? report->Owner() : nullptr, text);
    if (!found)
        return;
    auto* reportDataset = dynamic_cast<TfrDataset*>(found);
    if (!reportDataset)
        throw zalb::Failure("Invalid class typecast: " + found->Name + " (" + found->ClassName() +
                            ") is not a report dataset");
    reportDataset->Init();
    dataSet = reportDataset;
}
