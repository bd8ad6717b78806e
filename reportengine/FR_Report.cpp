// The report component at run time: events, forwarders, the build pass and
// the prepared-report file.
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Intrp.h"

#include "platform/Folders.h"
#include "platform/Translation.h"
#include "reportengine/FR_DBSet.h"
#include "reportengine/FR_DSet.h"

#include <fstream>
#include <iterator>
#include <set>

void frRunScript(const TfrStrings& script)
{
    if (script.empty())
        return;
    if (TfrInterpretator* interpreter = frEngine().frInterpretator.get())
        interpreter->DoScript(script);
}

TfrReport* frRunReport()
{
    const TfrCurrentState& cur = frCur();
    return cur.MasterReport ? cur.MasterReport : cur.CurReport;
}

bool frTerminated()
{
    const TfrReport* run = frRunReport();
    return run && run->Terminated;
}

bool frAddPreparedPage(const TfrPage& page)
{
    TfrReport* run = frRunReport();
    if (!run)
        return false;
    if (run->EMFPages.Count() >= frMaxPreparedPages) {
        // xgettext:no-c-format
        const std::string limit = zalb::translation::translateIn("default", N_("Se alcanzó el límite de %d páginas preparadas"));
        const std::size_t at = limit.find("%d");
        frCalcError(frCur().CurBand, at == std::string::npos
                                         ? limit
                                         : limit.substr(0, at) + std::to_string(frMaxPreparedPages) + limit.substr(at + 2));
        return false;
    }
    run->EMFPages.Add(page);
    return true;
}

// ---- dataset and events ----------------------------------------------------------

void TfrReport::SetDataset(TfrDataset* dataset)
{
    if (dataset_)
        RemoveFreeNotification(dataset_);
    dataset_ = dataset;
    if (dataset_)
        FreeNotification(dataset_);
}

void TfrReport::Notification(TfrComponent* component, TfrOperation operation)
{
    TfrComponent::Notification(component, operation);
    if (operation == opRemove && component == dataset_)
        dataset_ = nullptr;
    if (operation == opRemove && component == preview_)
        preview_ = nullptr;
}

void TfrReport::SetPreview(IfrPreview* preview)
{
    if (preview == preview_)
        return;
    if (preview_)
        RemoveFreeNotification(preview_);
    preview_ = preview;
    if (preview_)
        FreeNotification(preview_);
}

void TfrReport::EditPreparedReport(int)
{
    // Editing a prepared page needs a designer; ZALB has none.
}

void TfrReport::InternalOnEnterRect(TfrStrings& memo, TfrView* view)
{
    if (view && view->DataSet && !view->DataField.empty()) {
        if (TField* field = view->DataSet->FindField(view->DataField); field && frIsBlob(field))
            view->GetBlob(field);
    }
    if (OnEnterRect)
        OnEnterRect(memo, view);
}

void TfrReport::InternalOnBeginColumn(TfrBand* band)
{
    if (OnBeginColumn)
        OnBeginColumn(band);
}

void TfrReport::InternalOnPrintColumn(std::int32_t colNo, std::int32_t& width)
{
    if (OnPrintColumn)
        OnPrintColumn(colNo, width);
}

void TfrReport::InternalOnExportData(TfrView* view)
{
    if (ExportFilter && view)
        ExportFilter->OnData(view->Left, view->Top, view);
}

void TfrReport::InternalOnExportText(std::int32_t x, std::int32_t y, const std::string& text, TfrView* view)
{
    if (ExportFilter)
        ExportFilter->OnText(x, y, text, view);
}

// ---- the build pass ------------------------------------------------------------------

namespace {

// Sub-reports must name an existing page, and no chain of sub-reports may
// lead back to the page that holds it: such a template would never end.
void checkSubReports(const TfrReport& report)
{
    const std::size_t count = report.Pages.Count();
    std::vector<std::vector<std::size_t>> targets(count);
    for (std::size_t p = 0; p < count; ++p) {
        for (const auto& v : report.Pages[p].Objects) {
            const auto* sub = v->ObjectType == gtSubReport ? dynamic_cast<const TfrSubReportView*>(v.get()) : nullptr;
            if (!sub)
                continue;
            if (sub->SubPage < 0 || static_cast<std::size_t>(sub->SubPage) >= count)
                throw zalb::Failure("sub-report " + sub->Name + " on page " + std::to_string(p + 1) + " names page " +
                                    std::to_string(static_cast<std::int64_t>(sub->SubPage) + 1) +
                                    ", which the report does not have");
            targets[p].push_back(static_cast<std::size_t>(sub->SubPage));
        }
    }
    // Depth-first walk; a page met again on the current path closes a loop.
    enum class Mark { New, OnPath, Done };
    std::vector<Mark> marks(count, Mark::New);
    for (std::size_t start = 0; start < count; ++start) {
        if (marks[start] != Mark::New)
            continue;
        std::vector<std::pair<std::size_t, std::size_t>> path{{start, 0}};
        marks[start] = Mark::OnPath;
        while (!path.empty()) {
            auto& [page, next] = path.back();
            if (next == targets[page].size()) {
                marks[page] = Mark::Done;
                path.pop_back();
                continue;
            }
            const std::size_t target = targets[page][next++];
            if (marks[target] == Mark::OnPath)
                throw zalb::Failure("sub-reports of page " + std::to_string(target + 1) +
                                    " lead back to that page");
            if (marks[target] == Mark::New) {
                marks[target] = Mark::OnPath;
                path.push_back({target, 0});
            }
        }
    }
}

} // namespace

