#pragma once
#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QListWidget;

// The variable picker: a category of the current report's variable list (or
// one of the two fixed entries after them: the special values, the script
// variables), then a name of it. On OK SelectedItem holds the name.
class TfrVarForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrVarForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* ValCombo;
    QListWidget* ValList;
    std::string SelectedItem;

    void FillValCombo();
    void ValComboClick();
    void GetVariables();
    void GetSpecValues();
    void GetFRVariables();
    std::string CurDataSet() const;
    std::string CurVal() const;
    // The two fixed entries are the last two of the combo box, told by their
    // place: their texts may equal a category's.
    int SpecValuesIndex() const;
    int FRVariablesIndex() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The category chosen when a picker last closed; shared by every picker.
std::string& frVarFormLastCategory();
// The name of a special value by its place in the picker's list.
std::string frSpecialValueName(int listIndex);
