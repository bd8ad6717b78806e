#pragma once
// A progress window that writes down what a run shows, and system printers
// that draw every printed page into a picture.
#include "DrawTestSupport.h"
#include "ReportBuilder.h"
#include "reportengine/FR_progr.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace runtest {

class RecordingProgress : public TfrHeadlessProgressForm {
public:
    std::vector<std::string> Captions; // one per showing
    std::vector<std::string> Labels;   // every label, in order
    std::function<void(const std::string& label)> OnLabel;
    int Shown = 0;

    int Show_Modal(TfrReport* report) override
    {
        ++Shown;
        Captions.push_back(Caption);
        Labels.push_back(Label());
        return TfrHeadlessProgressForm::Show_Modal(report);
    }
    void SetLabel(const std::string& text) override
    {
        TfrHeadlessProgressForm::SetLabel(text);
        if (!Visible())
            return; // texts prepared before the window shows
        Labels.push_back(text);
        if (OnLabel)
            OnLabel(text);
    }
};

// Installs a recording window for the scope of a test.
class ProgressScope {
public:
    ProgressScope()
    {
        auto form = std::make_unique<RecordingProgress>();
        Window = form.get();
        saved_ = std::move(frEngine().frProgressForm);
        frEngine().frProgressForm = std::move(form);
    }
    ~ProgressScope() { frEngine().frProgressForm = std::move(saved_); }
    RecordingProgress* Window;

private:
    std::unique_ptr<IfrProgressForm> saved_;
};

struct PrintedPage {
    QImage Image;
};

struct Job {
    std::string Title;
    std::vector<QImage> Pages;
    bool Aborted = false;
    bool Ended = false;
    int Orientation = 0;
};

// Two printers at 96 pixels per inch with the paper they are given; each job
// keeps its pages as pictures.
class FakeJobPrinters : public IfrSystemPrinters {
public:
    std::vector<std::string> Names{"Fake A", "Fake B"};
    int Current = 0;
    int FailingIndex = -1; // selecting it raises
    TfrDeviceModeRequest Mode;
    std::vector<Job> Jobs;

    std::vector<std::string> PrinterNames() const override { return Names; }
    int CurrentIndex() const override { return Current; }
    void Select(int index) override
    {
        if (index == FailingIndex)
            throw zalb::Failure("printer cannot be selected");
        Current = index;
    }
    TfrDeviceSettings Settings() const override
    {
        TfrDeviceSettings s;
        s.Device = Names[static_cast<std::size_t>(Current)];
        s.PaperSize = Mode.PaperSize;
        const bool landscape = Mode.Orientation == 1;
        s.PhysicalWidth = landscape ? 1123 : 794;
        s.PhysicalHeight = landscape ? 794 : 1123;
        s.OffsetX = s.OffsetY = 10;
        s.PageWidth = s.PhysicalWidth - 20;
        s.PageHeight = s.PhysicalHeight - 20;
        s.PixelsPerInchX = s.PixelsPerInchY = 96;
        return s;
    }
    std::vector<int> PaperCodes() const override { return {9}; }
    std::vector<std::string> PaperNames() const override { return {"A4"}; }
    void ApplyDeviceMode(const TfrDeviceModeRequest& request) override { Mode = request; }

    void BeginDoc(const std::string& title) override
    {
        Jobs.push_back({title, {}, false, false, Mode.Orientation});
        NewPicture();
    }
    void NewPage() override
    {
        painter_.reset();
        NewPicture();
    }
    void EndDoc() override
    {
        painter_.reset();
        Jobs.back().Ended = true;
    }
    void Abort() override
    {
        painter_.reset();
        Jobs.back().Aborted = true;
    }
    QPaintDevice* PaintDevice() override { return &Jobs.back().Pages.back(); }
    QPainter* Painter() override { return painter_.get(); }

    int PageCount() const
    {
        int n = 0;
        for (const Job& j : Jobs)
            n += static_cast<int>(j.Pages.size());
        return n;
    }

private:
    void NewPicture()
    {
        const TfrDeviceSettings s = Settings();
        Jobs.back().Pages.push_back(drawtest::whiteImage(s.PhysicalWidth, s.PhysicalHeight));
        painter_ = std::make_unique<QPainter>(&Jobs.back().Pages.back());
    }
    std::unique_ptr<QPainter> painter_;
};

} // namespace runtest
