#include "ui/FormStudyData.h"

#include "acquisition/FraAcqFiles.h"
#include "acquisition/FraAcqSerial.h"
#include "acquisition/FraConfig.h"
#include "acquisition/MemoryCardSource.h"
#include "acquisition/Pickers.h"
#include "acquisition/SerialPortSource.h"
#include "platform/DeviceNotice.h"
#include "platform/ErrorGuard.h"
#include "platform/Format.h"
#include "platform/Gettext.h"
#include "platform/Hourglass.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"
#include "study/Signal.h"
#include "ui/FormAuxConfig.h"
#include "ui/FormOpenStudy.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"
#include "ui/TextLimits.h"
#include "ui/ViewText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

namespace zalb::ui {
namespace {

// Characters each box keeps: what the store keeps of its field. The study
// file keeps fewer of some patient fields than the patient index does, and
// the boxes take no more, so nothing is cut behind the user's back.
constexpr int nameChars = 39;         // name, surname, address, state, city
constexpr int identityChars = 14;     // "DNI/otro", "Historia Clínica"
constexpr int socialSecurityChars = 29;
constexpr int phoneChars = 29;
constexpr int genderChars = 9;
constexpr int measureChars = 9;       // age, weight, height
constexpr int listChars = 49;         // institution, doctor, referring doctor
constexpr int memoChars = 99;         // indication, treatment, comments

QLabel* label(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

QLabel* boldLabel(QWidget* parent, const char* text)
{
    QLabel* l = label(parent, text);
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    return l;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QComboBox* combo(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    return box;
}

QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setTabChangesFocus(true);
    edit->setMaximumHeight(54);
    limitPlainText(edit, memoChars);
    return edit;
}

// At most `count` characters, as the record fields keep them.
std::string cut(const QString& text, int count)
{
    return text.left(count).toStdString();
}

// The separator the views write their figures with.
QChar decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 ? point.at(0) : QChar('.');
}

// A weight or height text as a finite number; false when it is none. Either
// separator reads, so a text stored under another locale still counts.
bool readMeasure(const QString& text, double& value)
{
    QString plain = text.trimmed();
    plain.replace(decimalSeparator(), '.');
    plain.replace(',', '.');
    bool ok = false;
    value = plain.toDouble(&ok);
    return ok && std::isfinite(value);
}

// "hh:mm" texts of the store, read as "%2d%1c%2d".
bool readTimeText(const std::string& text, QTime& time)
{
    int hour = 0, minute = 0;
    char separator = 0;
    if (std::sscanf(text.c_str(), "%2d%1c%2d", &hour, &separator, &minute) != 3)
        return false;
    time = QTime(hour, minute);
    return time.isValid();
}

std::string timeText(const QTimeEdit* picker)
{
    return picker->time().toString("HH:mm").toStdString();
}

std::string recordingText(TDateTime value)
{
    return format::formatDateTime("dd/mm/yyyy hh:nn", value);
}

} // namespace

TFormStudyData::TFormStudyData(QWidget* owner, bool newMode) : QDialog(owner), newMode_(newMode)
{
    setObjectName("FormStudyData");
    setWindowTitle(QString::fromUtf8(N_("Datos del estudio")));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    tsDemo = new QWidget;
    tsDemo->setObjectName("tsDemo");
    tsData = new QWidget;
    tsData->setObjectName("tsData");
    PageControl->addTab(tsDemo, QString::fromUtf8(N_("Estudio")));
    PageControl->addTab(tsData, QString::fromUtf8(N_("Parámetros")));
    layout->addWidget(PageControl);

    // Page "Estudio": the patient on the left, the study on the right.
    auto* demo = new QHBoxLayout(tsDemo);
    auto* left = new QWidget(tsDemo);
    auto* grid = new QGridLayout(left);
    auto* heading = new QHBoxLayout;
    heading->addWidget(boldLabel(left, N_("Paciente")));
    SpeedButton3 = new QToolButton(left);
    SpeedButton3->setObjectName("SpeedButton3");
    SpeedButton3->setText("...");
    dontTranslate(SpeedButton3);
    heading->addWidget(SpeedButton3);
    heading->addStretch();
    grid->addLayout(heading, 0, 0, 1, 4);
    edSurname = lineEdit(left, "edSurname", nameChars);
    edName = lineEdit(left, "edName", nameChars);
    dtBirthDate = pickers::makeDatePicker(left, "dtBirthDate");
    edPatientAge = lineEdit(left, "edPatientAge", measureChars);
    edPatientAge->setReadOnly(true);
    cbGender = combo(left, "cbGender", genderChars);
    edPatientWeight = lineEdit(left, "edPatientWeight", measureChars);
    edPatientHeight = lineEdit(left, "edPatientHeight", measureChars);
    edIMC = lineEdit(left, "edIMC");
    edIMC->setReadOnly(true);
    edPersonID = lineEdit(left, "edPersonID", identityChars);
    edHospitalID = lineEdit(left, "edHospitalID", identityChars);
    edSocialSecurity = lineEdit(left, "edSocialSecurity", socialSecurityChars);
    edPhoneNumber = lineEdit(left, "edPhoneNumber", phoneChars);
    edAddress = lineEdit(left, "edAddress", nameChars);
    edState = lineEdit(left, "edState", nameChars);
    edCity = lineEdit(left, "edCity", nameChars);
    const std::pair<const char*, QWidget*> rows[][2] = {
        {{N_("Apellido"), edSurname}, {nullptr, nullptr}},
        {{N_("Nombre"), edName}, {nullptr, nullptr}},
        {{N_("Fecha de nacimiento"), dtBirthDate}, {N_("Edad"), edPatientAge}},
        {{N_("Sexo"), cbGender}, {nullptr, nullptr}},
        {{N_("Peso"), edPatientWeight}, {N_("Altura"), edPatientHeight}},
        {{N_("IMC"), edIMC}, {nullptr, nullptr}},
        {{N_("DNI/otro"), edPersonID}, {N_("Historia Clínica"), edHospitalID}},
        {{N_("Cobertura Médica"), edSocialSecurity}, {N_("Teléfono"), edPhoneNumber}},
        {{N_("Dirección"), edAddress}, {nullptr, nullptr}},
        {{N_("Provincia"), edState}, {N_("Localidad"), edCity}},
    };
    int row = 1;
    for (const auto& pair : rows) {
        grid->addWidget(label(left, pair[0].first), row, 0);
        if (pair[1].first) {
            grid->addWidget(pair[0].second, row, 1);
            grid->addWidget(label(left, pair[1].first), row, 2);
            grid->addWidget(pair[1].second, row, 3);
        } else {
            grid->addWidget(pair[0].second, row, 1, 1, 3);
        }
        ++row;
    }
    grid->setRowStretch(row, 1);
    demo->addWidget(left, 3);

    auto* right = new QWidget(tsDemo);
    auto* studyGrid = new QGridLayout(right);
    studyGrid->addWidget(boldLabel(right, N_("Estudio")), 0, 0, 1, 3);
    studyGrid->addWidget(label(right, N_("Fecha:")), 1, 0);
    auto* when = new QHBoxLayout;
    lbRecordingDateTime = boldLabel(right, "---");
    lbRecordingDateTime->setObjectName("lbRecordingDateTime");
    dontTranslate(lbRecordingDateTime);
    DTPRecordDate = pickers::makeDatePicker(right, "DTPRecordDate");
    DTPRecordTime = pickers::makeTimePicker(right, "DTPRecordTime");
    DTPRecordDate->hide();
    DTPRecordTime->hide();
    SBRecordEdit = new QToolButton(right);
    SBRecordEdit->setObjectName("SBRecordEdit");
    SBRecordEdit->setCheckable(true);
    SBRecordEdit->setText("...");
    dontTranslate(SBRecordEdit);
    when->addWidget(lbRecordingDateTime);
    when->addWidget(DTPRecordDate);
    when->addWidget(DTPRecordTime);
    when->addStretch();
    when->addWidget(SBRecordEdit);
    studyGrid->addLayout(when, 1, 1, 1, 2);
    cbInstitutionName = combo(right, "cbInstitutionName", listChars);
    cbDoctorName = combo(right, "cbDoctorName", listChars);
    cbReferringDoctorName = combo(right, "cbReferringDoctorName", listChars);
    memoIndication = memo(right, "memoIndication");
    memoTreatment = memo(right, "memoTreatment");
    memoComments = memo(right, "memoComments");
    const std::pair<const char*, QWidget*> studyRows[] = {
        {N_("Convenio:"), cbInstitutionName},       {N_("Responsable:"), cbDoctorName},
        {N_("Solicitante:"), cbReferringDoctorName}, {N_("Indicaciones/motivo"), memoIndication},
        {N_("Medicación/tratamiento"), memoTreatment}, {N_("Observaciones"), memoComments}};
    row = 2;
    for (int tag = 0; tag < 6; ++tag) {
        const bool isMemo = tag >= 3;
        QLabel* caption = label(right, studyRows[tag].first);
        auxButtons[tag] = new QToolButton(right);
        auxButtons[tag]->setObjectName(QString("btAux%1").arg(tag));
        auxButtons[tag]->setText("...");
        auxButtons[tag]->setProperty("tag", tag);
        auxButtons[tag]->setProperty("zalb_caption", QString::fromUtf8(studyRows[tag].first));
        dontTranslate(auxButtons[tag]);
        if (isMemo) {
            studyGrid->addWidget(caption, row, 0, 1, 2);
            studyGrid->addWidget(auxButtons[tag], row, 2);
            studyGrid->addWidget(studyRows[tag].second, row + 1, 0, 1, 3);
            row += 2;
        } else {
            studyGrid->addWidget(caption, row, 0);
            studyGrid->addWidget(studyRows[tag].second, row, 1);
            studyGrid->addWidget(auxButtons[tag], row, 2);
            ++row;
        }
        connect(auxButtons[tag], &QToolButton::clicked, this, [this, tag] { openAuxList(tag); });
    }
    studyGrid->setRowStretch(row, 1);
    demo->addWidget(right, 2);

    // Page "Parámetros": the recorder's frame above the settings.
    auto* data = new QVBoxLayout(tsData);
    fAcqSerial = new TfraAcqSerial(tsData);
    fAcqFiles = new TfraAcqFiles(tsData);
    fAcqFiles->lvZALBs->setSelectionMode(QAbstractItemView::SingleSelection);
    data->addWidget(fAcqSerial, 1);
    data->addWidget(fAcqFiles, 1);
    FraConfig1 = new TFraConfig(tsData);
    FraConfig1->setObjectName("FraConfig1");
    FraConfig1->showPage(FraConfig1->tsValues);
    data->addWidget(FraConfig1, 1);
    auto* setParam = new QHBoxLayout;
    btSetParam = new QPushButton(QString::fromUtf8(N_("Modificar parámetros")), tsData);
    btSetParam->setObjectName("btSetParam");
    setParam->addWidget(btSetParam);
    setParam->addStretch();
    data->addLayout(setParam);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btPrev = new QPushButton(QString::fromUtf8(N_("Atras")), this);
    btPrev->setObjectName("btPrev");
    btPrev->setEnabled(false);
    btOK = new QPushButton(QString::fromUtf8(N_("&Siguiente")), this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    btCancel = new QPushButton(QString::fromUtf8(N_("Cancelar")), this);
    btCancel->setObjectName("btCancel");
    buttons->addWidget(btPrev);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);

    translateComponent(this);
    cbGender->addItems({tx("N/C"), tx("Femenino"), tx("Masculino")});
    resize(900, 600);

    connect(btOK, &QPushButton::clicked, this, &TFormStudyData::okClicked);
    connect(btPrev, &QPushButton::clicked, this, &TFormStudyData::prevClicked);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btSetParam, &QPushButton::clicked, this, [this] {
        FraConfig1->setControlsEnabled(true);
        btSetParam->setEnabled(false);
    });
    connect(PageControl, &QTabWidget::currentChanged, this, &TFormStudyData::pageChanged);
    connect(SBRecordEdit, &QToolButton::toggled, this, [this](bool down) {
        lbRecordingDateTime->setVisible(!down);
        DTPRecordDate->setVisible(down);
        DTPRecordTime->setVisible(down);
    });
    auto recordPicked = [this] {
        setRecordingDateTime(pickers::dateOf(DTPRecordDate) + pickers::timeOf(DTPRecordTime));
    };
    connect(DTPRecordDate, &QDateEdit::dateChanged, this, recordPicked);
    connect(DTPRecordTime, &QTimeEdit::timeChanged, this, recordPicked);
    connect(dtBirthDate, &QDateEdit::dateChanged, this, &TFormStudyData::updateAge);
    for (QLineEdit* measure : {edPatientWeight, edPatientHeight})
        measure->installEventFilter(this);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormStudyData::copyStoredPatient);
    connect(fAcqFiles, &TfraAcqFiles::recordingChosen, this, &TFormStudyData::cardRecordingChosen);
    connect(FraConfig1, &TFraConfig::timesChanged, this, [this] { update(); });

    // Creation: the lists, the recorder type, and in new mode the serial connection.
    fillCombos();
    sourceName_ = zalbDatabase->readConfigString("acquisition/sourceName");
    if (newMode_ && serial())
        connectionFailed = !fAcqSerial->getDevice().testConnection();
    if (mainForm && mainForm->deviceNotice())
        connect(mainForm->deviceNotice(), &zalb::TDeviceNotice::devicesChanged, this, [this] {
            if (isVisible() && isActiveWindow() && PageControl->currentWidget() == tsData && newMode_ && card())
                fAcqFiles->refresh();
        });
}

