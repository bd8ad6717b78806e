// Template pages at run time: margins, band building and page formation.
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Intrp.h"

#include "reportengine/FR_DBSet.h"
#include "reportengine/FR_DSet.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Header, data and footer kinds of data levels 1..3.
TfrBandType headerKind(int level) { return static_cast<TfrBandType>(btMasterHeader + 3 * (level - 1)); }
TfrBandType dataKind(int level) { return static_cast<TfrBandType>(btMasterData + 3 * (level - 1)); }
TfrBandType footerKind(int level) { return static_cast<TfrBandType>(btMasterFooter + 3 * (level - 1)); }

bool isCrossKind(int kind)
{
    return kind == btCrossHeader || kind == btCrossData || kind == btCrossFooter;
}

void fillBand(TfrBand& band, TfrBandView& view)
{
    band.Memo = view.Memo;
    band.Script = view.Script;
    band.View = &view;
    band.Flags = view.Flags;
    band.Visible = view.Visible != 0;
    view.ParentBand = &band;
}

// Lets the window system handle pending input, so a Cancel button can stop the run.
void processMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void fireEndPage(std::int32_t pageNo)
{
    const TfrCurrentState& cur = frCur();
    if (cur.CurReport && cur.CurReport->OnEndPage)
        cur.CurReport->OnEndPage(pageNo);
    if (cur.MasterReport && cur.MasterReport != cur.CurReport && cur.MasterReport->OnEndPage)
        cur.MasterReport->OnEndPage(pageNo);
}

} // namespace

// ---- margins -----------------------------------------------------------------------

std::int32_t TfrPage::LeftMargin() const
{
    if (!MarginsEnabled)
        return 0;
    return Margins.Left != 0 ? Margins.Left : PrinterInfo.PrintOffsetX;
}

std::int32_t TfrPage::TopMargin() const
{
    if (!MarginsEnabled)
        return 0;
    return Margins.Top != 0 ? Margins.Top : PrinterInfo.PrintOffsetY;
}

std::int32_t TfrPage::RightMargin() const
{
    if (!MarginsEnabled)
        return PrinterInfo.FullWidth;
    const std::int64_t right = Margins.Right != 0
                                   ? std::int64_t{PrinterInfo.FullWidth} - Margins.Right
                                   : std::int64_t{PrinterInfo.PrintOffsetX} + PrinterInfo.PrintWidth;
    return frClampInt(right);
}

std::int32_t TfrPage::BottomMargin() const
{
    std::int64_t bottom = PrinterInfo.FullHeight;
    if (MarginsEnabled)
        bottom = Margins.Bottom != 0 ? std::int64_t{PrinterInfo.FullHeight} - Margins.Bottom
                                     : std::int64_t{PrinterInfo.PrintOffsetY} + PrinterInfo.PrintHeight;
    const TfrBand* footer = Bands[btPageFooter].get();
    if (frCur().DocMode == dmPrinting && BandExists(footer))
        bottom -= footer->dy;
    return frClampInt(bottom);
}

// ---- band building -------------------------------------------------------------------

void TfrPage::InitReport()
{
    for (int kind = 0; kind <= btNone; ++kind)
        Bands[static_cast<std::size_t>(kind)] = std::make_unique<TfrBand>(static_cast<TfrBandType>(kind), this);
    RunObjects.clear();
    TossObjects();
    BandsCreated = true;
    LineNo = 1;
    ColumnNo = 1;
}

void TfrPage::DoneReport()
{
    if (!BandsCreated)
        return;
    for (auto& band : Bands)
        band.reset();
    auto& hooks = frEngine().HookObjects;
    for (const auto& v : RunObjects)
        hooks.erase(std::remove(hooks.begin(), hooks.end(), v.get()), hooks.end());
    RunObjects.clear();
    BandsCreated = false;
}

