#include "reportengine/FR_Shape.h"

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

void frShapeStartup()
{
    // The shape editor form belongs to a designer, which this system lacks.
    frRegisterObject(TfrShapeView::kClassName, [] { return std::make_unique<TfrShapeView>(); }, nullptr,
                     frLoadStr(55225), nullptr);
}

void frShapeShutdown() {}
