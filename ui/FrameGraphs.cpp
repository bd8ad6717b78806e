#include "ui/FrameGraphs.h"

#include "charts/ChartCanvas.h"
#include "charts/ZALBGraphic.h"
#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"
#include "study/ZALBStudy.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zalb::ui {
namespace {

class TFrameGraphsZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TFrameGraphsZALBStudyObserver(TFrameGraphs* frame) : frame(frame) {}
    void studyChanged(TZALBStudy*) override { frame->refresh(); }
    void selectedTimeChanged(TZALBStudy*) override {}

private:
    TFrameGraphs* frame;
};

QIcon nextGlyph()
{
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x00, 0x60, 0xC0));
    p.setPen(Qt::NoPen);
    const QPointF arrow[] = {{2, 2}, {10, 6}, {2, 10}};
    p.drawPolygon(arrow, 3);
    return QIcon(picture);
}

} // namespace

TFrameGraphs::TFrameGraphs(QWidget* parent)
    : TStudyFrame(parent)
{
    setObjectName("FrameGraphs");
    setFrameShape(QFrame::NoFrame);
    resize(604, 383);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panelSeries = new QScrollArea(this);
    panelSeries->setObjectName("panelSeries");
    panelSeries->setFrameShape(QFrame::NoFrame);
    panelSeries->setWidgetResizable(true);
    container = new QWidget;
    container->setObjectName("panelSeriesClient");
    auto* client = new QVBoxLayout(container);
    client->setContentsMargins(0, 0, 0, 0);
    panelSeries->setWidget(container);
    container->installEventFilter(this);
    layout->addWidget(panelSeries);

    auto action = [this](const char* name, const char* caption, bool checkable) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(name);
        a->setCheckable(checkable);
        addAction(a);
        return a;
    };
    acDistance = action("acDistance", N_("Distancias"), true);
    acStick = action("acStick", N_("Bastones"), true);
    acHipoHiper = action("acHipoHiper", N_("Hipo/Hiper"), true);
    acHHDegrade = action("acHHDegrade", "acHHDegrade", true);
    dontTranslate(acHHDegrade);
    acReject = action("acReject", N_("Rechazar"), false);
    acReject->setShortcut(QKeySequence(Qt::Key_F3));
    acNext = action("acNext", N_("Siguiente"), false);
    acNext->setShortcut(QKeySequence(Qt::Key_F10));
    // Only while the focus is in this view: the table's F3 lives in the same window.
    for (QAction* a : {acReject, acNext})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    pmZALB = new QMenu(this);
    pmZALB->setObjectName("pmZALB");
    Rechazar1 = pmZALB->addAction(QString::fromUtf8(N_("Rechazar")));
    Rechazar1->setObjectName("Rechazar1");
    pmZALB->addSeparator()->setObjectName("N1");
    const std::pair<const char*, QAction*> styles[] = {
        {"Distancias1", acDistance}, {"Bastones1", acStick}, {"HipoHiper1", acHipoHiper}, {"Degrade1", acHHDegrade}};
    for (const auto& style : styles) {
        const char* name = style.first;
        QAction* target = style.second;
        QAction* item = pmZALB->addAction(target == acHHDegrade ? QString::fromUtf8(N_("Degrade")) : target->text());
        item->setObjectName(name);
        item->setCheckable(true);
        connect(item, &QAction::triggered, target, &QAction::trigger);
        connect(target, &QAction::changed, item, [item, target] { item->setChecked(target->isChecked()); });
    }
    QAction* next = pmZALB->addAction(acNext->text());
    next->setObjectName("Siguiente1");
    connect(next, &QAction::triggered, this, &TFrameGraphs::acNextExecute);
    pmZALB->addSeparator()->setObjectName("N2");
    QMenu* colours = pmZALB->addMenu(QString::fromUtf8(N_("Colores")));
    colours->setObjectName("ColorNocturno1");
    PerodoNocturno1 = colours->addAction(QString::fromUtf8(N_("Período Nocturno")));
    PerodoNocturno1->setObjectName("PerodoNocturno1");
    PerodoEspecial1 = colours->addAction(QString::fromUtf8(N_("Período Especial")));
    PerodoEspecial1->setObjectName("PerodoEspecial1");
    connect(pmZALB, &QMenu::aboutToShow, this, [this] {
        acRejectUpdate();
        updateStyleChecks();
    });

    BitBtn1 = new QPushButton(QString::fromUtf8(N_("Cambiar gráfico")), container);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setIcon(nextGlyph());
    BitBtn1->setLayoutDirection(Qt::RightToLeft); // the picture right of the caption
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    BitBtn1->resize(98, 20);

    connect(acDistance, &QAction::triggered, this, [this] { setViewStyle(TZALBGraphic::vsDistance); });
    connect(acStick, &QAction::triggered, this, [this] { setViewStyle(TZALBGraphic::vsStick); });
    connect(acHipoHiper, &QAction::triggered, this, [this] { setViewStyle(TZALBGraphic::vsHipoHiper); });
    connect(acHHDegrade, &QAction::triggered, this, [this] { setViewStyle(TZALBGraphic::vsDegrade); });
    connect(acReject, &QAction::triggered, this, &TFrameGraphs::acRejectExecute);
    connect(Rechazar1, &QAction::triggered, this, &TFrameGraphs::acRejectExecute);
    connect(acNext, &QAction::triggered, this, &TFrameGraphs::acNextExecute);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrameGraphs::acNextExecute);
    connect(PerodoNocturno1, &QAction::triggered, this, &TFrameGraphs::PerodoNocturno1Click);
    connect(PerodoEspecial1, &QAction::triggered, this, &TFrameGraphs::PerodoEspecial1Click);

    translateComponent(this);
    placeButton();
}

