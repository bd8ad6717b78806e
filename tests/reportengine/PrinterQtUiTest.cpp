// The system printers through Qt PrintSupport, bound to the engine's printer.
#include "reportengine/FR_Class.h"
#include "reportengine/FR_PrntrQt.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QPrinterInfo>
#include <QtTest>

class PrinterQtUiTest : public QObject {
    Q_OBJECT
private slots:
    void virtualPrinterComesLast()
    {
        frStartup();
        frUseQtPrinters();
        TfrPrinter* prn = frEngine().Prn.get();
        QVERIFY(prn);
        const auto systemCount = static_cast<int>(QPrinterInfo::availablePrinters().size());
        QCOMPARE(static_cast<int>(prn->Printers().size()), systemCount + 1);
        QCOMPARE(prn->VirtualPrinterIndex(), systemCount);
        QVERIFY(prn->Printers().back().empty());
        if (systemCount == 0) {
            QVERIFY(prn->IsVirtual());
            TfrPage page(9, 0, 0, 0);
            QCOMPARE(page.PrinterInfo.FullWidth, 752);
            QCOMPARE(page.PrinterInfo.FullHeight, 1071);
        } else {
            // A system printer gives metrics of its own; A4 stays close to 752 x 1071.
            TfrPage page(9, 0, 0, 0);
            QVERIFY(std::abs(page.PrinterInfo.FullWidth - 752) <= 2);
            QVERIFY(page.PrinterInfo.PrintWidth <= page.PrinterInfo.FullWidth);
        }
        frShutdown();
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    QApplication app(argc, argv);
    PrinterQtUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PrinterQtUiTest.moc"
