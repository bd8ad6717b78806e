#pragma once
#include "reportengine/FR_progr.h"

#include <QDialog>

#include <exception>

class QLabel;
class QPushButton;

// The modal progress window: the work runs from the event loop once the
// window shows, and Cancel asks the report to stop. An exception of the work
// never crosses the event loop: it closes the window and Show_Modal raises it.
class TfrProgressForm : public QDialog, public IfrProgressForm {
public:
    explicit TfrProgressForm(QWidget* parent = nullptr);

    int Show_Modal(TfrReport* report) override;
    bool Visible() const override { return running_; }
    void SetModalResult(int result) override;
    int ModalResult() const override { return result_; }
    void SetLabel(const std::string& text) override;
    std::string Label() const override;
    void ProcessMessages() override;

    QLabel* Label1;
    QPushButton* Button1;

private:
    void RunWork();
    void CancelClicked();

    bool running_ = false;
    int result_ = mrNone;
    std::exception_ptr error_;
};

// Installs the progress window as the engine's (after frStartup), with the
// error box and the input dialog that engine texts and INPUT ask for.
void frUseQtProgressForm();
