#include "acquisition/FormProtocolEditor.h"

#include "acquisition/AcquisitionSetup.h"
#include "acquisition/Clock.h"
#include "acquisition/Pickers.h"
#include "acquisition/ProtocolFile.h"
#include "platform/DeviceNotice.h"
#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace zalb;
using namespace zalb::ui;

namespace {

QLabel* label(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

// A "Si"/"No" pair of its own group, "Si" selected.
QWidget* yesNo(QWidget* parent, QRadioButton*& yes, const char* yesName, QRadioButton*& no, const char* noName)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    yes = new QRadioButton(QString::fromUtf8(N_("Si")), box);
    yes->setObjectName(yesName);
    no = new QRadioButton(QString::fromUtf8(N_("No")), box);
    no->setObjectName(noName);
    yes->setChecked(true);
    layout->addWidget(yes);
    layout->addWidget(no);
    return box;
}

} // namespace

TFormProtocolEditor::TFormProtocolEditor(QWidget* parent) : QDialog(parent), device_(acquisitionSetup().volumeRoots)
{
    setObjectName("FormProtocolEditor");
    setWindowTitle(QString::fromUtf8(N_("Editor del protocolo de grabación")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(this, N_("Unidad de destino:")));
    lvDevices = new QTreeWidget(this);
    lvDevices->setObjectName("lvDevices");
    lvDevices->setRootIsDecorated(false);
    lvDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDevices->setHeaderLabels({QString::fromUtf8(N_("Unidad")), QString::fromUtf8(N_("Nº de serie")),
                                QString::fromUtf8(N_("Rótulo"))});
    lvDevices->setMaximumHeight(110);
    layout->addWidget(lvDevices);

    auto* groups = new QHBoxLayout;
    auto* state = new QGroupBox(QString::fromUtf8(N_("Controles de estado")), this);
    auto* stateGrid = new QGridLayout(state);
    meInflateLimit = new QSpinBox(state);
    meInflateLimit->setObjectName("meInflateLimit");
    meInflateLimit->setRange(40, 300);
    meInflateLimit->setSingleStep(10);
    meInflateLimit->setValue(260);
    meInflateLimit->setSuffix(" mmHg");
    edFileID = new QLineEdit(state);
    edFileID->setObjectName("edFileID");
    edFileID->setMaxLength(2);
    stateGrid->addWidget(label(state, N_("Límite de inflado:")), 0, 0);
    stateGrid->addWidget(meInflateLimit, 0, 1);
    stateGrid->addWidget(label(state, N_("Visor activado:")), 1, 0);
    stateGrid->addWidget(yesNo(state, rbVisorYes, "rbVisorYes", rbVisorNo, "rbVisorNo"), 1, 1);
    stateGrid->addWidget(label(state, N_("Evento Manual:")), 2, 0);
    stateGrid->addWidget(yesNo(state, rbEventYes, "rbEventYes", rbEventNo, "rbEventNo"), 2, 1);
    stateGrid->addWidget(label(state, N_("Aviso Previo:")), 3, 0);
    stateGrid->addWidget(yesNo(state, rbAlarmYes, "rbAlarmYes", rbAlarmNo, "rbAlarmNo"), 3, 1);
    stateGrid->addWidget(label(state, N_("Id. de Archivo:")), 4, 0);
    stateGrid->addWidget(edFileID, 4, 1);
    groups->addWidget(state);

    groupTimes = new QGroupBox(QString::fromUtf8(N_("Configuración de horarios")), this);
    auto* times = new QGridLayout(groupTimes);
    times->addWidget(label(groupTimes, N_("Hora")), 0, 1);
    times->addWidget(label(groupTimes, N_("Intervalo")), 0, 2);
    dtpAwakeInit = pickers::makeTimePicker(groupTimes, "dtpAwakeInit");
    dtpAwakeInterval = pickers::makeTimePicker(groupTimes, "dtpAwakeInterval");
    dtpAsleepInit = pickers::makeTimePicker(groupTimes, "dtpAsleepInit");
    dtpAsleepInterval = pickers::makeTimePicker(groupTimes, "dtpAsleepInterval");
    dtpEspecialInit = pickers::makeTimePicker(groupTimes, "dtpEspecialInit");
    dtpEspecialInterval = pickers::makeTimePicker(groupTimes, "dtpEspecialInterval");
    dtpEspecialEnd = pickers::makeTimePicker(groupTimes, "dtpEspecialEnd");
    dtpAwakeInit->setTime(QTime(8, 0));
    dtpAsleepInit->setTime(QTime(23, 0));
    times->addWidget(label(groupTimes, N_("Vigilia:")), 1, 0);
    times->addWidget(dtpAwakeInit, 1, 1);
    times->addWidget(dtpAwakeInterval, 1, 2);
    times->addWidget(label(groupTimes, N_("Sueño:")), 2, 0);
    times->addWidget(dtpAsleepInit, 2, 1);
    times->addWidget(dtpAsleepInterval, 2, 2);
    times->addWidget(label(groupTimes, N_("Especial:")), 3, 0);
    times->addWidget(dtpEspecialInit, 3, 1);
    times->addWidget(dtpEspecialInterval, 3, 2);
    times->addWidget(dtpEspecialEnd, 4, 1);
    Image1 = new QLabel(groupTimes);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(120, 120);
    times->addWidget(Image1, 0, 3, 5, 1);
    groups->addWidget(groupTimes);
    layout->addLayout(groups);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btGrabar = new QPushButton(QString::fromUtf8(N_("&Grabar")), this);
    btGrabar->setObjectName("btGrabar");
    btCerrar = new QPushButton(QString::fromUtf8(N_("&Cerrar")), this);
    btCerrar->setObjectName("btCerrar");
    buttons->addWidget(btGrabar);
    buttons->addWidget(btCerrar);
    layout->addLayout(buttons);
    translateComponent(this);

    connect(btGrabar, &QPushButton::clicked, this, &TFormProtocolEditor::grabar);
    connect(btCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvDevices, &QTreeWidget::itemSelectionChanged, this, [this] { btGrabar->setDefault(true); });
    connect(dtpEspecialInit, &QTimeEdit::timeChanged, this, [this] {
        if (dtpEspecialInit->time() > dtpEspecialEnd->time())
            dtpEspecialEnd->setTime(dtpEspecialInit->time());
    });
    for (QTimeEdit* picker : {dtpAwakeInit, dtpAsleepInit, dtpEspecialInit, dtpEspecialEnd})
        connect(picker, &QTimeEdit::timeChanged, this, &TFormProtocolEditor::drawClock);
    drawClock();
}

void TFormProtocolEditor::watch(zalb::TDeviceNotice* notice)
{
    connect(notice, &zalb::TDeviceNotice::devicesChanged, this, [this] {
        if (isVisible() && isActiveWindow())
            refreshDrives();
    });
}

void TFormProtocolEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    translateComponent(this);
}

