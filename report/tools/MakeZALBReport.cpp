// Writes the study report's template stream: MakeZALBReport <file.frf>.
#include "platform/Folders.h"
#include "report/ReportStartup.h"
#include "report/ZALBReportTemplate.h"

#include <QGuiApplication>

#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: MakeZALBReport <file.frf>\n";
        return 2;
    }
    // Nothing is shown: no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    try {
        reportStartup();
        zalb::writeFileAtomically(argv[1], zalbReportTemplateStream());
    } catch (const std::exception& e) {
        std::cerr << "MakeZALBReport: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
