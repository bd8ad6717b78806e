// New studies from a recorder through the real main window: the serial
// recorder on a pseudo-terminal, memory cards on a made-up machine; the
// recorder programming, the settings, source, clear-recorder and protocol
// dialogs, and the study data dialog in edit mode.
#include "tests/ui/UiTestSupport.h"

#include "acquisition/AcquisitionSetup.h"
#include "acquisition/Clock.h"
#include "acquisition/FormClearRecorder.h"
#include "acquisition/FormConfig.h"
#include "acquisition/FormProtocolEditor.h"
#include "acquisition/FormSourceConfig.h"
#include "acquisition/FraAcqFiles.h"
#include "acquisition/FraAcqSerial.h"
#include "acquisition/FraConfig.h"
#include "platform/DeviceNotice.h"
#include "platform/ErrorGuard.h"
#include "platform/Errors.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/platform/VolumeFixture.h"
#include "tests/support/RecorderSimulator.h"
#include "ui/FormAuxConfig.h"
#include "ui/FormInstitutionDataConfig.h"
#include "ui/FormOpenStudy.h"
#include "ui/FormPatientData.h"
#include "ui/FormStudyData.h"
#include "ui/Forms.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace zalb;
using namespace zalb::ui;
using zalb::test::Bytes;
using zalb::test::RecorderScript;
using zalb::test::RecorderSimulator;
using zalb::uitest::MessageRecorder;
namespace fs = std::filesystem;

