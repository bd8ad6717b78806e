#pragma once
#include "acquisition/Clock.h"
#include "acquisition/SerialPortZALBDevice.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

// The acquisition settings: the four pressure thresholds, the period times and
// intervals with their dial, and a second page with what programs a serial
// recorder. Hosts choose the page and read the programming page themselves.
class TFraConfig : public QWidget {
    Q_OBJECT
public:
    explicit TFraConfig(QWidget* parent = nullptr);

    // Prepares the pickers and loads every setting from the configuration.
    void loadSettings();
    // Writes every setting as the frame shows it.
    void saveSettings();
    // Redraws the dial from the pickers.
    void drawClock();
    ClockTimes clockTimes() const;
    // What the programming page and the times give a serial recorder.
    TSerialPortZALBDevice::ExamData examData() const;
    // The control that holds a field of the exam data.
    QWidget* examControl(TSerialPortZALBDevice::ExamField field) const;

    // Enables or disables every control of the frame.
    void setControlsEnabled(bool enabled);
    void showPage(QWidget* page);

    QTabWidget* PageControl1;
    QWidget *tsValues, *tsLoad;
    QSpinBox *edPSAwake, *edPDAwake, *edPSAsleep, *edPDAsleep;
    QLineEdit* edNombre;
    QDateEdit *dtpFechaDate, *dtpInicioDate;
    QTimeEdit *dtpFechaTime, *dtpInicioTime;
    QComboBox *cbDisplay, *cbOpManual;
    QGroupBox* groupTimes;
    QLabel *lbInterval, *lbIntervalFormat;
    QTimeEdit *dtpAwakeInit, *dtpAwakeInterval, *dtpAsleepInit, *dtpAsleepInterval, *dtpEspecialInit,
        *dtpSpecialInterval, *dtpEspecialEnd;
    QLabel* Image1;

signals:
    // The dial's times changed.
    void timesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enforceSpecialPeriod();
};