void TfrPage::TossObjects()
{
    TfrEngine& engine = frEngine();
    TfrReport* report = frCur().CurReport;

    // 1-2. Run-time copies, marked unplaced; scripts compiled in place.
    for (const auto& t : Objects) {
        std::unique_ptr<TfrView> v = frCreateObject(t->ObjectType, t->ClassName());
        if (!v)
            continue;
        v->Assign(*t);
        v->StreamMode = smPrinting;
        if (v->Flags & 0x8000)
            engine.HookObjects.push_back(v.get());
        RunObjects.push_back(std::move(v));
    }
    for (const auto& v : RunObjects) {
        v->Selected = v->ObjectType != gtBand;
        v->ParentBand = nullptr;
        if (engine.frInterpretator && !v->Script.empty()) {
            TfrStrings errors;
            engine.frInterpretator->PrepareScript(v->Script, v->Script, errors);
        }
        if (v->ObjectType != gtSubReport || !report)
            continue;
        const auto* sub = dynamic_cast<const TfrSubReportView*>(v.get());
        if (sub && sub->SubPage >= 0 && static_cast<std::size_t>(sub->SubPage) < report->Pages.Count())
            report->Pages[static_cast<std::size_t>(sub->SubPage)].IsSubReport = true;
    }
    const auto bandView = [](const std::unique_ptr<TfrView>& v) -> TfrBandView* {
        return v->ObjectType == gtBand ? dynamic_cast<TfrBandView*>(v.get()) : nullptr;
    };

    // 3. Cross bands.
    bool anyCross = false;
    for (const auto& v : RunObjects) {
        TfrBandView* bv = bandView(v);
        if (!bv || !isCrossKind(bv->GetBandType()))
            continue;
        anyCross = true;
        TfrBand& band = *Bands[bv->GetBandType()];
        fillBand(band, *bv);
        band.x = bv->Left;
        band.dx = bv->Width;
        band.InitDataSet(bv->FormatString);
    }
    // 4. Objects inside a cross band belong to it and stay unplaced.
    if (anyCross) {
        for (const TfrBandType kind : {btCrossHeader, btCrossData, btCrossFooter}) {
            TfrBand& band = *Bands[kind];
            if (!band.View)
                continue;
            for (const auto& v : RunObjects) {
                if (!v->Selected || v->ParentBand || v->Left < band.x ||
                    static_cast<std::int64_t>(v->Left) + v->Width > static_cast<std::int64_t>(band.x) + band.dx)
                    continue;
                v->Left -= band.x;
                v->ParentBand = &band;
                band.Objects.push_back(v.get());
            }
        }
    }

    // 5. Horizontal bands, each chain ordered by y.
    const bool subReportPage = IsSubReport;
    for (int kind = btReportTitle; kind <= btGroupFooter; ++kind) {
        std::vector<std::unique_ptr<TfrBand>> chain;
        for (const auto& v : RunObjects) {
            TfrBandView* bv = bandView(v);
            if (!bv || bv->GetBandType() != kind)
                continue;
            std::unique_ptr<TfrBand> band = chain.empty() ? std::move(Bands[static_cast<std::size_t>(kind)])
                                                          : std::make_unique<TfrBand>(static_cast<TfrBandType>(kind), this);
            fillBand(*band, *bv);
            band->y = bv->Top;
            band->dy = bv->Height;
            band->InitDataSet(bv->FormatString);
            band->Stretches = (band->Flags & bfStretches) != 0;
            band->PrintWhenSubsetEmpty = (band->Flags & bfPrintIfSubsetEmpty) != 0;
            band->StartNewPageAfter = !subReportPage && (band->Flags & bfNewPageAfter);
            band->SplitAcrossPages = !subReportPage && (band->Flags & bfSplitAcrossPages);
            const std::int64_t top = band->y, bottom = static_cast<std::int64_t>(band->y) + band->dy;
            const auto within = [&](const TfrView& o) { return o.Selected && top <= o.Top && o.Top <= bottom; };
            for (const auto& o : RunObjects)
                if (!o->ParentBand && o->ObjectType != gtSubReport && within(*o)) {
                    o->ParentBand = band.get();
                    o->Top -= band->y;
                    o->Selected = 0;
                    band->Objects.push_back(o.get());
                }
            for (const auto& o : RunObjects)
                if (o->ParentBand && isCrossKind(o->ParentBand->BandType) && o->ParentBand->Page == this && within(*o)) {
                    o->Top -= band->y;
                    o->Selected = 0;
                    band->Objects.push_back(o.get());
                }
            for (const auto& o : RunObjects)
                if (!o->ParentBand && o->ObjectType == gtSubReport && within(*o)) {
                    o->ParentBand = band.get();
                    o->Top -= band->y;
                    o->Selected = 0;
                    band->Objects.push_back(o.get());
                }
            chain.push_back(std::move(band));
        }
        if (chain.empty())
            continue;
        std::stable_sort(chain.begin(), chain.end(), [](const auto& a, const auto& b) { return a->y < b->y; });
        TfrBand* last = chain.back().get();
        for (std::size_t i = chain.size() - 1; i > 0; --i) {
            chain[i]->Prev = chain[i - 1].get();
            chain[i - 1]->Next = std::move(chain[i]);
        }
        Bands[static_cast<std::size_t>(kind)] = std::move(chain.front());
        Bands[static_cast<std::size_t>(kind)]->ChainLast = last;
    }

    // 6. What lies on no band.
    TfrBand& none = *Bands[btNone];
    none.y = 0;
    for (const auto& v : RunObjects) {
        if (!v->Selected)
            continue;
        v->ParentBand = &none;
        none.Objects.push_back(v.get());
    }

    // 7. Headers above and footers below their data bands.
    for (int level = 1; level <= 3; ++level) {
        TfrBand* firstData = Bands[dataKind(level)].get();
        for (TfrBand* h = Bands[headerKind(level)].get(); h && h->View; h = h->Next.get()) {
            TfrBand* d = firstData;
            while (d && !(d->View && d->y > static_cast<std::int64_t>(h->y) + h->dy))
                d = d->Next.get();
            if (d && !d->Header)
                d->Header = h;
        }
        for (TfrBand* f = Bands[footerKind(level)].get(); f && f->View; f = f->Next.get()) {
            TfrBand* found = nullptr;
            for (TfrBand* d = firstData; d && d->View; d = d->Next.get()) {
                if (static_cast<std::int64_t>(d->y) + d->dy > f->y)
                    break;
                found = d;
            }
            if (found && !found->Footer)
                found->Footer = f;
        }
    }

    // 8. The innermost group header takes the first group footer.
    TfrBand* firstHeader = Bands[btGroupHeader].get();
    TfrBand* g = firstHeader->View ? firstHeader->ChainLast : nullptr;
    TfrBand* f = Bands[btGroupFooter]->View ? Bands[btGroupFooter].get() : nullptr;
    for (; g && f; g = g->Prev, f = f->Next.get())
        g->Footer = f;

    // 9. Cross datasets per band: "Band=description;..." (a last pair
    // without ";" runs to the end of the text).
    TfrBand& crossData = *Bands[btCrossData];
    if (BandExists(&crossData) && crossData.View->FormatString.find(';') != std::string::npos) {
        const std::string& list = crossData.View->FormatString;
        std::size_t pos = 0;
        while (pos < list.size()) {
            std::size_t end = list.find(';', pos);
            if (end == std::string::npos)
                end = list.size();
            const std::string pair = list.substr(pos, end - pos);
            pos = end + 1;
            const std::size_t eq = pair.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string name = pair.substr(0, eq);
            const std::string description = pair.substr(eq + 1);
            for (int kind = btMasterHeader; kind <= btGroupFooter; ++kind)
                for (TfrBand* b = Bands[static_cast<std::size_t>(kind)].get(); b; b = b->Next.get()) {
                    if (!b->View || !frSameText(b->View->Name, name))
                        continue;
                    if (b->CrossDataSet) {
                        b->CrossDataSet->Exit();
                        if (b->OwnsCrossDataSet)
                            delete b->CrossDataSet;
                        b->CrossDataSet = nullptr;
                        b->OwnsCrossDataSet = false;
                    }
                    ResolveBandDataset(description, b->CrossDataSet, b->OwnsCrossDataSet);
                }
        }
    }

    // 10. Columns.
    if (ColumnCount <= 0)
        ColumnCount = 1;
    ColumnWidth = frClampInt((std::int64_t{RightMargin()} - LeftMargin()) / ColumnCount);
}

