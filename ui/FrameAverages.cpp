#include "ui/FrameAverages.h"

#include "platform/Format.h"
#include "platform/Gettext.h"
#include "platform/TranslateForm.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"
#include "ui/DayParts.h"
#include "ui/RowTable.h"
#include "ui/ViewText.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace zalb::ui {
namespace {

struct Column {
    const char* caption;
    Qt::Alignment alignment;
    int width;
};

const Column columns[] = {
    {N_("Fecha"), Qt::AlignLeft, 80}, {N_("Hora"), Qt::AlignHCenter, 80}, {N_("PA"), Qt::AlignHCenter, 70},
    {N_("FC"), Qt::AlignHCenter, 50}, {N_("PAM"), Qt::AlignHCenter, 50}, {N_("PP"), Qt::AlignHCenter, 50},
    {N_("DP"), Qt::AlignHCenter, 50},
};
constexpr int columnTotal = static_cast<int>(std::size(columns));

// The averaged columns of the series, in the order of the table's cells.
const char* const averaged[] = {"PS", "PD", "FC", "PAM", "PP", "DP"};

// floor(sum / count + 0.5): a half goes up.
long long average(long long sum, int count)
{
    return static_cast<long long>(std::floor(static_cast<double>(sum) / count + 0.5));
}

} // namespace

// One row per run of measurements in the same clock hour.
class TAveragesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct Row {
        long long key = 0;
        int first = 0; // first measurement of the run
        int end = 0;   // one past its last
        QString date, hours;
        std::array<QString, 5> cells; // PA, FC, PAM, PP, DP; empty when all are rejected
    };

    void bind(TZALBStudy* newStudy)
    {
        beginResetModel();
        study = newStudy;
        rows.clear();
        const TSignal* signal = study ? study->getSignal() : nullptr;
        const int count = signal ? signal->size() : 0;
        for (int i = 0; i < count; ++i) {
            const long long key = TFrameAverages::hourKey(signal->getTime(i));
            if (rows.empty() || rows.back().key != key) {
                Row row;
                row.key = key;
                row.first = i;
                row.date = dateText(static_cast<double>(key / 24));
                row.hours = clockTime(static_cast<double>(key) / 24) + " - " +
                            clockTime(static_cast<double>(key + 1) / 24);
                rows.push_back(row);
            }
            rows.back().end = i + 1;
        }
        fill();
        endResetModel();
    }

    void refresh()
    {
        fill();
        if (!rows.empty())
            emit dataChanged(index(0, 0), index(static_cast<int>(rows.size()) - 1, columnTotal - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columnTotal; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= static_cast<int>(rows.size()))
            return {};
        const Row& row = rows[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            if (index.column() == 0)
                return row.date;
            if (index.column() == 1)
                return row.hours;
            return row.cells[index.column() - 2];
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(columns[index.column()].alignment | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return TDayParts::background(study, parts.partOfSecond(static_cast<int>(row.key % 24) * 3600));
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
    void fill()
    {
        const TSignal* signal = study ? study->getSignal() : nullptr;
        for (Row& row : rows) {
            std::array<long long, 6> sums{};
            int count = 0;
            for (int i = row.first; i < row.end; ++i) {
                if (signal->getValue("Rejected", i) != 0)
                    continue;
                for (int v = 0; v < 6; ++v)
                    sums[v] += signal->getValue(averaged[v], i);
                ++count;
            }
            if (count == 0) {
                row.cells = {};
                continue;
            }
            row.cells[0] = QString("%1/%2").arg(average(sums[0], count)).arg(average(sums[1], count));
            for (int v = 2; v < 6; ++v)
                row.cells[v - 1] = QString::number(average(sums[v], count));
        }
        parts = TDayParts(study);
    }

    TZALBStudy* study = nullptr;
    std::vector<Row> rows;
    TDayParts parts;
};

void TFrameAveragesZALBStudyObserver::studyChanged(TZALBStudy*)
{
    frame->refresh();
}

TFrameAverages::TFrameAverages(QWidget* parent)
    : TStudyFrame(parent)
{
    resize(481, 424);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    panel1->setFixedHeight(19 + 4);
    auto* header = new QVBoxLayout(panel1);
    header->setContentsMargins(11, 0, 0, 0);
    Label1 = new QLabel(N_("Tabla de promedios"), panel1);
    Label1->setObjectName("Label1");
    header->addWidget(Label1);
    layout->addWidget(panel1);

    model = new TAveragesModel(this);
    Average = addRowTable(this, layout, "Average", model);
    for (int column = 0; column < columnTotal; ++column)
        Average->horizontalHeader()->resizeSection(column, columns[column].width);
    translateComponent(this);
}

TFrameAverages::~TFrameAverages()
{
    TFrameAverages::detachStudy();
}

long long TFrameAverages::hourKey(TDateTime time)
{
    return static_cast<long long>(std::floor(time * 24 + 0.00001));
}

QSize TFrameAverages::sizeHint() const
{
    return {481, TStudyFrame::sizeHint().height()};
}

void TFrameAverages::setStudy(TZALBStudy* newStudy)
{
    detachStudy();
    TStudyFrame::setStudy(newStudy);
    if (study) {
        observer = std::make_unique<TFrameAveragesZALBStudyObserver>(this);
        study->addObserver(observer.get());
    }
    model->bind(study);
    // The designed widths, or what the texts need in the font in use.
    for (int column = 0; column < columnTotal; ++column) {
        Average->resizeColumnToContents(column);
        QHeaderView* header = Average->horizontalHeader();
        header->resizeSection(column, std::max(columns[column].width, header->sectionSize(column)));
    }
}

void TFrameAverages::detachStudy()
{
    if (study && observer)
        study->removeObserver(observer.get());
    observer.reset();
    TStudyFrame::detachStudy();
    if (model)
        model->bind(nullptr);
}

void TFrameAverages::refresh()
{
    model->refresh();
}

} // namespace zalb::ui
