#include "acquisition/FraConfig.h"

#include "acquisition/Pickers.h"
#include "platform/Gettext.h"
#include "platform/TranslateForm.h"
#include "study/ZALBDatabase.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <charconv>

using namespace zalb;
using namespace zalb::ui;

namespace {

struct Threshold {
    const char* key;
    const char* fallback;
};
constexpr Threshold thresholds[] = {{"acquisition/AwakePS", "140"},
                                    {"acquisition/AwakePD", "90"},
                                    {"acquisition/AsleepPS", "120"},
                                    {"acquisition/AsleepPD", "80"}};

struct TimeSetting {
    const char* key;
    double fallback;
};
// The fallback applies when the stored value is no number; the awake
// interval's is five whole days, which shows as 00:00.
const TimeSetting timeSettings[] = {{"acquisition/AwakeInit", 8.0 / 24},
                                    {"acquisition/AsleepInit", 23.0 / 24},
                                    {"acquisition/SpecialInit", 0.0},
                                    {"acquisition/SpecialEnd", 0.0},
                                    {"acquisition/AwakeInterval", 5.0},
                                    {"acquisition/AsleepInterval", 0.5 / 24},
                                    {"acquisition/SpecialInterval", 0.0}};

QLabel* label(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

QSpinBox* thresholdBox(QWidget* parent, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(40, 300);
    box->setSingleStep(1);
    return box;
}

// A whole decimal number, or nothing.
bool readWhole(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

} // namespace

TFraConfig::TFraConfig(QWidget* parent) : QWidget(parent)
{
    setObjectName("FraConfig");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->tabBar()->hide();
    tsValues = new QWidget;
    tsValues->setObjectName("tsValues");
    tsLoad = new QWidget;
    tsLoad->setObjectName("tsLoad");
    PageControl1->addTab(tsValues, QString());
    PageControl1->addTab(tsLoad, QString());
    layout->addWidget(PageControl1, 1);

    auto* valuesLayout = new QVBoxLayout(tsValues);
    auto* pressure = new QGroupBox(QString::fromUtf8(N_("Umbrales de Presión:")), tsValues);
    auto* grid = new QGridLayout(pressure);
    grid->addWidget(label(pressure, N_("Sístole")), 0, 1);
    grid->addWidget(label(pressure, N_("Diástole")), 0, 2);
    grid->addWidget(label(pressure, N_("Vigilia:")), 1, 0);
    grid->addWidget(label(pressure, N_("Sueño:")), 2, 0);
    edPSAwake = thresholdBox(pressure, "edPSAwake");
    edPDAwake = thresholdBox(pressure, "edPDAwake");
    edPSAsleep = thresholdBox(pressure, "edPSAsleep");
    edPDAsleep = thresholdBox(pressure, "edPDAsleep");
    grid->addWidget(edPSAwake, 1, 1);
    grid->addWidget(edPDAwake, 1, 2);
    grid->addWidget(edPSAsleep, 2, 1);
    grid->addWidget(edPDAsleep, 2, 2);
    valuesLayout->addWidget(pressure);
    valuesLayout->addStretch();

    auto* loadLayout = new QVBoxLayout(tsLoad);
    auto* patient = new QGroupBox(QString::fromUtf8(N_("Paciente")), tsLoad);
    auto* form = new QGridLayout(patient);
    edNombre = new QLineEdit(patient);
    edNombre->setObjectName("edNombre");
    edNombre->setMaxLength(30);
    dtpFechaDate = pickers::makeDatePicker(patient, "dtpFechaDate");
    dtpFechaTime = pickers::makeTimePicker(patient, "dtpFechaTime");
    dtpInicioDate = pickers::makeDatePicker(patient, "dtpInicioDate");
    dtpInicioTime = pickers::makeTimePicker(patient, "dtpInicioTime");
    cbDisplay = new QComboBox(patient);
    cbDisplay->setObjectName("cbDisplay");
    cbOpManual = new QComboBox(patient);
    cbOpManual->setObjectName("cbOpManual");
    form->addWidget(label(patient, N_("Nombre:")), 0, 0);
    form->addWidget(edNombre, 0, 1, 1, 2);
    form->addWidget(label(patient, N_("Fecha:")), 1, 0);
    form->addWidget(dtpFechaDate, 1, 1);
    form->addWidget(dtpFechaTime, 1, 2);
    form->addWidget(label(patient, N_("Inicio:")), 2, 0);
    form->addWidget(dtpInicioDate, 2, 1);
    form->addWidget(dtpInicioTime, 2, 2);
    form->addWidget(label(patient, N_("Visor:")), 3, 0);
    form->addWidget(cbDisplay, 3, 1, 1, 2);
    form->addWidget(label(patient, N_("Op.Manual")), 4, 0);
    form->addWidget(cbOpManual, 4, 1, 1, 2);
    loadLayout->addWidget(patient);
    loadLayout->addStretch();

    groupTimes = new QGroupBox(QString::fromUtf8(N_("Configuración de horarios")), this);
    groupTimes->setObjectName("groupTimes");
    auto* times = new QGridLayout(groupTimes);
    times->addWidget(label(groupTimes, N_("Hora")), 0, 1);
    lbInterval = label(groupTimes, N_("Intervalo"));
    lbInterval->setObjectName("lbInterval");
    times->addWidget(lbInterval, 0, 2);
    times->addWidget(label(groupTimes, N_("hh:mm")), 1, 1);
    lbIntervalFormat = label(groupTimes, N_("hh:mm"));
    times->addWidget(lbIntervalFormat, 1, 2);
    dtpAwakeInit = pickers::makeTimePicker(groupTimes, "dtpAwakeInit");
    dtpAwakeInterval = pickers::makeTimePicker(groupTimes, "dtpAwakeInterval");
    dtpAsleepInit = pickers::makeTimePicker(groupTimes, "dtpAsleepInit");
    dtpAsleepInterval = pickers::makeTimePicker(groupTimes, "dtpAsleepInterval");
    dtpEspecialInit = pickers::makeTimePicker(groupTimes, "dtpEspecialInit");
    dtpSpecialInterval = pickers::makeTimePicker(groupTimes, "dtpSpecialInterval");
    dtpEspecialEnd = pickers::makeTimePicker(groupTimes, "dtpEspecialEnd");
    times->addWidget(label(groupTimes, N_("Vigilia:")), 2, 0);
    times->addWidget(dtpAwakeInit, 2, 1);
    times->addWidget(dtpAwakeInterval, 2, 2);
    times->addWidget(label(groupTimes, N_("Sueño:")), 3, 0);
    times->addWidget(dtpAsleepInit, 3, 1);
    times->addWidget(dtpAsleepInterval, 3, 2);
    times->addWidget(label(groupTimes, N_("Especial:")), 4, 0);
    times->addWidget(dtpEspecialInit, 4, 1);
    times->addWidget(dtpSpecialInterval, 4, 2);
    times->addWidget(dtpEspecialEnd, 5, 1);

    auto* dial = new QWidget(groupTimes);
    auto* dialGrid = new QGridLayout(dial);
    dialGrid->setSpacing(0);
    Image1 = new QLabel(dial);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(120, 120);
    auto* h24 = new QLabel("24", dial);
    auto* h06 = new QLabel("06", dial);
    auto* h12 = new QLabel("12", dial);
    auto* h18 = new QLabel("18", dial);
    for (QLabel* hour : {h24, h06, h12, h18})
        dontTranslate(hour);
    dialGrid->addWidget(h24, 0, 1, Qt::AlignHCenter);
    dialGrid->addWidget(h18, 1, 0, Qt::AlignVCenter);
    dialGrid->addWidget(Image1, 1, 1);
    dialGrid->addWidget(h06, 1, 2, Qt::AlignVCenter);
    dialGrid->addWidget(h12, 2, 1, Qt::AlignHCenter);
    times->addWidget(dial, 0, 3, 6, 1);
    layout->addWidget(groupTimes);

    translateComponent(this);
    cbDisplay->addItems({tx("Visible"), tx("Oculto")});
    cbOpManual->addItems({tx("Activado"), tx("Desactivado")});

    for (QTimeEdit* picker : {dtpFechaTime, dtpInicioTime, dtpEspecialInit, dtpAwakeInterval, dtpAsleepInterval,
                              dtpSpecialInterval})
        connect(picker, &QTimeEdit::timeChanged, this, [this] { enforceSpecialPeriod(); });
    for (QTimeEdit* picker : {dtpAwakeInit, dtpAsleepInit, dtpEspecialInit, dtpEspecialEnd})
        connect(picker, &QTimeEdit::timeChanged, this, [this] {
            drawClock();
            emit timesChanged();
        });
    dtpEspecialEnd->installEventFilter(this);
    drawClock();
}

bool TFraConfig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dtpEspecialEnd && event->type() == QEvent::FocusIn)
        enforceSpecialPeriod();
    return QWidget::eventFilter(watched, event);
}