void TFormProtocolEditor::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshDrives();
}

void TFormProtocolEditor::refreshDrives()
{
    guarded(this, "", N_("Error no especificado"), [this] {
        device_.scan("*.*", TMemoryCardZALBDevice::listVolumes);
        const QString selected = lvDevices->currentItem() ? lvDevices->currentItem()->text(0) : QString();
        lvDevices->clear();
        for (const TMemoryCardZALBDevice::FileData& drive : device_.getFileList()) {
            auto* item = new QTreeWidgetItem(lvDevices);
            item->setText(0, QString::fromStdString(drive.drive));
            item->setText(1, QString::fromStdString(drive.serialText));
            item->setText(2, QString::fromStdString(drive.volumeLabel));
            if (item->text(0) == selected)
                lvDevices->setCurrentItem(item);
        }
        if (!lvDevices->currentItem() && lvDevices->topLevelItemCount() > 0) {
            lvDevices->setCurrentItem(lvDevices->topLevelItem(0));
            lvDevices->setFocus();
        }
    });
}

ProtocolData TFormProtocolEditor::protocol() const
{
    ProtocolData data;
    data.fileId = edFileID->text().toStdString();
    data.inflateLimit = meInflateLimit->value();
    data.display = rbVisorYes->isChecked();
    data.manualEvent = rbEventYes->isChecked();
    data.previousWarning = rbAlarmYes->isChecked();
    data.awakeStart = pickers::timeOf(dtpAwakeInit);
    data.awakeInterval = pickers::timeOf(dtpAwakeInterval);
    data.asleepStart = pickers::timeOf(dtpAsleepInit);
    data.asleepInterval = pickers::timeOf(dtpAsleepInterval);
    data.specialStart = pickers::timeOf(dtpEspecialInit);
    data.specialEnd = pickers::timeOf(dtpEspecialEnd);
    data.specialInterval = pickers::timeOf(dtpEspecialInterval);
    return data;
}

void TFormProtocolEditor::drawClock()
{
    QImage image(Image1->size(), QImage::Format_RGB32);
    ::drawClock(image, groupTimes->palette().color(QPalette::Window),
                {pickers::timeOf(dtpAwakeInit), pickers::timeOf(dtpAsleepInit), pickers::timeOf(dtpEspecialInit),
                 pickers::timeOf(dtpEspecialEnd)});
    Image1->setPixmap(QPixmap::fromImage(image));
}

void TFormProtocolEditor::grabar()
{
    QTreeWidgetItem* drive = lvDevices->currentItem();
    if (!drive || !drive->isSelected()) {
        // Nothing to write to: say so and let the user choose a card.
        showMessage(this, tx("Seleccione la tarjeta de destino antes de grabar el protocolo."));
        return;
    }
    const std::string root = drive->text(0).toStdString();
    if (guarded(this, N_("No se pudo grabar el protocolo: "), N_("Error no especificado"),
                [&] { writeProtocolFile(root, protocol()); }))
        accept();
}
