#include "ui/FrameTables.h"

#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"
#include "ui/DayParts.h"
#include "ui/FormRecordData.h"
#include "ui/RowTable.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zalb::ui {

namespace {

struct Column {
    const char* caption;
    const char* series; // column of the series; null for the row number
    Qt::Alignment alignment;
    int width;
};

const Column columns[] = {
    {N_("Nº"), nullptr, Qt::AlignLeft, 30},
    {N_("Fecha"), "date", Qt::AlignHCenter, 80},
    {N_("Hora"), "time", Qt::AlignHCenter, 60},
    {N_("PA"), "PA", Qt::AlignHCenter, 70},
    {N_("FC"), "FC", Qt::AlignHCenter, 50},
    {N_("PAM"), "PAM", Qt::AlignHCenter, 50},
    {N_("PP"), "PP", Qt::AlignHCenter, 50},
    {N_("DP"), "DP", Qt::AlignHCenter, 50},
    {N_("Medición"), "Modo", Qt::AlignLeft, 130},
    {N_("Error"), "Error", Qt::AlignLeft, 140},
    {N_("Comentario"), "Note", Qt::AlignLeft, 150},
};
constexpr int columnTotal = static_cast<int>(std::size(columns));

} // namespace

// The series as table rows, read on demand: a study of 2,016 measurements is
// one model, not thousands of items. The rows are set once by the binding.
class TTablesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void bind(TZALBStudy* newStudy)
    {
        beginResetModel();
        study = newStudy;
        rows = study && study->getSignal() ? std::max(study->getSignal()->size(), 0) : 0;
        parts = TDayParts(study);
        endResetModel();
    }

    void refresh()
    {
        parts = TDayParts(study);
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columnTotal - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columnTotal; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!study || !index.isValid() || index.row() >= rows)
            return {};
        const TSignal* signal = study->getSignal();
        const int row = index.row();
        const Column& column = columns[index.column()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            if (!column.series)
                return QString::number(row + 1);
            return QString::fromStdString(signal->getText(column.series, row));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
        case Qt::FontRole:
            if (signal->getValue("Rejected", row) != 0) {
                QFont font;
                font.setStrikeOut(true);
                return font;
            }
            return {};
        case Qt::BackgroundRole:
            return TDayParts::background(study, parts.partOf(signal->getTime(row)));
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnTotal)
            return {};
        return columnHeader(columns[section].caption, columns[section].alignment, role);
    }

private:
    TZALBStudy* study = nullptr;
    int rows = 0;
    TDayParts parts;
};

void TFrameTablesZALBStudyObserver::studyChanged(TZALBStudy*)
{
    frame->refresh();
}

void TFrameTablesZALBStudyObserver::selectedTimeChanged(TZALBStudy*)
{
    frame->selectCurrentRow();
}

TFrameTables::TFrameTables(QWidget* parent)
    : TStudyFrame(parent)
{
    resize(736, 424);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    panel1->setFixedHeight(19 + 4);
    auto* header = new QHBoxLayout(panel1);
    header->setContentsMargins(8, 0, 0, 0);
    Label1 = new QLabel(N_("Tabla de valores"), panel1);
    Label1->setObjectName("Label1");
    header->addWidget(Label1);
    header->addStretch(1);
    sbAverages = new QToolButton(panel1);
    sbAverages->setObjectName("sbAverages");
    sbAverages->setText(N_("Promedios"));
    sbAverages->setCheckable(true);
    sbAverages->setAutoRaise(true);
    // 80 pixels wide at least; wider when the translated caption needs it.
    sbAverages->setFixedHeight(20);
    sbAverages->setMinimumWidth(80);
    sbAverages->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbAverages->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    header->addWidget(sbAverages);
    layout->addWidget(panel1);

    model = new TTablesModel(this);
    table = addRowTable(this, layout, "table", model);
    for (int column = 0; column < columnTotal; ++column)
        table->horizontalHeader()->resizeSection(column, columns[column].width);
    table->setContextMenuPolicy(Qt::CustomContextMenu);

    // Shortcuts only while the focus is inside this frame: two study windows
    // (and the graph view's own F3) must not make the key ambiguous.
    auto makeAction = [this](const char* name, const char* caption, void (TFrameTables::*handler)()) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
        addAction(action);
        return action;
    };
    acReject = makeAction("acReject", N_("Rechazar"), &TFrameTables::acRejectExecute);
    acReject->setShortcut(Qt::Key_F3);
    dontTranslate(acReject); // its caption follows the selected measurement
    acEdit = makeAction("acEdit", N_("Editar"), &TFrameTables::acEditExecute);
    acRestoreData = makeAction("acRestoreData", N_("Restaurar"), &TFrameTables::acRestoreDataExecute);
    setHint(acRestoreData, N_("Restaurar datos adquiridos"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu1->addAction(acReject);
    PopupMenu1->addAction(acEdit);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(acRestoreData);
    connect(table, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(table->viewport()->mapToGlobal(at)); });
    connect(table, &QAbstractItemView::doubleClicked, this, [this] { run(&TFrameTables::acEditExecute); });
    // Once the selection has been applied: a selection the study moves
    // elsewhere from inside this call is then the last word.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { run(&TFrameTables::tableChange); });

    translateComponent(this);
    acReject->setText(tx("Rechazar"));
}

