#pragma once
// The report view of the study window: the prepared study report with its
// tool bar and pop-up menu (pages, zoom, print, save as PDF, the main chart's
// style, the letterhead, the exclusion of rejected measurements, the report
// options). Every build makes a new study report form; the frame keeps the
// newest one that prepared without error.
#include "report/ReportFrame.h"

#include <QFrame>

#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TFormZALBReport;
class TfrReport;
class TZALBStudy;
class TfrPreview;

class TFrameReport : public QFrame, public IReportFrame {
    Q_OBJECT
public:
    explicit TFrameReport(QWidget* parent = nullptr);
    ~TFrameReport() override;

    // IReportFrame; no error leaves these.
    QFrame* frame() override { return this; }
    void setStudy(TZALBStudy* study) override;
    void fillHeadings() override;
    void buildReport() override;
    void saveReport() override;
    void printReport() override;

    // The zoom steps: the next step above, or below, a zoom in percent;
    // the zoom itself when there is none.
    static double zoomInStep(double zoom);
    static double zoomOutStep(double zoom);
    // The proposed PDF file name: surname, a blank, name, " - Informe ZALB".
    QString proposedFileName() const;

    // The report shown: that of the last build that succeeded; none before.
    TfrReport* currentReport() const;
    std::uint8_t viewStyle() const { return viewStyle_; }
    // The preview's page (1-based) and zoom in percent.
    int currentPage() const;
    void setCurrentPage(int page);
    double zoom() const;
    void setZoom(double percent);

    QAction *ActionFirst, *ActionLast, *ActionPrev, *ActionNext, *ActionZoomIn, *ActionZoomOut, *ActionOnePage,
        *ActionPageWidth, *ActionZoomOriginal, *ActionTwoPages, *ActionPrint, *ActionSave, *ActionEdit,
        *ActionOptions, *acDist, *acStick, *acHipo, *acDegr, *ActionHeading, *ActionExclude;
    QToolBar* ToolBar1;
    QToolBar* ToolBarHeading;
    QToolButton* tbExclude;
    QLabel* lbHeading;
    QComboBox* cbHeadings;
    TfrPreview* frPreview;
    QMenu* PopupMenu1;

    void ActionHeadingExecute();
    void ActionExcludeExecute();
    void ActionEditExecute();
    void ActionOptionsExecute();
    void acDistExecute(QAction* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAction* makeAction(const char* name, const char* caption, const char* hint);
    void updateActions();
    void doSave();

    TZALBStudy* study_ = nullptr;
    std::unique_ptr<TFormZALBReport> reportForm_;
    std::uint8_t viewStyle_ = 1;
};