TFormStudyData::~TFormStudyData() = default;

bool TFormStudyData::serial() const
{
    return sourceName_ == "gen01";
}

bool TFormStudyData::card() const
{
    return sourceName_ == "qzt01";
}

std::unique_ptr<TRawFileSignal<signed char>> TFormStudyData::takeSignal()
{
    return std::move(signal_);
}

void TFormStudyData::fillCombos()
{
    const std::pair<QComboBox*, std::vector<std::string>& (TZALBDatabase::*)()> lists[] = {
        {cbInstitutionName, &TZALBDatabase::getPlans},
        {cbDoctorName, &TZALBDatabase::getDoctors},
        {cbReferringDoctorName, &TZALBDatabase::getRefers}};
    for (const auto& [box, list] : lists) {
        const QString text = box->currentText();
        box->clear();
        for (const std::string& entry : (zalbDatabase->*list)())
            box->addItem(QString::fromStdString(entry));
        box->setCurrentText(text);
    }
}

int TFormStudyData::ageOn(TDateTime birth, TDateTime reference)
{
    const auto b = datetime::decodeDate(birth);
    const auto r = datetime::decodeDate(reference);
    int age = r.year - b.year;
    if (r.month < b.month || (r.month == b.month && r.day < b.day))
        --age;
    return age < 0 ? 0 : age;
}

