// The engine's canvas on a printer: device kind, resolution, and a memo
// printed at its point size, read back from the printed PDF.
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Class.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QPrinter>
#include <QtTest>

class CanvasPrinterUiTest : public QObject {
    Q_OBJECT
private slots:
    void memoPrintsAtItsPointSize()
    {
        frStartup();
        TfrStateScope scope{TfrStateScope::Start::Clean};
        frCur().DocMode = dmPrinting;
        const std::string file = (zalb::test::freshFolder("printer") / "page.pdf").string();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        printer.setResolution(300);
        {
            TfrCanvas canvas(printer);
            QCOMPARE(canvas.Kind(), TfrDeviceKind::Printer);
            QCOMPARE(canvas.PixelsPerInchY(), 300.0);
            TfrMemoView memo;
            memo.SetBounds(50, 50, 300, 40);
            memo.Memo = {"Hoja 1 de 3"};
            memo.FrameTyp = 0xF;
            memo.IsPrinting = 1;
            memo.ScaleX = memo.ScaleY = 300.0 / 96;
            memo.Draw(canvas);
            // The point size at the printer's resolution (42 pixels), made smaller
            // only as far as the width measured at 96 per inch asks.
            QVERIFY(canvas.Font.PixelHeight <= frFontPixels(10, 300));
            QVERIFY(canvas.Font.PixelHeight >= 38);
            QCOMPARE(memo.LinesShown, 1);
        }
        const auto text = zalb::test::runCommand("pdftotext '" + file + "' -");
        QCOMPARE(text.status, 0);
        QVERIFY2(text.output.find("Hoja 1 de 3") != std::string::npos, text.output.c_str());
        frShutdown();
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    QApplication app(argc, argv);
    CanvasPrinterUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CanvasPrinterUiTest.moc"
