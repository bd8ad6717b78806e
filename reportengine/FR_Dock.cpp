#include "reportengine/FR_Dock.h"

#include "platform/Registry.h"
#include "reportengine/FR_Ctrls.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>

namespace {

const char* const registryKey = "Software\\ReportEngine";

// The tool bars floating now; QPointers, so a tool bar destroyed with its
// owner simply reads as null and is never destroyed twice.
QList<QPointer<TfrToolBar>>& floatingList()
{
    static QList<QPointer<TfrToolBar>> list;
    return list;
}

void forgetFloating(TfrToolBar* toolBar)
{
    floatingList().removeIf([toolBar](const QPointer<TfrToolBar>& p) { return p.isNull() || p == toolBar; });
}

bool isHorizontalDock(const QWidget* dock)
{
    const TfrAlign align = frGetAlign(dock);
    return align == TfrAlign::Top || align == TfrAlign::Bottom;
}

bool isFarEdgeDock(const QWidget* dock)
{
    const TfrAlign align = frGetAlign(dock);
    return align == TfrAlign::Bottom || align == TfrAlign::Right;
}

void raisedFrame(QPainter& painter, const QRect& r)
{
    painter.setPen(frButtonHighlight());
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
    painter.setPen(frButtonShadow());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

QList<QWidget*> childControls(const QWidget* parent)
{
    QList<QWidget*> result;
    for (QObject* object : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(object); widget && !widget->isWindow())
            result.append(widget);
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Dock

TfrDock::TfrDock(QWidget* parent) : QWidget(parent)
{
    frSetAlign(this, TfrAlign::Top);
}

int TfrDock::Thickness() const
{
    return isHorizontalDock(this) ? height() : width();
}

void TfrDock::SetThickness(int value)
{
    if (isHorizontalDock(this))
        resize(width(), value);
    else
        resize(value, height());
    frRealign(parentWidget());
}

void TfrDock::AdjustBounds()
{
    const QList<QWidget*> controls = childControls(this);
    if (controls.isEmpty()) {
        SetThickness(1);
        return;
    }
    const bool horizontal = isHorizontalDock(this);
    const bool farEdge = isFarEdgeDock(this);
    auto across = [&](const QWidget* c) { return horizontal ? c->y() : c->x(); };
    auto extent = [&](const QWidget* c) { return horizontal ? c->height() : c->width(); };
    auto shiftAcross = [&](QWidget* c, int by) {
        if (horizontal)
            c->move(c->x(), c->y() + by);
        else
            c->move(c->x() + by, c->y());
    };

    int thickness = Thickness();
    int rows = rowSize_ > 0 ? thickness / rowSize_ : 0;
    // Rows from the outer edge inwards; an empty one closes up.
    for (int row = 0; row < rows;) {
        const int line = farEdge ? thickness - row * rowSize_ : row * rowSize_;
        bool occupied = false;
        for (const QWidget* c : controls) {
            if (c->isHidden())
                continue;
            const int outerEdge = farEdge ? across(c) + extent(c) : across(c);
            if (outerEdge == line || (across(c) < line && line < across(c) + extent(c))) {
                occupied = true;
                break;
            }
        }
        if (occupied) {
            ++row;
            continue;
        }
        --rows;
        if (farEdge) {
            // The rows nearer the window edge move inwards so that they keep
            // their places on screen once the dock has shrunk.
            for (QWidget* c : controls)
                if (across(c) >= line)
                    shiftAcross(c, -rowSize_);
            thickness -= rowSize_;
            int lowest = 0;
            for (const QWidget* c : controls)
                lowest = std::min(lowest, across(c));
            if (lowest < 0)
                for (QWidget* c : controls)
                    shiftAcross(c, -lowest);
        } else {
            for (QWidget* c : controls)
                if (across(c) > line)
                    shiftAcross(c, -rowSize_);
        }
    }

    int next = rows * rowSize_ + 1;
    if (!farEdge) {
        for (const QWidget* c : controls) {
            if (c->isHidden())
                continue;
            if (across(c) + extent(c) > next) {
                next = across(c) + extent(c) + 1;
                break;
            }
        }
    } else {
        int farthest = 0;
        for (const QWidget* c : controls)
            if (!c->isHidden())
                farthest = std::max(farthest, across(c) + extent(c));
        next = std::max(next, farthest);
    }
    SetThickness(next);
}

void TfrDock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), frButtonFace());
}

