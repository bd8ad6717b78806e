#include "report/fReportDataEditor.h"

#include "platform/ErrorGuard.h"
#include "platform/Errors.h"
#include "platform/TranslateForm.h"
#include "platform/Translation.h"
#include "study/ReportData.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

const char* const TFormReportDataEditor::keys[5] = {"avgBPMvalue", "minBPMvalue", "minBPMtimestamp", "maxBPMvalue",
                                                    "maxBPMtimestamp"};

namespace {

// Put in the grid after the form is translated, as they stand.
const char* const kLabels[5] = {
    "Frecuencia cardíaca promedio 24 hs.", "Mínima frecuencia cardíaca 24 hs.",
    "Instante de mínima frecuencia cardíaca 24 hs.", "Máxima frecuencia cardíaca 24 hs.",
    "Instante de máxima frecuencia cardíaca 24 hs.",
};

} // namespace

TFormReportDataEditor::TFormReportDataEditor(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormReportDataEditor");
    setWindowTitle(QString::fromUtf8(N_("Modificación de datos del informe")));
    auto* layout = new QVBoxLayout(this);
    auto* label1 = new QLabel(
        QString::fromUtf8(N_("Puede ingresar cualquier texto o valor en aquellos campos que desea modificar.")), this);
    label1->setObjectName("Label1");
    auto* label2 = new QLabel(
        QString::fromUtf8(N_("Para utilizar el valor original obtenido por la aplicación deje el campo en blanco.")), this);
    label2->setObjectName("Label2");
    layout->addWidget(label1);
    layout->addWidget(label2);
    dataGrid = new QTableWidget(5, 2, this);
    dataGrid->setObjectName("dataGrid");
    dataGrid->horizontalHeader()->hide();
    dataGrid->verticalHeader()->hide();
    dataGrid->verticalHeader()->setDefaultSectionSize(18);
    layout->addWidget(dataGrid);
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
    setFixedSize(437, 341);
    zalb::ui::translateComponent(this);

    dataGrid->setColumnWidth(0, 300);
    dataGrid->setColumnWidth(1, 100);
    for (int row = 0; row < 5; ++row) {
        auto* caption = new QTableWidgetItem(QString::fromUtf8(kLabels[row]));
        caption->setFlags(Qt::ItemIsEnabled);
        dataGrid->setItem(row, 0, caption);
        dataGrid->setItem(row, 1, new QTableWidgetItem());
    }
}

void TFormReportDataEditor::FormShow()
{
    if (!reportData)
        throw zalb::Failure(N_("reportData no fue asignado"));
    for (int row = 0; row < 5; ++row) {
        const bool stored = reportData->hasUserData(keys[row]);
        dataGrid->item(row, 1)->setText(stored ? QString::fromUtf8(reportData->getUserData(keys[row])) : QString());
    }
}

int TFormReportDataEditor::exec()
{
    FormShow();
    return QDialog::exec();
}

void TFormReportDataEditor::btOKClick()
{
    const bool saved = zalb::ui::guarded(this, N_("Error al guardar los datos del informe: "), N_("Error no identificado al guardar los datos del informe"), [this] {
                                             if (!reportData)
                                                 throw zalb::Failure(N_("reportData no fue asignado"));
                                             for (int row = 0; row < 5; ++row) {
                                                 const std::string v =
                                                     dataGrid->item(row, 1)->text().trimmed().toStdString();
                                                 if (v.empty())
                                                     reportData->removeUserData(keys[row]);
                                                 else
                                                     reportData->setUserData(keys[row], v.c_str());
                                             }
                                             reportData->save();
                                         });
    if (saved)
        accept();
}
