#include "ui/MainForm.h"

#include "platform/DeviceNotice.h"
#include "platform/Errors.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"
#include "platform/Translation.h"
#include "platform/UiLanguage.h"
#include "study/Signal.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "platform/ErrorGuard.h"
#include "acquisition/FormClearRecorder.h"
#include "acquisition/FormProtocolEditor.h"
#include "acquisition/FormSourceConfig.h"
#include "ui/AboutBox.h"
#include "ui/FormImport.h"
#include "ui/FormInstitutionDataConfig.h"
#include "ui/FormLanguageConfig.h"
#include "ui/FormOpenStudy.h"
#include "ui/FormStudyOrganizer.h"
#include "platform/Format.h"
#include "ui/Forms.h"
#include "platform/Gettext.h"
#include "platform/Hourglass.h"
#include "ui/Icons.h"
#include "ui/MDIChild.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace zalb::ui {
namespace {

constexpr const char* settingsKey = "Software\\ZALB";

// The dialog actions show their dialog modally and do nothing else.
void showDialog(QDialog* dialog)
{
    if (dialog)
        dialog->exec();
}

// A menu entry with a caption or hint of its own that runs another action.
QAction* proxyEntry(QMenu* menu, QAction* target, const char* caption, const char* hint)
{
    // Built before the first translation: the target still holds its Spanish text.
    auto* entry = new QAction(caption ? QString::fromUtf8(caption) : target->text(), menu);
    entry->setObjectName(target->objectName() + "Entry");
    entry->setIcon(target->icon());
    if (hint)
        setHint(entry, hint);
    else if (QVariant targetHint = target->property("zalb_hint"); targetHint.isValid())
        entry->setProperty("zalb_hint", targetHint);
    QObject::connect(entry, &QAction::triggered, target, &QAction::trigger);
    auto follow = [entry, target] {
        entry->setEnabled(target->isEnabled());
        entry->setVisible(target->isVisible());
    };
    QObject::connect(target, &QAction::changed, entry, follow);
    follow();
    menu->addAction(entry);
    return entry;
}

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("MainForm");
    formCreate();
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    createPicture();
    translateComponent(this);
    setWindowTitle("Pelomirax ZALB");
    helpFileName = QString::fromStdString(translation::localeDir()) + "/" + tx("ZALB.pdf");
    setWindowIcon(applicationIcon());
    connect(mdi, &QMdiArea::subWindowActivated, this, &TMainForm::updateMenus);
    notice = new TDeviceNotice(DeviceNoticeSources(), this);
    connect(FileNew, &QAction::triggered, this, &TMainForm::fileNewExecute);
    connect(StudyDemo, &QAction::triggered, this, [this] { fileStudyDataExecute(false); });
    connect(StudyData, &QAction::triggered, this, [this] { fileStudyDataExecute(true); });
    connect(DeviceLoad, &QAction::triggered, this, &TMainForm::deviceLoadExecute);
    connect(ConfigAnalysis, &QAction::triggered, this, &TMainForm::configAnalysisExecute);
    connect(ConfigSource, &QAction::triggered, this, [this] {
        if (formSourceConfig)
            formSourceConfig->exec();
        updateMenus();
    });
    connect(UtilClearRecorder, &QAction::triggered, this, [] {
        if (formClearRecorder)
            formClearRecorder->exec();
    });
    connect(ProtocolEdit, &QAction::triggered, this, [] {
        if (formProtocolEditor)
            formProtocolEditor->exec();
    });
    qApp->installEventFilter(this);
    updateMenus();
}

TMainForm::~TMainForm()
{
    qApp->removeEventFilter(this);
    // The study windows go with the area; nothing of this window may run then.
    disconnect(mdi, nullptr, this, nullptr);
    // The tool bar setting outlives the run.
    guarded(nullptr, "", N_("Error no especificado"),
            [this] { Registry(settingsKey).writeBool("MainForm", "ShowToolbar", !toolBar1->isHidden()); });
}