// ---------------------------------------------------------------------------
// Grip

TfrDragBox::TfrDragBox(TfrToolBar* toolBar) : QWidget(toolBar), toolBar_(toolBar)
{
    setGeometry(0, 0, 11, 11);
}

void TfrDragBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), frButtonFace());
    if (toolBar_->ParentAlign() == 3) {
        raisedFrame(painter, QRect(QPoint(1, 2), QPoint(width() - 2, 4)));
        raisedFrame(painter, QRect(QPoint(1, 5), QPoint(width() - 2, 7)));
    } else {
        raisedFrame(painter, QRect(QPoint(2, 1), QPoint(4, height() - 2)));
        raisedFrame(painter, QRect(QPoint(5, 1), QPoint(7, height() - 2)));
    }
}

void TfrDragBox::mousePressEvent(QMouseEvent* event)
{
    toolBar_->DoMouseDown(event->globalPosition().toPoint());
}

void TfrDragBox::mouseMoveEvent(QMouseEvent* event)
{
    toolBar_->DoMouseMove(event->globalPosition().toPoint());
}

void TfrDragBox::mouseReleaseEvent(QMouseEvent*)
{
    toolBar_->DoMouseUp();
}

// ---------------------------------------------------------------------------
// Float window

TfrFloatWindow::TfrFloatWindow(QWidget* owner, TfrToolBar* toolBar)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), toolBar_(toolBar)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    client_ = new QWidget(this);
    client_->move(0, CaptionHeight);
}

TfrFloatWindow::~TfrFloatWindow()
{
    if (toolBar_ && toolBar_->floatWindow_ == this)
        toolBar_->floatWindow_ = nullptr;
}

void TfrFloatWindow::SetClientSize(QSize size)
{
    client_->resize(size);
    resize(size.width(), size.height() + CaptionHeight);
}

void TfrFloatWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), frButtonFace());
    const QRect caption(0, 0, width(), CaptionHeight);
    painter.fillRect(caption, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    QFont small = font();
    small.setPixelSize(CaptionHeight - 4);
    painter.setFont(small);
    painter.drawText(caption.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
}

void TfrFloatWindow::Capture(QPoint globalPos)
{
    outlineRect_ = QRect(globalPos, size());
    if (!outline_)
        outline_ = new QRubberBand(QRubberBand::Rectangle);
    outline_->setGeometry(outlineRect_);
    outline_->show();
    dragging_ = true;
    grabMouse();
}

void TfrFloatWindow::DragMove(QPoint globalPos)
{
    if (!dragging_)
        return;
    if (outline_)
        outline_->hide();
    outlineRect_.moveTopLeft(globalPos);
    if (QWidget* owner = parentWidget()) {
        TfrToolBar* toolBar = toolBar_;
        if (toolBar && toolBar->FindDock(owner, owner->mapFromGlobal(globalPos))) {
            // Docked: this window is on its way out.
            dragging_ = false;
            releaseMouse();
            delete outline_;
            outline_ = nullptr;
            return;
        }
    }
    if (outline_) {
        outline_->setGeometry(outlineRect_);
        outline_->show();
    }
}

void TfrFloatWindow::DragRelease()
{
    if (!dragging_)
        return;
    if (outline_)
        outline_->hide();
    move(outlineRect_.topLeft());
    show();
    dragging_ = false;
    releaseMouse();
}

void TfrFloatWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->position().y() < CaptionHeight)
        Capture(event->globalPosition().toPoint());
}

void TfrFloatWindow::mouseMoveEvent(QMouseEvent* event)
{
    DragMove(event->globalPosition().toPoint());
}

void TfrFloatWindow::mouseReleaseEvent(QMouseEvent*)
{
    DragRelease();
}

// ---------------------------------------------------------------------------
// Tool bar

TfrToolBar::TfrToolBar(QWidget* parent) : QWidget(parent)
{
    resize(width(), 26);
    setContentsMargins(1, 1, 1, 1);
    dragBox_ = new TfrDragBox(this);
    frSetAlign(dragBox_, TfrAlign::Left);
}

TfrToolBar::~TfrToolBar()
{
    forgetFloating(this);
    ReleaseFloatWindow();
}

void TfrToolBar::ReleaseFloatWindow()
{
    if (TfrFloatWindow* window = floatWindow_) {
        floatWindow_ = nullptr;
        window->toolBar_ = nullptr;
        window->hide();
        window->deleteLater();
    }
}

