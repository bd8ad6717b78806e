#pragma once
#include "reportengine/FR_State.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QTextCharFormat;
class QTextEdit;
class TfrSpeedButton;

// The editor of a rich-text report object: a formatting strip, a ruler with
// indent markers and the edit control. The text is copied in and out as RTF
// through the one rich-text model (platform/RichText.h).
class TfrRichForm : public QDialog, public TfrObjEditorForm {
    Q_OBJECT
public:
    explicit TfrRichForm(QWidget* parent = nullptr);
    ~TfrRichForm() override;

    // Edits a rich-text object; other objects are left alone.
    void ShowEditor(TfrView* view) override;
    // Shows `rtf` in the editor modally; on OK writes the edited text back
    // and answers true. The edit control is empty afterwards either way.
    bool EditRtf(std::string& rtf);

    QWidget* SpeedBar;
    TfrSpeedButton* OpenButton;
    TfrSpeedButton* SaveButton;
    TfrSpeedButton* UndoButton;
    TfrSpeedButton* SpeedButton1; // font dialog
    TfrSpeedButton* SpeedButton2; // insert variable
    TfrSpeedButton* HelpBtn;
    TfrSpeedButton* CancBtn;
    TfrSpeedButton* OkBtn;
    TfrSpeedButton* BoldButton;
    TfrSpeedButton* ItalicButton;
    TfrSpeedButton* UnderlineButton;
    TfrSpeedButton* LeftAlign;
    TfrSpeedButton* CenterAlign;
    TfrSpeedButton* RightAlign;
    TfrSpeedButton* BulletsButton;
    QComboBox* FontName;
    QLineEdit* E1;
    TfrSpeedButton* SB1;
    TfrSpeedButton* SB2;
    QWidget* Ruler;
    QWidget* RulerLine;
    QLabel* FirstInd;
    QLabel* LeftInd;
    QLabel* RightInd;
    QTextEdit* RichEdit1;

    bool Updating = false;
    bool Dragging = false;
    int DragOffset = 0;

    // Brings the strip and the ruler in line with the selection.
    void SelectionChange();
    void BoldButtonClick();
    void AlignButtonClick(TfrSpeedButton* button);
    void FontNameChange();
    void BulletsButtonClick();
    void SB1Click();
    void SB2Click();
    void SelectFont();
    void EditUndo();
    void FileOpen();
    void FileSaveAs();
    void SpeedButton2Click();
    void HelpBtnClick();
    // Ends a drag of an indent marker at its place.
    void FirstIndMouseUp();
    void LeftIndMouseUp();
    void RightIndMouseUp();

    // Texts put in at the cursor by the insert-variable button; the variable
    // dialog answers it (empty: nothing chosen).
    std::function<std::string()> ChooseVariable;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void SetEditRect();
    void SetupRuler();
    void RulerResize();
    // The character format that formatting changes: the selection's, or what
    // is typed next.
    void MergeCurrText(const QTextCharFormat& format);
    // The paragraph's indents in points (first, left relative to first, right).
    struct Indents {
        int first, left, right;
    };
    Indents CurrentIndents() const;
    void SetIndents(const Indents& indents);
    int RulerWidth() const;
    bool helpMode_ = false;
};