void TMainForm::formCreate()
{
    zalbDatabase = new TRawFileZALBDatabase();

    mdi = new QMdiArea(this);
    mdi->setObjectName("MDIClient");
    mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdi);

    toolBar1 = new QToolBar(this);
    toolBar1->setObjectName("ToolBar1");
    addToolBar(Qt::TopToolBarArea, toolBar1);
    bool showToolbar = true;
    guarded(this, "", N_("Error no especificado"),
            [&] { showToolbar = Registry(settingsKey).readBool("MainForm", "ShowToolbar", true); });
    toolBar1->setVisible(showToolbar);

    std::string code = zalbDatabase->readConfigString("language/application");
    if (code.empty())
        code = uilanguage::supportedOrEnglish(uilanguage::systemUiLanguage());
    if (translation::localeDir().empty())
        translation::setLocaleDir(translation::programLocaleDir());
    translation::setLanguage(code);
}

void TMainForm::showStoreWarnings()
{
    if (!zalbDatabase)
        return;
    const std::vector<Message> warnings = zalbDatabase->takeWarnings();
    if (warnings.empty())
        return;
    QString text = tx("El almacén de estudios se ha reparado:");
    for (const Message& warning : warnings)
        text += "\n" + translated(warning);
    showMessage(this, text);
}

QAction* TMainForm::makeAction(const char* name, const char* caption, const QKeySequence& shortcut, const char* hint,
                               const char* icon)
{
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(name);
    if (icon)
        action->setIcon(actionIcon(icon));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (hint)
        setHint(action, hint);
    addAction(action);
    return action;
}

QAction* TMainForm::makeViewAction(const char* name, const char* caption, const char* hint, const char* icon,
                                   const char* view)
{
    QAction* action = makeAction(name, caption, {}, hint, icon);
    action->setCheckable(true);
    const QString viewName = QString::fromLatin1(view);
    connect(action, &QAction::triggered, this, [this, viewName](bool checked) { viewExecute(viewName, !checked); });
    return action;
}

