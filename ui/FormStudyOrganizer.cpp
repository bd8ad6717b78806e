#include "ui/FormStudyOrganizer.h"
#include "ui/ActionButton.h"

#include "platform/DateTime.h"
#include "platform/ErrorGuard.h"
#include "platform/Format.h"
#include "platform/Gettext.h"
#include "platform/Hourglass.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"
#include "study/ZALBDatabase.h"
#include "platform/FileDialogs.h"
#include "ui/FormOpenStudy.h"
#include "ui/Forms.h"
#include "ui/StudyList.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QStringList>
#include <QVBoxLayout>

namespace zalb::ui {
namespace {

constexpr const char* archiveFilter = N_("Estudios archivados (*.zip)");

// The study date as the organizer shows it: the short date, a blank and the
// short time.
QString shortDateTime(TDateTime stamp)
{
    return QString::fromStdString(datetime::toDateText(stamp) + " " + format::formatDateTime("hh:nn", stamp));
}

} // namespace

TFormStudyOrganizer::TFormStudyOrganizer(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormStudyOrganizer");
    setWindowTitle(N_("Organizador de estudios"));
    setFixedSize(553, 305);

    listStudies = new QTreeWidget(this);
    listStudies->setObjectName("listStudies");
    listStudies->setSelectionMode(QAbstractItemView::ExtendedSelection);
    studyList = std::make_unique<TStudyList>(listStudies, std::array<int, 5>{70, 120, 120, 120, 80}, shortDateTime);

    ActionDelete = new QAction(N_("Eliminar"), this);
    ActionDelete->setObjectName("ActionDelete");
    ActionArchiveSave = new QAction(N_("Guardar en archivo..."), this);
    ActionArchiveSave->setObjectName("ActionArchiveSave");
    ActionArchiveLoad = new QAction(N_("Recuperar de archivo..."), this);
    ActionArchiveLoad->setObjectName("ActionArchiveLoad");
    ActionClose = new QAction(N_("Cerrar"), this);
    ActionClose->setObjectName("ActionClose");
    connect(ActionDelete, &QAction::triggered, this, &TFormStudyOrganizer::actionDeleteExecute);
    connect(ActionArchiveSave, &QAction::triggered, this, &TFormStudyOrganizer::actionArchiveSaveExecute);
    connect(ActionArchiveLoad, &QAction::triggered, this, &TFormStudyOrganizer::actionArchiveLoadExecute);
    connect(ActionClose, &QAction::triggered, this, &QDialog::reject);

    btDelete = makeActionButton(this, "btDelete", ActionDelete);
    btArchiveSave = makeActionButton(this, "btArchiveSave", ActionArchiveSave);
    btArchiveLoad = makeActionButton(this, "btArchiveLoad", ActionArchiveLoad);
    btClose = makeActionButton(this, "btClose", ActionClose); // Esc closes any dialog

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu1->addActions({ActionDelete, ActionArchiveSave, ActionArchiveLoad});
    listStudies->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listStudies, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(listStudies->viewport()->mapToGlobal(at)); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btDelete);
    buttons->addWidget(btArchiveSave);
    buttons->addWidget(btArchiveLoad);
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listStudies, 1);
    layout->addLayout(buttons);

    connect(listStudies, &QTreeWidget::itemSelectionChanged, this, &TFormStudyOrganizer::actionsUpdate);
    connect(listStudies->header(), &QHeaderView::sectionClicked, this, &TFormStudyOrganizer::listStudiesColumnClick);

    translateComponent(this);
    actionsUpdate();
}

TFormStudyOrganizer::~TFormStudyOrganizer() = default;

int TFormStudyOrganizer::currentSortColumn() const
{
    return studyList->currentSortColumn();
}

void TFormStudyOrganizer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        formShow();
}

void TFormStudyOrganizer::formShow()
{
    fillList();
    studyList->resetSortColumn();
    listStudies->setFocus();
}

void TFormStudyOrganizer::fillList()
{
    studyList->fill();
    actionsUpdate();
}

void TFormStudyOrganizer::listStudiesColumnClick(int column)
{
    studyList->sortBy(column);
    actionsUpdate();
}

void TFormStudyOrganizer::actionsUpdate()
{
    const bool any = !listStudies->selectedItems().isEmpty();
    ActionDelete->setEnabled(any);
    ActionArchiveSave->setEnabled(any);
}

QList<int> TFormStudyOrganizer::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < listStudies->topLevelItemCount(); ++row)
        if (listStudies->topLevelItem(row)->isSelected())
            rows << row;
    return rows;
}

