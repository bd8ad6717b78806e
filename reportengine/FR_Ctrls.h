#pragma once
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

// The engine windows' own tool-bar widgets: a speed button whose glyph stays
// gray until the pointer is over it, a flat strip button, a separator and a
// strip panel. Strips place them by their `Align` (frAlign below).

// How a control sits in its parent, laid out by frRealign.
enum class TfrAlign { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4, Client = 5 };

TfrAlign frGetAlign(const QWidget* control);
// Sets the control's alignment and lays out its parent again.
void frSetAlign(QWidget* control, TfrAlign align);
// Lays out the visible children of `parent` by their alignment, in child
// order: top ones stacked from the top, bottom ones from the bottom, then left
// and right ones in the band between, a client one in what is left. Children
// aligned None keep their geometry. A parent realigns itself when it is
// resized or a child is shown, hidden, resized or added, once frRealign has
// been called on it.
void frRealign(QWidget* parent);

enum class TfrButtonState { fbsUp = 0, fbsDisabled = 1, fbsDown = 2, fbsExclusive = 3, fbsInactive = 4 };

enum class TfrButtonLayout { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };

// The images of one glyph bitmap holding NumGlyphs pictures side by side
// (up, disabled, down, exclusive), made once per state and cached. The
// transparent colour is the bitmap's bottom-left pixel.
class TfrButtonGlyph {
public:
    void SetBitmap(const QImage& bitmap);
    const QImage& Bitmap() const { return bitmap_; }
    void SetNumGlyphs(int count);
    int NumGlyphs() const { return numGlyphs_; }
    void SetFaceColor(QRgb face);
    // The picture of a state; empty without a bitmap.
    const QImage& Image(TfrButtonState state);

private:
    QImage slice(int index) const;
    QImage etched(const QImage& up) const;
    QImage grayed(const QImage& up) const;
    void invalidate();

    QImage bitmap_;
    int numGlyphs_ = 1;
    QRgb face_ = 0;
    std::array<QImage, 5> cache_;
    std::array<bool, 5> made_{};
};

class TfrSpeedButton : public QWidget {
    Q_OBJECT
public:
    explicit TfrSpeedButton(QWidget* parent = nullptr);
    ~TfrSpeedButton() override;

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    bool Down() const { return down_; }
    void SetDown(bool value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetGlyph(const QImage& glyph);
    const QImage& Glyph() const { return glyph_.Bitmap(); }
    bool GrayedInactive() const { return grayedInactive_; }
    void SetGrayedInactive(bool value);
    TfrButtonLayout Layout() const { return layout_; }
    void SetLayout(TfrButtonLayout value);
    int Margin() const { return margin_; }
    // Values below -1 are ignored; -1 centres glyph and caption.
    void SetMargin(int value);
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    // Clamped to 1..4.
    void SetNumGlyphs(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);

    TfrButtonState State() const { return state_; }
    bool MouseInControl() const { return mouseInControl_; }
    bool Dragging() const { return dragging_; }

    void Click();
    // Draws the image of `state` at `position` on any painter.
    void DrawGlyph(QPainter& painter, QPoint position, TfrButtonState state);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    // The drawing of the last paint: whether it went through the shared
    // off-screen picture (buttons up to 100 x 100) and the state it drew.
    bool LastPaintUsedOffscreen() const { return lastOffscreen_; }
    TfrButtonState LastPaintedState() const { return lastPainted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Tells every speed button of the parent that `sender` of `group` went down.
    static void Broadcast(QWidget* parent, int group, TfrSpeedButton* sender);
    void UpdateExclusive();
    void ButtonPressed(int group, TfrSpeedButton* sender);
    void UpdateTracking();
    void EnabledChanged();
    void PaintButton(QPainter& painter, TfrButtonState kept);
    void DrawCaptionAndGlyph(QPainter& painter, const QRect& area, TfrButtonState state);
    void UpdateShortcut();

    bool allowAllUp_ = false;
    int groupIndex_ = 0;
    bool down_ = false;
    bool flat_ = false;
    QString caption_;
    bool grayedInactive_ = true;
    TfrButtonLayout layout_ = TfrButtonLayout::GlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    TfrButtonGlyph glyph_;
    TfrButtonState state_ = TfrButtonState::fbsUp;
    bool mouseInControl_ = false;
    bool dragging_ = false;
    bool wasDisabled_ = false;
    int shortcutId_ = 0;
    bool lastOffscreen_ = false;
    TfrButtonState lastPainted_ = TfrButtonState::fbsUp;
};

// A flat speed button for button strips; aligned left, or top in a vertical
// tool bar.
class TfrTBButton : public TfrSpeedButton {
    Q_OBJECT
public:
    explicit TfrTBButton(QWidget* parent = nullptr);
    void SetParent(QWidget* parent);
};

// A gap in a strip with an optional groove.
class TfrTBSeparator : public QWidget {
    Q_OBJECT
public:
    explicit TfrTBSeparator(QWidget* parent = nullptr);
    void SetParent(QWidget* parent);
    bool DrawBevel() const { return drawBevel_; }
    void SetDrawBevel(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawBevel_ = true;
};

// A small panel for strips.
class TfrTBPanel : public QWidget {
    Q_OBJECT
public:
    explicit TfrTBPanel(QWidget* parent = nullptr);
    void SetParent(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The alignment a strip widget takes in `parent`: top when the parent's own
// parent is aligned left or right (a vertical tool bar), else left.
TfrAlign frStripAlign(const QWidget* parent);

// The system colours the widgets paint with.
QColor frButtonFace();
QColor frButtonHighlight();
QColor frButtonShadow();