void TMainForm::createActions()
{
    FileNew = makeAction("FileNew", N_("&Nuevo estudio"), QKeySequence("Ctrl+N"),
                         N_("Nuevo estudio|Crea un nuevo estudio a partir de una grabación"), "new");

    FileOpen = makeAction("FileOpen", N_("&Abrir estudio"), QKeySequence("Ctrl+A"),
                          N_("Abrir estudio|Abre un estudio existente para revisión/edición"), "open");
    connect(FileOpen, &QAction::triggered, this, &TMainForm::fileOpenExecute);

    FileClose = makeAction("FileClose", N_("&Cerrar estudio"), {}, N_("Cerrar estudio|Cierra el estudio corriente"),
                           "close");
    connect(FileClose, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* window = mdi->activeSubWindow())
            window->close();
    });

    FileSaveReport = makeAction("FileSaveReport", N_("&Guardar informe"), QKeySequence("Ctrl+G"),
                                N_("Guardar informe|Guarda el informe correspondiente al estudio en un archivo"),
                                "saveReport");

    FilePrintReport = makeAction("FilePrintReport", N_("&Imprimir informe"), QKeySequence("Ctrl+I"),
                                 N_("Imprimir informe|Imprime el informe correspondiente al estudio"), "print");
    connect(FileSaveReport, &QAction::triggered, this, [this] { reportExecute("saveReport"); });
    connect(FilePrintReport, &QAction::triggered, this, [this] { reportExecute("printReport"); });

    FileOrganizer = makeAction("FileOrganizer", N_("&Organizador de estudios"), QKeySequence("Ctrl+O"),
                               N_("Organizador de estudios|Permite archivar estudios, recuperar estudios archivados "
                                  "y eliminar estudios del sistema"),
                               "organizer");
    connect(FileOrganizer, &QAction::triggered, this, [] { showDialog(formStudyOrganizer); });

    FileImport = makeAction("FileImport", N_("Importar desde Carpeta..."), {}, N_("Importar grabación de OmbraVEST ZALB"),
                            "import");
    connect(FileImport, &QAction::triggered, this, [] { showDialog(formImport); });

    FileExit = makeAction("FileExit", N_("Salir"), {}, N_("Salir|Salir de la aplicación"), "exit");
    connect(FileExit, &QAction::triggered, this, &QWidget::close);

    DeviceLoad = makeAction("DeviceLoad", N_("Cargar &dispositivo"), QKeySequence("Ctrl+D"),
                            N_("Cargar dispositivo|Cargar parámetros en el dispositivo de captura"), "device");

    StudyDemo = makeAction("StudyDemo", N_("Datos del estudio"), QKeySequence("F2"),
                           N_("Datos del estudio|Revisar/modificar los datos del estudio"), "studyDemo");

    StudyData = makeAction("StudyData", N_("Parámetros del estudio"), {}, nullptr, "studyData");

    StudyUpdateResults = makeAction("StudyUpdateResults", N_("Actualizar resultados"), QKeySequence("F5"),
                                    N_("Actualizar resultados|Recalcular los resultados del estudio (requerido "
                                       "después de editar los latidos clasificados)"),
                                    "updateResults");

    ShowGraphics = makeViewAction("ShowGraphics", N_("Gráficos"),
                                  N_("Gráficos|Ver las tendencias e histogramas de los resultados del estudio"),
                                  "graphics", "graphics");
    ShowGraphics->setChecked(true);

    ShowCurves = makeViewAction("ShowCurves", N_("Curvas"), N_("Curvas|Ver curvas"), "curves", "curves");

    ShowDispersion = makeViewAction("ShowDispersion", N_("Dispersión"), N_("Dispersión|Ver gráfico de dispersión"),
                                    "dispersion", "dispersion");

    ShowHistograms = makeViewAction("ShowHistograms", N_("Histogramas"), N_("Histogramas|Ver histogramas"),
                                    "histograms", "histograms");

    ShowTables = makeViewAction("ShowTables", N_("Tablas"),
                                N_("Tablas|Ver las tablas de 24 horas con los resultados del estudio"), "tables",
                                "tables");

    ShowData = makeViewAction("ShowData", N_("Datos estadística"),
                              N_("Ver datos estadística|Ver información del latido seleccionado"), "data", "data");
    ShowData->setShortcut(QKeySequence("F4"));

    ShowConclusion = makeViewAction("ShowConclusion", N_("Conclusiones del estudio"),
                                    N_("Conclusiones del estudio|Editar las conclusiones del estudio"), "conclusion",
                                    "conclusion");

    ShowReport = makeViewAction("ShowReport", N_("Informe"), N_("Informe|Ver presentación preliminar del informe"),
                                "report", "report");
    ShowReport->setShortcut(QKeySequence("F9"));

    ActionNextView = makeAction("ActionNextView", N_("Vista siguiente"), QKeySequence("F7"), N_("Vista siguiente"),
                                "nextView");
    connect(ActionNextView, &QAction::triggered, this, &TMainForm::nextViewExecute);

    ActionPreviousView = makeAction("ActionPreviousView", N_("Vista anterior"), QKeySequence("F8"),
                                    N_("Vista anterior"), "previousView");
    connect(ActionPreviousView, &QAction::triggered, this, &TMainForm::previousViewExecute);

    ActionShowToolbar = makeAction("ActionShowToolbar", N_("Barra de herramientas"), {},
                                   N_("Barra de herramientas|Ver/ocultar Barra de herramientas"), "toolbar");
    ActionShowToolbar->setCheckable(true);
    connect(ActionShowToolbar, &QAction::triggered, this, [this](bool checked) { showToolbarExecute(!checked); });

    Update = makeAction("Update", N_("Update"), {}, N_("Guardar|Guardar cambios"), "save");
    connect(Update, &QAction::triggered, this, &TMainForm::updateExecute);

    ConfigAnalysis = makeAction("ConfigAnalysis", N_("Parámetros de análisis"), {},
                                N_("Parámetros de análisis|Modificar los parámetros de análisis del ECG"),
                                "configAnalysis");

    ConfigSource = makeAction("ConfigSource", N_("Dispositivo de adquisición..."), {},
                              N_("Dispositivo de adquisición|Modificar el dispositivo de adquisición del ECG"),
                              "configSource");

    ConfigInstitutionData = makeAction(
        "ConfigInstitutionData", N_("Datos institucionales"), {},
        N_("Datos institucionales|Modificar los datos institucionales que aparecen en el informe"), "configInstitution");
    connect(ConfigInstitutionData, &QAction::triggered, this, [] { showDialog(formInstitutionDataConfig); });

    ConfigLanguage = makeAction("ConfigLanguage", N_("Lenguaje..."), {}, nullptr, "language");
    connect(ConfigLanguage, &QAction::triggered, this, [] { showDialog(formLanguageConfig); });

    UtilClearRecorder = makeAction("UtilClearRecorder", N_("Borrar grabadora"), {},
                                   N_("Borrar grabadora|Borrar los datos de la grabadora conectada"), "clearRecorder");

    ProtocolEdit = makeAction("ProtocolEdit", N_("Editor de Protocolos"), {}, nullptr, "protocol");

    HelpContents = makeAction("HelpContents", N_("&Contenido"), QKeySequence("F1"), N_("Contenido|Contenido de la ayuda"),
                              "help");
    connect(HelpContents, &QAction::triggered, this, &TMainForm::helpExecute);

    HelpIndex = makeAction("HelpIndex", N_("&Indice"), {}, N_("Indice|Indice de la ayuda"), "helpIndex");
    connect(HelpIndex, &QAction::triggered, this, &TMainForm::helpExecute);

    HelpAbout = makeAction("HelpAbout", N_("&Acerca de..."), {}, N_("Acerca de...|Información de la aplicación"),
                           "about");
    connect(HelpAbout, &QAction::triggered, this, [] { showDialog(aboutBox); });
}