void TfrPage::PrepareObjects()
{
    TfrCurrentState& cur = frCur();
    cur.CurPage = this;
    TfrReport* report = cur.CurReport;
    for (const auto& v : RunObjects) {
        v->DataSet = nullptr;
        v->DataField.clear();
        if (v->Memo.empty())
            continue;
        const std::string& line = v->Memo.front();
        const std::size_t close = line.rfind(']');
        // "[..." without a closing bracket binds nothing.
        if (line.size() <= 2 || line.front() != '[' || close == std::string::npos || close == 0)
            continue;
        const std::string name = line.substr(1, close - 1);
        const TfrValue* value = report ? report->Values.FindVariable(name) : nullptr;
        if (value) {
            if (value->Typ != vtDBField || !value->RunDataSet)
                continue;
            v->DataSet = value->RunDataSet;
            v->DataField = value->Field;
            continue;
        }
        cur.CurBand = v->ParentBand;
        TDataSet* dataSet = nullptr;
        TField* field = nullptr;
        frGetDataSetAndField(name, dataSet, field);
        if (dataSet && field) {
            v->DataSet = dataSet;
            v->DataField = field->FieldName;
        }
    }
}

TfrView* TfrPage::FindRTObject(std::string_view name) const
{
    for (const auto& v : RunObjects)
        if (frSameText(v->Name, name))
            return v.get();
    return nullptr;
}

