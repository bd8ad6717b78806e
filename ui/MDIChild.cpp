#include "ui/MDIChild.h"

#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "report/ReportFrame.h"
#include "ui/FrameConclusion.h"
#include "ui/FrameTables.h"
#include "ui/StudyFrame.h"
#include "ui/StudyViews.h"
#include "platform/TranslateForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace zalb::ui {
namespace {

QWidget* makePane(const char* name, QWidget* parent)
{
    auto* pane = new QWidget(parent);
    pane->setObjectName(name);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return pane;
}

// A frame's own visibility, whether or not the window is on screen yet.
bool shown(const QWidget* widget)
{
    return !widget->isHidden();
}

} // namespace

TMDIChild::TMDIChild(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("MDIChild");
    resize(652, 418);
    dontTranslate(this); // the caption is set by the main window

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitterInfo = new QSplitter(Qt::Horizontal, this);
    splitterInfo->setObjectName("splitterInfo");
    splitterInfo->setChildrenCollapsible(false);
    layout->addWidget(splitterInfo);

    panel1 = makePane("Panel1", splitterInfo);
    splitterData = new QSplitter(Qt::Vertical, panel1);
    splitterData->setObjectName("splitterData");
    splitterData->setChildrenCollapsible(false);
    panel1->layout()->addWidget(splitterData);
    // The view pane sits in a holder so that hiding it leaves its place empty
    // and the bottom pane keeps its height.
    QWidget* viewHolder = makePane("panelViewHolder", splitterData);
    panelView = makePane("panelView", viewHolder);
    viewHolder->layout()->addWidget(panelView);
    panelData = makePane("panelData", splitterData);
    splitter1 = new QSplitter(Qt::Horizontal, panelData);
    splitter1->setObjectName("Splitter1");
    splitter1->setChildrenCollapsible(false);
    panelData->layout()->addWidget(splitter1);
    splitterData->addWidget(viewHolder);
    splitterData->addWidget(panelData);
    splitterData->setStretchFactor(0, 1);
    splitterData->setStretchFactor(1, 0);

    panelInfo = makePane("panelInfo", splitterInfo);
    splitterInfo->addWidget(panel1);
    splitterInfo->addWidget(panelInfo);
    splitterInfo->setStretchFactor(0, 1);
    splitterInfo->setStretchFactor(1, 0);
    applyInfoPaneWidth();
    connect(splitterInfo, &QSplitter::splitterMoved, this, [this] {
        infoWidth = panelInfo->width();
        emit infoPaneDragged(infoWidth);
    });

    // The frames, in the order the window builds them.
    averages = createStudyFrame(StudyFrameKind::Averages, splitter1);
    averages->setObjectName("averages");
    tables = createStudyFrame(StudyFrameKind::Tables, splitter1);
    tables->setObjectName("tables");
    splitter1->addWidget(tables);
    splitter1->addWidget(averages);
    splitter1->setStretchFactor(0, 1);
    if (auto* frameTables = qobject_cast<TFrameTables*>(tables))
        connect(frameTables->sbAverages, &QToolButton::toggled, this, &TMDIChild::sbAveragesClick);
    graphs = createStudyFrame(StudyFrameKind::Graphs, panelView);
    graphs->setObjectName("graphs");
    conclusion = createStudyFrame(StudyFrameKind::Conclusion, panelView);
    conclusion->setObjectName("conclusion");
    curves = createStudyFrame(StudyFrameKind::Curves, panelView);
    curves->setObjectName("curves");
    data = createStudyFrame(StudyFrameKind::Data, panelInfo);
    data->setObjectName("data");
    panelInfo->layout()->addWidget(data);
    dots = createStudyFrame(StudyFrameKind::Dots, panelView);
    dots->setObjectName("dots");
    histograms = createStudyFrame(StudyFrameKind::Histograms, panelView);
    histograms->setObjectName("histograms");
    report = createReportFrame(panelView);
    report->frame()->setObjectName("report");
    for (QWidget* frame : {static_cast<QWidget*>(graphs), static_cast<QWidget*>(conclusion),
                           static_cast<QWidget*>(curves), static_cast<QWidget*>(dots),
                           static_cast<QWidget*>(histograms), static_cast<QWidget*>(report->frame())})
        panelView->layout()->addWidget(frame);

    // Start: graphics in the view pane, the table below, the right pane hidden.
    for (QWidget* frame : {static_cast<QWidget*>(averages), static_cast<QWidget*>(conclusion),
                           static_cast<QWidget*>(curves), static_cast<QWidget*>(data), static_cast<QWidget*>(dots),
                           static_cast<QWidget*>(histograms), static_cast<QWidget*>(report->frame())})
        frame->setVisible(false);
    for (QWidget* frame : {static_cast<QWidget*>(tables), static_cast<QWidget*>(graphs), panelView, panelData, panel1})
        frame->setVisible(true);
    panelInfo->setVisible(false);

    translateComponent(this);
    applyResizeRule();
}

