#include "reportengine/FR_Ctrls.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

// ---------------------------------------------------------------------------
// Alignment

namespace {

const char* const alignProperty = "frAlign";

// Lays its parent out again whenever the parent or an aligned child changes
// size or visibility.
class TfrAlignWatcher : public QObject {
public:
    explicit TfrAlignWatcher(QWidget* parent) : QObject(parent), parent_(parent)
    {
        setObjectName("frAlignWatcher");
        parent->installEventFilter(this);
    }

    void watch(QWidget* child) { child->installEventFilter(this); }

    void realign()
    {
        if (busy_)
            return;
        busy_ = true;
        layout();
        busy_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ChildRemoved:
        case QEvent::LayoutRequest:
            if (watched == parent_ || event->type() != QEvent::ChildRemoved)
                realign();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void layout()
    {
        QRect free = parent_->contentsRect();
        const QObjectList children = parent_->children();
        auto place = [&](TfrAlign which) {
            for (QObject* object : children) {
                auto* child = qobject_cast<QWidget*>(object);
                if (!child || child->isWindow() || child->isHidden() || frGetAlign(child) != which)
                    continue;
                switch (which) {
                case TfrAlign::Top:
                    child->setGeometry(free.left(), free.top(), free.width(), child->height());
                    free.setTop(free.top() + child->height());
                    break;
                case TfrAlign::Bottom:
                    child->setGeometry(free.left(), free.bottom() + 1 - child->height(), free.width(), child->height());
                    free.setBottom(free.bottom() - child->height());
                    break;
                case TfrAlign::Left:
                    child->setGeometry(free.left(), free.top(), child->width(), free.height());
                    free.setLeft(free.left() + child->width());
                    break;
                case TfrAlign::Right:
                    child->setGeometry(free.right() + 1 - child->width(), free.top(), child->width(), free.height());
                    free.setRight(free.right() - child->width());
                    break;
                case TfrAlign::Client:
                    child->setGeometry(free);
                    break;
                case TfrAlign::None:
                    break;
                }
            }
        };
        for (TfrAlign which : {TfrAlign::Top, TfrAlign::Bottom, TfrAlign::Left, TfrAlign::Right, TfrAlign::Client})
            place(which);
    }

    QWidget* parent_;
    bool busy_ = false;
};

TfrAlignWatcher* watcherOf(QWidget* parent)
{
    if (!parent)
        return nullptr;
    for (QObject* child : parent->children())
        if (child->objectName() == QLatin1String("frAlignWatcher"))
            return static_cast<TfrAlignWatcher*>(child);
    return new TfrAlignWatcher(parent);
}

} // namespace

TfrAlign frGetAlign(const QWidget* control)
{
    return static_cast<TfrAlign>(control->property(alignProperty).toInt());
}

void frSetAlign(QWidget* control, TfrAlign align)
{
    control->setProperty(alignProperty, static_cast<int>(align));
    if (TfrAlignWatcher* watcher = watcherOf(control->parentWidget())) {
        watcher->watch(control);
        watcher->realign();
    }
}

void frRealign(QWidget* parent)
{
    watcherOf(parent)->realign();
}

TfrAlign frStripAlign(const QWidget* parent)
{
    if (!parent || !parent->parentWidget())
        return TfrAlign::Left;
    const TfrAlign outer = frGetAlign(parent->parentWidget());
    return outer == TfrAlign::Left || outer == TfrAlign::Right ? TfrAlign::Top : TfrAlign::Left;
}

QColor frButtonFace() { return QColor(240, 240, 240); }
QColor frButtonHighlight() { return QColor(255, 255, 255); }
QColor frButtonShadow() { return QColor(160, 160, 160); }

// ---------------------------------------------------------------------------
// Glyph

void TfrButtonGlyph::SetBitmap(const QImage& bitmap)
{
    bitmap_ = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_ARGB32);
    invalidate();
}

void TfrButtonGlyph::SetNumGlyphs(int count)
{
    numGlyphs_ = std::clamp(count, 1, 4);
    invalidate();
}

void TfrButtonGlyph::SetFaceColor(QRgb face)
{
    if (face == face_)
        return;
    face_ = face;
    invalidate();
}

void TfrButtonGlyph::invalidate()
{
    made_.fill(false);
    for (QImage& image : cache_)
        image = QImage();
}