bool TFormStudyOrganizer::refuseOpenStudy(const char* message)
{
    for (int row : selectedRows()) {
        if (zalbDatabase->isStudyOpen(listStudies->topLevelItem(row)->text(TStudyList::NumberColumn).toInt())) {
            showMessage(this, tx(message));
            return true;
        }
    }
    return false;
}

void TFormStudyOrganizer::actionDeleteExecute()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (refuseOpenStudy(N_("El estudio seleccionado se encuentra abierto en edición.\nAntes de eliminarlo debe cerrar "
                           "la ventana correspondiente.")))
        return;
    if (askConfirmation(this, tx("ATENCIÓN: se eliminarán las señales y todos los archivos\nasociados al estudio "
                                 "seleccionado. ¿Desea eliminar este estudio?")) != Answer::Yes)
        return;
    guarded(this, N_("Error al eliminar estudio: "), N_("Error no especificado al eliminar estudio"), [&] {
        THourglass hourglass;
        for (int row : rows)
            zalbDatabase->deleteStudy(listStudies->topLevelItem(row)->text(TStudyList::NumberColumn).toInt());
    });
    // Both indexes are rebuilt from the remaining files, also after a failure.
    guarded(this, "", N_("Error no especificado"), [] {
        if (formOpenStudy) {
            formOpenStudy->btRestoreClick();
        } else {
            THourglass hourglass;
            zalbDatabase->rebuildStudyIndex();
            zalbDatabase->rebuildPatientIndex();
        }
    });
    fillList();
}

QString TFormStudyOrganizer::defaultArchiveName() const
{
    QString name = tx("Archivo ZALB");
    const QList<int> rows = selectedRows();
    for (int i = 0; i < rows.size() && i < 5; ++i) {
        const QTreeWidgetItem* item = listStudies->topLevelItem(rows[i]);
        QString person = item->text(TStudyList::NameColumn) + " " + item->text(TStudyList::SurnameColumn);
        person.replace('/', '-'); // a '/' would make the name a path
        name += "_[" + person + "]";
    }
    if (rows.size() > 5)
        name += "_[etc]";
    return name + ".zip";
}

void TFormStudyOrganizer::actionArchiveSaveExecute()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (refuseOpenStudy(N_("El estudio seleccionado se encuentra abierto en edición, ciérrelo y vuelva a intentar")))
        return;
    std::vector<std::string> numbers;
    for (int row : rows)
        numbers.push_back(listStudies->topLevelItem(row)->text(TStudyList::NumberColumn).toStdString());

    FileRequest request;
    request.kind = FileRequest::SaveFile;
    request.directory = QDir::homePath();
    request.fileName = defaultArchiveName();
    request.filter = tx(archiveFilter);
    request.defaultSuffix = "zip";
    const QString path = chooseFile(this, request);
    if (!path.isEmpty()) {
        guarded(this, N_("Error al guardar estudio en archivo: "), N_("Error no especificado al guardar estudio en archivo"),
                [&] {
                    {
                        THourglass hourglass;
                        zalbDatabase->exportArchive(numbers, path.toStdString());
                    }
                    showMessage(this, QString::fromStdString(format::format(
                                          translation::translate("El estudio se guardó en el archivo %s").c_str(),
                                          path.toStdString().c_str())));
                });
    }
    listStudies->clearSelection();
    actionsUpdate();
}

void TFormStudyOrganizer::actionArchiveLoadExecute()
{
    FileRequest request;
    request.kind = FileRequest::OpenFile;
    request.directory = QDir::homePath();
    request.filter = tx(archiveFilter);
    request.defaultSuffix = "zip";
    const QString path = chooseFile(this, request);
    if (path.isEmpty())
        return;
    guarded(this, N_("Error al cargar estudio de archivo: "), N_("Error no especificado al cargar estudio de archivo"),
            [&] {
                ArchiveRestoreResult result;
                {
                    THourglass hourglass;
                    result = zalbDatabase->restoreArchive(path.toStdString());
                }
                // One message for the whole archive: a line per study.
                QStringList lines;
                for (int number : result.restored)
                    lines << QString::fromStdString(format::format(
                        translation::translate("Estudio recuperado con el número %i").c_str(), number));
                for (const Message& reason : result.failed)
                    lines << tx("Error al cargar estudio de archivo: ") + translated(reason);
                showMessage(this, lines.join('\n'));
            });
    fillList();
}

} // namespace zalb::ui
