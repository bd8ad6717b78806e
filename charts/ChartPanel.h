#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class TChartPanel;

// The visible drawing surface of a chart: it shows the chart's picture and
// hands its mouse events to the chart.
class TChartPaintBox : public QWidget {
public:
    explicit TChartPaintBox(TChartPanel* chart);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TChartPanel* chart_;
    bool pressed_ = false;
};

// The panel every chart is built on: a raised bevel, a title painted at (5, 2),
// a paint box at top 20 and an off-screen picture of the paint box's size
// (Format_RGB32) into which each chart draws before it is shown.
class TChartPanel : public QWidget {
public:
    using TNotifyEvent = std::function<void(QWidget* sender)>;

    static constexpr int bevelWidth = 1;
    static constexpr int borderWidth = 0;
    static constexpr int frameInset = 2 * bevelWidth + borderWidth; // k of the layout

    TChartPanel(QWidget* owner, int width, int height);
    ~TChartPanel() override;

    // Moves and resizes the panel; the paint box follows (sides below 50 count as
    // 50) and, when the picture's size changes, the chart lays out and redraws.
    void setBounds(int left, int top, int width, int height);

    void setTitle(const QString& title);
    const QString& title() const { return title_; }

    // The chart's own double-click event (the owner's handler), with the chart as sender.
    void setOnDblClick(TNotifyEvent handler) { onDblClick_ = std::move(handler); }

    const QImage& picture() const { return picture_; }
    QWidget* paintBox() const { return paintBox_; }

    // Draws the whole chart into the picture.
    virtual void draw() = 0;
    // Redraws and shows the picture, once the panel has a parent window.
    void updateGraphic();

protected:
    // The picture took a new size: recompute the rectangles and redraw.
    virtual void pictureResized() = 0;

    virtual void paintBoxMouseDown(Qt::MouseButton button, QPoint position);
    virtual void paintBoxMouseMove(QPoint position);
    virtual void paintBoxMouseUp(Qt::MouseButton button, QPoint position);
    virtual void paintBoxClick(QPoint position);
    void paintBoxDblClick();

    // Plus (numeric pad or main keyboard) = +1, minus = -1, else 0.
    static int stepOfKey(int key);

    // Copies the picture to the paint box.
    void showPicture();
    bool hasParentWindow() const { return parentWidget() != nullptr; }
    QImage& canvasPicture() { return picture_; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TChartPaintBox;
    void applyBounds(int width, int height);

    TChartPaintBox* paintBox_;
    QImage picture_;
    QString title_;
    TNotifyEvent onDblClick_;
};