bool TfrPage::BandExists(const TfrBand* band)
{
    return band && !band->Objects.empty();
}

void TfrPage::ShowBand(TfrBand* band)
{
    if (!band)
        return;
    if (Mode == pmBuildList) {
        AddRecord(band, rtShowBand);
        return;
    }
    band->Draw();
}

void TfrPage::ShowBandByName(std::string_view name)
{
    for (auto& first : Bands)
        for (TfrBand* b = first.get(); b; b = b->Next.get())
            if (b->View && frSameText(b->View->Name, name)) {
                b->Draw();
                return;
            }
}

void TfrPage::ShowBandByType(TfrBandType kind)
{
    if (kind <= btNone && Bands[kind])
        Bands[kind]->Draw();
}

void TfrPage::AfterPrint()
{
    for (TfrView* h : frEngine().HookObjects)
        h->OnHook(frCur().CurView);
}

// ---- page formation ------------------------------------------------------------------

namespace {

// One FormPage's data loops and its stack of bands waiting to be shown.
class TfrPageFormer {
public:
    explicit TfrPageFormer(TfrPage& page) : page_(page), list_(page.Mode == pmBuildList) {}

    void Run()
    {
        for (int level = 1; level <= 3; ++level)
            if (TfrPage::BandExists(page_.Bands[dataKind(level)].get()))
                deepest_ = level;
        groups_ = TfrPage::BandExists(page_.Bands[btGroupHeader].get());
        Level(1);
    }

private:
    void ShowStack()
    {
        for (TfrBand* b : stack_)
            if (TfrPage::BandExists(b))
                page_.ShowBand(b);
        stack_.clear();
    }

    TfrBand* FirstGroup() const { return page_.Bands[btGroupHeader].get(); }

    void Level(int n)
    {
        for (TfrBand* band = page_.Bands[dataKind(n)].get(); band && band->DataSet; band = band->Next.get()) {
            TfrDataset* ds = band->DataSet;
            ds->First();
            if (list_)
                page_.AddRecord(band, rtFirst);
            else
                band->RecordNo[psLocal] = 1;
            for (TfrBand* g = FirstGroup(); g; g = g->Next.get())
                g->RecordNo = {0, 0};
            if (ds->Eof())
                continue;
            const bool grouped = n == 1 && groups_;
            if (grouped)
                for (TfrBand* g = FirstGroup(); g; g = g->Next.get()) {
                    ++g->RecordNo[psLocal];
                    ++g->RecordNo[psGlobal];
                    page_.ShowBand(g);
                }
            if (band->Header)
                stack_.push_back(band->Header);
            if (band->Footer)
                band->Footer->InitValues();

            bool footerShown = false;
            while (!ds->Eof()) {
                processMessages();
                if (frTerminated())
                    break;
                stack_.push_back(band);
                bool printed = true;
                if (n < deepest_) {
                    Level(n + 1);
                    if (!stack_.empty()) {
                        if (band->PrintWhenSubsetEmpty) {
                            ShowStack();
                        } else {
                            stack_.pop_back();
                            printed = false;
                        }
                    }
                } else {
                    ShowStack();
                }
                ds->Next();
                if (grouped)
                    footerShown = GroupBreak(*band, *ds) || footerShown;
                if (list_) {
                    page_.AddRecord(band, rtNext);
                } else if (printed) {
                    ++page_.LineNo;
                    ++band->RecordNo[psGlobal];
                    ++band->RecordNo[psLocal];
                    if (!ds->Eof() && band->StartNewPageAfter)
                        page_.NewPage();
                }
                if (frTerminated())
                    break;
            }
            if (!stack_.empty())
                stack_.pop_back();
            else if (!(footerShown && ds->Eof()))
                // The group break at the end already showed the data footer.
                page_.ShowBand(band->Footer);
        }
    }