void TFormStudyData::updateAge()
{
    int age = 0;
    try {
        age = ageOn(pickers::dateOf(dtBirthDate), reference_);
    } catch (const std::exception&) {
        age = 0;
    }
    edPatientAge->setText(QString::number(age));
}

void TFormStudyData::updateImc()
{
    double weight = 0, height = 0;
    if (!readMeasure(edPatientWeight->text(), weight) || !readMeasure(edPatientHeight->text(), height) ||
        weight < 0 || height <= 0) {
        edIMC->clear();
        return;
    }
    // Clinics type the height in centimetres; no one is taller than 3 metres.
    if (height > 3)
        height /= 100;
    const double index = weight / (height * height);
    if (std::isfinite(index))
        edIMC->setText(twoDecimals(index));
    else
        edIMC->clear();
}

bool TFormStudyData::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (edit == edPatientWeight || edit == edPatientHeight)) {
        if (event->type() == QEvent::FocusOut)
            updateImc();
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (text.isEmpty() || key->key() == Qt::Key_Backspace || !text.at(0).isPrint())
                return false; // editing and moving keys
            const QChar c = text.at(0);
            if (c.isDigit())
                return false;
            if ((c == '.' || c == ',') && !edit->text().contains(decimalSeparator()))
                edit->insert(QString(decimalSeparator()));
            return true; // every other key is dropped
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormStudyData::setRecordingDateTime(TDateTime value)
{
    recordingDateTime_ = value;
    lbRecordingDateTime->setText(QString::fromStdString(recordingText(value)));
}

void TFormStudyData::setOkCloses(bool closes, const char* caption)
{
    okCloses_ = closes;
    btOK->setText(tx(caption));
}

void TFormStudyData::showPage(QWidget* page)
{
    PageControl->setCurrentWidget(page);
}

bool TFormStudyData::prepare()
{
    const QDateTime current = QDateTime::currentDateTime();
    const TDateTime nowValue =
        datetime::encodeDateTime(current.date().year(), current.date().month(), current.date().day(),
                                 current.time().hour(), current.time().minute(), 0);
    FraConfig1->loadSettings();
    if (newMode_) {
        for (QLineEdit* edit : {edSurname, edName, edPatientAge, edPatientWeight, edPatientHeight, edIMC, edPersonID,
                                edHospitalID, edSocialSecurity, edPhoneNumber, edAddress, edState, edCity})
            edit->clear();
        cbGender->setCurrentText(QString());
        for (QComboBox* box : {cbInstitutionName, cbDoctorName, cbReferringDoctorName})
            box->setCurrentText(QString());
        for (QPlainTextEdit* edit : {memoIndication, memoTreatment, memoComments})
            edit->clear();
        reference_ = nowValue;
        {
            const QSignalBlocker a(DTPRecordDate), b(DTPRecordTime);
            pickers::setDate(DTPRecordDate, nowValue);
            pickers::setTime(DTPRecordTime, nowValue);
        }
        setRecordingDateTime(nowValue);
        setOkCloses(false, N_("&Siguiente"));
        PageControl->setCurrentWidget(tsDemo);
        if (serial()) {
            THourglass hourglass;
            if (!fAcqSerial->refresh())
                return false;
            const auto& exam = fAcqSerial->getDevice().getExamData();
            edSurname->setText(QString::fromStdString(exam.patientName));
            {
                const QSignalBlocker a(DTPRecordDate), b(DTPRecordTime);
                pickers::setDate(DTPRecordDate, exam.startDateTime);
                pickers::setTime(DTPRecordTime, exam.startDateTime);
            }
            setRecordingDateTime(exam.startDateTime);
            pickers::setTime(FraConfig1->dtpAwakeInit, exam.awakeStart);
            pickers::setTime(FraConfig1->dtpAwakeInterval, exam.awakeInterval);
            pickers::setTime(FraConfig1->dtpAsleepInit, exam.asleepStart);
            pickers::setTime(FraConfig1->dtpAsleepInterval, exam.asleepInterval);
            pickers::setTime(FraConfig1->dtpEspecialInit, exam.specialStart);
            pickers::setTime(FraConfig1->dtpSpecialInterval, exam.specialInterval);
            pickers::setTime(FraConfig1->dtpEspecialEnd, exam.specialEnd);
        }
        edSurname->setFocus();
        return true;
    }

    // Edit mode: the configured settings, then the study's.
    patientStruct stored;
    zalbDatabase->findPatient(study.patientId, &stored);
    patient = stored;
    const std::pair<QLineEdit*, const std::string*> patientBoxes[] = {
        {edName, &patient.name},           {edSurname, &patient.surname},        {edPersonID, &patient.personID},
        {edHospitalID, &patient.hospitalID}, {edSocialSecurity, &patient.socialSecurity},
        {edPhoneNumber, &patient.phoneNumber}, {edAddress, &patient.address}, {edState, &patient.state},
        {edCity, &patient.city}};
    for (const auto& [box, text] : patientBoxes)
        box->setText(QString::fromStdString(*text));
    cbGender->setCurrentText(QString::fromStdString(patient.gender));

    if (!format::readStamp(study.recordingDateTime.c_str(), reference_))
        reference_ = nowValue;
    {
        const QSignalBlocker a(DTPRecordDate), b(DTPRecordTime);
        pickers::setDate(DTPRecordDate, reference_);
        pickers::setTime(DTPRecordTime, reference_);
    }
    setRecordingDateTime(reference_);

    const QDate birth = QDate::fromString(QString::fromStdString(patient.birthDate), "dd/MM/yyyy");
    dtBirthDate->setDate(birth.isValid() ? birth : QDate(1900, 1, 1));
    updateAge();
    edPatientAge->setText(QString::fromStdString(study.patientAge));
    edPatientWeight->setText(QString::fromStdString(study.patientWeight));
    edPatientHeight->setText(QString::fromStdString(study.patientHeight));
    updateImc();
    cbInstitutionName->setCurrentText(QString::fromStdString(study.institutionName));
    cbDoctorName->setCurrentText(QString::fromStdString(study.doctorName));
    cbReferringDoctorName->setCurrentText(QString::fromStdString(study.referringDoctorName));
    memoIndication->setPlainText(QString::fromStdString(study.indication));
    memoTreatment->setPlainText(QString::fromStdString(study.treatment));
    memoComments->setPlainText(QString::fromStdString(study.comments));

    const std::pair<QSpinBox*, const std::string*> thresholds[] = {{FraConfig1->edPSAsleep, &study.asleepPS},
                                                                    {FraConfig1->edPDAsleep, &study.asleepPD},
                                                                    {FraConfig1->edPSAwake, &study.awakePS},
                                                                    {FraConfig1->edPDAwake, &study.awakePD}};
    for (const auto& [box, text] : thresholds) {
        bool ok = false;
        const int value = QString::fromStdString(*text).toInt(&ok);
        if (ok)
            box->setValue(value);
    }
    const std::pair<QTimeEdit*, const std::string*> times[] = {
        {FraConfig1->dtpAwakeInit, &study.wakeupTime},       {FraConfig1->dtpAwakeInterval, &study.wakeupFrec},
        {FraConfig1->dtpAsleepInit, &study.sleepTime},       {FraConfig1->dtpAsleepInterval, &study.sleepFrec},
        {FraConfig1->dtpEspecialInit, &study.specialTimeInit}, {FraConfig1->dtpEspecialEnd, &study.specialTimeEnd},
        {FraConfig1->dtpSpecialInterval, &study.specialFrec}};
    for (const auto& [picker, text] : times) {
        QTime time;
        if (readTimeText(*text, time))
            picker->setTime(time);
    }
    setOkCloses(true, N_("Aceptar"));
    if (PageControl->currentWidget() == tsDemo)
        edSurname->setFocus();
    return true;
}

void TFormStudyData::applyLayout()
{
    fAcqFiles->setVisible(newMode_ && card());
    fAcqSerial->setVisible(newMode_ && serial());
    btSetParam->setVisible(newMode_);
    btSetParam->setEnabled(newMode_);
    btPrev->setVisible(newMode_);
    FraConfig1->setControlsEnabled(!newMode_);
    if (!newMode_)
        for (QTimeEdit* picker : {FraConfig1->dtpAwakeInterval, FraConfig1->dtpAsleepInterval,
                                  FraConfig1->dtpSpecialInterval})
            picker->setEnabled(false);
    PageControl->tabBar()->setVisible(!newMode_);
}

void TFormStudyData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    applyLayout();
    if (PageControl->currentWidget() == tsData)
        pageChanged();
}

