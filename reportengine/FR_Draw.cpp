// Drawing of report objects: the base's background, frame and record output,
// and the band, sub-report, picture and line objects.
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Intrp.h"
#include "reportengine/FR_DBSet.h"
#include "reportengine/Fr_const.h"

#include <QImage>

#include <algorithm>

namespace {

TfrPenStyle penStyleOf(std::uint16_t frameStyle)
{
    // Values without a dash pattern of their own draw solid.
    return frameStyle <= 4 ? static_cast<TfrPenStyle>(frameStyle) : psSolid;
}

// "Arial" 8, black, of the designer's captions.
TfrCanvasFont captionFont(TfrCanvas& canvas, std::int32_t orientation = 0)
{
    TfrFont f;
    f.Size = 8;
    f.Charset = static_cast<std::uint8_t>(frEngine().frCharset);
    return frCanvasFont(f, frFontPixels(8, canvas.PixelsPerInchY()), orientation);
}

} // namespace

// ---- TfrView -------------------------------------------------------------------

void TfrView::BeginDraw(TfrCanvas* canvas)
{
    Canvas = canvas;
    frCur().CurView = this;
}

void TfrView::RunScript()
{
    if (Script.empty())
        return;
    if (TfrInterpretator* interpreter = frEngine().frInterpretator.get())
        interpreter->DoScript(Script);
}

void TfrView::WriteObjectHeader(TfrStream& stream)
{
    stream.WriteU8(ObjectType);
    if (ObjectType == gtAddIn)
        frWriteString(stream, ClassName());
}

void TfrView::ShowBackGround()
{
    const TfrCurrentState& cur = frCur();
    if (!Canvas || cur.DisableDrawing || (cur.DocMode == dmPrinting && FillColor == clNone))
        return;
    Canvas->Brush.Style = bsSolid;
    Canvas->Brush.Color = cur.DocMode == dmDesigning && FillColor == clNone ? clWhite : FillColor;
    if (cur.DocMode == dmDesigning)
        Canvas->FillRect(DeviceRect);
    else
        Canvas->FillRect({Left, Top, ScaledRight(), ScaledBottom()});
}

void TfrView::ShowFrame()
{
    const TfrCurrentState& cur = frCur();
    if (!Canvas || cur.DisableDrawing || (cur.DocMode == dmPrinting && (FrameTyp & 0xF) == 0))
        return;
    TfrCanvas& c = *Canvas;
    c.Brush.Style = bsClear;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    // On the device's range, so the sums below cannot overflow.
    const std::int32_t left = frOnDevice(Left), top = frOnDevice(Top);
    if (cur.DocMode == dmDesigning && Width > 0 && Height > 0) {
        c.Pen.Color = 0;
        c.Pen.Width = 1;
        const std::int32_t x = left, y = top, w = frOnDevice(Width), h = frOnDevice(Height);
        c.Line(x, y + 3, x, y);
        c.Line(x, y, x + 4, y);
        c.Line(x, y + h - 3, x, y + h);
        c.Line(x, y + h, x + 4, y + h);
        c.Line(x + w - 3, y, x + w, y);
        c.Line(x + w, y, x + w, y + 4);
        c.Line(x + w - 3, y + h, x + w, y + h);
        c.Line(x + w, y + h, x + w, y + h - 4);
    }
    c.Pen.Color = FrameColor;
    c.Pen.Width = std::clamp(frRound(FrameWidth), 0, frMaxPenWidth);
    if (FrameStyle != 5)
        c.Pen.Style = penStyleOf(FrameStyle);
    const std::int32_t right = frOnDevice(ScaledRight());
    const std::int32_t bottom = frOnDevice(ScaledBottom());
    if ((FrameTyp & 0xF) == 0xF && FrameStyle == 0) {
        c.Rectangle(left, top, right + 1, bottom + 1);
        return;
    }
    const auto side = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, bool vertical) {
        const auto shifted = [&](std::int32_t k) {
            if (vertical)
                c.Line(x1 + k, y1, x2 + k, y2);
            else
                c.Line(x1, y1 + k, x2, y2 + k);
        };
        if (FrameStyle >= 1 && FrameStyle <= 4) {
            // Styled pens are hairlines: a wide styled side is parallel hairlines,
            // their gaps in the fill colour (giving the brush a colour makes it solid).
            c.Brush.Color = FillColor;
            c.Brush.Style = bsSolid;
            const std::int32_t w = std::max(1, c.Pen.Width);
            c.Pen.Width = 1;
            for (std::int32_t k = 0; k < w; ++k)
                shifted(k - w / 2);
            c.Pen.Width = w;
        } else if (FrameStyle == 5) {
            const std::int32_t o = c.Pen.Width;
            shifted(-o);
            c.Pen.Color = FillColor;
            shifted(0);
            c.Pen.Color = FrameColor;
            shifted(o);
        } else {
            c.Line(x1, y1, x2, y2);
        }
    };
    if (FrameTyp & frbRight)
        side(right, top, right, bottom, true);
    if (FrameTyp & frbLeft)
        side(left, top, left, bottom, true);
    if (FrameTyp & frbBottom)
        side(left, bottom, right, bottom, false);
    if (FrameTyp & frbTop)
        side(left, top, right, top, false);
}