TFrameGraphs::~TFrameGraphs()
{
    detachStudy();
}

void TFrameGraphs::setStudy(TZALBStudy* newStudy)
{
    if (observed && observer)
        observed->removeObserver(observer.get());
    TStudyFrame::setStudy(newStudy);
    observed = study;
    if (study) {
        observer = std::make_unique<TFrameGraphsZALBStudyObserver>(this);
        study->addObserver(observer.get());
    }
    if (!chart)
        createGraphic();
    else
        chart->setStudy(study);
    updateStyleChecks();
    acRejectUpdate();
}

void TFrameGraphs::createGraphic()
{
    chart = new TZALBGraphic(container);
    chart->setObjectName("ZALBGraphic");
    chart->setViewStyle(TZALBGraphic::vsStick);
    chart->setValueLimits(0, 200);
    chart->setScaleInterval(30.0 / 1440.0, 10);
    chart->setStudy(study);
    // A fixed Spanish title, in every language.
    chart->setTitle(QString::fromUtf8("Monitoreo Ambulatorio de Presion Arterial"));
    chart->setStyle(TSeriesGraphic::gsCurve);
    chart->setMeanVisible(true);
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmZALB->exec(chart->mapToGlobal(at)); });
    container->layout()->addWidget(chart);
    BitBtn1->raise();
    placeButton();
}

void TFrameGraphs::refresh()
{
    if (chart)
        chart->updateGraphic();
}

void TFrameGraphs::detachStudy()
{
    if (observed && observer)
        observed->removeObserver(observer.get());
    observed = nullptr;
    if (chart)
        chart->setStudy(nullptr);
    TStudyFrame::detachStudy();
}

void TFrameGraphs::setViewStyle(int style)
{
    if (chart)
        chart->setViewStyle(static_cast<TZALBGraphic::TZALBViewStyle>(style));
    updateStyleChecks();
}

void TFrameGraphs::updateStyleChecks()
{
    const int style = chart ? chart->getViewStyle() : -1;
    acDistance->setChecked(style == TZALBGraphic::vsDistance);
    acStick->setChecked(style == TZALBGraphic::vsStick);
    acHipoHiper->setChecked(style == TZALBGraphic::vsHipoHiper);
    acHHDegrade->setChecked(style == TZALBGraphic::vsDegrade);
}

void TFrameGraphs::acNextExecute()
{
    updateStyleChecks();
    if (acStick->isChecked())
        acHipoHiper->trigger();
    else if (acHipoHiper->isChecked() || acHHDegrade->isChecked())
        acDistance->trigger();
    else if (acDistance->isChecked())
        acStick->trigger();
    updateStyleChecks();
}

void TFrameGraphs::acRejectExecute()
{
    if (!chart || !study)
        return;
    guarded(this, "", N_("Error no especificado"), [this] { chart->invertSignalState(); });
    acRejectUpdate();
}

void TFrameGraphs::acRejectUpdate()
{
    const bool rejected = chart && study && chart->signalStateRejected();
    setMsgid(Rechazar1, "text", rejected ? N_("Aceptar") : N_("Rechazar"));
    Rechazar1->setText(tx(rejected ? "Aceptar" : "Rechazar"));
}

void TFrameGraphs::PerodoNocturno1Click()
{
    const auto colour = askColor(this, dialogColour);
    if (!colour || !chart)
        return;
    dialogColour = *colour;
    chart->setSleepColor(zalb::charts::fromRgb(colour->rgb()));
}

void TFrameGraphs::PerodoEspecial1Click()
{
    const auto colour = askColor(this, dialogColour);
    if (!colour || !chart)
        return;
    dialogColour = *colour;
    chart->setSpecialColor(zalb::charts::fromRgb(colour->rgb()));
}

void TFrameGraphs::placeButton()
{
    // Anchored to the chart's top right corner: left 501 in a 604-wide frame,
    // wider when the caption needs it.
    const int width = std::max(98, BitBtn1->sizeHint().width());
    BitBtn1->resize(width, 20);
    BitBtn1->move(container->width() - 5 - width, -1);
    BitBtn1->raise();
}

bool TFrameGraphs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == container && event->type() == QEvent::Resize)
        placeButton();
    return TStudyFrame::eventFilter(watched, event);
}

} // namespace zalb::ui