TfrDock* TfrToolBar::CurrentDock() const
{
    return qobject_cast<TfrDock*>(parentWidget());
}

QList<QWidget*> TfrToolBar::Controls() const
{
    return childControls(this);
}

int TfrToolBar::ParentAlign() const
{
    const TfrDock* dock = CurrentDock();
    if (!dock)
        return 0;
    switch (frGetAlign(dock)) {
    case TfrAlign::Top:
    case TfrAlign::Bottom:
        return 1;
    case TfrAlign::Left:
    case TfrAlign::Right:
        return 3;
    default:
        return 0;
    }
}

void TfrToolBar::DockTo(TfrDock* dock, int x, int y)
{
    hide();
    ReleaseFloatWindow();
    TfrDock* old = CurrentDock();
    setParent(dock);
    if (old && old != dock)
        old->AdjustBounds();
    floating_ = false;
    forgetFloating(this);
    dragBox_->show();
    RealignControls();
    move(x, y);
    show();
    dock->AdjustBounds();
}

void TfrToolBar::AddToDock(TfrDock* dock)
{
    switch (frGetAlign(dock)) {
    case TfrAlign::Bottom:
        DockTo(dock, 0, 1 - height());
        break;
    case TfrAlign::Left:
        DockTo(dock, dock->width() - 1, 0);
        break;
    case TfrAlign::Right:
        DockTo(dock, 1 - width(), 0);
        break;
    default:
        DockTo(dock, 0, dock->height() - 1);
        break;
    }
}

void TfrToolBar::FloatTo(int x, int y)
{
    floating_ = true;
    if (floatWindow_) {
        floatWindow_->move(x, y);
        return;
    }
    hide();
    dragBox_->hide();
    TfrDock* old = CurrentDock();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    auto* window = new TfrFloatWindow(owner, this);
    window->setWindowTitle(Caption());
    window->move(x, y);
    setParent(window->Client());
    RealignControls();
    if (old)
        old->AdjustBounds();
    window->SetClientSize(QSize(width() - 11, height()));
    floatWindow_ = window;
    move(0, 0);
    show();
    window->show();
    forgetFloating(this);
    floatingList().append(this);
}

void TfrToolBar::MakeFloat()
{
    const QPoint at = QCursor::pos();
    FloatTo(at.x(), at.y());
    if (floatWindow_)
        floatWindow_->Capture(at);
}

