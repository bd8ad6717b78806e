#include "platform/Translation.h"
#include "platform/ErrorGuard.h"
#include "report/ReportStartup.h"
#include "reportengine/FR_PrntrQt.h"
#include "reportengine/FR_State.h"
#include "reportengine/FR_View.h"
#include "reportengine/FR_progrQt.h"
#include "ui/Forms.h"
#include "ui/Icons.h"
#include "ui/MainForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

int main(int argc, char** argv)
{
    zalb::ui::TZalbApplication application(argc, argv);
    application.setApplicationName("ZALB");
    application.setApplicationDisplayName("Pelomirax ZALB");
    application.setWindowIcon(zalb::ui::applicationIcon());
    zalb::translation::setLocaleDir(zalb::translation::programLocaleDir());
    // The report engine, the PDF writer and the report's objects, before any window.
    reportStartup();
    frUseQtPrinters();
    frUseQtProgressForm();
    frUseQtWindows();

    // A store folder that cannot be made or read stops the program with a word.
    if (!zalb::ui::guarded(nullptr, "", N_("Error no especificado"), [] { zalb::ui::createForms(); }))
        return 1;
    // Without a window manager "maximised" means nothing: fill the screen first.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        zalb::ui::mainForm->setGeometry(screen->availableGeometry());
    zalb::ui::mainForm->showMaximized();
    QApplication::processEvents();
    QThread::msleep(2500); // the start-up pause, with the window up
    zalb::ui::mainForm->showStoreWarnings();
    int result = application.exec();
    // The windows live until the program ends; destroying the main window
    // writes its settings. The store is never released.
    zalb::ui::destroyForms();
    frShutdown();
    return result;
}
