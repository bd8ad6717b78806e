#include "ui/FormPatientList.h"
#include "ui/ActionButton.h"

#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"
#include "study/ZALBDatabase.h"
#include "ui/FormPatientData.h"
#include "ui/Forms.h"

#include <QAction>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace zalb::ui {
namespace {

enum Column { IdColumn = 0, SurnameColumn, NameColumn, HospitalIdColumn };

} // namespace

TFormPatientList::TFormPatientList(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormPatientList");
    setWindowTitle(N_("Lista de pacientes"));
    setFixedSize(472, 257);

    listPatients = new QTreeWidget(this);
    listPatients->setObjectName("listPatients");
    listPatients->setRootIsDecorated(false);
    listPatients->setItemsExpandable(false);
    listPatients->setUniformRowHeights(true);
    listPatients->setSelectionMode(QAbstractItemView::SingleSelection);
    listPatients->setSelectionBehavior(QAbstractItemView::SelectRows);
    listPatients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listPatients->setAllColumnsShowFocus(true);
    listPatients->setHeaderLabels({N_("N°"), N_("Apellido"), N_("Nombre"), N_("Historia Clínica")});
    listPatients->header()->setStretchLastSection(false);
    listPatients->header()->setSectionsClickable(true);
    for (int column = 1; column < 4; ++column)
        listPatients->header()->resizeSection(column, 100);

    auto action = [this](const char* name, const char* text) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    ActionOK = action("ActionOK", N_("Aceptar"));
    ActionCancel = action("ActionCancel", N_("Cancelar"));
    ActionNew = action("ActionNew", N_("Nuevo..."));
    ActionEdit = action("ActionEdit", N_("Modificar..."));
    ActionDelete = action("ActionDelete", N_("Eliminar"));
    const char* failure = N_("Error no especificado");
    connect(ActionOK, &QAction::triggered, this, &TFormPatientList::actionOKExecute);
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
    connect(ActionNew, &QAction::triggered, this, [this, failure] { guarded(this, "", failure, [this] { actionNewExecute(); }); });
    connect(ActionEdit, &QAction::triggered, this,
            [this, failure] { guarded(this, "", failure, [this] { actionEditExecute(); }); });
    connect(ActionDelete, &QAction::triggered, this,
            [this, failure] { guarded(this, "", failure, [this] { actionDeleteExecute(); }); });

    btNew = makeActionButton(this, "btNew", ActionNew);
    btEdit = makeActionButton(this, "btEdit", ActionEdit);
    btDelete = makeActionButton(this, "btDelete", ActionDelete);
    btOK = makeActionButton(this, "btOK", ActionOK);
    btOK->setDefault(true);
    btCancel = makeActionButton(this, "btCancel", ActionCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btNew);
    buttons->addWidget(btEdit);
    buttons->addWidget(btDelete);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listPatients, 1);
    layout->addLayout(buttons);

    connect(listPatients, &QTreeWidget::itemSelectionChanged, this, &TFormPatientList::actionsUpdate);
    connect(listPatients, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ActionOK->isEnabled())
            actionOKExecute();
    });
    connect(listPatients->header(), &QHeaderView::sectionClicked, this, &TFormPatientList::listPatientsColumnClick);

    translateComponent(this);
    actionsUpdate();
}

void TFormPatientList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        fillList();
}

void TFormPatientList::fillList()
{
    listPatients->clear();
    // Collect first: no other store call may come between two getNextPatient calls.
    std::vector<patientStruct> records;
    patientStruct record;
    for (bool more = zalbDatabase->getFirstPatient(&record); more; more = zalbDatabase->getNextPatient(&record))
        records.push_back(record);
    for (const patientStruct& patient : records) {
        auto* item = new QTreeWidgetItem(listPatients);
        item->setText(IdColumn, QString::number(patient.id));
        item->setText(SurnameColumn, QString::fromStdString(patient.surname));
        item->setText(NameColumn, QString::fromStdString(patient.name));
        item->setText(HospitalIdColumn, QString::fromStdString(patient.hospitalID));
    }
    listPatients->setFocus();
    actionsUpdate();
}

QTreeWidgetItem* TFormPatientList::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = listPatients->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TFormPatientList::actionsUpdate()
{
    const bool any = selectedRow() != nullptr;
    ActionOK->setEnabled(any);
    ActionEdit->setEnabled(any);
    ActionDelete->setEnabled(any);
}

void TFormPatientList::actionOKExecute()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    patientId = row->text(IdColumn).toInt();
    patientName = row->text(NameColumn);
    patientSurname = row->text(SurnameColumn);
    patientHospitalID = row->text(HospitalIdColumn);
    accept();
}

void TFormPatientList::actionNewExecute()
{
    if (!formPatientData)
        return;
    formPatientData->newRecord = true;
    formPatientData->record = patientStruct();
    if (formPatientData->exec() != QDialog::Accepted)
        return;
    zalbDatabase->addPatient(&formPatientData->record);
    fillList();
}

void TFormPatientList::actionEditExecute()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row || !formPatientData)
        return;
    formPatientData->newRecord = false;
    zalbDatabase->findPatient(row->text(IdColumn).toInt(), &formPatientData->record);
    if (formPatientData->exec() != QDialog::Accepted)
        return;
    zalbDatabase->updatePatient(&formPatientData->record);
    fillList();
}

void TFormPatientList::actionDeleteExecute()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    if (askConfirmation(this, tx("ATENCIÓN: se eliminarán los datos del paciente seleccionado. Sólo se recomienda hacer "
                                 "esto si el paciente no tiene estudios asociados. ¿Desea eliminar los datos del "
                                 "paciente?")) != Answer::Yes)
        return;
    zalbDatabase->deletePatient(row->text(IdColumn).toInt());
    fillList();
}

int TFormPatientList::listPatientsCompare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const
{
    if (sortColumn == IdColumn)
        return a->text(IdColumn).toInt() - b->text(IdColumn).toInt();
    const std::string& code = translation::language();
    QCollator collator(QLocale(QString::fromStdString(code.empty() ? std::string("es") : code)));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(a->text(sortColumn), b->text(sortColumn));
}

void TFormPatientList::listPatientsColumnClick(int column)
{
    if (column < 0 || column > HospitalIdColumn)
        return;
    sortColumn = column;
    QTreeWidgetItem* current = selectedRow();
    std::vector<QTreeWidgetItem*> items;
    while (listPatients->topLevelItemCount() > 0)
        items.push_back(listPatients->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(),
                     [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return listPatientsCompare(a, b) < 0; });
    for (QTreeWidgetItem* item : items)
        listPatients->addTopLevelItem(item);
    if (current)
        listPatients->setCurrentItem(current);
    actionsUpdate();
}

} // namespace zalb::ui