void TFormStudyData::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (PageControl->currentWidget() == tsData)
        FraConfig1->drawClock();
}

void TFormStudyData::pageChanged()
{
    if (PageControl->currentWidget() == tsDemo) {
        if (newMode_)
            setOkCloses(false, N_("&Siguiente"));
        else
            setOkCloses(true, N_("&Aceptar"));
        btOK->setEnabled(true);
        btPrev->setEnabled(false);
        return;
    }
    if (newMode_ && card())
        fAcqFiles->refresh();
    FraConfig1->drawClock();
}

void TFormStudyData::okClicked()
{
    if (!okCloses_) {
        // Next page of the wizard.
        PageControl->setCurrentWidget(tsData);
        setOkCloses(true, N_("Aceptar"));
        btPrev->setEnabled(true);
        return;
    }
    if (!validate())
        return;
    bool built = true;
    const bool done = guarded(this, N_("Error al crear estudio: "), N_("Error no especificado al crear estudio"), [&] {
        transfer();
        if (newMode_)
            built = buildSeries();
    });
    if (done && built)
        accept();
}

void TFormStudyData::prevClicked()
{
    PageControl->setCurrentWidget(tsDemo);
    setOkCloses(false, N_("&Siguiente"));
    btPrev->setEnabled(false);
}

