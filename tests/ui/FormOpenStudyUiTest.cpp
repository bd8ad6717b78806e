// The open-study dialog: listing, sorting by each column, the index rebuild.
#include "tests/ui/UiTestSupport.h"

#include "study/ZALBDatabase.h"
#include "platform/ErrorGuard.h"
#include "ui/FormOpenStudy.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

using namespace zalb;
using namespace zalb::ui;

namespace {

// A store of handmade index records (the dialog reads only the indexes).
struct Row {
    int id;
    int status;
    const char* stamp;
    const char* surname;
    const char* name;
};

void writeIndexes(const std::vector<Row>& rows)
{
    const auto folder = uitest::storeFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const char* words[] = {"NEW_STUDY", "ACQUIRED_STUDY", "PROCESSED_STUDY"};
    std::ofstream studies(folder / "STUDIES", std::ios::binary);
    studies << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<studyTable version=\"1\">\n";
    std::ofstream patients(folder / "PATIENTS", std::ios::binary);
    patients << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<patientTable version=\"1\">\n";
    for (const Row& row : rows) {
        studies << "<study id=\"" << row.id << "\"><patientId>" << row.id << "</patientId><status>"
                << words[row.status] << "</status><studyDateTime>" << row.stamp << "</studyDateTime></study>\n";
        if (row.surname)
            patients << "<patient id=\"" << row.id << "\"><name>" << row.name << "</name><surname>" << row.surname
                     << "</surname></patient>\n";
    }
    studies << "</studyTable>\n";
    patients << "</patientTable>\n";
}

QStringList column(const TFormOpenStudy& dialog, int index)
{
    QStringList cells;
    for (int row = 0; row < dialog.listStudies->topLevelItemCount(); ++row)
        cells << dialog.listStudies->topLevelItem(row)->text(index);
    return cells;
}

} // namespace

class FormOpenStudyUiTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TFormOpenStudy> dialog;

    void openStore(const std::vector<Row>& rows)
    {
        dialog.reset();
        delete zalbDatabase;
        writeIndexes(rows);
        zalbDatabase = new TRawFileZALBDatabase();
        dialog = std::make_unique<TFormOpenStudy>();
        dialog->show(); // showing fills the list
    }

