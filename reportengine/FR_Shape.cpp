#include "reportengine/FR_Shape.h"

#include "reportengine/FR_Canvas.h"
#include "reportengine/Fr_const.h"

#include <algorithm>

TfrShapeView::TfrShapeView()
{
    ObjectType = gtAddIn;
    BaseName = "Shape";
}

void TfrShapeView::Assign(const TfrView& from)
{
    TfrView::Assign(from);
    if (const auto* s = dynamic_cast<const TfrShapeView*>(&from))
        ShapeKind = s->ShapeKind;
}

void TfrShapeView::LoadFromStream(TfrStream& stream)
{
    TfrView::LoadFromStream(stream);
    ShapeKind = stream.ReadU8("shape kind");
}

void TfrShapeView::SaveToStream(TfrStream& stream)
{
    TfrView::SaveToStream(stream);
    stream.WriteU8(ShapeKind);
}

std::int32_t TfrShapeView::CornerSize() const
{
    return std::min(Width, Height) / 4;
}

void TfrShapeView::Draw(TfrCanvas& canvas)
{
    BeginDraw(&canvas);
    ExpandedMemo = Memo;
    CalcGaps();
    const std::int32_t fill = FillColor;
    FillColor = clNone;
    ShowBackGround();
    FillColor = fill;
    FrameTyp = 0;
    DrawShape();
    RestoreCoord();
}

void TfrShapeView::DrawShape()
{
    if (!Canvas)
        return;
    TfrCanvas& c = *Canvas;
    const std::int32_t right = ScaledRight();
    const std::int32_t bottom = ScaledBottom();
    c.Pen = TfrPen{FrameColor, frRound(FrameWidth), psSolid, pmCopy};
    // A shape without fill colour stays unfilled (clNone paints nothing).
    c.Brush = TfrBrush{FillColor, bsSolid, {}};
    switch (ShapeKind) {
    case skRectangle: c.Rectangle(Left, Top, right + 1, bottom + 1); break;
    case skRoundRectangle: {
        const std::int32_t corner = std::min(Width, Height) / 4;
        c.RoundRect(Left, Top, right + 1, bottom + 1, corner, corner);
        break;
    }
    case skEllipse: c.Ellipse(Left, Top, right + 1, bottom + 1); break;
    case skTriangle:
        // The filled outline stands for the flood fill of its inside.
        c.Polygon({{right, bottom}, {Left, bottom}, {Left + (right - Left) / 2, Top}});
        break;
    default: break;
    }
}

void frShapeStartup()
{
    // The shape editor form belongs to a designer, which this system lacks.
    frRegisterObject(TfrShapeView::kClassName, [] { return std::make_unique<TfrShapeView>(); }, nullptr,
                     frLoadStr(55225), nullptr);
}

void frShapeShutdown() {}