bool TFormStudyData::validate()
{
    if (edSurname->text().isEmpty() && edName->text().isEmpty()) {
        showMessage(this, tx("Debe ingresar los datos del paciente"));
        PageControl->setCurrentWidget(tsData);
        tsData->setFocus();
        return false;
    }
    if (dtBirthDate->date() > QDate::currentDate()) {
        showMessage(this, tx("La fecha de nacimiento no puede ser posterior a la fecha actual"));
        PageControl->setCurrentWidget(tsDemo);
        dtBirthDate->setFocus();
        return false;
    }
    if (newMode_ && card() && fAcqFiles->chosenIndex() < 0) {
        showMessage(this, tx("Debe seleccionar un estudio para descargar"));
        return false;
    }
    if (newMode_ && !card()) {
        TSerialPortSource* source = fAcqSerial->getDevice().getSource();
        if (!source || source->getData().empty()) {
            showMessage(this, tx("El estudio no contiene registros"));
            return false;
        }
    }
    return true;
}

void TFormStudyData::transfer()
{
    study.patientAge = cut(edPatientAge->text(), measureChars);
    study.patientWeight = cut(edPatientWeight->text(), measureChars);
    study.patientHeight = cut(edPatientHeight->text(), measureChars);
    study.institutionName = cut(cbInstitutionName->currentText(), listChars);
    study.doctorName = cut(cbDoctorName->currentText(), listChars);
    study.referringDoctorName = cut(cbReferringDoctorName->currentText(), listChars);
    study.treatment = cut(memoTreatment->toPlainText(), memoChars);
    study.indication = cut(memoIndication->toPlainText(), memoChars);
    study.comments = cut(memoComments->toPlainText(), memoChars);
    patient.name = cut(edName->text(), nameChars);
    patient.surname = cut(edSurname->text(), nameChars);
    patient.personID = cut(edPersonID->text(), identityChars);
    patient.gender = cut(cbGender->currentText(), genderChars);
    patient.hospitalID = cut(edHospitalID->text(), identityChars);
    patient.socialSecurity = cut(edSocialSecurity->text(), socialSecurityChars);
    patient.phoneNumber = cut(edPhoneNumber->text(), phoneChars);
    patient.address = cut(edAddress->text(), nameChars);
    patient.state = cut(edState->text(), nameChars);
    patient.city = cut(edCity->text(), nameChars);
    patient.birthDate = cut(dtBirthDate->date().toString("dd/MM/yyyy"), 15);
    study.wakeupTime = timeText(FraConfig1->dtpAwakeInit);
    study.wakeupFrec = timeText(FraConfig1->dtpAwakeInterval);
    study.sleepTime = timeText(FraConfig1->dtpAsleepInit);
    study.sleepFrec = timeText(FraConfig1->dtpAsleepInterval);
    study.specialTimeInit = timeText(FraConfig1->dtpEspecialInit);
    study.specialTimeEnd = timeText(FraConfig1->dtpEspecialEnd);
    study.specialFrec = timeText(FraConfig1->dtpSpecialInterval);
    study.asleepPD = cut(QString::number(FraConfig1->edPDAsleep->value()), 3);
    study.asleepPS = cut(QString::number(FraConfig1->edPSAsleep->value()), 3);
    study.awakePD = cut(QString::number(FraConfig1->edPDAwake->value()), 3);
    study.awakePS = cut(QString::number(FraConfig1->edPSAwake->value()), 3);
    study.recordingDateTime = datetime::toStamp(recordingDateTime_);
}

