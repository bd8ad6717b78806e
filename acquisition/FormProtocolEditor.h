#pragma once
#include "acquisition/MemoryCardZALBDevice.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QTreeWidget;
class QGroupBox;
struct ProtocolData;
namespace zalb {
class TDeviceNotice;
}

// "Editor del protocolo de grabación": writes a memory card's "protocol.cfg".
class TFormProtocolEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFormProtocolEditor(QWidget* parent = nullptr);
    // Lists the cards at every notice while this dialog is the active window.
    void watch(zalb::TDeviceNotice* notice);

    // Fills the drive list; selects the first drive when none is selected.
    void refreshDrives();
    // The protocol as the editor shows it.
    ProtocolData protocol() const;

    QTreeWidget* lvDevices;
    QSpinBox* meInflateLimit;
    QRadioButton *rbVisorYes, *rbVisorNo, *rbEventYes, *rbEventNo, *rbAlarmYes, *rbAlarmNo;
    QLineEdit* edFileID;
    QGroupBox* groupTimes;
    QTimeEdit *dtpAwakeInit, *dtpAwakeInterval, *dtpAsleepInit, *dtpAsleepInterval, *dtpEspecialInit,
        *dtpEspecialInterval, *dtpEspecialEnd;
    QLabel* Image1;
    QPushButton *btGrabar, *btCerrar;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawClock();
    void grabar();

    TMemoryCardZALBDevice device_;
};
