#pragma once
#include <QString>
#include <QWidget>

class IReportFrame;
class QSplitter;
class TZALBStudy;

namespace zalb::ui {

class TStudyFrame;

// The window of one study inside the main window: a view pane showing one view
// at a time, a bottom pane with the measurements table and the hourly
// averages, and a right pane with the statistics tree.
class TMDIChild : public QWidget {
    Q_OBJECT
public:
    explicit TMDIChild(QWidget* parent = nullptr);
    ~TMDIChild() override;

    // Binds the study once; every view attaches its own observer to it.
    void setStudy(TZALBStudy* study);
    TZALBStudy* getStudy() const { return study; }

    // View names: "graphics", "curves", "dispersion", "histograms",
    // "conclusion", "report" (view pane), "tables" (bottom), "data" (right).
    void showView(const QString& name);
    void hideView(const QString& name);
    bool isViewVisible(const QString& name) const;
    // "printReport" or "saveReport"; other names do nothing.
    void doAction(const QString& name);
    void refresh();
    // Writes the conclusion view's text into the study now: before a save, a
    // close question or a report, where the focus may still be in the editor.
    void commitConclusion();
    // The conclusion view holds changes the study has not received yet.
    bool hasUncommittedConclusion() const;

    // Height of the bottom pane for a window of the given height.
    static int bottomPaneHeight(int windowHeight);

    // Width of the statistics pane: its design width until the user drags
    // its splitter; kept while the pane is hidden.
    int infoPaneWidth() const { return infoWidth; }
    void setInfoPaneWidth(int width);

    // The frames, in their order of declaration (tests and later views).
    TStudyFrame* tables = nullptr;
    TStudyFrame* averages = nullptr;
    TStudyFrame* graphs = nullptr;
    TStudyFrame* conclusion = nullptr;
    TStudyFrame* curves = nullptr;
    TStudyFrame* data = nullptr;
    TStudyFrame* dots = nullptr;
    TStudyFrame* histograms = nullptr;
    IReportFrame* report = nullptr;

public slots:
    // The averages are shown exactly while the tables' "Promedios" button is down.
    void sbAveragesClick(bool down);

signals:
    // The user dragged the statistics pane to a new width.
    void infoPaneDragged(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool formCloseQuery();
    void formClose();
    void applyResizeRule();
    void applyInfoPaneWidth();

    TZALBStudy* study = nullptr;
    QWidget* panelInfo = nullptr;
    QWidget* panel1 = nullptr;
    QWidget* panelData = nullptr;
    QWidget* panelView = nullptr;
    QSplitter* splitterInfo = nullptr;
    QSplitter* splitterData = nullptr;
    QSplitter* splitter1 = nullptr;
    int infoWidth = 230;
};

} // namespace zalb::ui
