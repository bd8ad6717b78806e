#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace zalb::ui {

// The file and folder choices of the dialogs, in one place so tests can answer
// them. Texts arrive translated.
struct FileRequest {
    enum Kind { OpenFile, SaveFile, Folder };
    Kind kind = OpenFile;
    QString caption;
    QString directory;     // where the choice starts
    QString fileName;      // proposed name (save) or preselected file (open)
    QString filter;        // "Estudios archivados (*.zip)"
    QString defaultSuffix; // "zip": added when the user types none
};

// The chosen path; empty when the user cancelled.
QString chooseFile(QWidget* parent, const FileRequest& request);

// While set, the responder answers instead of a real dialog (tests).
using FileResponder = std::function<QString(const FileRequest&)>;
void setFileResponder(FileResponder responder);

} // namespace zalb::ui