void TFraConfig::enforceSpecialPeriod()
{
    if (dtpEspecialInit->time() > dtpEspecialEnd->time())
        dtpEspecialEnd->setTime(dtpEspecialInit->time());
}

void TFraConfig::loadSettings()
{
    const QDateTime current = QDateTime::currentDateTime();
    for (QDateEdit* picker : {dtpFechaDate, dtpInicioDate})
        picker->setDate(current.date());
    for (QTimeEdit* picker : {dtpFechaTime, dtpInicioTime})
        picker->setTime(QTime(current.time().hour(), current.time().minute()));

    const bool card = zalbDatabase->readConfigString("acquisition/sourceName") == "qzt01";
    for (QWidget* widget : std::initializer_list<QWidget*>{dtpAwakeInterval, dtpAsleepInterval, dtpSpecialInterval,
                                                           lbInterval, lbIntervalFormat})
        widget->setVisible(!card);

    cbDisplay->setCurrentIndex(0);
    cbOpManual->setCurrentIndex(0);

    QTimeEdit* const timePickers[] = {dtpAwakeInit,     dtpAsleepInit,     dtpEspecialInit,   dtpEspecialEnd,
                                      dtpAwakeInterval, dtpAsleepInterval, dtpSpecialInterval};
    for (std::size_t i = 0; i < std::size(timeSettings); ++i) {
        double value = 0;
        try {
            zalbDatabase->readConfigFloat(timeSettings[i].key, &value);
        } catch (const std::exception&) {
            value = timeSettings[i].fallback;
            zalbDatabase->writeConfigFloat(timeSettings[i].key, value);
        }
        pickers::setTime(timePickers[i], value);
    }

    QSpinBox* const boxes[] = {edPSAwake, edPDAwake, edPSAsleep, edPDAsleep};
    for (std::size_t i = 0; i < std::size(thresholds); ++i) {
        std::string text = zalbDatabase->readConfigString(thresholds[i].key);
        if (text.empty()) {
            text = thresholds[i].fallback;
            zalbDatabase->writeConfigString(thresholds[i].key, text);
        }
        // A threshold that is no whole number shows its default; the others still load.
        int value = 0;
        if (!readWhole(text, value))
            readWhole(thresholds[i].fallback, value);
        boxes[i]->setValue(value);
    }
    drawClock();
}

