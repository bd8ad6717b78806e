// Pictures of the report view in the maximised study window of a main window
// 1280 pixels wide, in Spanish and English, and of its tool bar's overflow
// opened. They go to $ZALB_SCREENSHOT_DIR when set (the docs/ folder), else to
// a temporary folder.
#include "tests/ui/UiTestSupport.h"

#include "platform/Registry.h"
#include "report/frReport.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/support/TestEnv.h"
#include "ui/Forms.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <utility>

using namespace zalb;
using namespace zalb::ui;

class ReportViewScreenshotUiTest : public QObject {
    Q_OBJECT
private:
    QString folder;

    void shoot(const char* language)
    {
        uitest::resetProgram();
        uitest::installSampleStore();
        uitest::clearSettings();
        Registry("Software\\ZALB\\DB").writeString("Config", "language/application", language);
        Registry("Software\\ZALB\\DB").writeString("Config", "language/report", language);
        createForms();
        // Two letterheads, the default one with a long name and a PNG logo
        // drawn on a transparent ground.
        QImage logo(160, 160, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        {
            QPainter painter(&logo);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(170, 20, 40), 14));
            painter.drawEllipse(QRectF(14, 14, 132, 132));
            painter.fillRect(QRectF(68, 40, 24, 80), QColor(170, 20, 40));
            painter.fillRect(QRectF(40, 68, 80, 24), QColor(170, 20, 40));
        }
        const QString logoPath = QString::fromStdString((test::freshFolder("logo") / "logo.png").string());
        QVERIFY(logo.save(logoPath, "PNG"));
        auto& headings = zalbDatabase->getHeadings();
        headings = {{"Hospital Universitario de Cardiología y Cirugía Cardiovascular", "Unidad de Hipertensión",
                     logoPath.toStdString(), "Av. Libertador 1234", "Tel. 4321-0000", "true"},
                    {"Clínica Norte", "Cardiología", "", "Calle 1", "Tel. 2", "false"}};
        zalbDatabase->saveHeadings();
        for (const auto& [key, value] : {std::pair{"institution/name", headings[0].name},
                                         {"institution/department", headings[0].department},
                                         {"institution/data[0]", headings[0].data0},
                                         {"institution/data[1]", headings[0].data1},
                                         {"institution/logo", headings[0].logo}})
            zalbDatabase->writeConfigString(key, value);
        mainForm->resize(1280, 800);
        mainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm));

        TZALBStudy* study = zalbDatabase->openStudy(1);
        mainForm->analyzeStudy(study);
        TMDIChild* child = mainForm->openStudyWindow(study);
        child->showView("report");
        mainForm->updateMenus();
        auto* frame = dynamic_cast<TFrameReport*>(child->report);
        QVERIFY(frame && frame->currentReport());
        QTest::qWait(50);
        const QString suffix = QString::fromLatin1(language);
        QVERIFY(mainForm->grab().save(folder + "/report-view-" + suffix + ".png"));

        // The overflow menu open over the view, pictured with the window.
        auto* more = frame->ToolBar1->findChild<QToolButton*>("qt_toolbar_ext_button");
        QVERIFY(more && more->isVisible());
        bool shot = false;
        QTimer::singleShot(100, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            QImage picture = mainForm->grab().toImage();
            QPainter painter(&picture);
            painter.drawPixmap(mainForm->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
            painter.end();
            shot = picture.save(folder + "/report-view-overflow-" + suffix + ".png");
            popup->close();
        });
        QTest::mouseClick(more, Qt::LeftButton);
        QTRY_VERIFY(shot);
        mainForm->close();
        uitest::resetProgram();
    }

private slots:
    void initTestCase() { folder = uitest::screenshotFolder(); }
    void spanish() { shoot("es"); }
    void english() { shoot("en"); }
};

int main(int argc, char** argv)
{
    return zalb::uitest::runUiTest<ReportViewScreenshotUiTest>(argc, argv);
}

#include "ReportViewScreenshotUiTest.moc"
