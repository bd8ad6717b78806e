#pragma once
#include "reportengine/FR_Class.h"

// The shape object: a rectangle, rounded rectangle, ellipse or triangle drawn
// in the frame colour and width and filled with the fill colour (an add-in).
enum TfrShapeKind : std::uint8_t { skRectangle = 0, skRoundRectangle = 1, skEllipse = 2, skTriangle = 3 };

class TfrShapeView : public TfrView {
public:
    static constexpr const char* kClassName = "TfrShapeView";
    TfrShapeView();
    const char* ClassName() const override { return kClassName; }

    std::uint8_t ShapeKind = skRectangle;

    void Assign(const TfrView& from) override;
    void LoadFromStream(TfrStream& stream) override;
    void SaveToStream(TfrStream& stream) override;
    // Corner ellipse size of a rounded rectangle: min(Width, Height) div 4.
    std::int32_t CornerSize() const;
    // Never a frame: Draw clears FrameTyp and draws the shape in the frame pen.
    void Draw(TfrCanvas& canvas) override;
    void DrawShape();
};

// Module start-up and shut-down, run by the engine's start-up.
void frShapeStartup();
void frShapeShutdown();
