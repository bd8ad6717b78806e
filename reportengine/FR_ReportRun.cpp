// The report's run: value lookup, preparation under the progress window,
// export, printing, the variable list and template files.
#include "reportengine/FR_Class.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Translation.h"
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_DBSet.h"
#include "reportengine/FR_Intrp.h"
#include "reportengine/FR_progr.h"
#include "reportengine/Fr_const.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Report-value expressions nested deeper than this are taken for a cycle.
constexpr int kMaxValueNesting = 32;

const char* const kSpecialNames[] = {"PAGE#", "", "DATE", "TIME", "LINE#", "LINETHROUGH#", "COLUMN#", "CURRENT#",
                                     "TOTALPAGES"};

[[noreturn]] void undefinedSymbol(const std::string& name)
{
    throw zalb::Failure("Undefined symbol \"" + name + "\"");
}

// frParser.Calc of a report value's expression, bounded in depth.
TfrVariant nestedCalc(const std::string& name, const std::string& expression)
{
    TfrEngine& e = frEngine();
    if (e.ValueNesting >= kMaxValueNesting)
        undefinedSymbol(name);
    ++e.ValueNesting;
    struct Leave {
        int& n;
        ~Leave() { --n; }
    } leave{e.ValueNesting};
    return e.frParser->Calc(expression);
}

TfrVariant fieldValue(TDataSet* dataSet, TField* field)
{
    if (!dataSet->Active())
        dataSet->Open();
    if (!field || field->IsNull())
        return {};
    return TfrVariant(field->AsString());
}

std::string captionWithTitle(int number, const std::string& title)
{
    std::string s = frLoadStr(number);
    if (!title.empty())
        s += " - " + title;
    return s;
}

void errorBox(const std::string& text)
{
    if (const auto& box = frEngine().ErrorBox)
        box(text, frLoadStr(55206));
}

// Shows the progress window for a run of `report`; the window's texts first.
int showProgress(TfrReport& report, int prefix, const std::function<void()>& work, bool show = true)
{
    IfrProgressForm& w = frProgressForm();
    w.Caption = captionWithTitle(55203, report.Title);
    w.FirstCaption = frLoadStr(prefix);
    w.SetLabel(w.FirstCaption + "  1");
    w.OnBeforeModal = work;
    return show ? w.Show_Modal(&report) : mrNone;
}

} // namespace

// ---- value lookup ------------------------------------------------------------------

void TfrReport::BindParser()
{
    frEngine().ParserReport = this;
    TfrParser& parser = *frEngine().frParser;
    parser.OnGetValue = [this](const std::string& name, TfrVariant& value) { GetVariableValue(name, value); };
    parser.OnFunction = [this](const std::string& name, const TfrVariant& p1, const TfrVariant& p2,
                               const TfrVariant& p3, std::string& val) { OnGetParsFunction(name, p1, p2, p3, val); };
}

void TfrReport::InternalOnGetValue(const std::string& text, std::string& result)
{
    TfrEngine& e = frEngine();
    e.EvaluatingName.clear();
    const TfrView* view = frCur().CurView;
    std::int32_t code = view ? view->Format : 0;
    std::string pattern = view ? view->FormatString : std::string();
    std::string name;
    frReadFormatSuffix(text, name, code, pattern);
    e.LastValue = TfrVariant();
    GetVariableValue(name, e.LastValue);
    result = frFormatValue(e.LastValue, code, pattern);
}

