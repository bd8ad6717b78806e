// The display-format editor: how a format code opens, what the user's choices
// write into it, and which panel each choice shows.
#include "reportengine/FR_fmted.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

void choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

class FmtEditorUiTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheCodesCategoryAndPreset()
    {
        TfrFmtForm form;
        QCOMPARE(frFmtForm, &form);
        form.EditedFormat = 0x0101022C;
        form.show();
        QCOMPARE(form.ComboBox1->currentText(), QString("Número"));
        QCOMPARE(form.ComboBox2->currentText(), QString("1234,50"));
        QCOMPARE(form.ComboBox2->count(), 5);
        QVERIFY(form.Panel1->isVisibleTo(&form));
        QVERIFY(!form.Panel2->isVisibleTo(&form));
        QCOMPARE(form.Edit3->text(), QString("2"));
        QCOMPARE(form.SplEdit->text(), QString(","));
        QCOMPARE(form.EditedFormat, 0x0101022Cu);
        QCOMPARE(form.Button1->text(), QString("Ok"));
        QCOMPARE(form.Button2->text(), QString("Cancelar"));
    }

    void choicesWriteTheCode()
    {
        struct Row {
            const char* what;
            std::uint32_t start;
            int category; // -1: keep
            int preset;   // -1: keep
            std::uint32_t expected;
            bool decimalsPanel, patternPanel;
        };
        const Row rows[] = {
            {"date by hand: its first preset", 0x0101022C, 2, -1, 0x0200022C, false, false},
            {"custom number shows the pattern", 0x0101022C, -1, 4, 0x0104022C, false, true},
            {"custom time", 0x03000000, -1, 4, 0x03040000, false, true},
            {"text category", 0x0101022C, 0, -1, 0x0000022C, false, false},
            {"back to number", 0x02010000, 1, -1, 0x01000000, true, false},
        };
        for (const Row& row : rows) {
            TfrFmtForm form;
            form.EditedFormat = row.start;
            form.show();
            form.Edit1->setText("dd.mm");
            if (row.category >= 0)
                choose(form.ComboBox1, row.category);
            if (row.preset >= 0)
                choose(form.ComboBox2, row.preset);
            QVERIFY2(form.EditedFormat == row.expected,
                     qPrintable(QString("%1: %2").arg(row.what).arg(form.EditedFormat, 8, 16, QChar('0'))));
            QVERIFY2(form.Panel1->isVisibleTo(&form) == row.decimalsPanel, row.what);
            QVERIFY2(form.Panel2->isVisibleTo(&form) == row.patternPanel, row.what);
            if (row.category >= 0)
                QVERIFY2(form.Edit1->text().isEmpty(), "a category chosen by hand empties the pattern");
        }
    }

    void decimalsAndSeparatorFields()
    {
        TfrFmtForm form;
        form.EditedFormat = 0x0101022C;
        form.show();
        const std::pair<const char*, std::uint32_t> decimals[] = {
            {"5", 5}, {"abc", 5}, {"", 5}, {"300", 255}, {"-3", 0}, {" 7 ", 7},
        };
        for (const auto& [text, expected] : decimals) {
            form.Edit3->setText(text);
            QVERIFY2(((form.EditedFormat >> 8) & 0xFF) == expected, text);
        }
        form.SplEdit->setText(".");
        QCOMPARE(form.EditedFormat & 0xFF, std::uint32_t('.'));
        form.SplEdit->clear();
        QCOMPARE(form.EditedFormat & 0xFF, std::uint32_t(','));
        QCOMPARE(form.SplEdit->maxLength(), 1);
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    QApplication app(argc, argv);
    FmtEditorUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FmtEditorUiTest.moc"