TfrRegion TfrView::GetClipRgn(TfrRegionType type)
{
    const double fw = FrameWidth;
    std::int32_t g, h;
    if (FrameStyle == 5) {
        g = frRound(fw * 1.5);
        h = frRound(fw + (fw - 1) / 2);
    } else {
        g = frRound(fw / 2);
        h = frRound((fw - 1) / 2);
    }
    TfrRect r{(FrameTyp & frbLeft) ? Left - g : Left, (FrameTyp & frbTop) ? Top - g : Top,
              Left + Width + 1 + ((FrameTyp & frbRight) ? h : 0), Top + Height + 1 + ((FrameTyp & frbBottom) ? h : 0)};
    if (type == rtExtended)
        r = {r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10};
    return {r};
}

void TfrView::Print(TfrStream& stream)
{
    BeginDraw(Canvas);
    ExpandedMemo = Memo;
    if (TfrReport* report = frCur().CurReport)
        report->InternalOnEnterRect(ExpandedMemo, this);
    RunScript();
    if (!Visible)
        return;
    WriteObjectHeader(stream);
    SaveToStream(stream);
}

void TfrView::ExportData()
{
    if (TfrReport* report = frCur().CurReport)
        report->InternalOnExportData(this);
}

// ---- band ------------------------------------------------------------------------

namespace {

bool crossBand(std::uint8_t type)
{
    return type == btCrossHeader || type == btCrossData || type == btCrossFooter;
}

} // namespace

void TfrBandView::Draw(TfrCanvas& canvas)
{
    const TfrEngine& e = frEngine();
    if (!e.frDesigner)
        return;
    FrameWidth = 1;
    const bool vertical = crossBand(GetBandType());
    if (vertical) {
        Top = 0;
        Height = e.frDesigner->PageHeight();
    } else {
        Left = 0;
        Width = e.frDesigner->PageWidth();
    }
    BeginDraw(&canvas);
    CalcGaps();
    canvas.PatternFill(DeviceRect, e.BandBrushBitmap);
    canvas.Brush.Style = bsClear;
    canvas.Pen = TfrPen{static_cast<std::int32_t>(0x8000000F), 1, psSolid, pmCopy}; // clBtnFace
    canvas.Rectangle(Left, Top, Left + Width + 1, Top + Height + 1);
    const std::uint8_t type = GetBandType();
    const std::string name = type < e.frBandNames.size() ? e.frBandNames[type] : std::string();
    constexpr std::int32_t clBtnFace = static_cast<std::int32_t>(0x8000000F);
    constexpr std::int32_t clBtnShadow = static_cast<std::int32_t>(0x80000010);
    constexpr std::int32_t clBtnHighlight = static_cast<std::int32_t>(0x80000014);
    const auto line = [&](std::int32_t color, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        canvas.Pen = TfrPen{color, 1, psSolid, pmCopy};
        canvas.Line(x1, y1, x2, y2);
    };
    canvas.Font = captionFont(canvas);
    if (e.ShowBandTitles) {
        canvas.Brush = TfrBrush{clBtnFace, bsSolid, {}};
        if (!vertical) {
            canvas.FillRect({Left, Top - 18, Left + 100, Top});
            line(clBtnShadow, Left + 98, Top - 18, Left + 98, Top);
            line(0, Left + 99, Top - 18, Left + 99, Top);
            canvas.TextOut(Left + 4, Top - 17, name);
        } else {
            canvas.FillRect({Left - 18, Top, Left, Top + 100});
            line(clBtnShadow, Left - 18, Top + 98, Left, Top + 98);
            line(0, Left - 18, Top + 99, Left, Top + 99);
            line(clBtnHighlight, Left - 18, Top, Left - 18, Top + 100);
            canvas.Font = captionFont(canvas, 900);
            canvas.TextOut(Left - 15, Top + 94, name);
        }
    } else if (!vertical) {
        canvas.TextOut(Left + 4, Top + 2, name);
    } else {
        canvas.Font = captionFont(canvas, 900);
        canvas.TextOut(Left + 2, Top + 94, name);
    }
    RestoreCoord();
}

