#pragma once
#include "reportengine/FR_Class.h"

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollBar;
class TfrMetafile;
class TfrPreviewForm;
class TfrSpeedButton;
class TfrTBButton;
class TfrTBSeparator;

// The preview of prepared pages: pages in rows on a gray ground at a zoom,
// scrolled by bars, pointer and wheel, the current page named below them;
// printing, saving, loading and text search of the shown pages. The view
// (TfrPreviewForm) serves as a window of its own and, hidden, inside the
// embeddable panel TfrPreview.

enum TfrScaleMode : std::uint8_t { mdNone = 0, mdPageWidth = 1, mdOnePage = 2, mdTwoPages = 3 };

// The zoom memory every preview shares for the whole run: each redraw-all
// takes the zoom from it and the zoom menu writes it back.
struct TfrZoomMemory {
    double LastZoom = 1.0;
    TfrScaleMode LastZoomMode = mdNone;
};
TfrZoomMemory& frZoomMemory();

// Pictures of drawn pages by page and size, least recently used first out
// over a byte budget. Pictures above kMaxPixels are never kept.
class TfrPageCache {
public:
    static constexpr std::int64_t kBudgetBytes = 96LL * 1024 * 1024;
    static constexpr std::int64_t kMaxPixels = 16LL * 1024 * 1024;

    struct Key {
        std::size_t Page;
        std::int32_t Width, Height; // logical pixels
        std::int32_t Ratio;         // device-pixel ratio x 100
        auto operator<=>(const Key&) const = default;
    };
    const QImage* Find(const Key& key);
    void Put(const Key& key, QImage picture);
    void Clear();
    std::size_t Size() const { return entries_.size(); }
    std::int64_t Bytes() const { return bytes_; }

private:
    using Entry = std::pair<Key, QImage>;
    std::list<Entry> entries_; // most recently used first
    std::map<Key, std::list<Entry>::iterator> index_;
    std::int64_t bytes_ = 0;
};

// The page box: the drawing surface of the view. It paints every pixel
// itself (the gray ground is clipped off the page interiors) and moves its
// pixels on scrolling.
class TfrPBox : public QWidget {
    Q_OBJECT
public:
    explicit TfrPBox(TfrPreviewForm* window, QWidget* parent);

    TfrPreviewForm* Window;
    bool Dragging = false;
    bool DoubleClicked = false;
    int LastX = 0, LastY = 0;

    // Pages drawn through the prepared pages by the last paint (a page whose
    // picture was kept is not drawn again).
    int LastPaintDrawn() const { return lastPaintDrawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int lastPaintDrawn_ = 0;
};

class TfrPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrPreviewForm(QWidget* parent = nullptr);
    ~TfrPreviewForm() override;

    // ---- the preview area (moves into a TfrPreview) ----
    QWidget* PreviewPanel;
    QWidget* ScrollBox1;
    QWidget* BPanel;
    QWidget* RPanel;
    QScrollBar* VScrollBar;
    QScrollBar* HScrollBar;
    TfrSpeedButton* PgUp;
    TfrSpeedButton* PgDown;
    QFrame* Bevel1;
    QLabel* Label1;
    TfrPBox* PageBox;
    QMenu* ProcMenu;
    QActionGroup* ZoomGroup;
    QAction* N1; // page width
    QAction* N2; // whole page
    QAction* N3; // two pages
    QAction* N4; // separator
    QAction* N5; // edit page
    QAction* N6; // add page
    QAction* N7; // delete page

    // ---- the window's strip ----
    QWidget* TPanel;
    QFrame* Bevel2;
    QWidget* Panel1;
    TfrTBButton* ZoomBtn;
    TfrTBSeparator* frTBSeparator1;
    TfrTBButton* LoadBtn;
    TfrTBButton* SaveBtn;
    TfrTBButton* PrintBtn;
    TfrTBSeparator* frTBSeparator2;
    TfrTBButton* FindBtn;
    TfrTBButton* HelpBtn;
    TfrTBSeparator* frTBSeparator4;
    TfrTBButton* ExitBtn;
    TfrTBSeparator* frTBSeparator3;
    TfrTBButton* frTBButton1; // web link: ZALB has no address, so it stays hidden

    // ---- the view state ----
    TfrReport* ConnectedReport = nullptr;
    std::unique_ptr<TfrEMFPages> ShownPages;
    int CurrentPage = 1;
    int OffsetX = 0, OffsetY = 0;
    int LastHPosition = 0, LastVPosition = 0;
    double Scale = 1.0;
    TfrScaleMode ScaleMode = mdNone;
    bool PaintEnabled = true;
    int WheelFactor = 1;

