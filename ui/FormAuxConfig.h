#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace zalb::ui {

// Edits one auxiliary list of the store (the choices the study data dialog
// offers): add, change, delete and reorder entries. "&Aceptar" copies the
// edited entries back into the caller's list; the caller saves the store.
class TFormAuxConfig : public QDialog {
    Q_OBJECT
public:
    // No list attached: "&Aceptar" only closes.
    explicit TFormAuxConfig(QWidget* owner = nullptr);
    // `label` is shown as it stands (the caller's translated field label);
    // `list` is copied into the editor and overwritten on "&Aceptar".
    TFormAuxConfig(QWidget* owner, const QString& label, std::vector<std::string>* list);

    // The working copy, in list order.
    std::vector<std::string> entries() const;

    QLabel* lAuxName = nullptr;
    QListWidget* lbAuxTable = nullptr;
    QToolButton* SpeedButton1 = nullptr; // ">": one place up
    QToolButton* SpeedButton2 = nullptr; // "<": one place down
    QLineEdit* edAuxItem = nullptr;
    QToolButton* sbCheck = nullptr;
    QToolButton* sbCancel = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btEdit = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
    QAction* acAdd = nullptr;
    QAction* acEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void formShow();
    void lbAuxTableClick();
    void acEditExecute(QAction* action);
    void acEditUpdate();
    void sbCheckClick();
    void sbCancelClick();
    void btDeleteClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void btOKClick();
    void swapEntries(int first, int second);
    bool editing() const;

    std::vector<std::string>* callerList = nullptr;
    QString currentAction; // "acAdd" or "acEdit" while editing
};

} // namespace zalb::ui
