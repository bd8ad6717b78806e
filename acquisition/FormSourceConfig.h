#pragma once
#include "acquisition/SourcePortList.h"

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
namespace zalb {
class TDeviceNotice;
}

// "Origen de la grabación": the recorder type and the serial recorder's port,
// kept in "acquisition/sourceName" and "acquisition/sourcePort".
class TFormSourceConfig : public QDialog {
    Q_OBJECT
public:
    // Writes "gen01" as the recorder type: every run starts with the serial recorder.
    explicit TFormSourceConfig(QWidget* parent = nullptr);
    // Adds the adapters that appear at every notice, shown or hidden.
    void watch(zalb::TDeviceNotice* notice);

    QComboBox *cbSourceName, *cbSourcePort;
    QPushButton *btOK, *btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillPorts();
    void applyType();
    void takeControls();
    void accept() override;

    TSourcePortList portList_;
    std::vector<std::string> names_;
    std::string nameBuffer_, portBuffer_;
};