    // Handles the first group whose value changed (or the end of the data);
    // true when it showed the data band's footer.
    bool GroupBreak(TfrBand& band, TfrDataset& ds)
    {
        for (TfrBand* g = FirstGroup(); g; g = g->Next.get()) {
            const TfrVariant value =
                g->GroupExpression.empty() ? TfrVariant() : frEngine().frParser->Calc(g->GroupExpression);
            if (value == g->GroupValue && !ds.Eof())
                continue;
            page_.ShowBand(band.Footer);
            std::vector<TfrBand*> inner;
            for (TfrBand* h = g->Next.get(); h; h = h->Next.get())
                inner.push_back(h);
            for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
                page_.ShowBand((*it)->Footer);
                (*it)->RecordNo[psLocal] = 0;
            }
            page_.ShowBand(g->Footer);
            if (!ds.Eof()) {
                if (g->StartNewPageAfter)
                    page_.NewPage();
                for (TfrBand* h = g; h; h = h->Next.get()) {
                    ++h->RecordNo[psLocal];
                    ++h->RecordNo[psGlobal];
                    page_.ShowBand(h);
                }
                page_.ShowBand(band.Header);
                band.RecordNo[psLocal] = 0;
            }
            return true;
        }
        return false;
    }

    TfrPage& page_;
    bool list_;
    int deepest_ = 0;
    bool groups_ = false;
    std::vector<TfrBand*> stack_; // grows with the levels; no fixed bound
};

} // namespace

void TfrPage::FormPage()
{
    TfrCurrentState& cur = frCur();
    TfrReport* run = frRunReport();
    const bool list = Mode == pmBuildList;
    if (!list) {
        if (cur.ContinueOnPrevious && cur.PreviousY == cur.PreviousBottomY) {
            cur.ContinueOnPrevious = false;
            cur.FootersDrawn = false;
            cur.PageNo = run ? static_cast<std::int32_t>(run->EMFPages.Count()) : 0;
        }
        CurBottomY = cur.ContinueOnPrevious && cur.FootersDrawn ? cur.PreviousBottomY : BottomMargin();
    }
    CurColumn = 0;
    ColumnLeft = LeftMargin();
    if (!list) {
        if (cur.ContinueOnPrevious) {
            CurY = cur.PreviousY;
        } else {
            if (!frAddPreparedPage(*this))
                return;
            CurY = TopMargin();
            ShowBand(Bands[btOverlay].get());
            ShowBand(Bands[btNone].get());
        }
    }

    std::int32_t pageNo = cur.PageNo;
    ShowBand(Bands[btReportTitle].get());
    if (pageNo == cur.PageNo) {
        TfrBand* header = Bands[btPageHeader].get();
        if (BandExists(header) && (header->Flags & bfOnFirstPage))
            ShowBand(header);
        ShowBand(Bands[btColumnHeader].get());
    }

    TfrPageFormer(*this).Run();
    if (list)
        return;

    ShowBand(Bands[btColumnFooter].get());
    ShowBand(Bands[btReportSummary].get());

    cur.PreviousY = CurY;
    cur.PreviousBottomY = CurBottomY;
    if (CurColumn > 0)
        cur.PreviousY = BottomMargin();
    CurColumn = 0;
    ColumnLeft = LeftMargin();

    pageNo = cur.PageNo;
    cur.FootersDrawn = false;
    TfrBand* footer = Bands[btPageFooter].get();
    if (footer->Flags & bfOnLastPage) {
        cur.FootersDrawn = BandExists(footer);
        if (cur.FootersDrawn)
            DrawPageFooters();
    }
    cur.PageNo = pageNo + 1;
}