TFrameTables::~TFrameTables()
{
    TFrameTables::detachStudy();
}

void TFrameTables::run(void (TFrameTables::*handler)())
{
    guarded(this, "", N_("Error no especificado"), [&] { (this->*handler)(); });
}

void TFrameTables::setStudy(TZALBStudy* newStudy)
{
    detachStudy();
    TStudyFrame::setStudy(newStudy);
    if (study) {
        observer = std::make_unique<TFrameTablesZALBStudyObserver>(this);
        study->addObserver(observer.get());
    }
    model->bind(study);
    acRejectUpdate();
}

void TFrameTables::detachStudy()
{
    if (study && observer)
        study->removeObserver(observer.get());
    observer.reset();
    TStudyFrame::detachStudy();
    if (model)
        model->bind(nullptr);
}

void TFrameTables::refresh()
{
    model->refresh();
    acRejectUpdate();
}

int TFrameTables::selectedRow() const
{
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TFrameTables::selectCurrentRow()
{
    if (!study)
        return;
    const int row = study->indexOfTime(study->selectedTime);
    if (row < 0 || row >= model->rowCount())
        return;
    const QModelIndex index = model->index(row, 0);
    table->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void TFrameTables::tableChange()
{
    acRejectUpdate();
    const int row = selectedRow();
    if (!study || row < 0)
        return;
    study->setSelectedTime(study->getSignal()->getTime(row));
}

void TFrameTables::acRejectUpdate()
{
    const int row = selectedRow();
    if (!study || row < 0)
        return;
    acReject->setText(study->getSignal()->getValue("Rejected", row) != 0 ? tx("Aceptar") : tx("Rechazar"));
}

void TFrameTables::acRejectExecute()
{
    const int row = selectedRow();
    if (!study || row < 0)
        return;
    TSignal* signal = study->getSignal();
    signal->setValue("Rejected", row, signal->getValue("Rejected", row) == 0 ? 1 : 0);
    study->modified = true;
    study->dataChanged();
}

void TFrameTables::acEditExecute()
{
    if (!study || study->indexOfTime(study->selectedTime) < 0)
        return;
    TFormRecordData editor(this, study);
    if (editor.exec() == QDialog::Accepted)
        study->modified = true;
}

void TFrameTables::acRestoreDataExecute()
{
    if (!study)
        return;
    if (askYesNo(this, tx("Se recuperarán todos los valores originales del estudio. \n ¿Desea continuar?")) !=
        Answer::Yes)
        return;
    TSignal* signal = study->getSignal();
    for (int i = 0; i < signal->size(); ++i) {
        const int ps = signal->getValue("PS_ADQ", i);
        const int pd = signal->getValue("PD_ADQ", i);
        const int fc = signal->getValue("FC_ADQ", i);
        if (ps == 0 || pd == 0 || fc == 0)
            continue; // a measurement with a missing acquired value keeps its values
        signal->setValue("PS", i, ps);
        signal->setValue("PD", i, pd);
        signal->setValue("FC", i, fc);
        signal->setValue("PAM", i, TSignal::meanArterialPressure(ps, pd));
        signal->setValue("PP", i, TSignal::pulsePressure(ps, pd));
        signal->setValue("DP", i, TSignal::doubleProduct(ps, fc));
        study->modified = true;
    }
    study->dataChanged();
}

} // namespace zalb::ui
