#pragma once
#include "ui/StudyFrame.h"

#include <QColor>

class QAction;
class QKeyEvent;
class QLabel;
class QListWidget;
class QSplitter;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace zalb::ui {

// The study's conclusion as formatted text, kept as RTF in the study's property
// "conclusions", with a list of reusable phrases kept per user in the registry
// ("Software\ZALB", section "FrameConclusion"). The text goes back to the study
// when the focus leaves the view and whenever the study window commits it.
class TFrameConclusion : public TStudyFrame {
    Q_OBJECT
public:
    explicit TFrameConclusion(QWidget* parent = nullptr);
    ~TFrameConclusion() override;

    // Loads "conclusions" (RTF or plain text) and the predefined texts.
    void setStudy(TZALBStudy* study) override;
    void detachStudy() override;

    void loadPredefinedTexts();
    void savePredefinedTexts();

    // Commits the editor's RTF to the study: the property changes when the text
    // differs, and the study becomes modified when the user has edited.
    void FrameExit();
    // The user changed the text since it was last committed.
    bool hasUncommittedChanges() const { return uncommitted; }
    // The user changed the text since the study was loaded (never reset).
    bool userModified() const { return modifiedByUser; }

    QToolBar* ToolBar1 = nullptr;
    QTextEdit* richEditText = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* panelPredefinedText = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* listPredefinedText = nullptr;
    QToolButton* ToolButton5 = nullptr;

    QAction* ActionBold = nullptr;
    QAction* ActionItalic = nullptr;
    QAction* ActionUnderline = nullptr;
    QAction* ActionCopy = nullptr;
    QAction* ActionCut = nullptr;
    QAction* ActionPaste = nullptr;
    QAction* ActionUndo = nullptr;
    QAction* ActionTextInsert = nullptr;
    QAction* ActionTextNew = nullptr;
    QAction* ActionTextEdit = nullptr;
    QAction* ActionTextDelete = nullptr;
    QAction* ActionAddToPredefined = nullptr;

    void ActionTextInsertExecute();
    void ActionTextNewExecute();
    void ActionTextEditExecute();
    void ActionTextDeleteExecute();
    void ActionAddToPredefinedExecute();
    void ToolButton5Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* makeAction(const char* name, const char* caption, const char* hint);
    QAction* styleShortcut(const QKeyEvent* key) const;
    void styleExecute(QAction* action, int style);
    void richEditTextSelectionChange();
    void updateActions();
    void focusChanged(QWidget* old, QWidget* now);
    bool inside(const QWidget* widget) const;

    bool loading = false;
    bool modifiedByUser = false;
    bool uncommitted = false;
};

} // namespace zalb::ui
