// The patient dialogs (no menu entry: shown as a caller would), and the
// numbering of patients added before their studies.
#include "tests/ui/StoreDialogsSupport.h"

#include "platform/ErrorGuard.h"
#include "study/Signal.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "ui/FormImport.h"
#include "ui/FormPatientData.h"
#include "ui/FormPatientList.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace zalb;
using namespace zalb::ui;
using namespace storedialogs;
using zalb::uitest::MessageRecorder;
namespace fs = std::filesystem;

namespace {

QStringList column(QTreeWidget* list, int index)
{
    QStringList cells;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        cells << list->topLevelItem(row)->text(index);
    return cells;
}

void selectId(QTreeWidget* list, int id)
{
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->text(0).toInt() == id)
            list->setCurrentItem(list->topLevelItem(row));
}

// Runs `body` in the patient list shown modally, as a caller shows it.
void inPatientList(const std::function<void(TFormPatientList*)>& body)
{
    whileModal(formPatientList, [] { formPatientList->exec(); }, [&] { body(formPatientList); });
}

// Fills the data dialog once it is shown by `trigger`, then presses `button`.
void inPatientData(const std::function<void()>& trigger, const std::function<void(TFormPatientData*)>& fill,
                   bool accept = true)
{
    whileModal(formPatientData, trigger, [&] {
        fill(formPatientData);
        (accept ? formPatientData->btOK : formPatientData->btCancel)->click();
    });
}

void emptyStore()
{
    fs::remove_all(uitest::storeFolder());
    fs::create_directories(uitest::storeFolder());
}

} // namespace

class FormPatientListUiTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        uitest::resetProgram();
        uitest::clearSettings();
    }
    void cleanup() { uitest::resetProgram(); }

    void anEmptyIndexAllowsOnlyNew()
    {
        emptyStore();
        startProgram();
        inPatientList([](TFormPatientList* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Lista de pacientes"));
            QCOMPARE(dialog->listPatients->topLevelItemCount(), 0);
            QVERIFY(!dialog->btOK->isEnabled());
            QVERIFY(!dialog->btEdit->isEnabled());
            QVERIFY(!dialog->btDelete->isEnabled());
            QVERIFY(dialog->btNew->isEnabled());
            QVERIFY(dialog->btCancel->isEnabled());
            // "Cancelar" in the data dialog adds nobody.
            inPatientData([&] { dialog->btNew->click(); }, [](TFormPatientData* data) { data->edName->setText("X"); },
                          false);
            QCOMPARE(dialog->listPatients->topLevelItemCount(), 0);
        });
    }

    void newChangeDeleteAndChoose()
    {
        uitest::installSampleStore();
        startProgram();
        MessageRecorder messages;
        inPatientList([&](TFormPatientList* dialog) {
            QCOMPARE(column(dialog->listPatients, 0), (QStringList{"1", "2"}));
            inPatientData([&] { dialog->btNew->click(); }, [](TFormPatientData* data) {
                for (QLineEdit* edit : data->findChildren<QLineEdit*>())
                    QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
                data->edName->setText(QString(60, QChar(u'ñ')));
                data->edSurname->setText("Zapata");
                data->edGender->setText("Masculino12");
                data->edBirthDate->setText("01/02/1950 extra text");
                data->edHospitalID->setText("HC-9");
            });
            QCOMPARE(column(dialog->listPatients, 0), (QStringList{"1", "2", "3"}));
            patientStruct added;
            QVERIFY(zalbDatabase->findPatient(3, &added));
            QCOMPARE(QString::fromStdString(added.name), QString(49, QChar(u'ñ')));
            QCOMPARE(added.gender, std::string("Masculino"));
            QCOMPARE(added.birthDate, std::string("01/02/1950 extr"));
            QCOMPARE(QString::fromStdString(added.hospitalID), QString("HC-9"));

            // Change: the record's fields are shown and written back.
            selectId(dialog->listPatients, 3);
            inPatientData([&] { dialog->btEdit->click(); }, [](TFormPatientData* data) {
                QCOMPARE(data->edSurname->text(), QString("Zapata"));
                data->edSurname->setText("Zapata Ruiz");
            });
            QVERIFY(zalbDatabase->findPatient(3, &added));
            QCOMPARE(added.surname, std::string("Zapata Ruiz"));
            QCOMPARE(added.hospitalID, std::string("HC-9"));

            // Sorting by surname, twice: ascending both times.
            for (int click = 0; click < 2; ++click) {
                dialog->listPatientsColumnClick(1);
                QCOMPARE(column(dialog->listPatients, 1), (QStringList{"Fernández", "García Pérez", "Zapata Ruiz"}));
            }

            // Delete asks; the patient's study stays in the store.
            selectId(dialog->listPatients, 1);
            messages.answerNext(Answer::Yes);
            dialog->btDelete->click();
            QCOMPARE(column(dialog->listPatients, 0).size(), 2);
            QVERIFY(!column(dialog->listPatients, 0).contains("1"));

            selectId(dialog->listPatients, 3);
            dialog->btOK->click();
        });
        QCOMPARE(formPatientList->result(), int(QDialog::Accepted));
        QCOMPARE(formPatientList->patientId, 3);
        QCOMPARE(formPatientList->patientSurname, QString("Zapata Ruiz"));
        QCOMPARE(formPatientList->patientHospitalID, QString("HC-9"));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::Confirmation);
        QVERIFY(fs::exists(uitest::storeFolder() / "00000001.zalb"));
        QVERIFY(zalbDatabase->openStudy(1) != nullptr);
    }

    // A patient from the patient dialog (A), then the new-study road (patient
    // B, then its study): the study is B's, A stays, and an import later does
    // not take A's number.
    void patientsAddedBeforeTheirStudiesKeepTheirOwnNumbers()
    {
        uitest::installSampleStore();
        startProgram();
        inPatientList([](TFormPatientList* dialog) {
            inPatientData([&] { dialog->btNew->click(); }, [](TFormPatientData* data) {
                data->edName->setText("Ana");
                data->edSurname->setText("Antes");
            });
        });
        patientStruct a;
        QVERIFY(zalbDatabase->findPatient(3, &a));
        QCOMPARE(a.name, std::string("Ana"));

        patientStruct b;
        b.name = "Bruno";
        b.surname = "Después";
        zalbDatabase->addPatient(&b);
        QCOMPARE(b.id, 4);
        studyStruct header;
        header.patientId = b.id;
        header.status = TZALBStudy::NEW_STUDY;
        header.studyDateTime = "20240501100000";
        header.recordingDateTime = "20240501100000";
        auto* signal = new TRawFileSignal<signed char>();
        TZALBStudy* study = zalbDatabase->createStudy(&header, signal);
        QCOMPARE(study->getStudyNumber(), 4);
        QCOMPARE(QString::fromUtf8(study->getProperty("patient/name")), QString("Bruno"));
        study->setStatus(TZALBStudy::ACQUIRED_STUDY);
        zalbDatabase->saveStudy(study);
        zalbDatabase->closeStudy(study);
        QVERIFY(zalbDatabase->findPatient(3, &a));
        QCOMPARE(a.surname, std::string("Antes"));

        const fs::path folder = zalb::test::freshFolder("numbering-import");
        writeStudyCopy(folder, 1, "Carla", "Importada");
        zalbDatabase->importStudyFiles((folder / "00000001.*").string());
        patientStruct imported;
        QVERIFY(zalbDatabase->findPatient(5, &imported));
        QCOMPARE(imported.name, std::string("Carla"));
        QVERIFY(zalbDatabase->findPatient(3, &a));
        QCOMPARE(a.name, std::string("Ana"));
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    FormPatientListUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FormPatientListUiTest.moc"
