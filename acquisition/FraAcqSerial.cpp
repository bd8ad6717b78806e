#include "acquisition/FraAcqSerial.h"

#include "acquisition/AcquisitionSetup.h"
#include "acquisition/SerialPortSource.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace zalb;
using namespace zalb::ui;

// The downloaded measurements, read-only: date-time, PS, PD, FC and two
// columns ("Media", "Válido") the download leaves empty.
class TSerialMeasurementModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setMeasurements(std::vector<TSource::acqDataStruct> data)
    {
        beginResetModel();
        data_ = std::move(data);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(data_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const TSource::acqDataStruct& m = data_[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
        case 0: {
            // The date alone at midnight, as the class library writes date-times.
            std::string text = datetime::toDateText(m.dateTime);
            if (datetime::timeOf(m.dateTime) != 0)
                text += " " + datetime::toTimeText(m.dateTime);
            return QString::fromStdString(text);
        }
        case 1:
            return QString::number(m.PS);
        case 2:
            return QString::number(m.PD);
        case 3:
            return QString::number(m.FC);
        default:
            return QString();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const captions[] = {N_("Fecha / Hora"), N_("PS"), N_("PD"), N_("FC"), N_("Media"),
                                               N_("Válido")};
        return section >= 0 && section < 6 ? tx(captions[section]) : QVariant();
    }

private:
    std::vector<TSource::acqDataStruct> data_;
};

TfraAcqSerial::TfraAcqSerial(QWidget* parent)
    : QWidget(parent), notifier_(this),
      device_(std::make_unique<TSerialPortZALBDevice>(&notifier_, acquisitionSetup().serialTimeouts))
{
    setObjectName("fAcqSerial");
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QString::fromUtf8(N_("Datos adquiridos:")), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    lvZALBs = new QTreeView(this);
    lvZALBs->setObjectName("lvZALBs");
    lvZALBs->setRootIsDecorated(false);
    lvZALBs->setUniformRowHeights(true);
    lvZALBs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvZALBs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new TSerialMeasurementModel(lvZALBs);
    lvZALBs->setModel(model_);
    lvZALBs->header()->resizeSection(0, 250);
    layout->addWidget(lvZALBs);

    cbClearOnDownload = new QCheckBox(QString::fromUtf8(N_("Borrar datos al descargar")), this);
    cbClearOnDownload->setObjectName("cbClearOnDownload");
    cbClearOnDownload->hide();
    btRefresh = new QPushButton(QString::fromUtf8(N_("&Actualizar")), this);
    btRefresh->setObjectName("btRefresh");
    btRefresh->hide();
    layout->addWidget(cbClearOnDownload);
    layout->addWidget(btRefresh);
    translateComponent(this);
    connect(btRefresh, &QPushButton::clicked, this, [this] { refresh(); });
}

TfraAcqSerial::~TfraAcqSerial() = default;

bool TfraAcqSerial::refresh()
{
    model_->setMeasurements({});
    notifier_.reset();
    if (!device_->readExamData()) {
        // A port failure has been shown by the device; a header that never came has not.
        if (!notifier_.spoke())
            showMessage(this, tx("La grabadora no envió los datos del estudio; compruebe la conexión y vuelva a "
                                 "intentarlo."));
        return false;
    }
    device_->download(device_->getExamData().clockDateTime);
    if (TSerialPortSource* source = device_->getSource())
        model_->setMeasurements(source->getData());
    return true;
}