void TfrReport::GetVariableValue(const std::string& name, TfrVariant& value)
{
    TfrEngine& e = frEngine();
    TfrCurrentState& cur = frCur();
    value = TfrVariant();
    if (OnGetValue) {
        OnGetValue(name, value);
        if (!value.isEmpty())
            return;
    }

    if (const TfrValue* v = Values.FindVariable(name)) {
        switch (v->Typ) {
        case vtNotAssigned:
            value = TfrVariant(std::string());
            return;
        case vtDBField: {
            TDataSet* dataSet = frGetDataSet(v->DSet);
            if (!dataSet)
                return;
            value = fieldValue(dataSet, dataSet->FindField(v->Field));
            return;
        }
        case vtOther:
            if (v->OtherKind == 1)
                value = nestedCalc(name, v->Field);
            else if (v->OtherKind >= 0 && v->OtherKind < static_cast<int>(std::size(kSpecialNames)))
                value = nestedCalc(name, kSpecialNames[v->OtherKind]);
            return;
        case vtFRVar:
            value = nestedCalc(name, v->Field);
            return;
        }
        return;
    }

    // A field of a dataset (the current band's by default).
    TDataSet* dataSet = GetDefaultDataSet();
    TField* field = nullptr;
    try {
        frGetDataSetAndField(name, dataSet, field);
    } catch (const EClassNotFound&) {
        field = nullptr; // a dotted name with no form to look in: no field
    }
    if (dataSet && field) {
        value = fieldValue(dataSet, field);
        return;
    }

    if (name == "VALUE") {
        value = e.LastValue;
        return;
    }
    if (name == "PAGE#") {
        value = TfrVariant(cur.PageNo + 1);
        return;
    }
    if (name == "DATE") {
        value = TfrVariant::DateTime(e.ReportDate);
        return;
    }
    if (name == "TIME") {
        value = TfrVariant::DateTime(e.ReportTime);
        return;
    }
    if (name == "LINE#" || name == "LINETHROUGH#") {
        const TfrBand* band = cur.CurBand;
        if (band && !band->DataSet)
            while (band->Next)
                band = band->Next.get();
        value = TfrVariant(band ? band->RecordNo[name == "LINE#" ? psLocal : psGlobal] : 0);
        return;
    }
    if (name == "COLUMN#") {
        value = TfrVariant(cur.CurPage ? cur.CurPage->ColumnNo : 0);
        return;
    }
    if (name == "CURRENT#") {
        value = TfrVariant(cur.CurPage ? cur.CurPage->LineNo : 0);
        return;
    }
    if (name == "TOTALPAGES") {
        value = TfrVariant(e.TotalPages);
        return;
    }

    if (e.frVariables && e.frVariables->IndexOf(name) >= 0) {
        value = e.frVariables->GetVariable(name);
        return;
    }

    // Anything else is an expression; a name that asks for itself is undefined.
    if (name == e.EvaluatingName)
        undefinedSymbol(name);
    e.EvaluatingName = name;
    value = nestedCalc(name, name);
    e.EvaluatingName.clear();
}

void TfrReport::OnGetParsFunction(const std::string& name, const TfrVariant& p1, const TfrVariant& p2,
                                  const TfrVariant& p3, std::string& val)
{
    val = "0";
    for (const auto& library : frEngine().frFunctions) {
        TfrVariant result("0");
        if (library->OnFunction(name, p1, p2, p3, result)) {
            val = result.toString();
            return;
        }
    }
    const TfrBand* aggregate = frCur().AggrBand;
    if (OnUserFunction && aggregate && aggregate->Visible)
        OnUserFunction(name, p1, p2, p3, val);
}

// ---- preparation -----------------------------------------------------------------------

void TfrReport::InternalOnProgress(std::int32_t n)
{
    if (OnProgress) {
        OnProgress(n);
        return;
    }
    if (!ShowProgress)
        return;
    const TfrEngine& e = frEngine();
    const TfrReport* master = frCur().MasterReport ? frCur().MasterReport : this;
    IfrProgressForm& w = frProgressForm();
    std::string label = w.FirstCaption + "  " + std::to_string(n);
    if ((master->TwoPass && master->FinalPass) || master->ExportFilter)
        label += " " + frLoadStr(55199) + " " + std::to_string(e.TotalPages);
    w.SetLabel(label);
    w.ProcessMessages();
}

namespace {

// The data-manager hook takes the report's database datasets before a run.
void fillQueryParams(TfrReport& report, TfrDataManager& manager)
{
    manager.BeginPreparing();
    auto take = [&manager](TfrComponent* component) {
        if (auto* db = dynamic_cast<TfrDBDataSet*>(component))
            if (TDataSet* data = db->DataSet())
                manager.PrepareDataSet(data);
    };
    take(report.Dataset());
    for (std::size_t p = 0; p < report.Pages.Count(); ++p)
        for (const auto& v : report.Pages[p].Objects)
            if (v->ObjectType == gtBand && report.Owner() && !v->FormatString.empty())
                take(frFindComponent(report.Owner(), v->FormatString));
    manager.EndPreparing();
}

} // namespace

