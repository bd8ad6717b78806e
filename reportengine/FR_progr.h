#pragma once
#include <functional>
#include <string>

// The progress window of a preparation, print or export: a caption, a label
// that counts pages and a Cancel button. The engine drives it through this
// interface; the default runs headless (the work runs at once and the texts
// are only kept), and frUseQtProgressForm() installs the modal dialog.
class TfrReport;

enum TfrModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class IfrProgressForm {
public:
    virtual ~IfrProgressForm() = default;

    std::string Caption;
    std::string FirstCaption; // the label's prefix ("Procesando página:")
    // Runs once the window is on screen; it does the work and ends the window
    // with SetModalResult.
    std::function<void()> OnBeforeModal;

    // Remembers the report, runs OnBeforeModal while the window shows and
    // returns the modal result. An exception of the work closes the window and
    // reaches the caller.
    virtual int Show_Modal(TfrReport* report) = 0;
    virtual bool Visible() const = 0;
    // Ends the window (when it shows) with the result.
    virtual void SetModalResult(int result) = 0;
    virtual int ModalResult() const = 0;
    virtual void SetLabel(const std::string& text) = 0;
    virtual std::string Label() const = 0;
    // Lets the window system handle pending events (repaint, Cancel).
    virtual void ProcessMessages() {}

    TfrReport* Report() const { return report_; }

protected:
    TfrReport* report_ = nullptr;
};

// Runs the work at once, without a window.
class TfrHeadlessProgressForm : public IfrProgressForm {
public:
    int Show_Modal(TfrReport* report) override;
    bool Visible() const override { return visible_; }
    void SetModalResult(int result) override { result_ = result; }
    int ModalResult() const override { return result_; }
    void SetLabel(const std::string& text) override { label_ = text; }
    std::string Label() const override { return label_; }

private:
    bool visible_ = false;
    int result_ = mrNone;
    std::string label_;
};

// The engine's progress window (never null after frStartup).
IfrProgressForm& frProgressForm();
