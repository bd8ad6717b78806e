#include "report/frReport.h"

#include "platform/ErrorGuard.h"
#include "platform/FileDialogs.h"
#include "platform/Gettext.h"
#include "platform/Hourglass.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"
#include "report/ReportForms.h"
#include "report/fReportDataEditor.h"
#include "report/fReportOptions.h"
#include "report/fZALBReport.h"
#include "report/fr_e_pdf_3.h"
#include "reportengine/FR_View.h"
#include "study/ReportData.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>

namespace {

constexpr std::array<double, 8> kZoomSteps = {10, 25, 50, 75, 100, 150, 200, 300};

bool isTrue(const char* text)
{
    const QString v = QString::fromUtf8(text ? text : "");
    return v.compare("true", Qt::CaseInsensitive) == 0;
}

} // namespace

TFrameReport::TFrameReport(QWidget* parent)
    : QFrame(parent)
{
    setObjectName("FrameReport");
    resize(659, 319);
    ActionFirst = makeAction("ActionFirst", N_("Primera página"), N_("Primera página"));
    ActionLast = makeAction("ActionLast", N_("Última página"), N_("Última página"));
    ActionPrev = makeAction("ActionPrev", N_("Página anterior"), N_("Página anterior"));
    ActionNext = makeAction("ActionNext", N_("Página siguiente"), N_("Página siguiente"));
    ActionZoomIn = makeAction("ActionZoomIn", N_("Más zoom"), N_("Más zoom"));
    ActionZoomOut = makeAction("ActionZoomOut", N_("Menos zoom"), N_("Menos zoom"));
    ActionOnePage = makeAction("ActionOnePage", N_("Página completa"), N_("Página completa"));
    ActionPageWidth = makeAction("ActionPageWidth", N_("Ancho de página"), N_("Ancho de página"));
    ActionZoomOriginal = makeAction("ActionZoomOriginal", N_("Tamaño original"), N_("Tamaño original"));
    ActionTwoPages = makeAction("ActionTwoPages", N_("Dos páginas"), N_("Dos páginas"));
    ActionPrint = makeAction("ActionPrint", N_("Imprimir"), N_("Imprimir informe"));
    ActionSave = makeAction("ActionSave", N_("Guardar"), N_("Guardar informe"));
    ActionEdit = makeAction("ActionEdit", N_("Modificar datos"), N_("Modificar datos del informe"));
    ActionOptions = makeAction("ActionOptions", N_("Opciones avanzadas"), N_("Opciones avanzadas de informe"));
    acDist = makeAction("acDist", N_("Distancias"), nullptr);
    acStick = makeAction("acStick", N_("Bastones"), nullptr);
    acHipo = makeAction("acHipo", N_("Hipo/Hiper"), nullptr);
    acDegr = makeAction("acDegr", N_("Degrade"), nullptr);
    ActionHeading = makeAction("ActionHeading", "ActionHeading", nullptr);
    zalb::ui::dontTranslate(ActionHeading);
    ActionExclude = makeAction("ActionExclude", N_("Excluir anulados"), N_("Excluir anulados de la lista"));

    // The style's own pictures where it has one; the other buttons show their caption.
    const std::array<std::pair<QAction*, QStyle::StandardPixmap>, 5> pictures = {{
        {ActionFirst, QStyle::SP_MediaSkipBackward},
        {ActionPrev, QStyle::SP_MediaSeekBackward},
        {ActionNext, QStyle::SP_MediaSeekForward},
        {ActionLast, QStyle::SP_MediaSkipForward},
        {ActionSave, QStyle::SP_DialogSaveButton},
    }};
    for (const auto& [action, picture] : pictures)
        action->setIcon(style()->standardIcon(picture));
    ActionFirst->setShortcut(Qt::Key_Home);
    ActionLast->setShortcut(Qt::Key_End);
    ActionPrev->setShortcut(Qt::Key_PageUp);
    ActionNext->setShortcut(Qt::Key_PageDown);
    ActionZoomIn->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    ActionZoomOut->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    int tag = 0;
    for (QAction* style : {acDist, acStick, acHipo, acDegr}) {
        style->setCheckable(true);
        style->setData(tag++);
        connect(style, &QAction::triggered, this, [this, style] { acDistExecute(style); });
    }
    ActionExclude->setCheckable(true);
    ActionEdit->setVisible(false);

    frPreview = new TfrPreview(this);
    frPreview->setObjectName("frPreview");
    frPreview->SetScrollBars(TfrPreview::ssBoth);
    connect(ActionFirst, &QAction::triggered, this, [this] { frPreview->First(); });
    connect(ActionLast, &QAction::triggered, this, [this] { frPreview->Last(); });
    connect(ActionPrev, &QAction::triggered, this, [this] { frPreview->Prev(); });
    connect(ActionNext, &QAction::triggered, this, [this] { frPreview->Next(); });
    connect(ActionOnePage, &QAction::triggered, this, [this] { frPreview->OnePage(); });
    connect(ActionPageWidth, &QAction::triggered, this, [this] { frPreview->PageWidth(); });
    connect(ActionTwoPages, &QAction::triggered, this, [this] { frPreview->TwoPages(); });
    connect(ActionZoomIn, &QAction::triggered, this, [this] { setZoom(zoomInStep(zoom())); });
    connect(ActionZoomOut, &QAction::triggered, this, [this] { setZoom(zoomOutStep(zoom())); });
    connect(ActionZoomOriginal, &QAction::triggered, this, [this] { setZoom(100); });
    connect(ActionPrint, &QAction::triggered, this, [this] { printReport(); });
    connect(ActionSave, &QAction::triggered, this, [this] { saveReport(); });
    connect(ActionEdit, &QAction::triggered, this, [this] { ActionEditExecute(); });
    connect(ActionOptions, &QAction::triggered, this, [this] { ActionOptionsExecute(); });
    connect(ActionHeading, &QAction::triggered, this, [this] { ActionHeadingExecute(); });
    connect(ActionExclude, &QAction::triggered, this, [this] { ActionExcludeExecute(); });

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->addActions({ActionOnePage, ActionPageWidth, ActionZoomOriginal, ActionTwoPages});
    ToolBar1->addSeparator();
    ToolBar1->addActions({ActionFirst, ActionPrev, ActionNext, ActionLast});
    ToolBar1->addSeparator();
    ToolBar1->addActions({ActionZoomOut, ActionZoomIn});
    ToolBar1->addSeparator();
    ToolBar1->addActions({ActionSave, ActionPrint, ActionOptions, ActionEdit});
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActionExclude);
    tbExclude = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionExclude));
    if (tbExclude)
        tbExclude->setObjectName("tbExclude");
    // The letterhead choice closes the tool row on a bar of its own that never
    // shrinks: the tool bar's overflow menu lists hidden buttons, never other
    // controls, so the choice must not go behind it.
    ToolBarHeading = new QToolBar(this);
    ToolBarHeading->setObjectName("ToolBarHeading");
    ToolBarHeading->setMovable(false);
    ToolBarHeading->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    lbHeading = new QLabel(QString::fromUtf8(N_("Encabezado: ")), ToolBarHeading);
    lbHeading->setObjectName("lbHeading");
    ToolBarHeading->addWidget(lbHeading);
    cbHeadings = new QComboBox(ToolBarHeading);
    cbHeadings->setObjectName("cbHeadings");
    // As wide as the longest name (the frame bounds it); the open list is
    // widened to the longest name by the combo box itself.
    cbHeadings->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbHeadings->setMinimumWidth(110);
    cbHeadings->setFocusPolicy(Qt::ClickFocus);
    ToolBarHeading->addWidget(cbHeadings);
    connect(cbHeadings, &QComboBox::activated, this, [this](int) { ActionHeadingExecute(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu1->addActions({ActionOnePage, ActionPageWidth, ActionZoomOriginal, ActionTwoPages});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({ActionPrint, ActionSave});
    PopupMenu1->addSeparator();
    QMenu* styles = PopupMenu1->addMenu(QString::fromUtf8(N_("Gráfico ZALB")));
    styles->setObjectName("StyleMenu");
    styles->addActions({acDist, acStick, acHipo, acDegr});
    frPreview->PopupMenu = PopupMenu1;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QHBoxLayout;
    tools->setSpacing(0);
    tools->addWidget(ToolBar1, 1);
    tools->addWidget(ToolBarHeading);
    layout->addLayout(tools);
    layout->addWidget(frPreview, 1);
    addActions({ActionFirst, ActionLast, ActionPrev, ActionNext, ActionZoomIn, ActionZoomOut});

    zalb::ui::translateComponent(this);
    updateActions();
}

TFrameReport::~TFrameReport() = default;

void TFrameReport::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The letterhead names may be long: a third of the row at most.
    cbHeadings->setMaximumWidth(std::max(cbHeadings->minimumWidth(), width() / 3));
}

QAction* TFrameReport::makeAction(const char* name, const char* caption, const char* hint)
{
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(name);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (hint)
        zalb::ui::setHint(action, hint);
    return action;
}

void TFrameReport::updateActions()
{
    // Enabled exactly while the frame is shown.
    const bool shown = isVisible();
    for (QAction* a : {ActionFirst, ActionLast, ActionPrev, ActionNext, ActionZoomIn, ActionZoomOut, ActionOnePage,
                       ActionPageWidth, ActionZoomOriginal, ActionTwoPages, ActionPrint, ActionSave, ActionEdit,
                       ActionOptions, ActionHeading, ActionExclude})
        a->setEnabled(shown);
    const std::array<QAction*, 4> styles = {acDist, acStick, acHipo, acDegr};
    for (std::size_t k = 0; k < styles.size(); ++k)
        styles[k]->setChecked(viewStyle_ == k);
}

void TFrameReport::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    updateActions();
}