bool TfrReport::PrepareReport()
{
    TfrEngine& e = frEngine();
    TfrCurrentState& cur = frCur();
    const TfrCurrentState before = cur;
    cur.DocMode = dmPrinting;
    const double now = e.Now ? e.Now() : zalb::datetime::now();
    e.ReportDate = zalb::datetime::dateOf(now);
    e.ReportTime = zalb::datetime::timeOf(now);
    cur.MasterReport = cur.CurReport = this;
    Values.SetSorted(true);
    BindParser();
    if (OnBeginDoc)
        OnBeginDoc();

    bool go = true;
    if (e.frDataManager) {
        fillQueryParams(*this, *e.frDataManager);
        go = e.frDataManager->BeforePreparing();
    }
    bool result = false;
    try {
        result = go && DoPrepareReport();
    } catch (...) {
        // End the run the failure broke off, then let the caller see it.
        auto done = [](TfrReport& r) {
            for (std::size_t i = 0; i < r.Pages.Count(); ++i)
                r.Pages[i].DoneReport();
            if (r.Dataset() && r.ReportType == rtMultiple)
                r.Dataset()->Exit();
            r.Values.SetSorted(false);
        };
        done(*this);
        if (auto* composite = dynamic_cast<TfrCompositeReport*>(this))
            for (TfrReport* r : composite->Reports)
                done(*r);
        FinalPass = false;
        Terminated = false;
        e.ValueNesting = 0;
        e.EvaluatingName.clear();
        cur = before;
        throw;
    }
    FinalPass = false;
    if (e.frDataManager)
        e.frDataManager->AfterPreparing();
    if (OnEndDoc)
        OnEndDoc();
    return result;
}

bool TfrReport::DoPrepareReport()
{
    TfrEngine& e = frEngine();
    TfrCurrentState& cur = frCur();
    bool result = true;
    Terminated = false;
    cur.ContinueOnPrevious = false;
    cur.DisableDrawing = false;
    FinalPass = true;
    cur.PageNo = 0;
    EMFPages.Clear();
    const bool direct = OnProgress || !ShowProgress;
    const auto work = [this] { BuildBeforeModal(); };

    if (TwoPass) {
        cur.DisableDrawing = true;
        FinalPass = false;
        if (direct)
            BuildBeforeModal();
        else
            showProgress(*this, 55204, work);
        return true;
    }

    if (direct) {
        BuildBeforeModal();
    } else {
        showProgress(*this, 55205, work, false);
        IfrProgressForm& w = frProgressForm();
        if (w.Visible()) {
            // The second pass of a two-pass run, inside the window.
            if (!e.FirstPassTerminated)
                TwoPass = 1;
            BuildBeforeModal();
        } else {
            e.TotalPages = 0;
            if (w.Show_Modal(this) == mrCancel)
                result = false;
        }
    }
    Terminated = false;
    return result;
}

void TfrReport::BuildBeforeModal()
{
    DoBuildReport();
    if (FinalPass) {
        frProgressForm().SetModalResult(Terminated ? mrCancel : mrOk);
        return;
    }
    TfrEngine& e = frEngine();
    e.FirstPassTerminated = Terminated;
    e.TotalPages = static_cast<std::int32_t>(EMFPages.Count());
    TwoPass = 0;
    struct Restore {
        std::int16_t& twoPass;
        ~Restore() { twoPass = 1; }
    } restore{TwoPass};
    DoPrepareReport();
}

void TfrReport::ShowReport()
{
    PrepareReport();
    if (frCur().ErrorFlag) {
        errorBox(frCur().ErrorStr);
        EMFPages.Clear();
        return;
    }
    ShowPreparedReport();
}

