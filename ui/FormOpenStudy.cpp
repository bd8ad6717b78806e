#include "ui/FormOpenStudy.h"
#include "ui/ActionButton.h"

#include "ui/FormStudyOrganizer.h"
#include "ui/Forms.h"
#include "ui/StudyList.h"

#include "study/ZALBDatabase.h"
#include "platform/ErrorGuard.h"
#include "platform/Format.h"
#include "platform/Gettext.h"
#include "platform/Hourglass.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zalb::ui {

TFormOpenStudy::TFormOpenStudy(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormOpenStudy");
    setWindowTitle(N_("Abrir estudio"));
    setFixedSize(535, 249);

    listStudies = new QTreeWidget(this);
    listStudies->setObjectName("listStudies");
    listStudies->setSelectionMode(QAbstractItemView::SingleSelection);
    studyList = std::make_unique<TStudyList>(listStudies, std::array<int, 5>{70, 150, 150, 120, 0}, [](TDateTime stamp) {
        return QString::fromStdString(format::formatDateTime("dd/mm/yyyy hh:nn", stamp));
    });

    ActionOK = new QAction(N_("Aceptar"), this);
    ActionOK->setObjectName("ActionOK");
    connect(ActionOK, &QAction::triggered, this, &TFormOpenStudy::actionOKExecute);
    ActionCancel = new QAction(N_("Cancelar"), this);
    ActionCancel->setObjectName("ActionCancel");
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
    ActionOrganizer = new QAction(N_("Organizador de estudios..."), this);
    ActionOrganizer->setObjectName("ActionOrganizer");
    connect(ActionOrganizer, &QAction::triggered, this, &TFormOpenStudy::actionOrganizerExecute);

    Button3 = makeActionButton(this, "Button3", ActionOrganizer);
    btRestore = new QPushButton(N_("Restablecer datos"), this);
    btRestore->setObjectName("btRestore");
    btRestore->setAutoDefault(false);
    connect(btRestore, &QPushButton::clicked, this,
            [this] { guarded(this, "", N_("Error no especificado"), [this] { btRestoreClick(); }); });
    Button1 = makeActionButton(this, "Button1", ActionOK);
    Button1->setDefault(true);
    Button2 = makeActionButton(this, "Button2", ActionCancel);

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

TFormOpenStudy::~TFormOpenStudy() = default;

int TFormOpenStudy::currentSortColumn() const
{
    return studyList->currentSortColumn();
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
    studyList->resetSortColumn();
    if (int count = listStudies->topLevelItemCount(); count > 0)
        listStudies->scrollToItem(listStudies->topLevelItem(count - 1));
    listStudies->clearSelection();
    listStudies->setCurrentItem(nullptr);
    listStudies->setFocus();
    actionOKUpdate();
}

void TFormOpenStudy::fillList()
{
    studyList->fill();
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
    selectedStudy = selected.first()->text(TStudyList::NumberColumn).toInt();
    if (zalbDatabase->isStudyOpen(selectedStudy)) {
        showMessage(this, tx("El estudio seleccionado ya se encuentra abierto en edición"));
        return;
    }
    accept();
}

void TFormOpenStudy::actionOrganizerExecute()
{
    if (formStudyOrganizer)
        formStudyOrganizer->exec();
    fillList(); // the organizer may have deleted or restored studies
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

void TFormOpenStudy::listStudiesColumnClick(int column)
{
    studyList->sortBy(column);
    actionOKUpdate();
}

} // namespace zalb::ui
