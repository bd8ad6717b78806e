#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace zalb::ui {

// Edits the report letterheads of the store: add, change, delete, and mark
// one as the default, which copies it into the five "institution/..."
// configuration values the report reads. Every completed change is saved.
class TFormInstitutionDataConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFormInstitutionDataConfig(QWidget* parent = nullptr);

    // The store's letterheads rebuilt from the rows, in row order.
    void storeHeadings();
    // Shows the picture when the file exists; raises when it cannot be read.
    void loadLogo(const QString& path);
    void setEditMode(bool on);
    bool editing() const;

    QWidget* pnList = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* lvHeadings = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btEdit = nullptr;
    QPushButton* btDel = nullptr;
    QPushButton* btDefault = nullptr;
    QWidget* pnEdit = nullptr;
    QLineEdit* editInstitutionName = nullptr;
    QLineEdit* editDepartment = nullptr;
    QPlainTextEdit* memoData = nullptr;
    QLineEdit* editLogo = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* imgLogo = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btClose = nullptr;

    void btAddClick();
    void btEditClick();
    void btDelClick();
    void btDefaultClick();
    void Button1Click();
    void btOKClick();
    void btCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Esc drops an edit in progress; otherwise it closes.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void formShow();
    void lvHeadingsChange();
    // A row whose default mark is "true" is bold, every other one normal.
    void lvHeadingsCustomDrawItem();
    void fillFields(const QTreeWidgetItem* item);
    // The memo's line `index` (0 or 1), or the empty text.
    QString memoLine(int index) const;
    void writeRow(QTreeWidgetItem* item);
    // The five "institution/..." values the report reads, from the fields.
    void writeDefaultConfig();

    bool adding = false;
};

} // namespace zalb::ui