void TfrReport::ShowPreparedReport()
{
    TfrCurrentState& cur = frCur();
    cur.CurReport = cur.MasterReport = this;
    cur.DocMode = dmPrinting;
    if (EMFPages.Count() == 0)
        return;
    if (preview_) {
        preview_->Connect(this);
        return;
    }
    if (const auto& preview = frEngine().ShowPreview)
        preview(*this, captionWithTitle(55207, Title));
}

void TfrReport::DesignReport()
{
    if (Pages.Count() == 0)
        Pages.Add();
    frCur().CurReport = this;
}

// ---- composite report -------------------------------------------------------------------

void TfrCompositeReport::DoBuildReport()
{
    TfrCurrentState& cur = frCur();
    TfrEngine& e = frEngine();
    CanRebuild = true;
    cur.PageNo = 0;
    for (std::size_t i = 0; i < Reports.size(); ++i) {
        TfrReport* r = Reports[i];
        const TfrReport* next = i + 1 < Reports.size() ? Reports[i + 1] : nullptr;
        cur.NextReportAppends = next && next->Pages.Count() > 0 && next->Pages[0].PrintOnPreviousPage;
        if (r->OnBeginDoc)
            r->OnBeginDoc();
        bool go = true;
        if (e.frDataManager) {
            fillQueryParams(*r, *e.frDataManager);
            go = e.frDataManager->BeforePreparing();
        }
        if (go)
            r->DoBuildReport();
        if (e.frDataManager && FinalPass)
            e.frDataManager->AfterPreparing();
        if (FinalPass && r->OnEndDoc)
            r->OnEndDoc();
        cur.ContinueOnPrevious = cur.NextReportAppends;
        cur.NextReportAppends = false;
        if (Terminated)
            break;
    }
}

// ---- export ---------------------------------------------------------------------------------

TfrExportFilter::~TfrExportFilter()
{
    ClearLines();
}

void TfrExportFilter::ClearLines()
{
    // Chains are freed record by record, never by deep recursion.
    for (auto& first : Lines) {
        std::unique_ptr<TfrLineRecord> record = std::move(first);
        while (record)
            record = std::move(record->Next);
    }
    Lines.clear();
}

namespace {

// The export's output: a temporary file beside the target that replaces it
// only when committed; otherwise it is removed.
class TExportFile {
public:
    explicit TExportFile(const std::filesystem::path& target) : target_(target)
    {
        const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw zalb::Failure("cannot create " + target.string() + ": " + std::strerror(errno));
        ::close(fd);
        temp_ = pattern;
        stream_.open(temp_, std::ios::binary | std::ios::trunc);
        if (!stream_) {
            std::filesystem::remove(temp_);
            throw zalb::Failure("cannot create " + target.string());
        }
    }
    ~TExportFile()
    {
        if (committed_)
            return;
        stream_.close();
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
    }
    TExportFile(const TExportFile&) = delete;
    TExportFile& operator=(const TExportFile&) = delete;

    std::ostream& Stream() { return stream_; }

    void Commit()
    {
        stream_.flush();
        const bool written = stream_.good();
        stream_.close();
        if (!written || stream_.fail())
            throw zalb::Failure("cannot write " + target_.string());
        const int fd = ::open(temp_.c_str(), O_RDONLY);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            throw zalb::Failure("cannot write " + target_.string() + ": " + std::strerror(errno));
        struct stat old {};
        if (::stat(target_.c_str(), &old) == 0)
            ::chmod(temp_.c_str(), old.st_mode & 07777);
        else
            ::chmod(temp_.c_str(), 0666 & ~currentUmask());
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            throw zalb::Failure("cannot replace " + target_.string() + ": " + std::strerror(errno));
        committed_ = true;
    }

private:
    static mode_t currentUmask()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }

    std::filesystem::path target_;
    std::string temp_;
    std::ofstream stream_;
    bool committed_ = false;
};

} // namespace

