#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace zalb::ui {

// Chooses the language of the user interface and that of the report, each
// among the installed catalogues or the system's own, and stores the choice
// ("language/application", "language/report"). Nothing switches at once: the
// program takes its language at the next start, the report at its next build.
class TFormLanguageConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFormLanguageConfig(QWidget* parent = nullptr);

    // Codes matching the combo boxes' items; entry 0 is "" (the system's).
    const std::vector<std::string>& applicationLanguages() const { return appLanguages; }
    const std::vector<std::string>& reportLanguages() const { return repLanguages; }

    QLabel* Label1 = nullptr;
    QComboBox* cbAppLanguage = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cbReportLanguage = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void formShow();
    void btOKClick();

    std::vector<std::string> appLanguages;
    std::vector<std::string> repLanguages;
};

} // namespace zalb::ui