void TfrReport::PrepareDataSets()
{
    // Values bound to data-access fields find their dataset by name once per run.
    for (std::size_t i = 0; i < Values.Count(); ++i) {
        TfrValue& value = Values.Items(i);
        if (value.Typ == vtDBField)
            value.RunDataSet = frGetDataSet(value.DSet);
    }
}

void TfrReport::DoBuildReport()
{
    checkSubReports(*this);
    TfrCurrentState& cur = frCur();
    TfrEngine& engine = frEngine();
    engine.HookObjects.clear();
    CanRebuild = true;
    cur.DocMode = dmPrinting;
    cur.CurReport = this;
    if (!cur.MasterReport)
        cur.MasterReport = this;
    Values.SetSorted(true);
    BindParser();
    cur.ErrorFlag = false;

    TfrDataset* dataset = Dataset();
    const bool multi = dataset && ReportType == rtMultiple;
    if (multi) {
        dataset->Init();
        dataset->First();
    }

    // The run-time bands and objects go, and the values unsort, however the
    // pass ends.
    struct PassEnd {
        TfrReport& report;
        TfrDataset* multiDataset = nullptr;
        bool finished = false;
        ~PassEnd()
        {
            for (std::size_t i = 0; i < report.Pages.Count(); ++i)
                report.Pages[i].DoneReport();
            if (multiDataset)
                multiDataset->Exit();
            if (TfrDataManager* dm = frEngine().frDataManager; dm && finished && report.FinalPass)
                dm->EndPreparing();
            report.Values.SetSorted(false);
        }
    } passEnd{*this};
    if (multi)
        passEnd.multiDataset = dataset;

    for (std::size_t i = 0; i < Pages.Count(); ++i)
        Pages[i].IsSubReport = false;
    for (std::size_t i = 0; i < Pages.Count(); ++i)
        Pages[i].InitReport();
    PrepareDataSets();
    for (std::size_t i = 0; i < Pages.Count(); ++i)
        Pages[i].PrepareObjects();

    TfrReport* master = cur.MasterReport;
    for (;;) {
        InternalOnProgress(cur.PageNo + 1);
        for (std::size_t i = 0; i < Pages.Count(); ++i) {
            TfrPage& page = Pages[i];
            if (page.IsSubReport)
                continue;
            page.Mode = pmNormal;
            if (OnManualBuild)
                OnManualBuild(&page);
            else
                page.FormPage();
            cur.ContinueOnPrevious = false;
            const bool last = i + 1 == Pages.Count();
            if (last && cur.NextReportAppends && (!multi || dataset->Eof()))
                cur.ContinueOnPrevious = true;
            else if (!last && Pages[i + 1].PrintOnPreviousPage)
                cur.ContinueOnPrevious = true;
            if (cur.ContinueOnPrevious) {
                --cur.PageNo;
            } else {
                cur.PageNo = static_cast<std::int32_t>(master->EMFPages.Count());
                InternalOnProgress(cur.PageNo);
            }
            if (master->Terminated)
                break;
        }
        InternalOnProgress(cur.PageNo);
        if (multi)
            dataset->Next();
        if (master->Terminated || !multi || dataset->Eof())
            break;
    }

    passEnd.finished = true;
}

// ---- prepared-report files -------------------------------------------------------------

void TfrReport::SavePreparedReport(const std::string& fileName)
{
    TfrStateScope scope;
    frCur().CurReport = this;
    TfrStream stream;
    EMFPages.SaveToStream(stream);
    zalb::writeFileAtomically(fileName, stream.ToString());
}

void TfrReport::LoadPreparedReport(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        EMFPages.Clear();
        throw zalb::Failure("cannot open the prepared report " + fileName);
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        EMFPages.Clear();
        throw zalb::Failure("cannot read the prepared report " + fileName);
    }
    TfrStateScope scope;
    frCur().CurReport = this;
    TfrStream stream(bytes);
    EMFPages.LoadFromStream(stream);
    CanRebuild = false;
}
