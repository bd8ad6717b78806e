#pragma once
#include "acquisition/MessageDeviceNotifier.h"
#include "acquisition/SerialPortZALBDevice.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QPushButton;
class QTreeView;
class TSerialMeasurementModel;

// The serial recorder's frame of the new-study wizard: reads the exam header,
// downloads the stored measurements and lists them.
class TfraAcqSerial : public QWidget {
    Q_OBJECT
public:
    explicit TfraAcqSerial(QWidget* parent = nullptr);
    ~TfraAcqSerial() override;

    // Clears the list, reads the header, downloads and lists what arrived.
    // False when no header arrived; the user has then been told why.
    bool refresh();
    TSerialPortZALBDevice& getDevice() { return *device_; }
    TMessageDeviceNotifier& notifier() { return notifier_; }

    QTreeView* lvZALBs;
    QCheckBox* cbClearOnDownload;
    QPushButton* btRefresh;

private:
    TMessageDeviceNotifier notifier_;
    std::unique_ptr<TSerialPortZALBDevice> device_;
    TSerialMeasurementModel* model_;
};