void TFraConfig::saveSettings()
{
    QSpinBox* const boxes[] = {edPSAwake, edPDAwake, edPSAsleep, edPDAsleep};
    for (std::size_t i = 0; i < std::size(thresholds); ++i)
        zalbDatabase->writeConfigString(thresholds[i].key, std::to_string(boxes[i]->value()));
    QTimeEdit* const timePickers[] = {dtpAwakeInit,     dtpAsleepInit,     dtpEspecialInit,   dtpEspecialEnd,
                                      dtpAwakeInterval, dtpAsleepInterval, dtpSpecialInterval};
    for (std::size_t i = 0; i < std::size(timeSettings); ++i)
        zalbDatabase->writeConfigFloat(timeSettings[i].key, pickers::timeOf(timePickers[i]));
}

ClockTimes TFraConfig::clockTimes() const
{
    return {pickers::timeOf(dtpAwakeInit), pickers::timeOf(dtpAsleepInit), pickers::timeOf(dtpEspecialInit),
            pickers::timeOf(dtpEspecialEnd)};
}

TSerialPortZALBDevice::ExamData TFraConfig::examData() const
{
    TSerialPortZALBDevice::ExamData exam;
    exam.patientName = edNombre->text().toStdString();
    exam.examId = "0";
    exam.clockDateTime = pickers::dateOf(dtpFechaDate) + pickers::timeOf(dtpFechaTime);
    exam.startDateTime = pickers::dateOf(dtpInicioDate) + pickers::timeOf(dtpInicioTime);
    exam.awakeStart = pickers::timeOf(dtpAwakeInit);
    exam.awakeInterval = pickers::timeOf(dtpAwakeInterval);
    exam.asleepStart = pickers::timeOf(dtpAsleepInit);
    exam.asleepInterval = pickers::timeOf(dtpAsleepInterval);
    exam.specialStart = pickers::timeOf(dtpEspecialInit);
    exam.specialInterval = pickers::timeOf(dtpSpecialInterval);
    exam.specialEnd = pickers::timeOf(dtpEspecialEnd);
    exam.displayHidden = cbDisplay->currentIndex() == 1;
    exam.manualOff = cbOpManual->currentIndex() == 1;
    return exam;
}

QWidget* TFraConfig::examControl(TSerialPortZALBDevice::ExamField field) const
{
    switch (field) {
    case TSerialPortZALBDevice::ExamField::AwakeInterval:
        return dtpAwakeInterval;
    case TSerialPortZALBDevice::ExamField::AsleepInterval:
        return dtpAsleepInterval;
    case TSerialPortZALBDevice::ExamField::SpecialInterval:
        return dtpSpecialInterval;
    }
    return nullptr;
}

void TFraConfig::drawClock()
{
    QImage image(Image1->size(), QImage::Format_RGB32);
    ::drawClock(image, groupTimes->palette().color(QPalette::Window), clockTimes());
    Image1->setPixmap(QPixmap::fromImage(image));
}

void TFraConfig::setControlsEnabled(bool enabled)
{
    for (QWidget* widget : findChildren<QWidget*>())
        if (widget != PageControl1 && widget != tsValues && widget != tsLoad && widget != groupTimes &&
            widget != Image1 && widget != Image1->parentWidget())
            widget->setEnabled(enabled);
}

void TFraConfig::showPage(QWidget* page)
{
    PageControl1->setCurrentWidget(page);
}