bool TFormStudyData::buildSeries()
{
    auto series = std::make_unique<TRawFileSignal<signed char>>();
    if (card()) {
        const auto files = fAcqFiles->getDevice().getFileList();
        const auto& file = files.at(static_cast<std::size_t>(fAcqFiles->chosenIndex()));
        TMemoryCardSource source;
        source.readData(file.drive + file.fileName);
        if (source.getData().empty()) {
            showMessage(this, tx("El estudio no contiene registros"));
            return false;
        }
        series->loadFromSource(&source);
    } else if (TSerialPortSource* source = fAcqSerial->getDevice().getSource()) {
        series->loadFromSource(source);
    }
    signal_ = std::move(series);
    return true;
}

void TFormStudyData::cardRecordingChosen(int index)
{
    const auto files = fAcqFiles->getDevice().getFileList();
    if (index < 0 || index >= static_cast<int>(files.size()))
        return;
    const TMemoryCardZALBDevice::FileData& file = files[static_cast<std::size_t>(index)];
    pickers::setTime(FraConfig1->dtpAwakeInit, file.awakeStart);
    pickers::setTime(FraConfig1->dtpAsleepInit, file.asleepStart);
    pickers::setTime(FraConfig1->dtpEspecialInit, file.specialStart);
    pickers::setTime(FraConfig1->dtpEspecialEnd, file.specialEnd);
    {
        const QSignalBlocker a(DTPRecordDate), b(DTPRecordTime);
        pickers::setDate(DTPRecordDate, file.startDateTime);
        pickers::setTime(DTPRecordTime, file.startDateTime);
    }
    setRecordingDateTime(file.startDateTime);
    FraConfig1->drawClock();
    update();
}

