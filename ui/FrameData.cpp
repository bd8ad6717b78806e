#include "ui/FrameData.h"

#include "platform/Gettext.h"
#include "platform/TranslateForm.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBStudy.h"
#include "ui/ViewText.h"

#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zalb::ui {
namespace {

// A line: the translated caption followed by its untranslated suffix (a
// translated caption is never used as a pattern).
QTreeWidgetItem* addLine(QTreeWidgetItem* parent, const char* caption, const QString& suffix = {})
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, tx(caption) + suffix);
    return item;
}

QString text(const char* protocolText)
{
    return QString::fromUtf8(protocolText);
}

// Share of a count in single precision; 0 for an empty whole.
float percentOf(int part, int whole)
{
    if (whole <= 0)
        return 0;
    return static_cast<float>(part) * 100.0f / static_cast<float>(whole);
}

void expandAll(QTreeWidgetItem* item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        expandAll(item->child(i));
}

} // namespace

void TFrameDataZALBStudyObserver::studyChanged(TZALBStudy*)
{
    frame->buildTree();
}

TFrameData::TFrameData(QWidget* parent)
    : TStudyFrame(parent)
{
    resize(217, 278);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(29);
    layout->addWidget(ToolBar1);
    treeData = new QTreeWidget(this);
    treeData->setObjectName("treeData");
    treeData->setAccessibleName("treeData");
    treeData->setColumnCount(1);
    treeData->setHeaderLabels({QString()});
    treeData->setHeaderHidden(true);
    treeData->setIndentation(15);
    treeData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeData->setSelectionMode(QAbstractItemView::SingleSelection);
    treeData->setUniformRowHeights(true);
    // The column is as wide as its longest line; a pane narrower than that
    // scrolls sideways and never cuts or elides a line.
    treeData->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treeData->header()->setStretchLastSection(false);
    treeData->setTextElideMode(Qt::ElideNone);
    treeData->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    treeData->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(treeData);
    translateComponent(this);
}

TFrameData::~TFrameData()
{
    TFrameData::detachStudy();
}

void TFrameData::setStudy(TZALBStudy* newStudy)
{
    detachStudy();
    TStudyFrame::setStudy(newStudy);
    if (!study)
        return;
    observer = std::make_unique<TFrameDataZALBStudyObserver>(this);
    study->addObserver(observer.get());
    buildTree();
}

void TFrameData::detachStudy()
{
    if (study && observer)
        study->removeObserver(observer.get());
    observer.reset();
    TStudyFrame::detachStudy();
}

const char* TFrameData::dipClass(double vrta)
{
    // Compared with 0, then 10, then 20: a boundary belongs to the class above.
    // The captions carry percent signs and are never used as patterns.
    // xgettext:no-c-format
    static const char* const riser = N_("Riser (< 0%)");
    // xgettext:no-c-format
    static const char* const nonDipper = N_("Non-Dipper (0% - 10%)");
    // xgettext:no-c-format
    static const char* const dipper = N_("Dipper (10% - 20%)");
    // xgettext:no-c-format
    static const char* const extreme = N_("Dipper extremo (> 20%)");
    if (vrta < 0)
        return riser;
    if (vrta < 10)
        return nonDipper;
    if (vrta < 20)
        return dipper;
    return extreme;
}