void TFrameReport::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    updateActions();
}

TfrReport* TFrameReport::currentReport() const
{
    return reportForm_ ? reportForm_->report : nullptr;
}

void TFrameReport::setStudy(TZALBStudy* study)
{
    study_ = study;
    // The button starts as the study's stored choice.
    TZALBReportData* data = study ? study->getReportData() : nullptr;
    ActionExclude->setChecked(data && isTrue(data->getOption("printExcluded")));
}

double TFrameReport::zoomInStep(double zoom)
{
    for (const double step : kZoomSteps)
        if (step > zoom)
            return step;
    return zoom;
}

double TFrameReport::zoomOutStep(double zoom)
{
    zoom = std::min(zoom, kZoomSteps.back());
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < zoom)
            return *it;
    return zoom;
}

double TFrameReport::zoom() const
{
    return frPreview->GetZoom();
}

void TFrameReport::setZoom(double percent)
{
    frPreview->SetZoom(percent);
}

int TFrameReport::currentPage() const
{
    return frPreview->GetPage();
}

void TFrameReport::setCurrentPage(int page)
{
    frPreview->SetPage(page);
}

QString TFrameReport::proposedFileName() const
{
    if (!study_)
        return {};
    const QString surname = QString::fromUtf8(study_->getProperty("patient/surname"));
    const QString name = QString::fromUtf8(study_->getProperty("patient/name"));
    return surname + " " + name + zalb::ui::tx(" - Informe ZALB");
}

