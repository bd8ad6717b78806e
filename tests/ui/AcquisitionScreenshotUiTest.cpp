// Pictures of the new-study wizard (serial recorder and memory card), the
// settings, source and protocol dialogs, in Spanish and English. They go to
// $ZALB_SCREENSHOT_DIR when set (the docs/ folder), else to a temporary folder.
#include "tests/ui/UiTestSupport.h"

#include "acquisition/AcquisitionSetup.h"
#include "acquisition/FormConfig.h"
#include "acquisition/FormProtocolEditor.h"
#include "acquisition/FormSourceConfig.h"
#include "acquisition/FraAcqFiles.h"
#include "acquisition/FraConfig.h"
#include "platform/ErrorGuard.h"
#include "platform/Registry.h"
#include "study/ZALBDatabase.h"
#include "tests/platform/VolumeFixture.h"
#include "tests/support/RecorderSimulator.h"
#include "tests/support/TestEnv.h"
#include "ui/FormOpenStudy.h"
#include "ui/FormStudyData.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"
#include "study/ZALBStudy.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <fstream>

using namespace zalb;
using namespace zalb::ui;

namespace {

void writeRecording(const std::string& path, int startHour)
{
    std::vector<unsigned char> out(260, 0);
    const unsigned char protocol[] = {8, 0, 20, 23, 0, 30, 0, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(protocol), std::end(protocol), out.begin() + 129);
    out[256] = 2012 & 0xFF;
    out[257] = 2012 >> 8;
    out[258] = 10;
    out[259] = 19;
    for (int i = 0; i < 20; ++i) {
        const int minutes = startHour * 60 + i * 20;
        const unsigned values[] = {static_cast<unsigned>(118 + i % 9), static_cast<unsigned>(76 + i % 7),
                                   static_cast<unsigned>(66 + i % 5)};
        out.push_back(static_cast<unsigned char>(minutes / 60 % 24));
        out.push_back(static_cast<unsigned char>(minutes % 60));
        for (unsigned v : values) {
            out.push_back(static_cast<unsigned char>(v & 0xFF));
            out.push_back(static_cast<unsigned char>(v >> 8));
        }
        out.push_back(0);
        out.push_back(0);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<long>(out.size()));
}

} // namespace

class AcquisitionScreenshotUiTest : public QObject {
    Q_OBJECT
private:
    QString folder;

    void save(QWidget* window, const QString& name)
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(50);
        window->repaint();
        QVERIFY(window->grab().toImage().save(folder + "/" + name + ".png"));
    }

    void shoot(const char* language)
    {
        const QString suffix = QString::fromLatin1(language);
        test::VolumeFixture machine("shot-machine");
        const std::string card = machine.addCard("zalb", "1a2b-3c4d", "ZALB");
        writeRecording(card + "REC01.ZAL", 9);
        writeRecording(card + "REC02.ZAL", 14);
        acquisitionSetup().volumeRoots = machine.roots();
        acquisitionSetup().serialTimeouts = {2, 150};

        test::RecorderScript script;
        test::ExamHeaderFields fields;
        fields.name = "GOMEZ";
        script.header = test::makeExamHeader(fields);
        for (unsigned i = 0; i < 30; ++i)
            script.records.push_back(test::makeRecord(120 + i % 11, 78 + i % 6, 64 + i % 9, 25 + 20 * i, i == 4));
        test::RecorderSimulator recorder(script);

        uitest::resetProgram();
        uitest::installSampleStore();
        Registry("Software\\ZALB\\DB").writeString("Config", "language/application", language);
        createForms();
        mainForm->resize(1100, 720);
        mainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm));
        zalbDatabase->writeConfigString("acquisition/sourcePort", recorder.portName());
        zalbDatabase->writeConfigFloat("acquisition/AwakeInterval", 20.0 / 1440);
        zalbDatabase->writeConfigFloat("acquisition/AsleepInterval", 30.0 / 1440);

        {
            TFormStudyData wizard(mainForm, true);
            QVERIFY(!wizard.connectionFailed);
            QVERIFY(wizard.prepare());
            wizard.edName->setText("Ana");
            save(&wizard, "wizard-patient-serial-" + suffix);
            wizard.btOK->click();
            save(&wizard, "wizard-parameters-serial-" + suffix);
        }
        zalbDatabase->writeConfigString("acquisition/sourceName", "qzt01");
        {
            TFormStudyData wizard(mainForm, true);
            QVERIFY(wizard.prepare());
            wizard.edSurname->setText("RUIZ");
            wizard.show();
            wizard.btOK->click();
            wizard.fAcqFiles->lvZALBs->setCurrentItem(wizard.fAcqFiles->lvZALBs->topLevelItem(1));
            save(&wizard, "wizard-parameters-card-" + suffix);
        }
        zalbDatabase->writeConfigString("acquisition/sourceName", "gen01");
        {
            TFormConfig settings(mainForm, TFormConfig::Page::Values);
            save(&settings, "settings-" + suffix);
        }
        {
            // Programming the recorder, kept open on the refused interval.
            TFormConfig programming(mainForm, TFormConfig::Page::Load);
            programming.show();
            QVERIFY(QTest::qWaitForWindowExposed(&programming));
            programming.FraConfig1->edNombre->setText("GOMEZ ANA");
            programming.FraConfig1->dtpAwakeInterval->setTime(QTime(0, 0));
            uitest::MessageRecorder messages;
            programming.btGrabar->click();
            QCOMPARE(messages.count(), 1);
            save(&programming, "recorder-programming-" + suffix);
        }
        {
            // The study data of a sample study, with its body mass index.
            TZALBStudy* study = zalbDatabase->openStudy(1);
            mainForm->analyzeStudy(study);
            mainForm->openStudyWindow(study);
            bool shot = false;
            QTimer::singleShot(0, [this, suffix, &shot] {
                auto* dialog = qobject_cast<TFormStudyData*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                save(dialog, "study-data-" + suffix);
                shot = true;
                dialog->reject();
            });
            mainForm->StudyDemo->trigger();
            QVERIFY(shot);
        }
        save(formSourceConfig, "source-" + suffix);
        formSourceConfig->hide();
        formProtocolEditor->refreshDrives();
        save(formProtocolEditor, "protocol-editor-" + suffix);
        formProtocolEditor->hide();
        mainForm->close();
        uitest::resetProgram();
    }

private slots:
    void initTestCase()
    {
        folder = uitest::screenshotFolder();
    }
    void spanish() { shoot("es"); }
    void english() { shoot("en"); }
};

int main(int argc, char** argv)
{
    return zalb::uitest::runUiTest<AcquisitionScreenshotUiTest>(argc, argv);
}

#include "AcquisitionScreenshotUiTest.moc"