bool TfrToolBar::MoveTo(int x, int y)
{
    TfrDock* dock = CurrentDock();
    if (!dock)
        return true;
    const bool horizontal = ParentAlign() == 1;
    bool toFloat = false;
    int passes = 0;
    while (passes < 4) {
        ++passes;
        bool changed = false;
        int& along = horizontal ? x : y;
        const int length = horizontal ? width() : height();
        const int room = horizontal ? dock->width() : dock->height();
        if (along < -20 && canFloat_) {
            toFloat = true;
            break;
        }
        if (along < 0) {
            along = 0;
            changed = true;
        }
        if (along + length > room) {
            along = room - length;
            changed = true;
        }
        for (QWidget* c : childControls(dock)) {
            if (c == this || c->isHidden())
                continue;
            const QRect r = c->geometry();
            const bool sameRows =
                horizontal ? r.top() < y + height() && y < r.top() + r.height()
                           : r.left() < x + width() && x < r.left() + r.width();
            if (!sameRows)
                continue;
            const int start = horizontal ? r.left() : r.top();
            const int size = horizontal ? r.width() : r.height();
            if (along >= start && along < start + size) {
                along = start + size;
                changed = true;
            }
            if (start >= along && start < along + length) {
                along = start - length;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    if (toFloat) {
        MakeFloat();
        return true;
    }
    if (passes >= 3)
        return false;
    const int thickness = dock->Thickness();
    move(x, y);
    dock->AdjustBounds();
    const int across = horizontal ? y : x;
    const int extent = horizontal ? height() : width();
    const bool outside = across < 0 || across + extent > thickness;
    if (outside && dock->Thickness() == thickness && canFloat_)
        MakeFloat();
    return true;
}

bool TfrToolBar::FindDock(QWidget* control, QPoint point)
{
    for (QWidget* child : childControls(control)) {
        auto* dock = qobject_cast<TfrDock*>(child);
        if (!dock)
            continue;
        const QRect r = dock->geometry();
        if (point.x() < r.left() || point.x() > r.left() + r.width() || point.y() < r.top() ||
            point.y() > r.top() + r.height())
            continue;
        const bool horizontal = isHorizontalDock(dock);
        if ((!horizontal && orientation_ == TfrOrientation::toHorzOnly) ||
            (horizontal && orientation_ == TfrOrientation::toVertOnly))
            return false;
        int x, y;
        if (horizontal) {
            x = std::clamp(point.x() - r.left(), 0, std::max(0, r.width() - width()));
            y = frGetAlign(dock) == TfrAlign::Top ? r.height() - 1 : 1 - height();
        } else {
            x = frGetAlign(dock) == TfrAlign::Left ? r.width() - 1 : 1 - height();
            y = std::clamp(point.y() - r.top(), 0, std::max(0, r.height() - height()));
        }
        DockTo(dock, x, y);
        const QPoint at = QCursor::pos();
        StartX = at.x();
        StartY = at.y();
        dragging_ = true;
        grabMouse();
        return true;
    }
    return false;
}

void TfrToolBar::RealignControls()
{
    const bool vertical = ParentAlign() == 3;
    if ((!vertical && height() > width()) || (vertical && width() > height())) {
        resize(height(), width());
        DoResize(); // a hidden bar gets its resize event only when shown
    }
    QList<QWidget*> controls = Controls();
    for (QWidget* c : controls) {
        const TfrAlign align = frGetAlign(c);
        if (!vertical) {
            if (align == TfrAlign::Left || align == TfrAlign::Right)
                continue;
            if (align == TfrAlign::Bottom) {
                c->setProperty("frAlign", static_cast<int>(TfrAlign::Right));
            } else {
                c->move(c->y(), c->x());
                c->setProperty("frAlign", static_cast<int>(TfrAlign::Left));
            }
        } else {
            if (align == TfrAlign::Top || align == TfrAlign::Bottom)
                continue;
            if (align == TfrAlign::Right) {
                c->setProperty("frAlign", static_cast<int>(TfrAlign::Bottom));
            } else {
                c->move(c->y(), c->x());
                c->setProperty("frAlign", static_cast<int>(TfrAlign::Top));
            }
        }
    }
    // Laid out in the order of their places along the bar.
    std::stable_sort(controls.begin(), controls.end(), [vertical](const QWidget* a, const QWidget* b) {
        return vertical ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget* c : controls)
        c->raise();
    for (QWidget* c : controls)
        frSetAlign(c, frGetAlign(c));
    frRealign(this);
}

void TfrToolBar::AdjustBounds()
{
    RealignControls();
    const bool vertical = ParentAlign() == 3;
    int length = 4;
    for (const QWidget* c : Controls())
        if (!c->isHidden())
            length += vertical ? c->height() : c->width();
    if (vertical)
        resize(width(), length);
    else
        resize(length, height());
    if (floatWindow_)
        floatWindow_->SetClientSize(size());
}

bool TfrToolBar::GetVisible() const
{
    if (floating_ && floatWindow_)
        return floatWindow_->isVisible();
    return isVisible();
}

void TfrToolBar::SetVisible(bool visible)
{
    if (floating_ && floatWindow_)
        floatWindow_->setVisible(visible);
    else
        setVisible(visible);
}

void TfrToolBar::DoMouseDown(QPoint globalPos)
{
    StartX = globalPos.x();
    StartY = globalPos.y();
    dragging_ = true;
}

void TfrToolBar::DoMouseMove(QPoint globalPos)
{
    if (floating_) {
        StartX = globalPos.x();
        StartY = globalPos.y();
        dragging_ = false;
        return;
    }
    TfrDock* dock = CurrentDock();
    if (!dragging_ || !dock)
        return;
    const int rowSize = std::max(1, dock->RowSize());
    int dx = globalPos.x() - StartX;
    int dy = globalPos.y() - StartY;
    if (ParentAlign() == 1)
        dy = dy / rowSize * rowSize;
    else
        dx = dx / rowSize * rowSize;
    if (dx == 0 && dy == 0)
        return;
    if (MoveTo(x() + dx, y() + dy)) {
        if (dx != 0)
            StartX = globalPos.x();
        if (dy != 0)
            StartY = globalPos.y();
    }
}

void TfrToolBar::DoMouseUp()
{
    dragging_ = false;
    releaseMouse();
}

void TfrToolBar::DoResize()
{
    dragBox_->setGeometry(0, 0, 11, 11);
    dragBox_->setProperty("frAlign", static_cast<int>(ParentAlign() == 1 ? TfrAlign::Left : TfrAlign::Top));
}

void TfrToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    DoResize();
}

void TfrToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), frButtonFace());
    if (CurrentDock())
        raisedFrame(painter, rect());
}

