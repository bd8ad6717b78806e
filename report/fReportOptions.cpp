#include "report/fReportOptions.h"

#include "platform/ErrorGuard.h"
#include "platform/Errors.h"
#include "platform/Gettext.h"
#include "platform/TranslateForm.h"
#include "report/ReportForms.h"
#include "study/ReportData.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <string>

TFormReportOptions* formReportOptions = nullptr;
TFormReportDataEditor* formReportDataEditor = nullptr;

namespace {

bool isTrue(const char* text)
{
    const std::string v = text ? text : "";
    return v.size() == 4 && (v[0] | 0x20) == 't' && (v[1] | 0x20) == 'r' && (v[2] | 0x20) == 'u' &&
           (v[3] | 0x20) == 'e';
}

QCheckBox* addBox(QWidget* parent, QVBoxLayout* layout, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

QGroupBox* panel(QWidget* parent, const char* title)
{
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    QFont font = group->font();
    font.setBold(true);
    group->setFont(font);
    return group;
}

} // namespace

TFormReportOptions::TFormReportOptions(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormReportOptions");
    setWindowTitle(QString::fromUtf8(N_("Opciones avanzadas")));
    auto* layout = new QVBoxLayout(this);
    QGroupBox* tables = panel(this, N_("Imprimir tablas"));
    auto* tablesLayout = new QVBoxLayout(tables);
    checkPrintDataTable = addBox(tables, tablesLayout, "checkPrintDataTable", N_("Valores del estudio"));
    checkPrintStatistics = addBox(tables, tablesLayout, "checkPrintStatistics", N_("Estadísticas"));
    QGroupBox* charts = panel(this, N_("Imprimir gráficos"));
    auto* chartsLayout = new QVBoxLayout(charts);
    checkPrintZalbGraphic = addBox(charts, chartsLayout, "checkPrintZalbGraphic", N_("General"));
    checkPrintSeriesGraphic = addBox(charts, chartsLayout, "checkPrintSeriesGraphic", N_("Series"));
    checkPrintHistogramGraphic = addBox(charts, chartsLayout, "checkPrintHistogramGraphic", N_("Histogramas"));
    checkPrintCorrelationGraphic = addBox(charts, chartsLayout, "checkPrintCorrelationGraphic", N_("Correlaciones"));
    for (QCheckBox* box : {checkPrintDataTable, checkPrintStatistics, checkPrintZalbGraphic, checkPrintSeriesGraphic,
                           checkPrintHistogramGraphic, checkPrintCorrelationGraphic}) {
        QFont font = box->font();
        font.setBold(false);
        box->setFont(font);
    }
    layout->addWidget(tables);
    layout->addWidget(charts);
    auto* buttons = new QHBoxLayout();
    btOK = new QPushButton(QString::fromUtf8(N_("Aceptar")), this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    btCancel = new QPushButton(QString::fromUtf8(N_("Cancelar")), this);
    btCancel->setObjectName("btCancel");
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint().expandedTo(QSize(208, 230)));
    zalb::ui::translateComponent(this);
}

namespace {

struct OptionBox {
    const char* key;
    QCheckBox* TFormReportOptions::*box;
};
// In the order the options are stored.
constexpr std::array<OptionBox, 6> kOptions = {{
    {"printDataTable", &TFormReportOptions::checkPrintDataTable},
    {"printZALBGraphic", &TFormReportOptions::checkPrintZalbGraphic},
    {"printStatistics", &TFormReportOptions::checkPrintStatistics},
    {"printSeriesGraphic", &TFormReportOptions::checkPrintSeriesGraphic},
    {"printHistogramGraphic", &TFormReportOptions::checkPrintHistogramGraphic},
    {"printCorrelationGraphic", &TFormReportOptions::checkPrintCorrelationGraphic},
}};

} // namespace

void TFormReportOptions::FormShow()
{
    if (!reportData)
        throw zalb::Failure(zalb::translation::translate(N_("reportData no fue asignado")));
    for (const OptionBox& option : kOptions)
        (this->*option.box)->setChecked(isTrue(reportData->getOption(option.key)));
}

int TFormReportOptions::exec()
{
    FormShow();
    return QDialog::exec();
}

void TFormReportOptions::btOKClick()
{
    const bool saved = zalb::ui::guarded(this, N_("Error al guardar las opciones del informe: "), N_("Error no identificado al guardar las opciones del informe"), [this] {
                                             if (!reportData)
                                                 throw zalb::Failure(
                                                     zalb::translation::translate(N_("reportData no fue asignado")));
                                             for (const OptionBox& option : kOptions)
                                                 reportData->setOption(option.key,
                                                                       (this->*option.box)->isChecked() ? "true"
                                                                                                         : "false");
                                             reportData->save();
                                         });
    if (saved)
        accept();
}