void TfrReport::ExportTo(const TfrFilterFactory& filter, const std::string& fileName)
{
    TfrEngine& e = frEngine();
    TfrCurrentState& cur = frCur();
    TExportFile file(fileName);
    std::unique_ptr<TfrExportFilter> owned = filter(file.Stream());
    if (!owned)
        throw zalb::Failure("no export filter for " + fileName);
    struct Detach {
        TfrExportFilter*& filter;
        ~Detach() { filter = nullptr; }
    } detach{ExportFilter};
    ExportFilter = owned.get();
    ExportFilter->OnBeginDoc();
    cur.CurReport = cur.MasterReport = this;
    e.TotalPages = static_cast<std::int32_t>(EMFPages.Count());

    showProgress(*this, 55205, [this] {
        IfrProgressForm& w = frProgressForm();
        w.ProcessMessages();
        for (std::size_t i = 0; i < EMFPages.Count(); ++i) {
            ExportFilter->OnBeginPage();
            EMFPages.ExportData(i);
            InternalOnProgress(static_cast<std::int32_t>(i + 1));
            w.ProcessMessages();
            ExportFilter->OnEndPage();
        }
        ExportFilter->OnEndDoc();
        w.SetModalResult(mrOk);
    });
    ExportFilter->Finish();
    ExportFilter = nullptr;
    owned.reset();
    file.Commit();
}

const std::vector<TfrExportFilterInfo>& frFilters()
{
    return frEngine().frFilters;
}

int frFiltersCount()
{
    return static_cast<int>(frEngine().frFilters.size());
}

// ---- printing ---------------------------------------------------------------------------------

namespace {

// The pages a print list names, kept as ranges.
class TPageList {
public:
    explicit TPageList(const std::string& text)
    {
        std::string s;
        for (char c : text)
            if (c != ' ')
                s += c;
        if (s.empty())
            return;
        s += ',';
        std::size_t start = 0;
        bool range = false;
        std::int64_t rangeStart = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '-') {
                rangeStart = frStrToInt(s.substr(start, i - start));
                range = true;
                start = i + 1;
            } else if (s[i] == ',') {
                const std::int64_t n = frStrToInt(s.substr(start, i - start));
                if (!range)
                    ranges_.emplace_back(n, n);
                else if (n >= rangeStart)
                    ranges_.emplace_back(rangeStart, n);
                range = false;
                start = i + 1;
            }
        }
        named_ = true;
    }
    // An empty list names every page.
    bool Contains(std::int64_t page) const
    {
        if (!named_)
            return true;
        for (const auto& [from, to] : ranges_)
            if (page >= from && page <= to)
                return true;
        return false;
    }

private:
    bool named_ = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;
};

} // namespace

void TfrReport::PrintPreparedReport(const std::string& pageList, std::int32_t copies)
{
    TfrCurrentState& cur = frCur();
    cur.CurReport = cur.MasterReport = this;
    Terminated = false;
    struct Clear {
        bool& terminated;
        ~Clear() { terminated = false; }
    } clear{Terminated};
    PrintPageList = pageList;
    PrintCopies = copies;
    if (OnProgress || !ShowProgress) {
        PrintBeforeModal();
        return;
    }
    IfrProgressForm& w = frProgressForm();
    w.Caption = captionWithTitle(55203, Title);
    w.FirstCaption = frLoadStr(55208);
    w.SetLabel(w.FirstCaption);
    w.OnBeforeModal = [this] { PrintBeforeModal(); };
    w.Show_Modal(this);
}

void TfrReport::PrintBeforeModal()
{
    DoPrintReport(PrintPageList, PrintCopies);
    frProgressForm().SetModalResult(mrOk);
}