private slots:
    void cleanup()
    {
        dialog.reset();
        delete zalbDatabase;
        zalbDatabase = nullptr;
    }

    void listsAcquiredAndProcessedStudiesInIndexOrder()
    {
        openStore({{4, 2, "20240301101500", "Zárate", "Inés"},
                   {2, 0, "20240302101500", "Nuevo", "Nadie"},
                   {7, 1, "00000000000000", "abad", "Luis"},
                   {5, 1, "20240229235900", nullptr, nullptr}});
        QCOMPARE(column(*dialog, 0), (QStringList{"4", "7", "5"}));
        QCOMPARE(column(*dialog, 1), (QStringList{"Zárate", "abad", ""}));
        QCOMPARE(column(*dialog, 2), (QStringList{"Inés", "Luis", ""}));
        QCOMPARE(column(*dialog, 3), (QStringList{"01/03/2024 10:15", "", "29/02/2024 23:59"}));
        QCOMPARE(column(*dialog, 4), (QStringList{"Procesado", "Adquirido", "Adquirido"}));
        QCOMPARE(dialog->listStudies->header()->sectionSize(4), 0);
        QCOMPARE(dialog->listStudies->header()->sectionSize(0), 70);
        QVERIFY(dialog->listStudies->selectedItems().isEmpty());
        QVERIFY(!dialog->Button1->isEnabled());
        QCOMPARE(dialog->selectedStudy, 0);
        QCOMPARE(dialog->windowTitle(), QString("Abrir estudio"));
        QCOMPARE(dialog->size(), QSize(535, 249));
    }

    void emptyStoreGivesAnEmptyListAndNoAccept()
    {
        openStore({{3, 0, "20240301101500", "Nuevo", "Nadie"}});
        QCOMPARE(dialog->listStudies->topLevelItemCount(), 0);
        QVERIFY(!dialog->Button1->isEnabled());
    }

    void sortsByEachColumnAndKeepsDirections()
    {
        openStore({{3, 1, "20240305120000", "bravo", "Carla"},
                   {10, 2, "20240301080000", "Álvarez", "ana"},
                   {1, 1, "20240310090000", "Castro", "Bruno"}});
        struct Case {
            int column;
            int sortColumn;
            QStringList numbers;
        };
        const Case cases[] = {
            {0, 0, {"10", "3", "1"}}, // first click: highest number first
            {0, 0, {"1", "3", "10"}}, // second click: lowest first
            {1, 1, {"10", "3", "1"}}, // surnames A to Z, ignoring case and accents
            {1, 1, {"1", "3", "10"}},
            {2, 2, {"10", "1", "3"}}, // names
            {3, 3, {"10", "3", "1"}}, // dates ascending
            {3, 3, {"1", "3", "10"}},
            {4, 4, {"1", "3", "10"}}, // "Adquirido" before "Procesado", equals keep their order
        };
        for (const Case& c : cases) {
            dialog->listStudiesColumnClick(c.column);
            QCOMPARE(dialog->currentSortColumn(), c.sortColumn);
            QCOMPARE(column(*dialog, 0), c.numbers);
        }

        // Shown again: unsorted, but the directions carry over.
        dialog->hide();
        dialog->show();
        QCOMPARE(column(*dialog, 0), (QStringList{"3", "10", "1"}));
        QCOMPARE(dialog->currentSortColumn(), 0);
        dialog->listStudiesColumnClick(0); // third click on the number: descending again
        QCOMPARE(column(*dialog, 0), (QStringList{"10", "3", "1"}));
        dialog->listStudiesColumnClick(2); // second click on the name: Z to A
        QCOMPARE(column(*dialog, 0), (QStringList{"3", "1", "10"}));
        // The status from an order it has to change: second click "Procesado" first, equals kept, then back.
        dialog->listStudiesColumnClick(4);
        QCOMPARE(dialog->currentSortColumn(), 4);
        QCOMPARE(column(*dialog, 0), (QStringList{"10", "3", "1"}));
        dialog->listStudiesColumnClick(4);
        QCOMPARE(column(*dialog, 0), (QStringList{"3", "1", "10"}));
    }

    void datesLessThanADayApartCompareEqual()
    {
        openStore({{1, 1, "20240302230000", "Uno", "A"},
                   {2, 1, "20240302010000", "Dos", "B"},
                   {3, 1, "20240301000000", "Tres", "C"},
                   {4, 1, "00000000000000", "Cuatro", "D"}});
        dialog->listStudiesColumnClick(3);
        QStringList order = column(*dialog, 0);
        // Study 3 is a day or more before 1 and 2; 1 and 2 are 22 hours apart.
        QVERIFY2(order.indexOf("3") < order.indexOf("1") && order.indexOf("3") < order.indexOf("2"),
                 qPrintable(order.join(',')));
    }

    void acceptReturnsTheSelectedNumber()
    {
        openStore({{4, 2, "20240301101500", "Zárate", "Inés"}, {9, 1, "20240302101500", "Paz", "Juan"}});
        dialog->listStudies->setCurrentItem(dialog->listStudies->topLevelItem(1));
        QVERIFY(dialog->Button1->isEnabled());
        dialog->Button1->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->selectedStudy, 9);
        QVERIFY(dialog->isHidden());
    }

    void restoreRebuildsTheIndexesFromTheStudyFiles()
    {
        // Study files present, but both indexes empty: nothing is listed.
        uitest::installSampleStore();
        std::ofstream(uitest::storeFolder() / "STUDIES") << "<?xml version=\"1.0\"?><studyTable version=\"1\"/>";
        std::ofstream(uitest::storeFolder() / "PATIENTS") << "<?xml version=\"1.0\"?><patientTable version=\"1\"/>";
        delete zalbDatabase;
        zalbDatabase = new TRawFileZALBDatabase();
        dialog = std::make_unique<TFormOpenStudy>();
        dialog->show();
        QCOMPARE(dialog->listStudies->topLevelItemCount(), 0);

        dialog->btRestore->click();
        QStringList numbers = column(*dialog, 0);
        numbers.sort();
        QCOMPARE(numbers, (QStringList{"1", "2"}));
        QStringList surnames = column(*dialog, 1);
        surnames.sort();
        QCOMPARE(surnames, (QStringList{"Fernández", "García Pérez"}));
        QVERIFY(uitest::readLatin1File(uitest::storeFolder() / "PATIENTS").find("Rosario") != std::string::npos);
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    FormOpenStudyUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FormOpenStudyUiTest.moc"