QTreeWidgetItem* TFrameData::addPeriod(Period period, const TZALBAnalyzer& a)
{
    static const char* const captions[] = {N_("Total"), N_("Vigilia"), N_("Sueño"), N_("Especial")};
    auto* node = new QTreeWidgetItem(treeData);
    node->setText(0, tx(captions[static_cast<int>(period)]));

    TSignal* signal = study->getSignal();
    const int last = signal->size() - 1;
    const QString first = last >= 0 ? clockTime(signal->getTime(0)) : clockTime(0);
    const QString end = last >= 0 ? clockTime(signal->getTime(last)) : clockTime(0);
    const QString sleep = text(study->getSleepTime()), wakeup = text(study->getWakeupTime());
    switch (period) {
    case Period::Total:
        addLine(node, N_("Intervalo"), QString("=  [%1 - %2]").arg(first, end));
        break;
    case Period::Awake:
        addLine(node, N_("Intervalo"), QString("=  [%1 - %2]-[%3 - %4]").arg(first, sleep, wakeup, end));
        break;
    case Period::Asleep:
        addLine(node, N_("Intervalo"), QString("= [%1 - %2]").arg(sleep, wakeup));
        break;
    case Period::Special:
        addLine(node, N_("Intervalo"),
                QString("= [%1 - %2]").arg(text(study->getSpecialTimeInit()), text(study->getSpecialTimeEnd())));
        break;
    }

    const int n = a.valid + a.rejected;
    addLine(node, N_("Valores Aceptados"),
            QString("= %1 (%2%)").arg(a.valid).arg(twoDecimals(percentOf(a.valid, n))));
    addLine(node, N_("Valores Rechazados"),
            QString("= %1 (%2%)").arg(a.rejected).arg(twoDecimals(percentOf(a.rejected, n))));

    if (period != Period::Special && a.valid > 0) {
        const QString loadPS = twoDecimals(percentOf(a.loadPS, a.valid));
        const QString loadPD = twoDecimals(percentOf(a.loadPD, a.valid));
        QString limitsPS, limitsPD;
        if (period == Period::Total) {
            limitsPS = text(study->getAwakePS()) + "/" + text(study->getAsleepPS());
            limitsPD = text(study->getAwakePD()) + "/" + text(study->getAsleepPD());
        } else if (period == Period::Awake) {
            limitsPS = text(study->getAwakePS());
            limitsPD = text(study->getAwakePD());
        } else {
            limitsPS = text(study->getAsleepPS());
            limitsPD = text(study->getAsleepPD());
        }
        addLine(node, N_("Carga Sístole"), QString(" = %1% > %2 mmHG").arg(loadPS, limitsPS));
        addLine(node, N_("Carga Diástole"), QString(" = %1% > %2 mmHG").arg(loadPD, limitsPD));
    }

    struct Variable {
        const char* caption;
        QString suffix;
    };
    const Variable variables[] = {
        {N_("Sístole"), " (mmHG)"},
        {N_("Diástole"), " (mmHG)"},
        {N_("FC (bpm)"), ""},
        {N_("PAM"), " (mmHG)"},
        {N_("PP"), period == Period::Awake ? "  (mmHG)" : " (mmHG)"},
        {N_("Doble producto"), ""},
    };
    for (int v = 0; v < 6; ++v) {
        const TZALBAnalyzer::StatStruct& s = a.stats[v];
        QTreeWidgetItem* variable = addLine(node, variables[v].caption, variables[v].suffix);
        const QString unit = (v == TZALBAnalyzer::FC && period != Period::Total) ? " bpm" : "";
        // Without accepted measurements the minimum is shown as 0, like the maximum.
        const int minimum = a.valid > 0 ? s.minValue() : 0;
        addLine(variable, N_("Máximo"), QString(" = %1%2 - (%3)").arg(s.maxValue()).arg(unit, clockTime(s.maxTime)));
        addLine(variable, N_("Mínimo"), QString(" = %1%2 - (%3)").arg(minimum).arg(unit, clockTime(s.minTime)));
        addLine(variable, N_("Promedio"), QString(" = %1%2").arg(s.mean).arg(unit));
        addLine(variable, N_("Desvío"), QString(" = +/- %1%2").arg(twoDecimals(s.sd), unit));
    }
    return node;
}

void TFrameData::buildTree()
{
    treeData->setUpdatesEnabled(false);
    treeData->clear();
    if (!study || !study->getSignal() || !study->totalAnalyzer || !study->awakeAnalyzer || !study->asleepAnalyzer ||
        !study->specialAnalyzer) {
        treeData->setUpdatesEnabled(true);
        return;
    }
    QTreeWidgetItem* total = addPeriod(Period::Total, *study->totalAnalyzer);
    for (auto [period, analyzer] : {std::pair{Period::Awake, study->awakeAnalyzer},
                                    std::pair{Period::Asleep, study->asleepAnalyzer},
                                    std::pair{Period::Special, study->specialAnalyzer}}) {
        QTreeWidgetItem* node = addPeriod(period, *analyzer);
        // The period stays closed; opening it shows its variables already open.
        for (int i = node->childCount() - 6; i < node->childCount(); ++i)
            expandAll(node->child(i));
    }

    const double vrta = study->totalAnalyzer->stats[TZALBAnalyzer::PS].vrta;
    auto* dip = new QTreeWidgetItem(treeData);
    dip->setText(0, tx("Patrón de descenso nocturno"));
    addLine(dip, N_("VRTA"), QString(" = %1%").arg(twoDecimals(vrta)));
    addLine(dip, dipClass(vrta));

    expandAll(total);
    dip->setExpanded(true);
    treeData->scrollToItem(total, QAbstractItemView::PositionAtTop);
    treeData->setUpdatesEnabled(true);
}

} // namespace zalb::ui