void TfrReport::DoPrintReport(const std::string& pageList, std::int32_t copies)
{
    TfrPrinter& prn = *frEngine().Prn;
    const TPageList pages(pageList);
    if (copies < 1)
        copies = 1;
    IfrSystemPrinters* system = prn.System();
    if (!system || prn.IsVirtual())
        throw zalb::Refusal(zalb::translation::translateIn(zalb::translation::defaultDomain,
                                                           "No hay ninguna impresora instalada"));
    if (EMFPages.Count() == 0)
        return;

    TfrPageInfo& firstPage = EMFPages.Pages(0);
    prn.SetPrinterInfo(firstPage.PaperCode, firstPage.PaperWidth, firstPage.PaperHeight, firstPage.Orientation);
    prn.FillPrnInfo(firstPage.PrinterInfo);
    const std::string title = "ReportEngine: " + (Title.empty() ? frLoadStr(55209) : Title);

    bool inJob = false;
    try {
        system->BeginDoc(title);
        inJob = true;
        bool first = true;
        IfrProgressForm& w = frProgressForm();
        for (std::size_t i = 0; i < EMFPages.Count(); ++i) {
            if (!pages.Contains(static_cast<std::int64_t>(i) + 1))
                continue;
            for (std::int32_t copy = 0; copy < copies; ++copy) {
                TfrPageInfo& page = EMFPages.Pages(i);
                if (prn.IsEqual(page.PaperCode, page.PaperWidth, page.PaperHeight, page.Orientation)) {
                    if (!first)
                        system->NewPage();
                } else {
                    inJob = false;
                    system->EndDoc();
                    prn.SetPrinterInfo(page.PaperCode, page.PaperWidth, page.PaperHeight, page.Orientation);
                    system->BeginDoc(title);
                    inJob = true;
                }
                prn.FillPrnInfo(page.PrinterInfo);
                const TfrPrnInfo& info = page.PrinterInfo;
                const TfrRect r = page.PageMarginsEnabled
                                      ? TfrRect{-info.DeviceOffsetX, -info.DeviceOffsetY,
                                                info.DevicePageWidth - info.DeviceOffsetX,
                                                info.DevicePageHeight - info.DeviceOffsetY}
                                      : TfrRect{0, 0, info.DevicePrintWidth, info.DevicePrintHeight};
                {
                    QPainter* painter = system->Painter();
                    if (!painter)
                        throw zalb::Failure("the printer gives no surface to draw on");
                    TfrCanvas canvas(*painter, TfrDeviceKind::Printer);
                    page.Visible = 1;
                    EMFPages.Draw(i, canvas, r);
                    page.Visible = 0;
                    EMFPages.Draw(i, canvas, TfrRect{});
                }
                InternalOnProgress(static_cast<std::int32_t>(i + 1));
                w.ProcessMessages();
                first = false;
                if (Terminated) {
                    inJob = false;
                    system->Abort();
                    return;
                }
            }
        }
        inJob = false;
        system->EndDoc();
    } catch (...) {
        if (inJob)
            system->Abort();
        throw;
    }
}

bool TfrReport::ChangePrinter(int oldIndex, int newIndex)
{
    TfrPrinter& prn = *frEngine().Prn;
    auto reapply = [this] {
        for (std::size_t i = 0; i < Pages.Count(); ++i) {
            TfrPage& p = Pages[i];
            p.ChangePaper(p.PaperSize, p.PaperWidth, p.PaperHeight, p.Orientation);
        }
    };
    try {
        prn.SetPrinterIndex(newIndex);
        prn.ForgetPaper();
        reapply();
        return true;
    } catch (const std::exception&) {
        errorBox(frLoadStr(55210));
        try {
            prn.SetPrinterIndex(oldIndex);
            prn.ForgetPaper();
            reapply();
        } catch (const std::exception&) {
            // The old printer is gone as well; the engine keeps what it has.
        }
        return false;
    }
}

// ---- the variable list ------------------------------------------------------------------------

int TfrReport::FindVariable(const std::string& name) const
{
    for (std::size_t i = 0; i < Variables.size(); ++i)
        if (Variables[i] == " " + name)
            return static_cast<int>(i);
    return -1;
}

namespace {

bool isCategory(const std::string& line)
{
    return !line.empty() && line[0] != ' ';
}

} // namespace

void TfrReport::GetCategoryList(TfrStrings& list) const
{
    list.clear();
    for (const std::string& line : Variables)
        if (isCategory(line))
            list.push_back(line);
}

