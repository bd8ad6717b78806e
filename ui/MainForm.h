#pragma once
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class TZALBStudy;
namespace zalb {
class TDeviceNotice;
}

namespace zalb::ui {

class TMDIChild;

// The multiple-document main window: menus, actions, tool bar, status bar and
// the study windows. Its creation makes the one study store and chooses the
// language of the user interface.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Opens a window on an analysed study; the window owns the study from then on.
    TMDIChild* openStudyWindow(TZALBStudy* study);
    void analyzeStudy(TZALBStudy* study);
    // The open action after the dialog: store, checks, analysis, window.
    void openStoredStudy(int number);

    TMDIChild* activeChild() const;
    QMdiArea* mdiArea() const { return mdi; }
    // Program folder + "locale/" + the translation of "ZALB.pdf".
    QString helpFile() const { return helpFileName; }
    // Translates every text again from its Spanish message id.
    void retranslate();

    // Tells the user, once, what the store repaired on its own at start-up
    // (an unreadable index kept aside and rebuilt, a study file left out).
    void showStoreWarnings();

    // Tells the recorder windows that removable devices came or went.
    TDeviceNotice* deviceNotice() const { return notice; }

    // The caption of a study window for a study.
    static QString studyCaption(TZALBStudy* study);

public slots:
    void updateMenus();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void formCreate();
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createPicture();
    void centrePicture();

    QAction* makeAction(const char* name, const char* caption, const QKeySequence& shortcut, const char* hint,
                        const char* icon);
    QAction* makeViewAction(const char* name, const char* caption, const char* hint, const char* icon,
                            const char* view);

    void fileOpenExecute();
    void reportExecute(const QString& command);
    void viewExecute(const QString& view, bool wasSelected);
    void nextViewExecute();
    void previousViewExecute();
    void updateExecute();
    void showToolbarExecute(bool wasSelected);
    void helpExecute();
    // New study, study data and recorder actions.
    void fileNewExecute();
    void fileStudyDataExecute(bool parametersPage);
    void deviceLoadExecute();
    void configAnalysisExecute();
    void scheduleUpdate();

    QMdiArea* mdi = nullptr;
    QToolBar* toolBar1 = nullptr;
    QWidget* panel1 = nullptr;
    QLabel* image1 = nullptr;
    QString helpFileName;
    TDeviceNotice* notice = nullptr;
    bool updatePending = false;
    // The statistics pane's width as the user last dragged it (0: not yet).
    int infoPaneWidth = 0;

public:
    // Actions, named as the window's components (tests find them by name too).
    QAction *FileNew = nullptr, *FileOpen = nullptr, *FileClose = nullptr, *FileSaveReport = nullptr,
            *FilePrintReport = nullptr, *FileOrganizer = nullptr, *FileImport = nullptr, *FileExit = nullptr,
            *DeviceLoad = nullptr, *StudyDemo = nullptr, *StudyData = nullptr, *StudyUpdateResults = nullptr,
            *ShowGraphics = nullptr, *ShowCurves = nullptr, *ShowDispersion = nullptr, *ShowHistograms = nullptr,
            *ShowTables = nullptr, *ShowData = nullptr, *ShowConclusion = nullptr, *ShowReport = nullptr,
            *ActionNextView = nullptr, *ActionPreviousView = nullptr, *ActionShowToolbar = nullptr,
            *Update = nullptr, *ConfigAnalysis = nullptr, *ConfigSource = nullptr,
            *ConfigInstitutionData = nullptr, *ConfigLanguage = nullptr, *UtilClearRecorder = nullptr,
            *ProtocolEdit = nullptr, *HelpContents = nullptr, *HelpIndex = nullptr, *HelpAbout = nullptr;
};

} // namespace zalb::ui
