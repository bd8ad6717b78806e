#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zalb::ui {

// Imports studies from a folder of study files (such as one copied from
// another installation): lists the folder's "*.zalb" files with their patient
// and recording date, and imports the selected rows, each under a new number.
// The folder last chosen is remembered per user.
class TFormImport : public QDialog {
    Q_OBJECT
public:
    explicit TFormImport(QWidget* parent = nullptr);

    // Lists the study files of the folder itself; files that are not XML are
    // left out; a file that cannot be read ends the scan (raises).
    void scanFolder(const QString& folder);
    // Imports one study's file set; false, after telling the user, on failure.
    bool importFile(const QString& pattern);

    void btSearchClick();
    void btImportClick();

    QPushButton* btSearch = nullptr;
    QLabel* labelImportDir = nullptr;
    QTreeWidget* fileList = nullptr;
    QPushButton* btImport = nullptr;
    QPushButton* btClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void formShow();
    // scanFolder with its failures shown.
    void scanShown(const QString& folder);
};

} // namespace zalb::ui