QImage TfrButtonGlyph::slice(int index) const
{
    const int width = bitmap_.width() / numGlyphs_;
    return bitmap_.copy(index * width, 0, width, bitmap_.height());
}

// Pixels equal to the bitmap's bottom-left pixel are see-through.
static QImage withTransparency(const QImage& image, QRgb transparent)
{
    QImage result = image;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                line[x] = 0;
    }
    return result;
}

QImage TfrButtonGlyph::etched(const QImage& up) const
{
    // The dark pixels of the picture, once in highlight one pixel down and
    // right, then in shadow on top.
    QImage result(up.size(), QImage::Format_ARGB32);
    result.fill(0);
    const QRgb transparent = up.pixel(0, up.height() - 1);
    const QRgb highlight = frButtonHighlight().rgb();
    const QRgb shadow = frButtonShadow().rgb();
    auto dark = [&](int x, int y) {
        const QRgb p = up.pixel(x, y);
        return (p & 0xFFFFFF) != (transparent & 0xFFFFFF) && qGray(p) < 0xC0;
    };
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x)
            if (dark(x, y) && x + 1 < up.width() && y + 1 < up.height())
                result.setPixel(x + 1, y + 1, highlight);
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x)
            if (dark(x, y))
                result.setPixel(x, y, shadow);
    return result;
}

QImage TfrButtonGlyph::grayed(const QImage& up) const
{
    QImage result = up;
    const QRgb transparent = bitmap_.pixel(0, bitmap_.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x] & 0xFFFFFF;
            if (p == transparent || p == (face_ & 0xFFFFFF))
                continue;
            const int gray = (77 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p)) / 256;
            line[x] = qRgba(gray, gray, gray, qAlpha(line[x]));
        }
    }
    return result;
}

const QImage& TfrButtonGlyph::Image(TfrButtonState state)
{
    const auto index = static_cast<std::size_t>(state);
    if (made_[index] || bitmap_.isNull())
        return cache_[index];
    const QRgb transparent = bitmap_.pixel(0, bitmap_.height() - 1);
    QImage image;
    switch (state) {
    case TfrButtonState::fbsUp:
        image = slice(0);
        break;
    case TfrButtonState::fbsDisabled:
        image = numGlyphs_ >= 2 ? slice(1) : etched(slice(0));
        break;
    case TfrButtonState::fbsDown:
        image = slice(numGlyphs_ >= 3 ? 2 : 0);
        break;
    case TfrButtonState::fbsExclusive:
        image = slice(numGlyphs_ >= 4 ? 3 : 0);
        break;
    case TfrButtonState::fbsInactive:
        image = grayed(slice(0));
        break;
    }
    cache_[index] = withTransparency(image, transparent);
    made_[index] = true;
    return cache_[index];
}

// ---------------------------------------------------------------------------
// Speed button

namespace {

// The pattern and off-screen picture every speed button shares; made at the
// first paint and dropped with the last button.
struct TfrSharedButtonBitmaps {
    int buttons = 0;
    QImage pattern;
    QImage offscreen;

