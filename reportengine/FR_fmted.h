#pragma once
#include <QDialog>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The engine's dialog for the display format of text objects: a category, a
// preset of it and, for numbers, decimals and separator, or a pattern of the
// user's own. The code packs the separator (bits 0-7), decimals (8-15),
// preset (16-23) and category (24-27).
class TfrFmtForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrFmtForm(QWidget* parent = nullptr);
    ~TfrFmtForm() override;

    // Set by the caller before the dialog is shown.
    std::uint32_t EditedFormat = 0;

    QComboBox* ComboBox1; // categories
    QComboBox* ComboBox2; // presets of the category
    QWidget* Panel1;      // decimals and separator
    QLineEdit* Edit3;     // decimals
    QLineEdit* SplEdit;   // decimal separator
    QWidget* Panel2;      // pattern
    QLineEdit* Edit1;     // pattern
    QPushButton* Button1;
    QPushButton* Button2;

    void FormActivate();
    // `byUser` is the user's own choice of a category.
    void ComboBox1Change(bool byUser);
    void ComboBox1Click();
    void ComboBox2Click();
    void ShowPanel1();
    void ShowPanel2();
    void DesEditChange();
    void SplEditChange();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    int Category() const { return static_cast<int>((EditedFormat >> 24) & 0x0F); }
    int Preset() const { return static_cast<int>((EditedFormat >> 16) & 0xFF); }
    void SetBits(int shift, std::uint32_t mask, std::uint32_t value);
    QGroupBox* group_;
    bool filling_ = false;
};

// The dialog while one exists.
extern TfrFmtForm* frFmtForm;