void TMainForm::createMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu* file = bar->addMenu(N_("&Archivo"));
    file->setObjectName("MenuFile");
    file->addActions({DeviceLoad, FileNew, FileOpen, FileClose});
    file->addSeparator();
    file->addActions({FileSaveReport, FilePrintReport});
    file->addSeparator();
    file->addActions({FileOrganizer, FileImport});
    QMenu* exportMenu = file->addMenu(N_("Exportar"));
    exportMenu->setObjectName("MenuExport");
    exportMenu->addAction(N_("Estudios archivados..."));
    exportMenu->menuAction()->setEnabled(false);
    exportMenu->menuAction()->setVisible(false);
    file->addSeparator();
    file->addAction(FileExit);

    QMenu* study = bar->addMenu(N_("&Estudio"));
    study->setObjectName("MenuStudy");
    study->addAction(StudyDemo);
    proxyEntry(study, StudyData, nullptr, N_("Parámetros del estudio|Revisar/modificar los parámetros del estudio"));
    study->addAction(StudyUpdateResults);

    QMenu* view = bar->addMenu(N_("&Ver"));
    view->setObjectName("MenuView");
    view->addActions({ShowGraphics, ShowCurves, ShowTables, ShowHistograms, ShowData, ShowConclusion});
    view->addSeparator();
    view->addActions({ActionNextView, ActionPreviousView});
    view->addSeparator();
    view->addAction(ShowReport);
    view->addSeparator();
    view->addAction(ActionShowToolbar);

    QMenu* config = bar->addMenu(N_("&Configurar"));
    config->setObjectName("MenuConfig");
    proxyEntry(config, ConfigAnalysis, N_("Parámetros de análisis..."), nullptr);
    config->addAction(ConfigSource);
    proxyEntry(config, ConfigInstitutionData, N_("Datos institucionales..."), nullptr);
    config->addAction(ConfigLanguage);

    QMenu* utilities = bar->addMenu(N_("&Utilidades"));
    utilities->setObjectName("MenuUtilities");
    proxyEntry(utilities, UtilClearRecorder, N_("Borrar grabadora..."), nullptr);
    utilities->addAction(ProtocolEdit);
    utilities->menuAction()->setVisible(false);

    QMenu* help = bar->addMenu(N_("A&yuda"));
    help->setObjectName("MenuHelp");
    help->addActions({HelpContents, HelpIndex, HelpAbout});

    for (QMenu* menu : {file, study, view, config, help})
        connect(menu, &QMenu::aboutToShow, this, &TMainForm::updateMenus);
}