TfrRegion TfrBandView::GetClipRgn(TfrRegionType type)
{
    if (!frEngine().ShowBandTitles)
        return TfrView::GetClipRgn(type);
    TfrRect band{Left, Top, Left + Width + 1, Top + Height + 1};
    if (type == rtExtended)
        band = {band.Left - 10, band.Top - 10, band.Right + 10, band.Bottom + 10};
    const TfrRect title = crossBand(GetBandType()) ? TfrRect{Left - 18, Top, Left, Top + 100}
                                                   : TfrRect{Left, Top - 18, Left + 100, Top};
    return {band, title};
}

// ---- sub-report ----------------------------------------------------------------

void TfrSubReportView::Draw(TfrCanvas& canvas)
{
    BeginDraw(&canvas);
    FrameWidth = 1;
    CalcGaps();
    canvas.Pen = TfrPen{0, 1, psSolid, pmCopy};
    canvas.Brush = TfrBrush{clWhite, bsSolid, {}};
    canvas.Rectangle(Left, Top, Left + Width + 1, Top + Height + 1);
    canvas.Font = captionFont(canvas);
    canvas.TextRect(DeviceRect, Left + 2, Top + 2, frLoadStr(55226) + " " + std::to_string(SubPage + 1));
    RestoreCoord();
}

// ---- picture -------------------------------------------------------------------

void TfrPictureView::Draw(TfrCanvas& canvas)
{
    BeginDraw(&canvas);
    CalcGaps();
    ShowBackGround();
    const std::shared_ptr<const QImage> image = Picture.Image();
    // A metafile has no renderer here: it is kept in the record but not drawn.
    if (image && !image->isNull() && image->width() > 0 && image->height() > 0) {
        const TfrRect r = PictureRect(DeviceRect, image->width(), image->height());
        if (Flags & 1)
            canvas.StretchDraw(r, *image);
        else
            canvas.Draw(r.Left, r.Top, *image);
    } else if (Picture.Empty() && frCur().DocMode == dmDesigning) {
        canvas.Font = captionFont(canvas);
        canvas.TextOut(Left + 2, Top + 2, frLoadStr(55227));
    }
    ShowFrame();
    RestoreCoord();
}

void TfrPictureView::GetBlob(TField* field)
{
    if (!field || field->IsNull()) {
        Picture.Clear();
        return;
    }
    Picture.LoadFromBytes(field->AsString());
}

// ---- line ---------------------------------------------------------------------------

void TfrLineView::Draw(TfrCanvas& canvas)
{
    BeginDraw(&canvas);
    Orient();
    CalcGaps();
    ShowFrame();
    RestoreCoord();
}

TfrRegion TfrLineView::GetClipRgn(TfrRegionType type)
{
    const std::int32_t half = FrameStyle == 5 ? frRound(FrameWidth * 1.5) : frRound(FrameWidth / 2.0);
    TfrRect r{Left, Top, Left + Width + 1, Top + Height + 1};
    if (FrameTyp == frbLeft) {
        r.Left -= half;
        r.Right += half;
    } else {
        r.Top -= half;
        r.Bottom += half;
    }
    if (type == rtExtended)
        r = {r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10};
    return {r};
}
