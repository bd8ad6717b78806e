#include "ui/FormOpenStudy.h"

#include "study/ZALBDatabase.h"
#include "platform/ErrorGuard.h"
#include "platform/Format.h"
#include "platform/Gettext.h"
#include "platform/Hourglass.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"

#include <QAction>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zalb::ui {
namespace {

enum Column { NumberColumn = 0, SurnameColumn, NameColumn, DateColumn, StateColumn };

bool readInteger(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// Reads back a "dd/mm/yyyy hh:nn" cell.
bool readDateCell(const QString& text, TDateTime& value)
{
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    char tail = 0;
    QByteArray bytes = text.toUtf8();
    if (std::sscanf(bytes.constData(), "%d/%d/%d %d:%d%c", &day, &month, &year, &hour, &minute, &tail) != 5)
        return false;
    try {
        value = datetime::encodeDateTime(year, month, day, hour, minute, 0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TFormOpenStudy::TFormOpenStudy(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormOpenStudy");
    setWindowTitle(N_("Abrir estudio"));
    setFixedSize(535, 249);

    listStudies = new QTreeWidget(this);
    listStudies->setObjectName("listStudies");
    listStudies->setRootIsDecorated(false);
    listStudies->setItemsExpandable(false);
    listStudies->setUniformRowHeights(true);
    listStudies->setSelectionMode(QAbstractItemView::SingleSelection);
    listStudies->setSelectionBehavior(QAbstractItemView::SelectRows);
    listStudies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listStudies->setAllColumnsShowFocus(true);
    listStudies->setHeaderLabels({N_("Estudio N°"), N_("Apellido"), N_("Nombre"), N_("Fecha estudio"), N_("Estado")});
    listStudies->header()->setStretchLastSection(false);
    listStudies->header()->setSectionsClickable(true);
    listStudies->header()->setSortIndicatorShown(false);
    const int widths[] = {70, 150, 150, 120, 0};
    for (int column = 0; column < 5; ++column)
        listStudies->header()->resizeSection(column, widths[column]);
    listStudies->header()->setMinimumSectionSize(0);
    listStudies->header()->resizeSection(StateColumn, 0);

    ActionOK = new QAction(N_("Aceptar"), this);
    ActionOK->setObjectName("ActionOK");
    connect(ActionOK, &QAction::triggered, this, &TFormOpenStudy::actionOKExecute);
    ActionCancel = new QAction(N_("Cancelar"), this);
    ActionCancel->setObjectName("ActionCancel");
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
    ActionOrganizer = new QAction(N_("Organizador de estudios..."), this);
    ActionOrganizer->setObjectName("ActionOrganizer");
    connect(ActionOrganizer, &QAction::triggered, this, &TFormOpenStudy::actionOrganizerExecute);
    // The study organizer is not part of the program yet.
    ActionOrganizer->setEnabled(false);

    Button3 = makeButton("Button3", ActionOrganizer);
    btRestore = new QPushButton(N_("Restablecer datos"), this);
    btRestore->setObjectName("btRestore");
    btRestore->setAutoDefault(false);
    connect(btRestore, &QPushButton::clicked, this,
            [this] { guarded(this, "", N_("Error no especificado"), [this] { btRestoreClick(); }); });
    Button1 = makeButton("Button1", ActionOK);
    Button1->setDefault(true);
    Button2 = makeButton("Button2", ActionCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(btRestore);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listStudies, 1);
    layout->addLayout(buttons);

    connect(listStudies, &QTreeWidget::itemSelectionChanged, this, &TFormOpenStudy::actionOKUpdate);
    connect(listStudies, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ActionOK->isEnabled())
            actionOKExecute();
    });
    connect(listStudies->header(), &QHeaderView::sectionClicked, this, &TFormOpenStudy::listStudiesColumnClick);

    translateComponent(this);
    actionOKUpdate();
}

QPushButton* TFormOpenStudy::makeButton(const char* name, QAction* action)
{
    auto* button = new QPushButton(action->text(), this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    auto follow = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    connect(action, &QAction::changed, button, follow);
    follow();
    dontTranslate(button); // its action carries the text
    return button;
}

void TFormOpenStudy::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        formShow();
}

void TFormOpenStudy::formShow()
{
    translateComponent(this);
    fillList();
    selectedStudy = 0;
    sortColumn = 0;
    if (int count = listStudies->topLevelItemCount(); count > 0)
        listStudies->scrollToItem(listStudies->topLevelItem(count - 1));
    listStudies->clearSelection();
    listStudies->setCurrentItem(nullptr);
    listStudies->setFocus();
    actionOKUpdate();
}

void TFormOpenStudy::fillList()
{
    listStudies->clear();
    // Collect first: no other store call may come between two getNextStudy calls.
    std::vector<studyStruct> records;
    studyStruct record;
    for (bool more = zalbDatabase->getFirstStudy(&record); more; more = zalbDatabase->getNextStudy(&record))
        records.push_back(record);
    for (const studyStruct& study : records) {
        if (study.status != 1 && study.status != 2)
            continue;
        patientStruct patient;
        if (!zalbDatabase->findPatient(study.patientId, &patient))
            patient = patientStruct();
        QString date;
        TDateTime stamp = 0;
        if (format::readStamp(study.studyDateTime.c_str(), stamp))
            date = QString::fromStdString(format::formatDateTime("dd/mm/yyyy hh:nn", stamp));
        auto* item = new QTreeWidgetItem(listStudies);
        item->setText(NumberColumn, QString::number(study.id));
        item->setText(SurnameColumn, QString::fromStdString(patient.surname));
        item->setText(NameColumn, QString::fromStdString(patient.name));
        item->setText(DateColumn, date);
        item->setText(StateColumn, study.status == 1 ? tx("Adquirido") : tx("Procesado"));
    }
    actionOKUpdate();
}

void TFormOpenStudy::actionOKUpdate()
{
    ActionOK->setEnabled(!listStudies->selectedItems().isEmpty());
}

void TFormOpenStudy::actionOKExecute()
{
    QList<QTreeWidgetItem*> selected = listStudies->selectedItems();
    if (selected.isEmpty())
        return;
    selectedStudy = selected.first()->text(NumberColumn).toInt();
    if (zalbDatabase->isStudyOpen(selectedStudy)) {
        showMessage(this, tx("El estudio seleccionado ya se encuentra abierto en edición"));
        return;
    }
    accept();
}

void TFormOpenStudy::actionOrganizerExecute()
{
    // Shows the study organizer once it exists; the list follows its changes.
    fillList();
}

void TFormOpenStudy::btRestoreClick()
{
    THourglass hourglass;
    listStudies->clear();
    listStudies->repaint();
    zalbDatabase->rebuildStudyIndex();
    zalbDatabase->rebuildPatientIndex();
    fillList();
}

int TFormOpenStudy::listStudiesCompare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const
{
    int result = 0;
    switch (sortColumn) {
    case NumberColumn: {
        int numberA = 0, numberB = 0;
        if (!readInteger(a->text(NumberColumn), numberA) || !readInteger(b->text(NumberColumn), numberB))
            return 0;
        result = numberB - numberA;
        break;
    }
    case DateColumn: {
        TDateTime dateA = 0, dateB = 0;
        if (!readDateCell(a->text(DateColumn), dateA) || !readDateCell(b->text(DateColumn), dateB))
            return 0;
        result = static_cast<int>(std::trunc(dateA - dateB)); // whole days, toward zero
        break;
    }
    default: {
        // Names compare as the user's language orders them; Spanish, the
        // program's own, before a language is chosen.
        const std::string& code = translation::language();
        QCollator collator(QLocale(QString::fromStdString(code.empty() ? std::string("es") : code)));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        result = collator.compare(a->text(sortColumn), b->text(sortColumn));
        break;
    }
    }
    return sortDescending[static_cast<size_t>(sortColumn)] ? -result : result;
}

void TFormOpenStudy::listStudiesColumnClick(int column)
{
    if (column < 0 || column >= 5)
        return;
    sortColumn = column;
    std::vector<QTreeWidgetItem*> items;
    while (listStudies->topLevelItemCount() > 0)
        items.push_back(listStudies->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(),
                     [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return listStudiesCompare(a, b) < 0; });
    for (QTreeWidgetItem* item : items)
        listStudies->addTopLevelItem(item);
    sortDescending[static_cast<size_t>(column)] = !sortDescending[static_cast<size_t>(column)];
    actionOKUpdate();
}

} // namespace zalb::ui