void TFrameReport::buildReport()
{
    if (!study_)
        return;
    auto form = std::make_unique<TFormZALBReport>();
    form->onWarning = [this](const std::string& message) {
        zalb::ui::showMessage(this, QString::fromStdString(message));
    };
    const int page = currentPage();
    QString failure;
    {
        zalb::ui::THourglass hourglass;
        try {
            form->setViewStyle(viewStyle_);
            form->prepareStudyReport(study_);
        } catch (const std::exception& e) {
            failure = zalb::ui::tx("Error durante generación del informe: ") + zalb::ui::errorText(e);
        } catch (...) {
            failure = zalb::ui::tx("Error no identificado durante generación del informe");
        }
    }
    if (!failure.isEmpty()) {
        // The failed form goes; the report shown stays current.
        zalb::ui::showMessage(this, failure);
        return;
    }
    // The old form is released once the new one is shown.
    form->report->SetPreview(frPreview);
    form->report->ShowPreparedReport();
    reportForm_ = std::move(form);
    setCurrentPage(page);
}

void TFrameReport::saveReport()
{
    if (!currentReport())
        return;
    zalb::ui::guarded(this, N_("Error al guardar el informe: "), N_("Error no identificado al guardar el informe"),
                      [this] { doSave(); });
}

void TFrameReport::doSave()
{
    zalb::ui::FileRequest request;
    request.kind = zalb::ui::FileRequest::SaveFile;
    request.fileName = proposedFileName();
    request.filter = zalb::ui::tx("Archivos Adobe PDF (*.pdf)");
    request.defaultSuffix = "pdf";
    const QString path = zalb::ui::chooseFile(this, request);
    if (path.isEmpty())
        return;
    const int page = currentPage();
    zalb::ui::THourglass hourglass;
    // Prepared again under the report language, so the file carries the
    // preview's texts.
    reportForm_->prepareAgain();
    currentReport()->ExportTo<TfrPDFExportFilter2>(path.toStdString());
    setCurrentPage(page);
}