void TfrToolBar::mousePressEvent(QMouseEvent* event)
{
    DoMouseDown(event->globalPosition().toPoint());
}

void TfrToolBar::mouseMoveEvent(QMouseEvent* event)
{
    DoMouseMove(event->globalPosition().toPoint());
}

void TfrToolBar::mouseReleaseEvent(QMouseEvent*)
{
    DoMouseUp();
}

// ---------------------------------------------------------------------------
// Positions in the registry

void SaveToolbarPosition(TfrToolBar* toolBar)
{
    zalb::Registry registry(registryKey);
    const std::string section = "ToolBar\\" + toolBar->objectName().toStdString();
    registry.writeBool(section, "isFloat", toolBar->Floating());
    registry.writeBool(section, "isVisible", toolBar->GetVisible());
    const QPoint at = toolBar->Floating() && toolBar->FloatWindow() ? toolBar->FloatWindow()->pos() : toolBar->pos();
    registry.writeInteger(section, "XPosition", at.x());
    registry.writeInteger(section, "YPosition", at.y());
    registry.writeInteger(section, "Width", toolBar->width());
    registry.writeInteger(section, "Height", toolBar->height());
    if (!toolBar->Floating() && toolBar->parentWidget())
        registry.writeString(section, "DockName", toolBar->parentWidget()->objectName().toStdString());
}

void RestoreToolbarPosition(TfrToolBar* toolBar)
{
    const zalb::Registry registry(registryKey);
    const std::string section = "ToolBar\\" + toolBar->objectName().toStdString();
    // The window the tool bar belongs to, floating or docked.
    QWidget* owner = toolBar->FloatWindow() ? toolBar->FloatWindow()->parentWidget() : toolBar->window();
    toolBar->SetVisible(false);
    const int x = registry.readInteger(section, "XPosition", toolBar->x());
    const int y = registry.readInteger(section, "YPosition", toolBar->y());
    toolBar->resize(registry.readInteger(section, "Width", toolBar->width()),
                    registry.readInteger(section, "Height", toolBar->height()));
    if (registry.readBool(section, "isFloat", false)) {
        toolBar->FloatTo(x, y);
    } else {
        toolBar->move(x, y);
        const QWidget* parent = toolBar->parentWidget();
        const std::string current = parent ? parent->objectName().toStdString() : std::string();
        const std::string dockName = registry.readString(section, "DockName", current);
        TfrDock* dock = owner ? owner->findChild<TfrDock*>(QString::fromStdString(dockName)) : nullptr;
        if (dock && dock != parent)
            toolBar->DockTo(dock, x, y);
        toolBar->AdjustBounds();
    }
    toolBar->SetVisible(registry.readBool(section, "isVisible", true));
}

void SaveFormPosition(QWidget* form)
{
    zalb::Registry registry(registryKey);
    const std::string section = "Form\\" + form->objectName().toStdString();
    registry.writeBool(section, "isVisible", form->isVisible());
    registry.writeInteger(section, "XPosition", form->x());
    registry.writeInteger(section, "YPosition", form->y());
    registry.writeInteger(section, "Width", form->width());
    registry.writeInteger(section, "Height", form->height());
}

void RestoreFormPosition(QWidget* form)
{
    const zalb::Registry registry(registryKey);
    const std::string section = "Form\\" + form->objectName().toStdString();
    form->hide();
    form->move(registry.readInteger(section, "XPosition", form->x()),
               registry.readInteger(section, "YPosition", form->y()));
    form->resize(registry.readInteger(section, "Width", form->width()),
                 registry.readInteger(section, "Height", form->height()));
    if (registry.readBool(section, "isVisible", true))
        form->show();
}

QList<QPointer<TfrToolBar>> frFloatingToolBars()
{
    forgetFloating(nullptr);
    return floatingList();
}

void frReleaseFloatingToolBars()
{
    const QList<QPointer<TfrToolBar>> list = floatingList();
    floatingList().clear();
    for (const QPointer<TfrToolBar>& toolBar : list)
        delete toolBar.data();
}