void TfrReport::GetVarList(int category, TfrStrings& list) const
{
    list.clear();
    int n = -1;
    std::size_t i = 0;
    for (; i < Variables.size(); ++i)
        if (isCategory(Variables[i]) && ++n == category)
            break;
    for (++i; i < Variables.size(); ++i) {
        const std::string& line = Variables[i];
        if (line.empty() || line[0] != ' ')
            break;
        list.push_back(line.substr(1));
    }
}

// ---- template files --------------------------------------------------------------------------

namespace {

TfrStream readStream(const std::string& fileName)
{
    return TfrStream(zalb::readFile(fileName));
}

} // namespace

void TfrReport::LoadFromFile(const std::string& fileName)
{
    TfrStream stream = readStream(fileName);
    LoadFromStream(stream);
    FileName = fileName;
}

void TfrReport::SaveToFile(const std::string& fileName)
{
    TfrStream stream;
    SaveToStream(stream);
    zalb::writeFileAtomically(fileName, stream.ToString());
}

void TfrReport::SaveTemplate(const std::string& fileName, const TfrStrings& description, const TfrPicture* picture)
{
    TfrStateScope scope;
    frCur().CurReport = this;
    frCur().frVersion = 23;
    TfrStream stream;
    frWriteMemo(stream, description);
    const std::size_t offsetAt = stream.Position();
    stream.WriteI32(0);
    const bool hasPicture = picture && !picture->Empty();
    if (hasPicture && picture->Kind() != TfrPictureKind::Bitmap)
        throw zalb::Failure("the picture of template " + fileName + " must be a bitmap");
    stream.WriteU8(hasPicture ? 1 : 0);
    if (hasPicture)
        stream.WriteBytes(picture->Data());
    stream.PatchI32(offsetAt, static_cast<std::int32_t>(stream.Size()));
    Pages.SaveToStream(stream);
    zalb::writeFileAtomically(fileName, stream.ToString());
}

void TfrReport::LoadTemplate(const std::string& fileName, TfrStrings& description, TfrPicture* picture, bool load)
{
    TfrStream stream = readStream(fileName);
    TfrStateScope scope;
    frCur().CurReport = this;
    const int version = frCur().frVersion;
    TfrStrings text;
    frReadMemoV(stream, text, version);
    const std::int32_t offset = stream.ReadI32("template offset");
    const std::uint8_t pictureFlag = stream.ReadU8("template picture flag");
    TfrPicture image;
    if (pictureFlag == 1) {
        // A bitmap's file bytes: its header holds its size.
        stream.Require(6, "template picture");
        const std::size_t at = stream.Position();
        stream.Skip(2, "template picture");
        const std::uint32_t size = stream.ReadU32("template picture size");
        stream.Seek(at);
        if (size < 14 || size > stream.Remaining())
            throw zalb::Failure("template " + fileName + ": picture of " + std::to_string(size) +
                                " bytes does not fit the file");
        image.LoadFromData(TfrPictureKind::Bitmap, stream.ReadBytes(size, "template picture"));
    }
    if (offset < static_cast<std::int32_t>(stream.Position()) || static_cast<std::size_t>(offset) > stream.Size())
        throw zalb::Failure("template " + fileName + ": body offset " + std::to_string(offset) +
                            " lies outside the file");
    if (!load) {
        description = std::move(text);
        if (picture)
            *picture = image;
        return;
    }
    stream.Seek(static_cast<std::size_t>(offset));
    Pages.Clear();
    Pages.LoadFromStream(stream);
}

void frLoadFromDB(TfrReport& report, TfrTemplateTable& table, std::int64_t number)
{
    for (table.First(); !table.Eof(); table.Next()) {
        if (table.Key() != number)
            continue;
        TfrStream stream(table.Blob());
        report.LoadFromStream(stream);
        return;
    }
}

void frSaveToDB(TfrReport& report, TfrTemplateTable& table, std::int64_t number)
{
    bool found = false;
    for (table.First(); !table.Eof(); table.Next()) {
        if (table.Key() == number) {
            found = true;
            break;
        }
    }
    if (found)
        table.Edit();
    else
        table.Append();
    table.SetKey(number);
    TfrStream stream;
    report.SaveToStream(stream);
    table.SetBlob(stream.ToString());
    table.Post();
}