    void make()
    {
        if (!pattern.isNull())
            return;
        pattern = QImage(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.setPixel(x, y, (x % 2) == (y % 2) ? qRgb(255, 255, 255) : frButtonFace().rgb());
        offscreen = QImage(100, 100, QImage::Format_RGB32);
    }
    void release()
    {
        pattern = QImage();
        offscreen = QImage();
    }
};

TfrSharedButtonBitmaps& shared()
{
    static TfrSharedButtonBitmaps bitmaps;
    return bitmaps;
}

void frame3D(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
    painter.setPen(bottomRight);
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

} // namespace

TfrSpeedButton::TfrSpeedButton(QWidget* parent) : QWidget(parent)
{
    ++shared().buttons;
    resize(22, 22);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    glyph_.SetFaceColor(frButtonFace().rgb());
}

TfrSpeedButton::~TfrSpeedButton()
{
    if (--shared().buttons == 0)
        shared().release();
}

void TfrSpeedButton::SetAllowAllUp(bool value)
{
    if (allowAllUp_ == value)
        return;
    allowAllUp_ = value;
    UpdateExclusive();
}

void TfrSpeedButton::SetGroupIndex(int value)
{
    if (groupIndex_ == value)
        return;
    groupIndex_ = value;
    UpdateExclusive();
}

void TfrSpeedButton::SetDown(bool value)
{
    if (groupIndex_ == 0)
        value = false;
    if (value == down_ || (down_ && !allowAllUp_))
        return;
    down_ = value;
    state_ = value ? TfrButtonState::fbsExclusive : TfrButtonState::fbsUp;
    update();
    if (value)
        UpdateExclusive();
}

void TfrSpeedButton::SetFlat(bool value)
{
    flat_ = value;
    update();
}

void TfrSpeedButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    UpdateShortcut();
    update();
}

void TfrSpeedButton::SetGlyph(const QImage& glyph)
{
    glyph_.SetBitmap(glyph);
    update();
}

void TfrSpeedButton::SetGrayedInactive(bool value)
{
    grayedInactive_ = value;
    update();
}

void TfrSpeedButton::SetLayout(TfrButtonLayout value)
{
    layout_ = value;
    update();
}

void TfrSpeedButton::SetMargin(int value)
{
    if (value < -1 || value == margin_)
        return;
    margin_ = value;
    update();
}

void TfrSpeedButton::SetNumGlyphs(int value)
{
    glyph_.SetNumGlyphs(value);
    update();
}

void TfrSpeedButton::SetSpacing(int value)
{
    spacing_ = value;
    update();
}

void TfrSpeedButton::Click()
{
    if (OnClick)
        OnClick();
}

void TfrSpeedButton::DrawGlyph(QPainter& painter, QPoint position, TfrButtonState state)
{
    const QImage& image = glyph_.Image(state);
    if (!image.isNull())
        painter.drawImage(position, image);
}

void TfrSpeedButton::Broadcast(QWidget* parent, int group, TfrSpeedButton* sender)
{
    if (!parent)
        return;
    for (QObject* child : parent->children())
        if (auto* button = qobject_cast<TfrSpeedButton*>(child))
            button->ButtonPressed(group, sender);
}

void TfrSpeedButton::UpdateExclusive()
{
    if (groupIndex_ != 0 && parentWidget())
        Broadcast(parentWidget(), groupIndex_, this);
}

void TfrSpeedButton::ButtonPressed(int group, TfrSpeedButton* sender)
{
    if (group != groupIndex_ || sender == this)
        return;
    if (sender->down_ && down_) {
        down_ = false;
        state_ = TfrButtonState::fbsUp;
        update();
    }
    allowAllUp_ = sender->allowAllUp_;
}

void TfrSpeedButton::UpdateTracking()
{
    if (!flat_)
        return;
    mouseInControl_ = isEnabled() && QApplication::widgetAt(QCursor::pos()) == this;
}

void TfrSpeedButton::EnabledChanged()
{
    if (isEnabled() && wasDisabled_)
        state_ = down_ && groupIndex_ != 0 ? TfrButtonState::fbsExclusive : TfrButtonState::fbsUp;
    wasDisabled_ = !isEnabled();
    // The resting image is ready before the next paint.
    glyph_.Image(isEnabled() ? TfrButtonState::fbsInactive : TfrButtonState::fbsDisabled);
    UpdateTracking();
    update();
}

void TfrSpeedButton::UpdateShortcut()
{
    if (shortcutId_ != 0) {
        releaseShortcut(shortcutId_);
        shortcutId_ = 0;
    }
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
    if (!mnemonic.isEmpty())
        shortcutId_ = grabShortcut(mnemonic);
}

bool TfrSpeedButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        if (isEnabled() && isVisible())
            Click();
        return true;
    }
    return QWidget::event(event);
}

void TfrSpeedButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        EnabledChanged();
        break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TfrSpeedButton::DrawCaptionAndGlyph(QPainter& painter, const QRect& area, TfrButtonState state)
{
    const QImage& image = glyph_.Image(state);
    const QSize glyphSize = image.isNull() ? QSize() : image.size();
    const QFontMetrics metrics(font());
    const QSize textSize = caption_.isEmpty() ? QSize() : metrics.size(Qt::TextShowMnemonic, caption_);
    const bool horizontal = layout_ == TfrButtonLayout::GlyphLeft || layout_ == TfrButtonLayout::GlyphRight;
    const int gap = glyphSize.isEmpty() || textSize.isEmpty() ? 0 : spacing_;
    const int along = horizontal ? area.width() : area.height();
    const int total = horizontal ? glyphSize.width() + gap + textSize.width()
                                 : glyphSize.height() + gap + textSize.height();
    const int margin = margin_ == -1 ? (along - total) / 2 : margin_;

    QPoint glyphAt, textAt;
    if (horizontal) {
        const int gy = area.top() + (area.height() - glyphSize.height()) / 2;
        const int ty = area.top() + (area.height() - textSize.height()) / 2;
        if (layout_ == TfrButtonLayout::GlyphLeft) {
            glyphAt = {area.left() + margin, gy};
            textAt = {glyphAt.x() + glyphSize.width() + gap, ty};
        } else {
            glyphAt = {area.right() + 1 - margin - glyphSize.width(), gy};
            textAt = {glyphAt.x() - gap - textSize.width(), ty};
        }
    } else {
        const int gx = area.left() + (area.width() - glyphSize.width()) / 2;
        const int tx = area.left() + (area.width() - textSize.width()) / 2;
        if (layout_ == TfrButtonLayout::GlyphTop) {
            glyphAt = {gx, area.top() + margin};
            textAt = {tx, glyphAt.y() + glyphSize.height() + gap};
        } else {
            glyphAt = {gx, area.bottom() + 1 - margin - glyphSize.height()};
            textAt = {tx, glyphAt.y() - gap - textSize.height()};
        }
    }
    if (!image.isNull())
        painter.drawImage(glyphAt, image);
    if (!caption_.isEmpty()) {
        painter.setFont(font());
        const QRect textRect(textAt, textSize);
        if (state == TfrButtonState::fbsDisabled) {
            painter.setPen(frButtonHighlight());
            painter.drawText(textRect.translated(1, 1), Qt::TextShowMnemonic, caption_);
            painter.setPen(frButtonShadow());
        } else {
            painter.setPen(palette().color(QPalette::ButtonText));
        }
        painter.drawText(textRect, Qt::TextShowMnemonic, caption_);
    }
}

void TfrSpeedButton::PaintButton(QPainter& painter, TfrButtonState kept)
{
    const QRect whole(0, 0, width(), height());
    QRect area = whole;
    if (flat_) {
        painter.fillRect(whole, frButtonFace());
        if (state_ == TfrButtonState::fbsDown)
            area.translate(1, 1);
    } else {
        painter.fillRect(whole, frButtonFace());
        const bool pressed = state_ == TfrButtonState::fbsDown || state_ == TfrButtonState::fbsExclusive;
        if (pressed) {
            frame3D(painter, whole, Qt::black, frButtonHighlight());
            frame3D(painter, whole.adjusted(1, 1, -1, -1), frButtonShadow(), frButtonFace());
            area.translate(1, 1);
        } else {
            frame3D(painter, whole, frButtonHighlight(), Qt::black);
            frame3D(painter, whole.adjusted(1, 1, -1, -1), frButtonFace(), frButtonShadow());
        }
    }

    const bool latched = flat_ ? isEnabled() && !mouseInControl_ &&
                                     (state_ == TfrButtonState::fbsExclusive ||
                                      (kept == TfrButtonState::fbsExclusive && state_ == TfrButtonState::fbsInactive))
                               : state_ == TfrButtonState::fbsExclusive;
    if (latched)
        painter.fillRect(area.adjusted(1, 1, -1, -1), QBrush(shared().pattern));

    DrawCaptionAndGlyph(painter, area, state_);

    if (flat_ && isEnabled() && (mouseInControl_ || kept == TfrButtonState::fbsExclusive)) {
        const bool sunken = kept == TfrButtonState::fbsDown || kept == TfrButtonState::fbsExclusive;
        if (sunken)
            frame3D(painter, whole, frButtonShadow(), frButtonHighlight());
        else
            frame3D(painter, whole, frButtonHighlight(), frButtonShadow());
    }
}

void TfrSpeedButton::paintEvent(QPaintEvent*)
{
    TfrSharedButtonBitmaps& bitmaps = shared();
    bitmaps.make();
    const TfrButtonState kept = state_;
    if (grayedInactive_ && isEnabled() && flat_ && !mouseInControl_)
        state_ = TfrButtonState::fbsInactive;
    if (!isEnabled()) {
        state_ = TfrButtonState::fbsDisabled;
        dragging_ = false;
    }

    lastOffscreen_ = width() <= 100 && height() <= 100;
    lastPainted_ = state_;
    if (lastOffscreen_) {
        {
            QPainter off(&bitmaps.offscreen);
            off.setClipRect(0, 0, width(), height());
            PaintButton(off, kept);
        }
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), bitmaps.offscreen, QRect(0, 0, width(), height()));
    } else {
        QPainter painter(this);
        PaintButton(painter, kept);
    }
    state_ = kept;
}

void TfrSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!down_) {
        state_ = TfrButtonState::fbsDown;
        update();
    }
    dragging_ = true;
}

static bool insideForDrag(const QWidget* widget, QPoint p)
{
    return p.x() >= 0 && p.x() < widget->width() && p.y() >= 0 && p.y() <= widget->height();
}

void TfrSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const bool inside = insideForDrag(this, event->position().toPoint());
    TfrButtonState next;
    if (inside)
        next = down_ ? TfrButtonState::fbsExclusive : TfrButtonState::fbsDown;
    else
        next = down_ ? TfrButtonState::fbsExclusive : TfrButtonState::fbsUp;
    if (next != state_) {
        state_ = next;
        update();
    }
}

void TfrSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    dragging_ = false;
    const bool inside = insideForDrag(this, event->position().toPoint());
    if (groupIndex_ == 0) {
        state_ = TfrButtonState::fbsUp;
        mouseInControl_ = false;
        update();
    } else if (inside) {
        SetDown(!down_);
        if (down_)
            state_ = TfrButtonState::fbsExclusive;
    } else {
        if (down_)
            state_ = TfrButtonState::fbsExclusive;
        update();
    }
    UpdateTracking();
    update();
    if (inside)
        Click();
}

void TfrSpeedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    if (down_ && OnDblClick)
        OnDblClick();
}

void TfrSpeedButton::enterEvent(QEnterEvent*)
{
    if (flat_ && isEnabled() && !mouseInControl_) {
        if (OnMouseEnter)
            OnMouseEnter();
        mouseInControl_ = true;
        update();
    }
}

void TfrSpeedButton::leaveEvent(QEvent*)
{
    if (flat_ && isEnabled() && mouseInControl_) {
        if (OnMouseLeave)
            OnMouseLeave();
        mouseInControl_ = false;
        update();
    }
}

// ---------------------------------------------------------------------------
// Strip widgets

TfrTBButton::TfrTBButton(QWidget* parent) : TfrSpeedButton(parent)
{
    SetFlat(true);
    frSetAlign(this, parent && parent->parentWidget() ? frStripAlign(parent) : TfrAlign::Left);
}

void TfrTBButton::SetParent(QWidget* parent)
{
    setParent(parent);
    if (parent && parent->parentWidget())
        frSetAlign(this, frStripAlign(parent));
}

TfrTBSeparator::TfrTBSeparator(QWidget* parent) : QWidget(parent)
{
    resize(8, 8);
    frSetAlign(this, parent && parent->parentWidget() ? frStripAlign(parent) : TfrAlign::Left);
}

void TfrTBSeparator::SetParent(QWidget* parent)
{
    setParent(parent);
    if (parent && parent->parentWidget())
        frSetAlign(this, frStripAlign(parent));
}

void TfrTBSeparator::SetDrawBevel(bool value)
{
    drawBevel_ = value;
    update();
}

void TfrTBSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), frButtonFace());
    if (!drawBevel_)
        return;
    const TfrAlign align = frGetAlign(this);
    if (align == TfrAlign::Top || align == TfrAlign::Bottom) {
        const int y = height() / 2;
        painter.setPen(frButtonShadow());
        painter.drawLine(2, y - 1, width() - 3, y - 1);
        painter.setPen(frButtonHighlight());
        painter.drawLine(2, y, width() - 3, y);
    } else {
        const int x = width() / 2;
        painter.setPen(frButtonShadow());
        painter.drawLine(x - 1, 2, x - 1, height() - 3);
        painter.setPen(frButtonHighlight());
        painter.drawLine(x, 2, x, height() - 3);
    }
}

TfrTBPanel::TfrTBPanel(QWidget* parent) : QWidget(parent)
{
    resize(8, 8);
    frSetAlign(this, parent && parent->parentWidget() ? frStripAlign(parent) : TfrAlign::Left);
}

void TfrTBPanel::SetParent(QWidget* parent)
{
    setParent(parent);
    if (parent && parent->parentWidget())
        frSetAlign(this, frStripAlign(parent));
}

void TfrTBPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), frButtonFace());
}