void TMainForm::createToolBar()
{
    toolBar1->setMovable(false);
    // The tool bar is shown and hidden by its action alone, not by a context menu.
    setContextMenuPolicy(Qt::NoContextMenu);
    toolBar1->setIconSize(QSize(32, 32));
    toolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QList<QList<QAction*>> groups = {{FileNew},
                                           {ShowGraphics, ShowCurves, ShowDispersion, ShowHistograms},
                                           {ShowTables, ShowData},
                                           {StudyDemo, ShowConclusion, ShowReport},
                                           {Update}};
    for (const QList<QAction*>& group : groups) {
        if (group.first() != FileNew)
            toolBar1->addSeparator();
        for (QAction* action : group) {
            toolBar1->addAction(action);
            if (QWidget* button = toolBar1->widgetForAction(action))
                button->setFixedSize(44, 38);
        }
    }
}

void TMainForm::createStatusBar()
{
    statusBar()->setObjectName("StatusBar");
    statusBar()->setSizeGripEnabled(true);
}

void TMainForm::createPicture()
{
    panel1 = new QWidget(mdi->viewport());
    panel1->setObjectName("Panel1");
    auto* layout = new QVBoxLayout(panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    image1 = new QLabel(panel1);
    image1->setObjectName("Image1");
    image1->setPixmap(applicationPicture());
    layout->addWidget(image1);
    panel1->adjustSize();
    panel1->setVisible(true);
    panel1->lower();
    centrePicture();
}

void TMainForm::centrePicture()
{
    if (!panel1)
        return;
    const QWidget* client = mdi->viewport();
    // Integer division truncating toward zero keeps the panel on whole pixels.
    panel1->move((client->width() - panel1->width()) / 2, (client->height() - panel1->height()) / 2);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    centrePicture();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enabled states are recomputed after each user input, as the toolkit's
    // idle-time update of actions did.
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
        scheduleUpdate();
        break;
    case QEvent::Resize:
        if (watched == mdi->viewport())
            centrePicture();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::scheduleUpdate()
{
    if (updatePending)
        return;
    updatePending = true;
    QMetaObject::invokeMethod(this, &TMainForm::updateMenus, Qt::QueuedConnection);
}

void TMainForm::retranslate()
{
    translateComponent(this);
    if (formOpenStudy)
        translateComponent(formOpenStudy);
    helpFileName = QString::fromStdString(translation::localeDir()) + "/" + tx("ZALB.pdf");
    setWindowTitle("Pelomirax ZALB");
}

TMDIChild* TMainForm::activeChild() const
{
    if (QMdiSubWindow* window = mdi->activeSubWindow())
        return qobject_cast<TMDIChild*>(window->widget());
    return nullptr;
}

void TMainForm::updateMenus()
{
    updatePending = false;
    TMDIChild* child = activeChild();
    const bool hasChild = child != nullptr;
    TZALBStudy* study = hasChild ? child->getStudy() : nullptr;

    FileClose->setEnabled(hasChild);
    for (QAction* action : {ActionNextView, ActionPreviousView})
        action->setEnabled(hasChild);
    const std::pair<QAction*, const char*> views[] = {
        {ShowTables, "tables"},         {ShowGraphics, "graphics"},     {ShowCurves, "curves"},
        {ShowData, "data"},             {ShowHistograms, "histograms"}, {ShowConclusion, "conclusion"},
        {ShowDispersion, "dispersion"}, {ShowReport, "report"}};
    for (const auto& [action, view] : views) {
        action->setEnabled(hasChild);
        if (hasChild)
            action->setChecked(child->isViewVisible(QString::fromLatin1(view)));
    }
    Update->setEnabled(study && (study->modified || child->hasUncommittedConclusion()));
    ActionShowToolbar->setChecked(!toolBar1->isHidden());

    // These two have no handler in ZALB.
    StudyUpdateResults->setEnabled(false);
    HelpIndex->setEnabled(false);

    for (QAction* action : {FileNew, DeviceLoad, ConfigAnalysis, ConfigSource, UtilClearRecorder, ProtocolEdit})
        action->setEnabled(true);
    StudyDemo->setEnabled(hasChild);
    StudyData->setEnabled(hasChild);
    // The serial recorder is programmed from here; a memory card by its protocol editor.
    DeviceLoad->setVisible(!zalbDatabase || zalbDatabase->readConfigString("acquisition/sourceName") != "qzt01");

    // Both show the report view first when it is hidden.
    for (QAction* action : {FileSaveReport, FilePrintReport})
        action->setEnabled(hasChild);
    for (QAction* action : {FileOrganizer, FileImport, ConfigInstitutionData, ConfigLanguage, HelpAbout})
        action->setEnabled(true);
}

QString TMainForm::studyCaption(TZALBStudy* study)
{
    // A study never dated (all zeros) or with a broken stamp shows no date.
    QString date;
    TDateTime stamp = 0;
    if (format::readStamp(study->getStudyDateTime(), stamp))
        date = QString::fromStdString(format::formatDateTime("dd/mm/yyyy", stamp));
    return tx("Estudio: ") + QString::fromUtf8(study->getProperty("patient/name")) + " " +
           QString::fromUtf8(study->getProperty("patient/surname")) + " - " + date;
}

TMDIChild* TMainForm::openStudyWindow(TZALBStudy* study)
{
    const QString caption = studyCaption(study);
    auto* child = new TMDIChild;
    if (infoPaneWidth > 0)
        child->setInfoPaneWidth(infoPaneWidth);
    connect(child, &TMDIChild::infoPaneDragged, this, [this](int width) { infoPaneWidth = width; });
    QMdiSubWindow* window = mdi->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(applicationIcon());
    child->setWindowTitle(caption);
    window->setWindowTitle(caption);
    window->showMaximized();
    {
        THourglass hourglass;
        child->setStudy(study);
    }
    updateMenus();
    return child;
}

void TMainForm::analyzeStudy(TZALBStudy* study)
{
    THourglass hourglass;
    study->dataChanged();
}

void TMainForm::fileOpenExecute()
{
    panel1->lower();
    if (!formOpenStudy || formOpenStudy->exec() != QDialog::Accepted)
        return;
    openStoredStudy(formOpenStudy->selectedStudy);
}

void TMainForm::openStoredStudy(int number)
{
    TZALBStudy* study = nullptr;
    bool windowMade = false;
    guarded(this, N_("Error al abrir estudio: "), N_("Error no especificado al abrir estudio"), [&] {
        study = zalbDatabase->openStudy(number);
        if (!study)
            return;
        TSignal* signal = study->getSignal();
        if (!signal || signal->size() < 2)
            throw Refusal(translation::translate(
                "El estudio no tiene mediciones suficientes: se necesitan al menos dos para analizarlo."));
        if (study->getStatus() == 0)
            throw Refusal(translation::translate("Esta función aún no está implementada."));
        analyzeStudy(study);
        openStudyWindow(study);
    });
    // A study no window holds goes back to the store, so it can be opened later.
    // A window that exists holds its study even when binding its views failed,
    // and hands it back itself when it closes.
    if (study) {
        for (QMdiSubWindow* window : mdi->subWindowList())
            if (auto* child = qobject_cast<TMDIChild*>(window->widget()); child && child->getStudy() == study)
                windowMade = true;
        if (!windowMade)
            zalbDatabase->closeStudy(study);
    }
    updateMenus();
}

void TMainForm::reportExecute(const QString& command)
{
    TMDIChild* child = activeChild();
    if (!child)
        return;
    guarded(this, "", N_("Error no especificado"), [&] {
        if (!child->isViewVisible("report")) {
            if (child->getStudy()->needsAnalysis())
                analyzeStudy(child->getStudy());
            child->showView("report");
        }
        child->doAction(command);
    });
    updateMenus();
}

void TMainForm::viewExecute(const QString& view, bool wasSelected)
{
    TMDIChild* child = activeChild();
    if (child) {
        guarded(this, "", N_("Error no especificado"), [&] {
            if (wasSelected)
                child->hideView(view);
            else
                child->showView(view);
        });
    }
    updateMenus();
}

void TMainForm::nextViewExecute()
{
    TMDIChild* child = activeChild();
    if (!child)
        return;
    static const char* const cycle[] = {"graphics", "curves", "dispersion", "histograms", "conclusion", "report"};
    QString next = "graphics";
    for (size_t i = 0; i < std::size(cycle); ++i) {
        if (!child->isViewVisible(cycle[i]))
            continue;
        next = i + 1 < std::size(cycle) ? cycle[i + 1] : "graphics";
        break;
    }
    guarded(this, "", N_("Error no especificado"), [&] { child->showView(next); });
    updateMenus();
}

void TMainForm::previousViewExecute()
{
    TMDIChild* child = activeChild();
    if (!child)
        return;
    static const char* const steps[][2] = {{"curves", "graphics"},
                                           {"histograms", "dispersion"},
                                           {"dispersion", "curves"},
                                           {"conclusion", "histograms"},
                                           {"report", "conclusion"}};
    QString previous = "report";
    for (const auto& step : steps) {
        if (!child->isViewVisible(step[0]))
            continue;
        previous = step[1];
        break;
    }
    guarded(this, "", N_("Error no especificado"), [&] { child->showView(previous); });
    updateMenus();
}

void TMainForm::updateExecute()
{
    TMDIChild* child = activeChild();
    TZALBStudy* study = child ? child->getStudy() : nullptr;
    if (study)
        child->commitConclusion();
    if (study && study->modified) {
        guarded(this, "", N_("Error no especificado"), [&] {
            zalbDatabase->saveStudy(study);
            study->modified = false;
        });
    }
    updateMenus();
}

void TMainForm::showToolbarExecute(bool wasSelected)
{
    toolBar1->setVisible(!wasSelected);
    updateMenus();
}

void TMainForm::helpExecute()
{
    if (!QFileInfo(helpFileName).isFile()) {
        showMessage(this, tx("No se encontró el documento de ayuda: ") + helpFileName);
        return;
    }
    if (!shell::openDocument(helpFileName.toStdString()))
        showMessage(this, tx("No se pudo abrir el documento de ayuda: ") + helpFileName);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Least recently active first, so the window the user looked at last is
    // asked last.
    const QList<QMdiSubWindow*> windows = mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (QMdiSubWindow* window : windows) {
        if (!window->close()) {
            event->ignore();
            updateMenus();
            return;
        }
    }
    event->accept();
}

} // namespace zalb::ui