    // ---- the search ----
    QString SearchText;
    bool SearchCaseSensitive = false;
    bool SearchFound = false;
    TfrRect FoundBounds;  // page units, on page FoundPage
    int FoundPage = -1;   // 0-based page of the highlighted find, -1 none
    int SearchPage = 0;
    int SearchRecord = 0;

    // ---- lending the pages ----
    void Connect(TfrReport* report);
    void ConnectBack();
    // The report went away: no report, no pages, the empty look.
    void Disconnect();

    int AllPages() const { return ShownPages ? static_cast<int>(ShownPages->Count()) : 0; }
    // Pages held and the current one among them.
    bool HasPages() const { return AllPages() > 0 && CurrentPage >= 1 && CurrentPage <= AllPages(); }

    void RedrawAll();
    void FormResize();
    void SetToCurPage();
    void ShowPageNum();
    void VScrollBarChange(int position);
    void HScrollBarChange(int position);
    void PgUpClick();
    void PgDownClick();
    // The zoom menu: tags 200..10 are percents, 1 page width, 2 whole page, 3 two pages.
    void N3Click(int tag);
    void MouseWheel(int notches); // positive: up
    // A wheel turn in eighths of a degree; every 120 is one notch.
    void WheelTurned(int angle);
    // The scale of a zoom: a value that is no positive number is 1 %.
    static double SaneScale(double scale);

    // ---- commands (each takes the pages back whatever happens) ----
    void PrintBtnClick();
    void SaveBtnClick();
    void LoadBtnClick();
    void SaveToFile(const std::string& name);
    // A file that cannot be read raises and leaves the shown pages.
    void LoadFromFile(const std::string& name);
    void ExportTo(std::size_t filterIndex, const std::string& name);
    void EditBtnClick();
    void NewPageBtnClick();
    void DelPageBtnClick();

    // ---- the window ----
    // Opens the window on a report (modal when the report's ModalPreview is
    // set); gives the dialog's result, 0 when not modal.
    int Show_Modal(TfrReport* report);
    void ZoomBtnClick();
    void FindBtnClick();
    void HelpBtnClick();
    void ExitBtnClick();
    void SetGrayedButtons(bool grayed);
    // One key of the window; true when it is consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FindNext();
    // Searches from SearchPage, SearchRecord on.
    void FindText();
    // Scans one recorded page for SearchText from record SearchRecord on.
    bool FindInEMF(const TfrMetafile& metafile, int& foundRecord);

    // The pictures of drawn pages; emptied when the page list changes.
    TfrPageCache PageCache;
    // Whether a printer (other than the virtual one) is installed.
    static bool PrinterInstalled();
    // The rectangle a page's objects are drawn into, in layout pixels.
    TfrRect PageDrawRect(const TfrPageInfo& info) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    class ReportWatch;
    void BuildPreviewArea();
    void BuildStrip();
    void TranslateTexts();
    void AlignArea();
    void PageListChanged();
    void PopupZoomMenu(const QPoint& globalPos);
    void PageBoxRightClick(const QPoint& globalPos);
    friend class TfrPBox;

    std::unique_ptr<ReportWatch> watch_;
    bool helpMode_ = false;
    int wheelRemainder_ = 0;
};

// The embeddable preview panel: a report whose Preview names it shows its
// prepared pages here (Connect), through the panel's hidden view.
class TfrPreview : public QFrame, public IfrPreview {
    Q_OBJECT
public:
    enum TScrollStyle { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };

    explicit TfrPreview(QWidget* parent = nullptr, TfrComponent* owner = nullptr);
    ~TfrPreview() override;
    const char* ClassName() const override { return "TfrPreview"; }

    TfrPreviewForm* PreviewForm() const { return form_.get(); }
    // The host's own menu for a right click, in place of the zoom menu.
    QPointer<QMenu> PopupMenu;

    void Connect(TfrReport* report) override;
    int GetPage() const;
    void SetPage(int page);
    double GetZoom() const;
    void SetZoom(double percent);
    void OnePage();
    void TwoPages();
    void PageWidth();
    int GetAllPages() const;
    void First();
    void Next();
    void Prev();
    void Last();
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    void Print();
    void SaveToFile();
    void LoadFromFile();
    void Edit();
    void Find();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relayout();
    std::unique_ptr<TfrPreviewForm> form_;
    TScrollStyle scrollBars_ = ssBoth;
    QPointer<QWidget> host_;
};

// Installs the engine's Qt windows: the preview window for reports without a
// panel, and the rich-text editor of rich-text objects (after frStartup).
void frUseQtWindows();
