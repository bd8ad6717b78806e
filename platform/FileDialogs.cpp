#include "platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

namespace zalb::ui {
namespace {

FileResponder& responder()
{
    static FileResponder instance;
    return instance;
}

} // namespace

void setFileResponder(FileResponder answer)
{
    responder() = std::move(answer);
}

QString chooseFile(QWidget* parent, const FileRequest& request)
{
    if (responder())
        return responder()(request);
    QFileDialog dialog(parent, request.caption, request.directory, request.filter);
    switch (request.kind) {
    case FileRequest::OpenFile:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileRequest::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileRequest::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

} // namespace zalb::ui