void TFormStudyData::copyStoredPatient()
{
    if (!formOpenStudy || formOpenStudy->exec() != QDialog::Accepted)
        return;
    const int number = formOpenStudy->selectedStudy;
    studyStruct record;
    bool found = false;
    for (bool more = zalbDatabase->getFirstStudy(&record); more; more = zalbDatabase->getNextStudy(&record))
        if (record.id == number) {
            found = true;
            break;
        }
    patientStruct stored;
    if (!found || !zalbDatabase->findPatient(record.patientId, &stored))
        return;
    // A conversion that fails stops the copying where it stands.
    try {
        edSurname->setText(QString::fromStdString(stored.surname));
        edName->setText(QString::fromStdString(stored.name));
        const QDate birth = QDate::fromString(QString::fromStdString(stored.birthDate), "dd/MM/yyyy");
        if (!birth.isValid())
            return;
        dtBirthDate->setDate(birth);
        cbGender->setCurrentText(QString::fromStdString(stored.gender));
        edPersonID->setText(QString::fromStdString(stored.personID));
        edHospitalID->setText(QString::fromStdString(stored.hospitalID));
        edSocialSecurity->setText(QString::fromStdString(stored.socialSecurity));
        edPhoneNumber->setText(QString::fromStdString(stored.phoneNumber));
        edAddress->setText(QString::fromStdString(stored.address));
        edState->setText(QString::fromStdString(stored.state));
        edCity->setText(QString::fromStdString(stored.city));
        edPatientWeight->setText(QString::fromStdString(record.patientWeight));
        edPatientHeight->setText(QString::fromStdString(record.patientHeight));
        updateImc();
    } catch (const std::exception&) {
    }
}

