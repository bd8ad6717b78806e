#pragma once
#include <QDialog>

class QPushButton;
class TfraAcqFiles;
namespace zalb {
class TDeviceNotice;
}

// "Borrar grabadora": erases recordings from memory cards.
class TFormClearRecorder : public QDialog {
    Q_OBJECT
public:
    explicit TFormClearRecorder(QWidget* parent = nullptr);
    // Refreshes the list at every notice while this dialog is the active window.
    void watch(zalb::TDeviceNotice* notice);

    TfraAcqFiles* fAcqFiles;
    QPushButton* btSalir;

protected:
    void showEvent(QShowEvent* event) override;
};
