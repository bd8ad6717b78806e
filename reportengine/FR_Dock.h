#pragma once
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

// Docking tool bars: docks along a window's edges hold tool bars in rows;
// a tool bar is dragged from row to row and along a row, and floats in a
// small always-on-top window of its own. No ZALB window has a dock (only a
// report designer would); the classes are complete for one.

class QRubberBand;
class TfrToolBar;

enum class TfrOrientation { toAny = 0, toVertOnly = 1, toHorzOnly = 2 };

// A panel on one window edge (its frAlign: top, bottom, left or right) whose
// thickness covers its rows of tool bars.
class TfrDock : public QWidget {
    Q_OBJECT
public:
    explicit TfrDock(QWidget* parent = nullptr);
    int RowSize() const { return rowSize_; }
    void SetRowSize(int value) { rowSize_ = value; }
    // Removes empty rows and sets the thickness to the rows it holds.
    void AdjustBounds();
    void Loaded() { AdjustBounds(); }
    // Height for top and bottom docks, width for left and right ones.
    int Thickness() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetThickness(int value);
    int rowSize_ = 26;
};

// The 11 x 11 grip at the start of a tool bar; drags its tool bar.
class TfrDragBox : public QWidget {
    Q_OBJECT
public:
    explicit TfrDragBox(TfrToolBar* toolBar);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TfrToolBar* toolBar_;
};

// The always-on-top window of a floating tool bar, with its own caption
// strip; dragging the strip moves an outline and drops the tool bar into a
// dock under the pointer.
class TfrFloatWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int CaptionHeight = 14;

    TfrFloatWindow(QWidget* owner, TfrToolBar* toolBar);
    ~TfrFloatWindow() override;

    TfrToolBar* ToolBar() const { return toolBar_; }
    QWidget* Client() const { return client_; }
    bool Dragging() const { return dragging_; }
    QRect OutlineRect() const { return outlineRect_; }
    // Takes the mouse and starts dragging at the pointer's screen position.
    void Capture(QPoint globalPos);
    void DragMove(QPoint globalPos);
    void DragRelease();
    // Sets the client size (the caption strip comes on top of it).
    void SetClientSize(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TfrToolBar;
    TfrToolBar* toolBar_;
    QWidget* client_;
    QRubberBand* outline_ = nullptr;
    bool dragging_ = false;
    QRect outlineRect_;
};

class TfrToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TfrToolBar(QWidget* parent = nullptr);
    ~TfrToolBar() override;

    bool CanFloat() const { return canFloat_; }
    void SetCanFloat(bool value) { canFloat_ = value; }
    TfrOrientation Orientation() const { return orientation_; }
    void SetOrientation(TfrOrientation value) { orientation_ = value; }
    QString Caption() const { return windowTitle(); }

    TfrDragBox* DragBox() const { return dragBox_; }
    bool Floating() const { return floating_; }
    bool Dragging() const { return dragging_; }
    TfrFloatWindow* FloatWindow() const { return floatWindow_; }
    TfrFloatWindow* GetFloatWindow() const { return floatWindow_; }

    void DockTo(TfrDock* dock, int x, int y);
    void AddToDock(TfrDock* dock);
    void FloatTo(int x, int y);
    void MakeFloat();
    // Moves along (and across rows of) the dock; false when refused.
    bool MoveTo(int x, int y);
    // Docks into the first dock among `control`'s children that holds
    // `point` (in `control`'s coordinates) and the orientation allows.
    bool FindDock(QWidget* control, QPoint point);
    void RealignControls();
    void AdjustBounds();
    // 1 in a horizontal row, 3 in a vertical one, 0 floating.
    int ParentAlign() const;
    bool GetVisible() const;
    void SetVisible(bool visible);
    void Loaded() { AdjustBounds(); }

    // Mouse handling of the tool bar and its grip, in tool-bar coordinates.
    void DoMouseDown(QPoint globalPos);
    void DoMouseMove(QPoint globalPos);
    void DoMouseUp();
    void DoResize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TfrFloatWindow;
    TfrDock* CurrentDock() const;
    QList<QWidget*> Controls() const;
    // Unlinks, hides and (later) destroys the float window.
    void ReleaseFloatWindow();

    bool canFloat_ = true;
    TfrOrientation orientation_ = TfrOrientation::toAny;
    TfrDragBox* dragBox_;
    bool floating_ = false;
    bool dragging_ = false;
    int StartX = 0;
    int StartY = 0;
    TfrFloatWindow* floatWindow_ = nullptr;
};

// Positions kept under the per-user key "Software\ReportEngine": section
// "ToolBar\<name>" for tool bars, "Form\<name>" for windows.
void SaveToolbarPosition(TfrToolBar* toolBar);
void RestoreToolbarPosition(TfrToolBar* toolBar);
void SaveFormPosition(QWidget* form);
void RestoreFormPosition(QWidget* form);

// The tool bars floating now (docking takes one out); a tool bar destroyed
// any other way leaves by itself.
QList<QPointer<TfrToolBar>> frFloatingToolBars();
// Destroys the tool bars still floating, each once.
void frReleaseFloatingToolBars();