void TFormStudyData::openAuxList(int tag)
{
    using List = std::vector<std::string>& (TZALBDatabase::*)();
    static const List lists[] = {&TZALBDatabase::getPlans,      &TZALBDatabase::getDoctors,
                                 &TZALBDatabase::getRefers,     &TZALBDatabase::getTreatments,
                                 &TZALBDatabase::getMedications, &TZALBDatabase::getComments};
    QPlainTextEdit* const memos[] = {memoIndication, memoTreatment, memoComments};
    std::vector<std::string>& list = (zalbDatabase->*lists[tag])();
    const QString caption = tx(auxButtons[tag]->property("zalb_caption").toString());
    TFormAuxConfig editor(this, caption, &list);
    // An entry fills a combo or becomes a line of a memo: no longer than they keep.
    editor.edAuxItem->setMaxLength(tag < 3 ? listChars : memoChars);
    if (editor.exec() != QDialog::Accepted)
        return;
    QString chosen;
    if (QListWidgetItem* item = editor.lbAuxTable->currentItem(); item && item->isSelected())
        chosen = item->text();
    guarded(this, "", N_("Error no especificado"), [&] {
        zalbDatabase->saveAuxTables();
        if (tag < 3) {
            fillCombos();
        } else if (!chosen.isEmpty()) {
            memos[tag - 3]->appendPlainText(chosen);
        }
    });
}

} // namespace zalb::ui