namespace {

// Marks a break under way for its scope.
class BreakScope {
public:
    explicit BreakScope(bool& breaking) : breaking_(breaking) { breaking_ = true; }
    ~BreakScope() { breaking_ = false; }
    BreakScope(const BreakScope&) = delete;
    BreakScope& operator=(const BreakScope&) = delete;

private:
    bool& breaking_;
};

} // namespace

// The bands a break shows (footers, headers, the overlay, repeated headers)
// go into the room it leaves for them, fitting or not: a break from one of
// them, or from its script, would show it again without end.
void TfrPage::NewPage()
{
    if (Breaking)
        return;
    const BreakScope scope(Breaking);
    TfrCurrentState& cur = frCur();
    if (TfrReport* report = cur.CurReport)
        report->InternalOnProgress(cur.PageNo + 1);
    ShowBand(Bands[btColumnFooter].get());
    DrawPageFooters();
    CurBottomY = BottomMargin();
    if (!frAddPreparedPage(*this))
        return;
    cur.ContinueOnPrevious = false;
    ShowBand(Bands[btOverlay].get());
    CurY = TopMargin();
    ShowBand(Bands[btPageHeader].get());
    ShowBand(Bands[btColumnHeader].get());
}

void TfrPage::NewColumn(TfrBand* band)
{
    if (Breaking)
        return;
    const bool nextColumn = CurColumn < ColumnCount - 1;
    if (!nextColumn)
        NewPage();
    const BreakScope scope(Breaking);
    if (nextColumn) {
        ShowBand(Bands[btColumnFooter].get());
        ++CurColumn;
        ColumnLeft = frClampInt(std::int64_t{ColumnLeft} + ColumnWidth + ColumnGap);
        CurY = ColumnTopY;
        ShowBand(Bands[btColumnHeader].get());
    }
    for (TfrBand* g = Bands[btGroupHeader].get(); g && g != band; g = g->Next.get()) {
        g->KeepAggregates = true;
        if (g->Flags & bfRepeatHeader)
            ShowBand(g);
        g->KeepAggregates = false;
    }
    if (band && band->IsDataBand() && band->Header && (band->Header->Flags & bfRepeatHeader))
        ShowBand(band->Header);
}

void TfrPage::DrawPageFooters()
{
    TfrCurrentState& cur = frCur();
    TfrReport* run = frRunReport();
    const std::int32_t count = run ? static_cast<std::int32_t>(run->EMFPages.Count()) : 0;
    CurColumn = 0;
    ColumnLeft = LeftMargin();
    TfrBand* footer = Bands[btPageFooter].get();
    if (cur.PageNo != 0 || (footer->Flags & bfOnFirstPage)) {
        while (cur.PageNo < count && !frTerminated()) {
            if (!(cur.ContinueOnPrevious && cur.FootersDrawn)) {
                fireEndPage(cur.PageNo);
                ShowBand(footer);
            }
            ++cur.PageNo;
        }
    }
    cur.PageNo = count;
}

void TfrPage::DoAggregate(std::initializer_list<TfrBandType> kinds)
{
    for (const TfrBandType kind : kinds)
        for (TfrBand* b = Bands[kind].get(); b; b = b->Next.get())
            b->DoAggregate();
}

void TfrPage::AddRecord(TfrBand* band, TfrBandRecType action)
{
    BandRecords.push_back({band, action});
}

void TfrPage::ClearRecList()
{
    BandRecords.clear();
}

bool TfrPage::PlayRecList()
{
    while (ReplayPos < BandRecords.size()) {
        const TfrBandRec rec = BandRecords[ReplayPos];
        switch (rec.Action) {
        case rtShowBand:
            if (TfrBand* suspended = SuspendedBand) {
                suspended->DoSubReports();
                if (!suspended->SubReportsDone)
                    return true;
            } else if (rec.Band->Draw()) {
                return true;
            }
            break;
        case rtFirst:
            rec.Band->DataSet->First();
            rec.Band->RecordNo[psLocal] = 1;
            break;
        case rtNext:
            rec.Band->DataSet->Next();
            ++LineNo;
            ++rec.Band->RecordNo[psGlobal];
            ++rec.Band->RecordNo[psLocal];
            break;
        }
        ++ReplayPos;
        if (frTerminated())
            return false;
    }
    return false;
}