void TFrameReport::printReport()
{
    if (!currentReport())
        return;
    const int page = currentPage();
    zalb::ui::guarded(this, N_("Error al imprimir el informe: "), N_("Error no identificado al imprimir el informe"),
                      [this] { frPreview->Print(); });
    setCurrentPage(page);
}

void TFrameReport::acDistExecute(QAction* sender)
{
    const int tag = sender ? sender->data().toInt() : -1;
    if (tag >= 0 && tag <= 3)
        viewStyle_ = static_cast<std::uint8_t>(tag);
    updateActions();
    buildReport();
}

void TFrameReport::fillHeadings()
{
    cbHeadings->clear();
    if (!zalbDatabase)
        return;
    for (const HeadingData& heading : zalbDatabase->getHeadings())
        cbHeadings->addItem(QString::fromStdString(heading.name));
    const QString current = QString::fromStdString(zalbDatabase->readConfigString("institution/name"));
    cbHeadings->setCurrentIndex(cbHeadings->findText(current, Qt::MatchFixedString));
}

void TFrameReport::ActionHeadingExecute()
{
    const int index = cbHeadings->currentIndex();
    if (!zalbDatabase || index < 0 || index >= static_cast<int>(zalbDatabase->getHeadings().size()))
        return;
    const bool written = zalb::ui::guarded(this, N_("Error al guardar el encabezado: "), N_("Error no identificado al guardar el encabezado"), [index] {
            const HeadingData heading = zalbDatabase->getHeadings()[static_cast<std::size_t>(index)];
            zalbDatabase->writeConfigString("institution/name", heading.name);
            zalbDatabase->writeConfigString("institution/department", heading.department);
            zalbDatabase->writeConfigString("institution/data[0]", heading.data0);
            zalbDatabase->writeConfigString("institution/data[1]", heading.data1);
            zalbDatabase->writeConfigString("institution/logo", heading.logo);
        });
    if (written)
        buildReport();
}

void TFrameReport::ActionExcludeExecute()
{
    if (TZALBReportData* data = study_ ? study_->getReportData() : nullptr)
        data->setOption("printExcluded", ActionExclude->isChecked() ? "true" : "false");
    buildReport();
}

void TFrameReport::ActionEditExecute()
{
    TZALBReportData* data = study_ ? study_->getReportData() : nullptr;
    if (!formReportDataEditor || !data)
        return;
    formReportDataEditor->setReportData(data);
    int result = 0;
    if (zalb::ui::guarded(this, "", N_("Error no especificado"), [&] { result = formReportDataEditor->exec(); }) &&
        result == QDialog::Accepted)
        buildReport();
}

void TFrameReport::ActionOptionsExecute()
{
    TZALBReportData* data = study_ ? study_->getReportData() : nullptr;
    if (!formReportOptions || !data)
        return;
    formReportOptions->setReportData(data);
    int result = 0;
    if (zalb::ui::guarded(this, "", N_("Error no especificado"), [&] { result = formReportOptions->exec(); }) &&
        result == QDialog::Accepted)
        buildReport();
}
