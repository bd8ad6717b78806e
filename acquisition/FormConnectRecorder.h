#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// "Conectar grabadora": asks the user to connect the recorder.
class TFormConnectRecorder : public QDialog {
    Q_OBJECT
public:
    explicit TFormConnectRecorder(QWidget* parent = nullptr);

    QLabel* labelDevice;
    QPushButton *btOK, *btCancel;

protected:
    void showEvent(QShowEvent* event) override;
};
