#pragma once
// The study report: a form that is never shown and holds the report component
// with the study report's template and the two datasets that drive its data
// bands. It cuts the template to the sections the study's report data asks
// for, puts chart objects over their placeholders, and prepares the pages
// under the report language and the "ZalbReport" text domain while it
// answers the engine's value and object callbacks from the study.

#include "reportengine/FR_Class.h"
#include "reportengine/FR_Comp.h"
#include "reportengine/FR_DSet.h"
#include "reportengine/FR_ViewKinds.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class TZALBStudy;
class TfrCorrelView;
class TfrHistogramView;
class TfrSeriesView;
class TfrZALBView;

class TFormZALBReport : public TfrForm {
public:
    // Reads the embedded template into `report` and titles it "Informe "
    // (in the domain and language in force now) plus the report's name.
    // Raises zalb::Failure when the embedded template does not read.
    explicit TFormZALBReport(TfrComponent* owner = nullptr);
    ~TFormZALBReport() override;

    // Owned by the form, which is also their component owner, so the
    // template's band datasets resolve by name.
    TfrUserDataset* dataSummary = nullptr;
    TfrUserDataset* dataEvent = nullptr;
    TfrReport* report = nullptr;

    // Style of the main chart: 0 distances, 1 sticks, 2 hypo/hyper zones,
    // 3 graded zones. Set before prepareStudyReport.
    void setViewStyle(std::uint8_t style) { viewStyle = style; }
    std::uint8_t getViewStyle() const { return viewStyle; }

    // Prepares the report of the study once: options, sections, language and
    // domain, translation, preparation. The language and the domain in force
    // before are restored on every exit; an error then goes to the caller.
    // A study that has never been analysed is analysed first.
    void prepareStudyReport(TZALBStudy* study);
    // Prepares the configured template of the last study again, under the
    // report language and domain as prepareStudyReport does (the PDF export).
    void prepareAgain();

    // Told once per preparation that enters the logo object when the logo
    // file does not read, with the translated warning; the report goes on
    // without logo. None set: the warning is dropped.
    std::function<void(const std::string& message)> onWarning;

    // Engine callbacks (OnGetValue, OnEnterRect).
    void reportGetValue(const std::string& name, TfrVariant& value);
    void reportEnterRect(TfrStrings& memo, TfrView* view);

    // The steps of prepareStudyReport, each usable on its own.
    void setStudy(TZALBStudy* value) { study = value; }
    void readOptions(TZALBStudy* study);
    // Deletes switched-off pages, hides switched-off bands, puts the chart
    // objects in place. Changes the template for good: once per form.
    void configurePages();
    void replaceMemo(std::size_t pageIndex, const std::string& memoName, const char* className,
                     const std::string& viewName);

    // Section switches, from the report-data options of the same names.
    bool printZALBGraphic = false, printDataTable = false, printSeriesGraphic = false, printStatistics = false,
         printHistogramGraphic = false, printCorrelationGraphic = false, printExcluded = false;
    // The current measurement of the data table's walk.
    int eventIndex = 0;
    int pageCounter = 0;

private:
    std::string value(const std::string& name);
    std::string computedValue(const std::string& name);
    void skipExcluded();
    void enterChart(TfrView* view);
    void loadLogo(TfrView* view);

    std::unique_ptr<TfrUserDataset> dataSummaryHolder;
    std::unique_ptr<TfrUserDataset> dataEventHolder;
    std::unique_ptr<TfrReport> reportHolder;
    TZALBStudy* study = nullptr;
    bool summaryRecord = false;
    std::uint8_t viewStyle = 1;
    // The histograms' shared percentage axis by chart size, found once a preparation.
    std::map<std::pair<int, int>, double> histogramAxisTops;
    // The chart classes set up from the study, in the order tried.
    using ChartKinds = TfrViewKinds<TfrView, TfrZALBView, TfrSeriesView, TfrHistogramView, TfrCorrelView>;
    ChartKinds chartKinds;
};

// The study report's template stream (a version-23 template), embedded.
std::string zalbReportTemplate();