TMDIChild::~TMDIChild() = default;

void TMDIChild::setStudy(TZALBStudy* newStudy)
{
    study = newStudy;
    tables->setStudy(study);
    averages->setStudy(study);
    graphs->setStudy(study);
    conclusion->setStudy(study);
    curves->setStudy(study);
    data->setStudy(study);
    dots->setStudy(study);
    histograms->setStudy(study);
    report->setStudy(study);
}

void TMDIChild::showView(const QString& name)
{
    if (name == "data") {
        panelInfo->setVisible(true);
        data->setVisible(true);
        applyInfoPaneWidth();
        return;
    }
    if (name == "tables") {
        panelData->setVisible(true);
        tables->setVisible(true);
        return;
    }
    panelView->setVisible(true);
    conclusion->setVisible(name == "conclusion");
    curves->setVisible(name == "curves");
    graphs->setVisible(name == "graphics");
    dots->setVisible(name == "dispersion");
    histograms->setVisible(name == "histograms");
    report->frame()->setVisible(name == "report");
    if (name == "report") {
        hideView("tables");
        hideView("data");
        commitConclusion();
        report->fillHeadings();
        report->buildReport();
    }
}

void TMDIChild::hideView(const QString& name)
{
    static const QStringList viewPaneNames = {"graphics", "curves", "dispersion", "histograms", "conclusion", "report"};
    if (viewPaneNames.contains(name))
        panelView->setVisible(false);
    else if (name == "tables")
        panelData->setVisible(false);
    else if (name == "data")
        panelInfo->setVisible(false);
}

bool TMDIChild::isViewVisible(const QString& name) const
{
    const QWidget* frame = nullptr;
    const QWidget* pane = panelView;
    if (name == "graphics")
        frame = graphs;
    else if (name == "curves")
        frame = curves;
    else if (name == "dispersion")
        frame = dots;
    else if (name == "histograms")
        frame = histograms;
    else if (name == "conclusion")
        frame = conclusion;
    else if (name == "report")
        frame = report->frame();
    else if (name == "tables")
        frame = tables, pane = panelData;
    else if (name == "data")
        frame = data, pane = panelInfo;
    return frame && shown(pane) && shown(frame);
}

void TMDIChild::doAction(const QString& name)
{
    if (name == "printReport" || name == "saveReport")
        commitConclusion();
    if (name == "printReport")
        report->printReport();
    else if (name == "saveReport")
        report->saveReport();
}

void TMDIChild::refresh()
{
    tables->refresh();
    graphs->refresh();
    curves->refresh();
    histograms->refresh();
    averages->refresh();
    dots->refresh();
}

void TMDIChild::commitConclusion()
{
    if (auto* frame = qobject_cast<TFrameConclusion*>(conclusion))
        frame->FrameExit();
}

bool TMDIChild::hasUncommittedConclusion() const
{
    const auto* frame = qobject_cast<const TFrameConclusion*>(conclusion);
    return frame && frame->getStudy() && frame->hasUncommittedChanges();
}

void TMDIChild::sbAveragesClick(bool down)
{
    averages->setVisible(down);
}

void TMDIChild::setInfoPaneWidth(int width)
{
    infoWidth = width;
    applyInfoPaneWidth();
}

void TMDIChild::applyInfoPaneWidth()
{
    const int total = std::max(splitterInfo->width(), infoWidth + 1);
    splitterInfo->setSizes({total - infoWidth, infoWidth});
}

int TMDIChild::bottomPaneHeight(int windowHeight)
{
    return static_cast<int>(std::floor(windowHeight * 0.33 + 0.5));
}

void TMDIChild::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyResizeRule();
}

void TMDIChild::applyResizeRule()
{
    // The rule is on the window's outer height, frame included.
    const QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const int bottom = bottomPaneHeight(window->height());
    const int total = splitterData->height();
    splitterData->setSizes({std::max(0, total - bottom), bottom});
}

bool TMDIChild::formCloseQuery()
{
    if (!study)
        return true;
    commitConclusion();
    Answer answer = Answer::No;
    if (study->modified)
        answer = askYesNoCancel(this, tx("¿Desea guardar las modificaciones efectuadas a este estudio?"));
    if (answer == Answer::Yes)
        zalbDatabase->saveStudy(study);
    if (answer != Answer::Cancel)
        study->modified = false;
    return !(study->modified && answer == Answer::Cancel);
}

void TMDIChild::formClose()
{
    if (!study)
        return;
    // No view may hear from the study once the store has it back.
    for (TStudyFrame* frame : {tables, averages, graphs, conclusion, curves, data, dots, histograms})
        frame->detachStudy();
    report->setStudy(nullptr);
    TZALBStudy* closing = study;
    study = nullptr;
    zalbDatabase->closeStudy(closing);
}

void TMDIChild::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    // A failed save shows its message and keeps the window and its changes.
    guarded(this, "", N_("Error no especificado"), [&] { mayClose = formCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    formClose();
    event->accept();
}

} // namespace zalb::ui