namespace {

// Runs `body` on the dialog of type T once it is the modal window; closes it
// afterwards if the body left it open, so a failed check never hangs the test.
// `seen` tells whether the dialog appeared.
// Bumped by every test, so a watch left by an earlier test never runs.
int testGeneration = 0;

template <typename T>
void whenModal(std::function<void(T*)> body, bool* seen = nullptr, int triesLeft = 400, int generation = -1)
{
    if (generation < 0)
        generation = testGeneration;
    QTimer::singleShot(5, [body, seen, triesLeft, generation] {
        if (generation != testGeneration)
            return;
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                whenModal<T>(body, seen, triesLeft - 1, generation);
            return;
        }
        if (seen)
            *seen = true;
        body(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

void startProgram()
{
    QApplication::processEvents();
    uitest::resetProgram();
    createForms();
    mainForm->resize(1024, 720);
    mainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainForm));
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path studyFile(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%08d.zalb", number);
    return uitest::storeFolder() / name;
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A recorder holding four measurements from a clock of 19/10/2012 14:05, the
// third rejected; the last one, 1500 minutes on, falls on the next day.
RecorderScript recorderWithFour()
{
    RecorderScript script;
    test::ExamHeaderFields fields;
    fields.name = "GOMEZ";
    fields.id = "7";
    fields.awakeInterval = 20;
    fields.asleepInterval = 30;
    script.header = test::makeExamHeader(fields);
    script.records = {test::makeRecord(130, 85, 70, 0, 0), test::makeRecord(300, 90, 72, 20, 0),
                      test::makeRecord(125, 80, 68, 40, 1), test::makeRecord(128, 82, 66, 1500, 0)};
    return script;
}

// One ".ZAL" recording: protocol at 129, date at 256, 10-byte records (hour, minute, ps, pd, fc, mode, error).
struct ZalRecording {
    std::array<unsigned char, 13> protocol{{7, 30, 20, 22, 15, 30, 13, 0, 14, 0, 10, 0, 0}};
    unsigned year = 2012, month = 10, day = 19;
    std::vector<std::array<unsigned, 7>> records;
    void writeTo(const std::string& path) const
    {
        Bytes out(260, 0xCC);
        std::copy(protocol.begin(), protocol.end(), out.begin() + 129);
        out[256] = static_cast<unsigned char>(year & 0xFF);
        out[257] = static_cast<unsigned char>(year >> 8);
        out[258] = static_cast<unsigned char>(month);
        out[259] = static_cast<unsigned char>(day);
        for (const auto& r : records) {
            out.push_back(static_cast<unsigned char>(r[0]));
            out.push_back(static_cast<unsigned char>(r[1]));
            for (int i = 2; i < 5; ++i) {
                out.push_back(static_cast<unsigned char>(r[i] & 0xFF));
                out.push_back(static_cast<unsigned char>(r[i] >> 8));
            }
            out.push_back(static_cast<unsigned char>(r[5]));
            out.push_back(static_cast<unsigned char>(r[6]));
        }
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<long>(out.size()));
    }
};

// Types as the keyboard does, one character at a time, accented ones included.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// `count` characters of a Spanish text with accents, for the boxes' limits.
QString accented(int count)
{
    const QString words = "Núñez Peña Ibáñez Güemes Colón Logroño ";
    QString text;
    while (text.size() < count)
        text += words;
    return text.left(count);
}

// Empties a box, then types into it as the user does.
void retype(QWidget* box, const QString& text)
{
    box->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->lineEdit()->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        memo->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

QString boxText(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

// The new-study dialog with a memory-card recorder (nothing to ask a port), shown.
std::unique_ptr<TFormStudyData> showNewStudyDialog()
{
    zalbDatabase->writeConfigString("acquisition/sourceName", "qzt01");
    auto dialog = std::make_unique<TFormStudyData>(mainForm, true);
    if (!dialog->prepare())
        return nullptr;
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        return nullptr;
    return dialog;
}

TMDIChild* openSampleStudy(int number)
{
    TZALBStudy* study = zalbDatabase->openStudy(number);
    mainForm->analyzeStudy(study);
    return mainForm->openStudyWindow(study);
}

// The program's store, but saving a study fails as a full disk would.
class StoreThatCannotSave : public TRawFileZALBDatabase {
public:
    using TRawFileZALBDatabase::TRawFileZALBDatabase;
    void saveStudy(TZALBStudy*) override { throw zalb::Failure("disco lleno"); }
};

} // namespace

class StudyWizardUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        acquisitionSetup().serialTimeouts = {2, 150};
    }
    void init()
    {
        ++testGeneration;
        uitest::resetProgram();
        uitest::clearSettings();
        uitest::installSampleStore();
        qputenv("LANG", "es_ES.UTF-8");
        acquisitionSetup().volumeRoots = {};
    }
    void cleanup() { uitest::resetProgramDiscardingChanges(); }

    void serialRecorderMakesAStudyThatOpens()
    {
        RecorderSimulator recorder(recorderWithFour());
        startProgram();
        zalbDatabase->writeConfigString("acquisition/sourcePort", recorder.portName());
        zalbDatabase->writeConfigString("acquisition/source", "Serial");
        MessageRecorder messages;
        messages.answerNext(Answer::Yes); // view the study now
        bool seen = false;
        whenModal<TFormStudyData>(
            [](TFormStudyData* dialog) {
                QCOMPARE(dialog->edSurname->text(), QString("GOMEZ"));
                QCOMPARE(dialog->lbRecordingDateTime->text(), QString("19/10/2012 14:30"));
                QCOMPARE(dialog->FraConfig1->dtpAwakeInit->time(), QTime(8, 0));
                QCOMPARE(dialog->FraConfig1->dtpAwakeInterval->time(), QTime(0, 20));
                QCOMPARE(dialog->FraConfig1->dtpAsleepInit->time(), QTime(23, 0));
                QCOMPARE(dialog->FraConfig1->dtpAsleepInterval->time(), QTime(0, 30));
                QCOMPARE(dialog->FraConfig1->dtpEspecialInit->time(), QTime(0, 0));
                QVERIFY(!dialog->PageControl->tabBar()->isVisible());
                QVERIFY(!dialog->fAcqSerial->isHidden());
                QVERIFY(!!dialog->fAcqFiles->isHidden());
                auto* model = dialog->fAcqSerial->lvZALBs->model();
                QCOMPARE(model->rowCount(), 4);
                QCOMPARE(model->index(0, 0).data().toString(), QString("19/10/2012 14:05:00"));
                QCOMPARE(model->index(1, 1).data().toString(), QString("300"));
                QCOMPARE(model->index(3, 0).data().toString(), QString("20/10/2012 15:05:00"));
                dialog->edName->setText("ANA");
                QCOMPARE(dialog->btOK->text(), QString("&Siguiente"));
                dialog->btOK->click();
                QCOMPARE(dialog->PageControl->currentWidget(), dialog->tsData);
                QCOMPARE(dialog->btOK->text(), QString("Aceptar"));
                dialog->btOK->click();
            },
            &seen);
        mainForm->FileNew->trigger();
        QVERIFY(seen);
        QVERIFY2(messages.count() == 1, qPrintable(messages.texts().join(" | ")));
        QCOMPARE(messages.last().text, QString("¿Desea visualizar el estudio ahora?"));

        TMDIChild* child = mainForm->activeChild();
        QVERIFY(child);
        TZALBStudy* study = child->getStudy();
        QCOMPARE(study->getStudyNumber(), 3);
        QCOMPARE(study->getPatientId(), 3);
        QCOMPARE(QString::fromUtf8(study->getProperty("patient/surname")), QString("GOMEZ"));
        QVERIFY(mainForm->mdiArea()->activeSubWindow()->windowTitle().contains("ANA GOMEZ"));

        const std::string file = readFile(studyFile(3));
        QCOMPARE(countOf(file, "<event "), 4);
        QVERIFY(file.find("<time>14:05</time>") != std::string::npos);
        QVERIFY(file.find("<date>2012/10/20</date>\n      <time>15:05</time>") != std::string::npos);
        QCOMPARE(countOf(file, "modo=\"4\""), 1);
        QVERIFY(file.find("<event id=\"3\" modo=\"4\">") != std::string::npos);
        QVERIFY(file.find("<recordingDateTime>20121019143000</recordingDateTime>") != std::string::npos);
        QVERIFY(file.find("<patientId>3</patientId>") != std::string::npos);
        const std::string patients = uitest::readLatin1File(uitest::storeFolder() / "PATIENTS");
        QVERIFY(patients.find("id=\"3\"") != std::string::npos);
    }

    void serialFailuresAreToldAndMakeNoStudy_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dialogShown");
        QTest::newRow("silent recorder") << 0 << QString("Error del puerto %1") << false;
        QTest::newRow("wrong handshake") << 1 << QString("No existen datos para descargar") << false;
        QTest::newRow("no header")
            << 2
            << QString("La grabadora no envió los datos del estudio; compruebe la conexión y vuelva a intentarlo.")
            << false;
        QTest::newRow("no record") << 3 << QString("El estudio no contiene registros") << true;
    }
    void serialFailuresAreToldAndMakeNoStudy()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, dialogShown);
        RecorderScript script = recorderWithFour();
        if (kind == 0)
            script.handshakeReply.reset();
        if (kind == 1)
            script.handshakeReply = 0x00;
        if (kind == 2)
            script.header.clear();
        if (kind == 3)
            script.records.clear();
        RecorderSimulator recorder(script);
        startProgram();
        zalbDatabase->writeConfigString("acquisition/sourcePort", recorder.portName());
        zalbDatabase->writeConfigString("acquisition/source", "Serial");
        if (message.contains("%1"))
            message = message.arg(QString::fromStdString(recorder.portName()));
        MessageRecorder messages;
        bool seen = false;
        whenModal<TFormStudyData>(
            [](TFormStudyData* dialog) {
                dialog->edSurname->setText("X");
                dialog->btOK->click();
                dialog->btOK->click(); // refused: the dialog stays open
                QVERIFY(dialog->isVisible());
                dialog->btCancel->click();
            },
            &seen);
        mainForm->FileNew->trigger();
        QCOMPARE(seen, dialogShown);
        QVERIFY2(messages.count() == 1, qPrintable(messages.texts().join(" | ")));
        QCOMPARE(messages.last().text, message);
        if (kind < 2) {
            QCOMPARE(messages.last().kind, MessageKind::Connection);
            QCOMPARE(messages.last().caption, QString("ERROR DE CONEXION"));
        }
        QVERIFY(!mainForm->activeChild());
        QVERIFY(!fs::exists(studyFile(3)));
    }

    void deviceLoadSendsTheSettingsAsTheProgrammingBlock()
    {
        RecorderSimulator recorder(RecorderScript{});
        startProgram();
        zalbDatabase->writeConfigString("acquisition/sourcePort", recorder.portName());
        QVERIFY(mainForm->DeviceLoad->isVisible());
        MessageRecorder messages;
        messages.answerNext(Answer::Yes); // erase the recorder's measurements
        whenModal<TFormConfig>([](TFormConfig* dialog) {
            TFraConfig* f = dialog->FraConfig1;
            QCOMPARE(f->PageControl1->currentWidget(), f->tsLoad);
            f->edNombre->setText("PÉREZ ANA");
            f->dtpFechaDate->setDate(QDate(2012, 10, 19));
            f->dtpFechaTime->setTime(QTime(0, 30));
            f->dtpInicioDate->setDate(QDate(2012, 10, 19));
            f->dtpInicioTime->setTime(QTime(14, 5));
            f->dtpAwakeInit->setTime(QTime(7, 15));
            f->dtpAwakeInterval->setTime(QTime(0, 20));
            f->dtpAsleepInit->setTime(QTime(23, 0));
            f->dtpAsleepInterval->setTime(QTime(1, 0));
            f->dtpEspecialInit->setTime(QTime(0, 0));
            f->dtpSpecialInterval->setTime(QTime(0, 0));
            f->dtpEspecialEnd->setTime(QTime(0, 0));
            f->cbDisplay->setCurrentIndex(1);
            f->cbOpManual->setCurrentIndex(1);
            QCOMPARE(f->cbDisplay->currentText(), QString("Oculto"));
            QCOMPARE(f->cbOpManual->currentText(), QString("Desactivado"));
            dialog->btGrabar->click();
        });
        mainForm->DeviceLoad->trigger();
        recorder.waitForBytes(72);
        QVERIFY2(messages.count() == 2, qPrintable(messages.texts().join(" | ")));
        QCOMPARE(messages.texts().at(0),
                 QString("Se eliminarán todas las mediciones del dispositivo de captura ¿Desea Continuar?"));
        QCOMPARE(messages.last().kind, MessageKind::Attention);
        QCOMPARE(messages.last().text, QString("La grabación finalizó con éxito"));

        Bytes expected(70, 0);
        const char name[] = "P\xC9REZ ANA"; // ISO-8859-1 on the wire
        for (std::size_t i = 0; i + 1 < sizeof name; ++i)
            expected[i] = static_cast<unsigned char>(name[i]);
        expected[30] = '0';
        const unsigned char clock[] = {7, 220, 10, 19, 0, 30}, start[] = {7, 220, 10, 19, 14, 5};
        std::copy(std::begin(clock), std::end(clock), expected.begin() + 41);
        std::copy(std::begin(start), std::end(start), expected.begin() + 47);
        expected[55] = 1;   // display hidden
        expected[56] = 255; // manual operation off
        const unsigned char times[] = {7, 15, 20, 23, 0, 60, 255, 255, 255, 255, 255, 1, 1};
        std::copy(std::begin(times), std::end(times), expected.begin() + 57);
        const auto seen = recorder.seen();
        QCOMPARE(seen.blocks.size(), std::size_t(1));
        QVERIFY(seen.blocks[0] == expected);
    }

    void deviceLoadThatCannotReachTheRecorderSaysSoOnce()
    {
        RecorderSimulator recorder([] {
            RecorderScript s;
            s.handshakeReply.reset();
            return s;
        }());
        startProgram();
        zalbDatabase->writeConfigString("acquisition/sourcePort", recorder.portName());
        zalbDatabase->writeConfigFloat("acquisition/AwakeInterval", 20.0 / 1440);
        zalbDatabase->writeConfigFloat("acquisition/AsleepInterval", 30.0 / 1440);
        MessageRecorder messages;
        messages.answerNext(Answer::Yes);
        whenModal<TFormConfig>([](TFormConfig* dialog) { dialog->btGrabar->click(); });
        mainForm->DeviceLoad->trigger();
        QVERIFY2(messages.count() == 2, qPrintable(messages.texts().join(" | ")));
        QCOMPARE(messages.last().text, QString("Error del puerto ") + QString::fromStdString(recorder.portName()));
    }

    // A value the recorder cannot take is refused before the question that
    // erases the recorder: the message names the field, the dialog stays open
    // with everything typed and the focus on that field; mended, the same
    // dialog programs the recorder on the pseudo-terminal.
    void deviceLoadRefusesABadValueBeforeAskingAndKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QTime>("bad");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("blockAt");
        QTest::newRow("awake interval 00:00") << "dtpAwakeInterval" << QTime(0, 0)
                                              << "El intervalo de vigilia debe estar entre 1 y 254 minutos" << 59;
        QTest::newRow("asleep interval 04:15") << "dtpAsleepInterval" << QTime(4, 15)
                                               << "El intervalo de sueño debe estar entre 1 y 254 minutos" << 62;
        QTest::newRow("special interval 05:00")
            << "dtpSpecialInterval" << QTime(5, 0)
            << "El intervalo especial debe estar entre 1 y 254 minutos, o 00:00 sin período especial" << 65;
    }
    void deviceLoadRefusesABadValueBeforeAskingAndKeepsTheDialog()
    {
        QFETCH(QString, picker);
        QFETCH(QTime, bad);
        QFETCH(QString, message);
        QFETCH(int, blockAt);
        RecorderSimulator recorder(RecorderScript{});
        startProgram();
        zalbDatabase->writeConfigString("acquisition/sourcePort", recorder.portName());
        MessageRecorder messages;
        bool seen = false;
        whenModal<TFormConfig>(
            [&](TFormConfig* dialog) {
                TFraConfig* f = dialog->FraConfig1;
                QTest::keyClicks(f->edNombre, "GOMEZ ANA");
                f->dtpAwakeInterval->setTime(QTime(0, 20));
                f->dtpAsleepInterval->setTime(QTime(0, 30));
                f->dtpEspecialInit->setTime(QTime(13, 0));
                f->dtpEspecialEnd->setTime(QTime(15, 0));
                f->dtpSpecialInterval->setTime(QTime(0, 10));
                auto* field = f->findChild<QTimeEdit*>(picker);
                QVERIFY(field);
                field->setTime(bad);
                QTest::mouseClick(dialog->btGrabar, Qt::LeftButton);
                QVERIFY2(messages.count() == 1, qPrintable(messages.texts().join(" | ")));
                QCOMPARE(messages.last().text, message);
                QVERIFY(dialog->isVisible());
                QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(field));
                QCOMPARE(f->edNombre->text(), QString("GOMEZ ANA"));
                QCOMPARE(field->time(), bad);
                QVERIFY(recorder.seen().blocks.empty());

                field->setTime(QTime(0, 15));
                messages.answerNext(Answer::Yes); // erase the recorder's measurements
                QTest::mouseClick(dialog->btGrabar, Qt::LeftButton);
                QVERIFY(!dialog->isVisible());
            },
            &seen);
        mainForm->DeviceLoad->trigger();
        QVERIFY(seen);
        recorder.waitForBytes(72);
        QVERIFY2(messages.count() == 3, qPrintable(messages.texts().join(" | ")));
        QCOMPARE(messages.texts().at(1),
                 QString("Se eliminarán todas las mediciones del dispositivo de captura ¿Desea Continuar?"));
        QCOMPARE(messages.last().text, QString("La grabación finalizó con éxito"));
        const auto sent = recorder.seen();
        QCOMPARE(sent.blocks.size(), std::size_t(1));
        QCOMPARE(std::string(sent.blocks[0].begin(), sent.blocks[0].begin() + 9), std::string("GOMEZ ANA"));
        QCOMPARE(int(sent.blocks[0][static_cast<std::size_t>(blockAt)]), 15);
    }

    void cardRecordingMakesAStudyAcrossMidnight()
    {
        test::VolumeFixture machine;
        const std::string card = machine.addCard("zalb", "1a2b-3c4d", "ZALB");
        ZalRecording first;
        first.records = {{9, 15, 120, 80, 60, 0, 0}, {9, 35, 122, 81, 61, 0, 0}};
        first.writeTo(card + "REC01.ZAL");
        ZalRecording second;
        second.records = {{23, 50, 130, 85, 70, 0, 0}, {0, 5, 128, 84, 69, 4, 2}, {0, 20, 126, 83, 68, 0, 0}};
        second.writeTo(card + "REC02.ZAL");
        acquisitionSetup().volumeRoots = machine.roots();
        startProgram();
        zalbDatabase->writeConfigString("acquisition/sourceName", "qzt01");
        zalbDatabase->writeConfigString("acquisition/source", "Memory card");
        zalbDatabase->writeConfigFloat("acquisition/AwakeInterval", 15.0 / 1440);
        zalbDatabase->writeConfigFloat("acquisition/AsleepInterval", 45.0 / 1440);
        mainForm->updateMenus();
        QVERIFY(!mainForm->DeviceLoad->isVisible());
        MessageRecorder messages;
        messages.answerNext(Answer::No); // do not view it now
        bool seen = false;
        whenModal<TFormStudyData>(
            [&](TFormStudyData* dialog) {
                dialog->edSurname->setText("RUIZ");
                dialog->btOK->click();
                QVERIFY(!dialog->fAcqFiles->isHidden());
                QVERIFY(!!dialog->fAcqSerial->isHidden());
                QTreeWidget* list = dialog->fAcqFiles->lvZALBs;
                QCOMPARE(list->topLevelItemCount(), 2);
                QCOMPARE(list->topLevelItem(1)->text(1), QString("REC02.ZAL"));
                QCOMPARE(list->topLevelItem(1)->text(3), QString("1A2B - 3C4D"));
                dialog->btOK->click(); // no recording chosen
                QCOMPARE(messages.last().text, QString("Debe seleccionar un estudio para descargar"));

                // A card inserted while the wizard is active is listed at the notice.
                const std::string other = machine.addCard("other", "0000-00ff", "OTRA");
                first.writeTo(other + "REC09.ZAL");
                QApplication::setActiveWindow(dialog);
                emit mainForm->deviceNotice()->devicesChanged();
                QCOMPARE(list->topLevelItemCount(), 3);

                list->setCurrentItem(list->topLevelItem(1));
                TFraConfig* f = dialog->FraConfig1;
                QCOMPARE(f->dtpAwakeInit->time(), QTime(7, 30));
                QCOMPARE(f->dtpAsleepInit->time(), QTime(22, 15));
                QCOMPARE(f->dtpEspecialInit->time(), QTime(13, 0));
                QCOMPARE(f->dtpEspecialEnd->time(), QTime(14, 0));
                QCOMPARE(f->dtpAwakeInterval->time(), QTime(0, 15));
                QCOMPARE(f->dtpAsleepInterval->time(), QTime(0, 45));
                QCOMPARE(dialog->lbRecordingDateTime->text(), QString("19/10/2012 23:50"));
                dialog->btOK->click();
            },
            &seen);
        mainForm->FileNew->trigger();
        QVERIFY(seen);
        QCOMPARE(messages.last().text, QString("¿Desea visualizar el estudio ahora?"));
        QVERIFY(!mainForm->activeChild());
        QVERIFY(!zalbDatabase->isStudyOpen(3));
        const std::string file = readFile(studyFile(3));
        QCOMPARE(countOf(file, "<event "), 3);
        QVERIFY(file.find("<date>2012/10/19</date>\n      <time>23:50</time>") != std::string::npos);
        QVERIFY(file.find("<date>2012/10/20</date>\n      <time>00:05</time>") != std::string::npos);
        QVERIFY(file.find("<date>2012/10/20</date>\n      <time>00:20</time>") != std::string::npos);
        QVERIFY(file.find("<recordingDateTime>20121019235000</recordingDateTime>") != std::string::npos);
        QVERIFY(file.find("<wakeupTime>07:30</wakeupTime>") != std::string::npos);
        QVERIFY(file.find("<wakeupFrec>00:15</wakeupFrec>") != std::string::npos);
    }

    void emptyCardRecordingIsRefused()
    {
        test::VolumeFixture machine;
        const std::string card = machine.addCard("zalb", "1a2b-3c4d", "ZALB");
        ZalRecording empty;
        empty.writeTo(card + "EMPTY.ZAL");
        acquisitionSetup().volumeRoots = machine.roots();
        startProgram();
        zalbDatabase->writeConfigString("acquisition/sourceName", "qzt01");
        zalbDatabase->writeConfigString("acquisition/source", "Memory card");
        MessageRecorder messages;
        whenModal<TFormStudyData>([&](TFormStudyData* dialog) {
            dialog->edSurname->setText("RUIZ");
            dialog->btOK->click();
            dialog->fAcqFiles->lvZALBs->setCurrentItem(dialog->fAcqFiles->lvZALBs->topLevelItem(0));
            dialog->btOK->click();
            QVERIFY(dialog->isVisible());
            QCOMPARE(messages.last().text, QString("El estudio no contiene registros"));
            dialog->btCancel->click();
        });
        mainForm->FileNew->trigger();
        QCOMPARE(messages.count(), 1);
        QVERIFY(!fs::exists(studyFile(3)));
    }

    void firstNewStudyOnAFreshInstallOnlyStoresTheSource()
    {
        startProgram();
        bool seen = false;
        // The action runs to its end inside trigger(): a dialog would have been modal by then.
        whenModal<TFormStudyData>([](TFormStudyData*) {}, &seen);
        mainForm->FileNew->trigger();
        QVERIFY(!seen);
        QCOMPARE(zalbDatabase->readConfigString("acquisition/source"), std::string("Memory card"));
    }

    void clearRecorderDeletesThreeSelectedWithOneConfirmation()
    {
        test::VolumeFixture machine;
        const std::string card = machine.addCard("zalb", "1a2b-3c4d", "ZALB");
        ZalRecording recording;
        recording.records = {{9, 15, 120, 80, 60, 0, 0}};
        for (const char* name : {"A.ZAL", "B.ZAL", "C.ZAL", "D.ZAL"})
            recording.writeTo(card + name);
        std::ofstream(card + "B.TXT") << "belongs to B";
        acquisitionSetup().volumeRoots = machine.roots();
        startProgram();
        MessageRecorder messages;
        messages.answerNext(Answer::Yes);
        whenModal<TFormClearRecorder>([&](TFormClearRecorder* dialog) {
            QTreeWidget* list = dialog->fAcqFiles->lvZALBs;
            QCOMPARE(list->topLevelItemCount(), 4);
            for (int row : {0, 1, 3})
                list->topLevelItem(row)->setSelected(true);
            dialog->fAcqFiles->btDelete->click();
            QCOMPARE(list->topLevelItemCount(), 1);
            QCOMPARE(list->topLevelItem(0)->text(1), QString("C.ZAL"));
            dialog->btSalir->click();
        });
        mainForm->UtilClearRecorder->trigger();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::Confirmation);
        QVERIFY(!fs::exists(card + "B.TXT"));
        QVERIFY(fs::exists(card + "C.ZAL"));
    }

    void protocolEditorWritesTheDefaultProtocol()
    {
        test::VolumeFixture machine;
        acquisitionSetup().volumeRoots = machine.roots();
        startProgram();
        MessageRecorder messages;
        whenModal<TFormProtocolEditor>([&](TFormProtocolEditor* dialog) {
            dialog->refreshDrives();
            QCOMPARE(dialog->lvDevices->topLevelItemCount(), 0);
            dialog->btGrabar->click(); // no drive: told, stays open
            QVERIFY(dialog->isVisible());
            QCOMPARE(messages.count(), 1);
            const std::string card = machine.addCard("zalb", "1a2b-3c4d", "ZALB");
            QApplication::setActiveWindow(dialog);
            emit mainForm->deviceNotice()->devicesChanged();
            QCOMPARE(dialog->lvDevices->topLevelItemCount(), 1);
            QVERIFY(dialog->lvDevices->currentItem()->isSelected());
            dialog->btGrabar->click();
            QVERIFY(!dialog->isVisible());
            dialog->setProperty("card", QString::fromStdString(card));
        });
        mainForm->ProtocolEdit->trigger();
        const QString card = formProtocolEditor->property("card").toString();
        const std::string bytes = readFile(card.toStdString() + "protocol.cfg");
        Bytes expected = {'Z', 'A', 'L', 'B', 0, 0, 0x04, 0x01, 1, 1, 1, 8, 0, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        unsigned sum = 0;
        for (unsigned char b : expected)
            sum += b;
        expected.push_back(static_cast<unsigned char>(sum & 0xFF));
        expected.push_back(static_cast<unsigned char>(sum >> 8));
        QCOMPARE(bytes.size(), std::size_t(27));
        QVERIFY(Bytes(bytes.begin(), bytes.end()) == expected);
    }

    void sourceDialogListsAndKeepsPorts()
    {
        const fs::path tty = test::freshFolder("tty");
        fs::create_directory(tty / "ttyUSB0");
        fs::create_directory(tty / "ttyS0");
        acquisitionSetup().sysClassTty = tty.string();
        acquisitionSetup().devFolder = "/dev";
        startProgram();
        QCOMPARE(zalbDatabase->readConfigString("acquisition/sourceName"), std::string("gen01"));
        whenModal<TFormSourceConfig>([](TFormSourceConfig* dialog) {
            QCOMPARE(dialog->cbSourcePort->count(), 1);
            QCOMPARE(dialog->cbSourcePort->itemText(0), QString("/dev/ttyUSB0"));
            QCOMPARE(dialog->cbSourcePort->currentIndex(), -1);
            QVERIFY(dialog->cbSourcePort->isEnabled());
            dialog->cbSourcePort->setCurrentIndex(0);
            dialog->btOK->click();
        });
        mainForm->ConfigSource->trigger();
        QCOMPARE(zalbDatabase->readConfigString("acquisition/sourcePort"), std::string("/dev/ttyUSB0"));

        // A stored port that is not listed shows no choice and is written back unchanged.
        zalbDatabase->writeConfigString("acquisition/sourcePort", "/dev/ttyUSB7");
        whenModal<TFormSourceConfig>([](TFormSourceConfig* dialog) {
            QCOMPARE(dialog->cbSourcePort->currentIndex(), -1);
            dialog->btOK->click();
        });
        mainForm->ConfigSource->trigger();
        QCOMPARE(zalbDatabase->readConfigString("acquisition/sourcePort"), std::string("/dev/ttyUSB7"));
        acquisitionSetup().sysClassTty = "/sys/class/tty";
    }

    void freshSettingsShowAndStoreTheDefaultThresholds()
    {
        startProgram();
        zalbDatabase->writeConfigString("acquisition/AsleepPD", "8x"); // no whole number: its default
        zalbDatabase->writeConfigFloat("acquisition/AwakeInit", 1.0 / 3);
        whenModal<TFormConfig>([](TFormConfig* dialog) {
            TFraConfig* f = dialog->FraConfig1;
            QCOMPARE(f->PageControl1->currentWidget(), f->tsValues);
            QCOMPARE(f->edPSAwake->value(), 140);
            QCOMPARE(f->edPDAwake->value(), 90);
            QCOMPARE(f->edPSAsleep->value(), 120);
            QCOMPARE(f->edPDAsleep->value(), 80);
            QCOMPARE(f->dtpAwakeInit->time(), QTime(8, 0));
            QCOMPARE(f->dtpAsleepInit->time(), QTime(0, 0));
            QVERIFY(f->dtpAwakeInterval->isVisibleTo(f)); // serial recorder: intervals shown
            f->edPSAwake->setValue(400); // the spinner stops at 300
            QCOMPARE(f->edPSAwake->value(), 300);
            dialog->btGrabar->click();
        });
        mainForm->ConfigAnalysis->trigger();
        QCOMPARE(zalbDatabase->readConfigString("acquisition/AwakePS"), std::string("300"));
        QCOMPARE(zalbDatabase->readConfigString("acquisition/AwakePD"), std::string("90"));
        QCOMPARE(zalbDatabase->readConfigString("acquisition/AsleepPS"), std::string("120"));
        QCOMPARE(zalbDatabase->readConfigString("acquisition/AsleepPD"), std::string("80"));
        double awake = 0;
        zalbDatabase->readConfigFloat("acquisition/AwakeInit", &awake);
        QCOMPARE(qRound(awake * 1440), 480);
    }

    void dialShowsTheAsleepAndSpecialSectors()
    {
        QImage image(120, 120, QImage::Format_RGB32);
        ClockTimes times;
        times.awakeStart = 8.0 / 24;
        times.asleepStart = 23.0 / 24;
        drawClock(image, Qt::lightGray, times);
        const QPoint centre(60, 60);
        auto inside = [&](int minutes) {
            const QPoint rim = clockPoint(image.size(), minutes);
            return QPoint((rim.x() + centre.x()) / 2, (rim.y() + centre.y()) / 2);
        };
        QCOMPARE(image.pixel(inside(0)), clockAsleepColor);        // midnight
        QCOMPARE(image.pixel(inside(3 * 60)), clockAsleepColor);   // 03:00
        QCOMPARE(image.pixel(inside(23 * 60 + 30)), clockAsleepColor);
        QCOMPARE(image.pixel(inside(12 * 60)), QColor(Qt::white).rgb());
        QCOMPARE(image.pixel(inside(22 * 60 + 30)), QColor(Qt::white).rgb());
        QCOMPARE(image.pixel(inside(8 * 60 + 30)), QColor(Qt::white).rgb());
        QCOMPARE(image.pixel(0, 0), QColor(Qt::lightGray).rgb());
        QCOMPARE(clockPoint(image.size(), 0), QPoint(60, 0));
        QCOMPARE(clockPoint(image.size(), 6 * 60), QPoint(120, 60));

        times.specialStart = 14.0 / 24;
        times.specialEnd = 15.0 / 24;
        drawClock(image, Qt::lightGray, times);
        QCOMPARE(image.pixel(inside(14 * 60 + 30)), clockSpecialColor);
        QCOMPARE(image.pixel(inside(13 * 60 + 30)), QColor(Qt::white).rgb());

        times.asleepStart = times.awakeStart; // equal starts: no sector
        drawClock(image, Qt::lightGray, times);
        QCOMPARE(image.pixel(inside(0)), QColor(Qt::white).rgb());
    }

    void studyDataEditsTheOpenStudy()
    {
        startProgram();
        TZALBStudy* study = zalbDatabase->openStudy(1);
        mainForm->analyzeStudy(study);
        mainForm->openStudyWindow(study);
        struct Counter : IZALBStudyObserver {
            int changes = 0;
            void studyChanged(TZALBStudy*) override { ++changes; }
            void selectedTimeChanged(TZALBStudy*) override {}
        } counter;
        study->addObserver(&counter);
        MessageRecorder messages;
        whenModal<TFormStudyData>([](TFormStudyData* dialog) {
            QCOMPARE(dialog->PageControl->currentWidget(), dialog->tsData);
            QVERIFY(dialog->PageControl->tabBar()->isVisible());
            QVERIFY(!dialog->FraConfig1->dtpAwakeInterval->isEnabled());
            QVERIFY(dialog->FraConfig1->edPSAwake->isEnabled());
            QVERIFY(!!dialog->fAcqSerial->isHidden());
            QVERIFY(!!dialog->fAcqFiles->isHidden());
            QVERIFY(!!dialog->btPrev->isHidden());
            QCOMPARE(dialog->edSurname->text(), QString("García Pérez"));
            QCOMPARE(dialog->FraConfig1->dtpAwakeInit->time(), QTime(7, 0));
            QCOMPARE(dialog->lbRecordingDateTime->text(), QString("12/03/2024 09:10"));
            QCOMPARE(dialog->btOK->text(), QString("Aceptar"));
            dialog->FraConfig1->edPSAwake->setValue(110);
            dialog->btOK->click();
        });
        mainForm->StudyData->trigger();
        study->removeObserver(&counter);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(counter.changes, 1); // analysed again with the new threshold
        QCOMPARE(QString(study->getAwakePS()), QString("110"));
        const std::string file = readFile(studyFile(1));
        QVERIFY(file.find("<awakePS>110</awakePS>") != std::string::npos);
        QVERIFY(!study->modified);
    }

    void listButtonsEditTheStoreListsAndFillTheStudy()
    {
        startProgram();
        zalbDatabase->getMedications() = {"Enalapril 10 mg", "Losartán 50 mg"};
        zalbDatabase->getDoctors() = {"Dr. Molina"};
        const auto dialogOwner = showNewStudyDialog();
        QVERIFY(dialogOwner);
        TFormStudyData& dialog = *dialogOwner;
        whenModal<TFormAuxConfig>([](TFormAuxConfig* editor) {
            QCOMPARE(editor->lbAuxTable->count(), 2);
            editor->lbAuxTable->setCurrentRow(1);
            editor->btOK->click();
        });
        dialog.auxButtons[4]->click();
        QCOMPARE(dialog.memoTreatment->toPlainText(), QString("Losartán 50 mg"));
        QVERIFY(uitest::readLatin1File(uitest::storeFolder() / "AUXTABLES").find("Losart") != std::string::npos);

        zalbDatabase->getDoctors().push_back("Dra. Benítez");
        whenModal<TFormAuxConfig>([](TFormAuxConfig* editor) { editor->btOK->click(); });
        dialog.auxButtons[1]->click();
        QCOMPARE(dialog.cbDoctorName->count(), 2);
        QCOMPARE(dialog.cbDoctorName->itemText(1), QString("Dra. Benítez"));
        dialog.reject();
    }

    void patientBoxesFollowTheirRules()
    {
        startProgram();
        const auto dialogOwner = showNewStudyDialog();
        QVERIFY(dialogOwner);
        TFormStudyData& dialog = *dialogOwner;
        dialog.edPatientWeight->setFocus();
        QTest::keyClicks(dialog.edPatientWeight, "7x0");
        QCOMPARE(dialog.edPatientWeight->text(), QString("70"));
        dialog.edPatientHeight->setFocus();
        QTest::keyClicks(dialog.edPatientHeight, "1.7.5");
        QCOMPARE(dialog.edPatientHeight->text(), QString("1,75")); // the user's separator
        dialog.edSurname->setFocus();
        QCOMPARE(dialog.edIMC->text(), QString("22,86"));
        dialog.edPatientHeight->setText("0");
        dialog.edPatientHeight->setFocus();
        dialog.edSurname->setFocus();
        QCOMPARE(dialog.edIMC->text(), QString());

        QTest::mouseClick(dialog.SBRecordEdit, Qt::LeftButton);
        QVERIFY(dialog.DTPRecordTime->isVisible());
        QVERIFY(!dialog.lbRecordingDateTime->isVisible());
        dialog.DTPRecordDate->setDate(QDate(2012, 10, 19));
        dialog.DTPRecordTime->setTime(QTime(10, 30));
        QCOMPARE(dialog.lbRecordingDateTime->text(), QString("19/10/2012 10:30"));

        // The special period never ends before it starts.
        TFraConfig* f = dialog.FraConfig1;
        f->dtpEspecialEnd->setTime(QTime(13, 0));
        f->dtpEspecialInit->setTime(QTime(14, 0));
        QCOMPARE(f->dtpEspecialEnd->time(), QTime(14, 0));
        dialog.reject();
    }

    // The body mass index of weight and height as typed: a height above 3 is
    // centimetres; either separator reads, and the index shows the user's.
    void bodyMassIndexReadsCentimetresAndMetres_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("index");
        QTest::newRow("centimetres") << "es" << "164" << "164" << "26,77";
        QTest::newRow("metres, point typed") << "es" << "1.64" << "1,64" << "26,77";
        QTest::newRow("metres, comma typed") << "es" << "1,64" << "1,64" << "26,77";
        QTest::newRow("English separator") << "en" << "1,64" << "1.64" << "26.77";
        QTest::newRow("English centimetres") << "en" << "164" << "164" << "26.77";
        QTest::newRow("empty") << "es" << "" << "" << "";
        QTest::newRow("zero") << "es" << "0" << "0" << "";
        QTest::newRow("zero metres") << "es" << "0,0" << "0,0" << "";
        QTest::newRow("a lone separator") << "es" << "," << "," << "";
        QTest::newRow("exactly 3 is metres") << "es" << "3" << "3" << "8,00";
    }
    void bodyMassIndexReadsCentimetresAndMetres()
    {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, index);
        const QLocale before;
        QLocale::setDefault(QLocale(language == "en" ? QLocale::English : QLocale::Spanish));
        startProgram();
        const auto dialogOwner = showNewStudyDialog();
        QVERIFY(dialogOwner);
        TFormStudyData& dialog = *dialogOwner;
        retype(dialog.edPatientWeight, "72");
        retype(dialog.edPatientHeight, typed);
        dialog.edSurname->setFocus(); // the index follows the focus leaving the box
        const QString height = dialog.edPatientHeight->text(), imc = dialog.edIMC->text();
        dialog.reject();
        QLocale::setDefault(before);
        QCOMPARE(height, shown);
        QCOMPARE(imc, index);
    }

    // A sample study holds its height in centimetres; the dialog opened from
    // the study window shows its index at once, and a text stored with the
    // other separator reads as well.
    void bodyMassIndexOfAStoredStudy()
    {
        startProgram();
        TMDIChild* child = openSampleStudy(1);
        for (const char* height : {"164", "1.64", "1,64"}) {
            child->getStudy()->setProperty("patient/height", height);
            QString shown;
            whenModal<TFormStudyData>([&shown](TFormStudyData* dialog) {
                shown = dialog->edIMC->text();
                dialog->btCancel->click();
            });
            mainForm->StudyDemo->trigger();
            QVERIFY2(shown == "26,77", qPrintable(QString(height) + " gives " + shown));
        }
    }

    // Every box of the study data dialog takes what the store keeps of its
    // field: typing past it stops at the limit, and what the box shows is
    // stored whole (accents and all) and comes back whole in the next edit.
    void studyDataBoxesTakeWhatTheStoreKeeps()
    {
        struct Row {
            const char* box;
            const char* property;
            int limit;
        };
        static const Row rows[] = {
            {"edSurname", "patient/surname", 39},
            {"edName", "patient/name", 39},
            {"cbGender", "patient/gender", 9},
            {"edPatientWeight", "patient/weight", 9},
            {"edPatientHeight", "patient/height", 9},
            {"edPersonID", "patient/personID", 14},
            {"edHospitalID", "patient/hospitalID", 14},
            {"edSocialSecurity", "patient/socialSecurity", 29},
            {"edPhoneNumber", "patient/phoneNumber", 29},
            {"edAddress", "patient/address", 39},
            {"edState", "patient/state", 39},
            {"edCity", "patient/city", 39},
            {"cbInstitutionName", "institutionName", 49},
            {"cbDoctorName", "doctorName", 49},
            {"cbReferringDoctorName", "referringDoctorName", 49},
            {"memoIndication", "indication", 99},
            {"memoTreatment", "treatment", 99},
            {"memoComments", "comments", 99},
        };
        startProgram();
        TMDIChild* child = openSampleStudy(1);
        TZALBStudy* study = child->getStudy();
        MessageRecorder messages;
        std::map<std::string, QString> typed;
        whenModal<TFormStudyData>([&typed](TFormStudyData* dialog) {
            for (const Row& row : rows) {
                QWidget* box = dialog->findChild<QWidget*>(row.box);
                QVERIFY2(box, row.box);
                const bool digits = std::string(row.box).starts_with("edPatient");
                retype(box, digits ? QString(row.limit + 6, '7') : accented(row.limit + 6));
                const QString text = boxText(box);
                QVERIFY2(text.size() == row.limit, qPrintable(QString(row.box) + ": " + text));
                typed[row.property] = text;
            }
            dialog->btOK->click();
            QVERIFY(!dialog->isVisible());
        });
        mainForm->StudyDemo->trigger();
        QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join(" | ")));
        const std::string file = uitest::readLatin1File(studyFile(1));
        for (const Row& row : rows) {
            const QString stored = QString::fromUtf8(study->getProperty(row.property));
            QVERIFY2(stored == typed[row.property], qPrintable(QString(row.property) + ": " + stored));
            // The file keeps the text without its outer blanks.
            QVERIFY2(file.find(">" + stored.trimmed().toLatin1().toStdString() + "<") != std::string::npos, row.property);
        }

        // The next edit shows every text whole, and accepting it changes nothing.
        whenModal<TFormStudyData>([&typed](TFormStudyData* dialog) {
            for (const Row& row : rows) {
                const QString shown = boxText(dialog->findChild<QWidget*>(row.box));
                QVERIFY2(shown == typed[row.property], qPrintable(QString(row.box) + ": " + shown));
            }
            dialog->btOK->click();
        });
        mainForm->StudyDemo->trigger();
        for (const Row& row : rows)
            QVERIFY2(QString::fromUtf8(study->getProperty(row.property)) == typed[row.property], row.property);
    }

    // A pasted text stops at a memo's limit and keeps what was there.
    void aMemoKeepsItsTextWhenAPasteOverflows()
    {
        startProgram();
        const auto dialogOwner = showNewStudyDialog();
        QVERIFY(dialogOwner);
        TFormStudyData& dialog = *dialogOwner;
        retype(dialog.memoComments, "Control en 6 meses");
        dialog.memoComments->moveCursor(QTextCursor::Start);
        dialog.memoComments->insertPlainText(accented(150));
        const QString text = dialog.memoComments->toPlainText();
        QCOMPARE(text.size(), 99);
        QVERIFY2(text.endsWith("Control en 6 meses"), qPrintable(text));
        QCOMPARE(text, accented(99 - 18) + "Control en 6 meses");
        // Undoing steps back through what was typed, never past the limit.
        dialog.memoComments->setFocus();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(dialog.memoComments, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(dialog.memoComments->toPlainText().size() <= 99, qPrintable(dialog.memoComments->toPlainText()));
        }
        dialog.reject();
    }

    // The patient dialog, the letterhead's data and a list entry: each stops
    // where its record stops.
    void otherFieldsTakeWhatTheirRecordKeeps()
    {
        startProgram();
        formPatientData->newRecord = true;
        whenModal<TFormPatientData>([](TFormPatientData* dialog) {
            const std::pair<QLineEdit*, int> rows[] = {
                {dialog->edName, 49},        {dialog->edSurname, 49},   {dialog->edGender, 9},
                {dialog->edBirthDate, 15},   {dialog->edPersonID, 49},  {dialog->edHospitalID, 49},
                {dialog->edSocialSecurity, 49}, {dialog->edAddress, 49}, {dialog->edCity, 49},
                {dialog->edState, 49},       {dialog->edPhoneNumber, 49}};
            for (const auto& [edit, limit] : rows) {
                retype(edit, accented(60));
                QVERIFY2(edit->text() == accented(limit), qPrintable(edit->objectName() + ": " + edit->text()));
            }
            dialog->btOK->click();
            QCOMPARE(QString::fromStdString(dialog->record.name), accented(49));
            QCOMPARE(QString::fromStdString(dialog->record.gender), accented(9));
        });
        formPatientData->exec();

        // Two lines of letterhead data: a third line break is not taken, typed or pasted.
        whenModal<TFormInstitutionDataConfig>([](TFormInstitutionDataConfig* dialog) {
            dialog->btAdd->click();
            retype(dialog->editInstitutionName, "Clínica Norte");
            dialog->memoData->setFocus();
            typeText(dialog->memoData, "Av. Colón 1200");
            QTest::keyClick(dialog->memoData, Qt::Key_Return);
            typeText(dialog->memoData, "Tel. 0351 400-1000");
            QTest::keyClick(dialog->memoData, Qt::Key_Return);
            typeText(dialog->memoData, " int. 12");
            QCOMPARE(dialog->memoData->blockCount(), 2);
            QCOMPARE(dialog->memoData->toPlainText(), QString("Av. Colón 1200\nTel. 0351 400-1000 int. 12"));
            dialog->memoData->insertPlainText("\nFax\nmail");
            QCOMPARE(dialog->memoData->toPlainText(), QString("Av. Colón 1200\nTel. 0351 400-1000 int. 12"));
            dialog->btOK->click();
            dialog->btClose->click();
        });
        mainForm->ConfigInstitutionData->trigger();
        const HeadingData& added = zalbDatabase->getHeadings().back();
        QCOMPARE(added.data0, std::string("Av. Colón 1200"));
        QCOMPARE(added.data1, std::string("Tel. 0351 400-1000 int. 12"));

        // A list entry is no longer than the box it fills.
        const auto dataOwner = showNewStudyDialog();
        QVERIFY(dataOwner);
        TFormStudyData& data = *dataOwner;
        for (const auto& [tag, limit] : {std::pair{0, 49}, std::pair{5, 99}}) {
            whenModal<TFormAuxConfig>([limit](TFormAuxConfig* editor) {
                editor->btAdd->click();
                typeText(editor->edAuxItem, accented(limit + 10));
                QCOMPARE(editor->edAuxItem->text(), accented(limit));
                editor->btCancel->click();
            });
            data.auxButtons[tag]->click();
        }
        data.reject();
    }

    // An entry typed in the list editor and closed with Enter is kept, and
    // the study data dialog takes it; a blank one is not.
    void aListEntryEndedWithEnterReachesTheStudyData()
    {
        startProgram();
        zalbDatabase->getMedications() = {"Enalapril 10 mg"};
        const auto dialogOwner = showNewStudyDialog();
        QVERIFY(dialogOwner);
        TFormStudyData& dialog = *dialogOwner;
        bool stayedOpen = false;
        whenModal<TFormAuxConfig>([&stayedOpen](TFormAuxConfig* editor) {
            QTest::mouseClick(editor->btAdd, Qt::LeftButton);
            typeText(editor->edAuxItem, "Amlodipina 5 mg");
            QTest::keyClick(editor->edAuxItem, Qt::Key_Return);
            stayedOpen = editor->isVisible();
            QTest::mouseClick(editor->btAdd, Qt::LeftButton);
            typeText(editor->edAuxItem, "   ");
            QTest::keyClick(editor->edAuxItem, Qt::Key_Return);
            editor->lbAuxTable->setCurrentRow(1);
            QTest::mouseClick(editor->btOK, Qt::LeftButton);
        });
        dialog.auxButtons[4]->click();
        QVERIFY(stayedOpen);
        QCOMPARE(zalbDatabase->getMedications(), (std::vector<std::string>{"Enalapril 10 mg", "Amlodipina 5 mg"}));
        QCOMPARE(dialog.memoTreatment->toPlainText(), QString("Amlodipina 5 mg"));
        QVERIFY(uitest::readLatin1File(uitest::storeFolder() / "AUXTABLES").find("Amlodipina 5 mg") != std::string::npos);
        dialog.reject();
    }

    // A birth date after today is refused with a message; the dialog stays on
    // the patient's page with the date in focus. Today is accepted.
    void aBirthDateAfterTodayIsRefused()
    {
        startProgram();
        TMDIChild* child = openSampleStudy(1);
        MessageRecorder messages;
        whenModal<TFormStudyData>([&messages](TFormStudyData* dialog) {
            dialog->dtBirthDate->setDate(QDate::currentDate().addDays(1));
            dialog->PageControl->setCurrentWidget(dialog->tsData);
            QTest::mouseClick(dialog->btOK, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().text, QString("La fecha de nacimiento no puede ser posterior a la fecha actual"));
            QCOMPARE(dialog->PageControl->currentWidget(), dialog->tsDemo);
            QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(dialog->dtBirthDate));
            QCOMPARE(dialog->edSurname->text(), QString("García Pérez"));
            dialog->dtBirthDate->setDate(QDate::currentDate());
            QTest::mouseClick(dialog->btOK, Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        mainForm->StudyDemo->trigger();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(QString::fromUtf8(child->getStudy()->getProperty("patient/birthDate")),
                 QDate::currentDate().toString("dd/MM/yyyy"));
    }

    void viewingAStudyOfOneMeasurementRefusesAndKeepsIt()
    {
        RecorderScript script = recorderWithFour();
        script.records.resize(1);
        RecorderSimulator recorder(script);
        startProgram();
        zalbDatabase->writeConfigString("acquisition/sourcePort", recorder.portName());
        zalbDatabase->writeConfigString("acquisition/source", "Serial");
        MessageRecorder messages;
        messages.answerNext(Answer::Yes);
        whenModal<TFormStudyData>([](TFormStudyData* dialog) {
            dialog->edName->setText(QString(60, 'N'));
            dialog->btOK->click();
            dialog->btOK->click();
        });
        mainForm->FileNew->trigger();
        QVERIFY2(messages.count() == 2, qPrintable(messages.texts().join(" | ")));
        QVERIFY(messages.last().text.startsWith("Error al abrir estudio: "));
        QVERIFY(!mainForm->activeChild());
        QVERIFY(!zalbDatabase->isStudyOpen(3));
        const std::string file = readFile(studyFile(3));
        QCOMPARE(countOf(file, "<event "), 1);
        // A long name is cut, never spilling into the surname (the store keeps 39 characters).
        QVERIFY(file.find("<name>" + std::string(39, 'N') + "</name>") != std::string::npos);
        QVERIFY(file.find("<surname>GOMEZ</surname>") != std::string::npos);
    }

    void aStudyThatCannotBeSavedLeavesNothingBehind()
    {
        RecorderSimulator recorder(recorderWithFour());
        startProgram();
        delete zalbDatabase;
        zalbDatabase = new StoreThatCannotSave(uitest::storeFolder().string());
        zalbDatabase->writeConfigString("acquisition/sourcePort", recorder.portName());
        zalbDatabase->writeConfigString("acquisition/source", "Serial");
        const std::string studiesBefore = readFile(uitest::storeFolder() / "STUDIES");
        const std::string patientsBefore = readFile(uitest::storeFolder() / "PATIENTS");
        MessageRecorder messages;
        whenModal<TFormStudyData>([](TFormStudyData* dialog) {
            dialog->btOK->click();
            dialog->btOK->click();
        });
        mainForm->FileNew->trigger();
        QVERIFY2(messages.count() == 1, qPrintable(messages.texts().join(" | ")));
        QCOMPARE(messages.last().text, QString("Error al crear estudio: disco lleno"));
        QVERIFY(!zalbDatabase->isStudyOpen(3));
        QVERIFY(!fs::exists(studyFile(3)));
        QVERIFY(!fs::exists(uitest::storeFolder() / "00000003.report"));
        patientStruct none;
        QVERIFY(!zalbDatabase->findPatient(3, &none));
        QCOMPARE(readFile(uitest::storeFolder() / "STUDIES"), studiesBefore);
        QCOMPARE(readFile(uitest::storeFolder() / "PATIENTS"), patientsBefore);
    }

    void ageCountsWholeYearsCompleted()
    {
        const TDateTime birth = datetime::encodeDate(1970, 6, 15);
        QCOMPARE(TFormStudyData::ageOn(birth, datetime::encodeDate(2010, 6, 14)), 39);
        QCOMPARE(TFormStudyData::ageOn(birth, datetime::encodeDate(2010, 6, 15)), 40);
        QCOMPARE(TFormStudyData::ageOn(birth, datetime::encodeDate(2010, 6, 20)), 40);
        QCOMPARE(TFormStudyData::ageOn(birth, datetime::encodeDate(1960, 1, 1)), 0);
    }
};

int main(int argc, char** argv)
{
    uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    app.setApplicationDisplayName("Pelomirax ZALB");
    StudyWizardUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StudyWizardUiTest.moc"
