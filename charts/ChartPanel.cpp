#include "charts/ChartPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

TChartPaintBox::TChartPaintBox(TChartPanel* chart)
    : QWidget(chart)
    , chart_(chart)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TChartPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, chart_->picture_);
}

void TChartPaintBox::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    chart_->paintBoxMouseDown(event->button(), event->position().toPoint());
}

void TChartPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    chart_->paintBoxMouseMove(event->position().toPoint());
}

void TChartPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    chart_->paintBoxMouseUp(event->button(), position);
    // A click is a left press and release over the box.
    if (pressed_ && event->button() == Qt::LeftButton && rect().contains(position))
        chart_->paintBoxClick(position);
    pressed_ = false;
}

void TChartPaintBox::mouseDoubleClickEvent(QMouseEvent*)
{
    chart_->paintBoxDblClick();
}

TChartPanel::TChartPanel(QWidget* owner, int width, int height)
    : QWidget(owner)
    , paintBox_(new TChartPaintBox(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    const int side = frameInset + 2;
    paintBox_->setGeometry(side, 20, width - 2 * side, height - 25);
    // The picture starts at the paint box's size, so the first layout waits for
    // a real change of size.
    picture_ = QImage(paintBox_->size(), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    QWidget::setGeometry(0, 0, width, height);
}

TChartPanel::~TChartPanel() = default;

void TChartPanel::setBounds(int left, int top, int width, int height)
{
    QWidget::setGeometry(left, top, width, height);
    applyBounds(width, height);
}

void TChartPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyBounds(event->size().width(), event->size().height());
}

void TChartPanel::applyBounds(int width, int height)
{
    width = std::max(width, 50);
    height = std::max(height, 50);
    const int side = frameInset + 2;
    paintBox_->setGeometry(side, 20, width - 2 * side, height - 25);
    const QSize size(width - 2 * side, height - 25);
    if (picture_.size() == size)
        return;
    picture_ = QImage(size, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    pictureResized();
}

void TChartPanel::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    update();
}

void TChartPanel::updateGraphic()
{
    if (!hasParentWindow())
        return;
    try {
        draw();
    } catch (...) {
        // A drawing never fails its caller; what was drawn stays.
    }
    showPicture();
}

void TChartPanel::showPicture()
{
    paintBox_->update();
}

void TChartPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().window());
    // Raised bevel: light top and left, shadow bottom and right.
    painter.setPen(palette().light().color());
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(palette().dark().color());
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.setPen(palette().windowText().color());
    painter.setFont(font());
    painter.drawText(QPoint(5, 2 + painter.fontMetrics().ascent()), title_);
}

void TChartPanel::paintBoxMouseDown(Qt::MouseButton, QPoint) {}
void TChartPanel::paintBoxMouseMove(QPoint) {}
void TChartPanel::paintBoxMouseUp(Qt::MouseButton, QPoint) {}
void TChartPanel::paintBoxClick(QPoint) {}

void TChartPanel::paintBoxDblClick()
{
    if (onDblClick_)
        onDblClick_(this);
}

int TChartPanel::stepOfKey(int key)
{
    // Virtual keys 107/187 and 109/189: the plus and minus keys of the numeric
    // pad and of the main keyboard, whatever the shift state.
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 1;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return -1;
    default:
        return 0;
    }
}
