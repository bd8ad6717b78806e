// Run-time bands: measuring, stretching, page breaks, splitting, printing
// into the prepared page and aggregating.
#include "reportengine/FR_Class.h"

#include "reportengine/FR_DSet.h"
#include "reportengine/Fr_const.h"

#include <algorithm>

namespace {

bool isFixedKind(TfrBandType kind)
{
    return kind == btPageFooter || kind == btOverlay || kind == btNone;
}

// Bands whose first fit test may start a new column or page.
bool breaksBeforeDrawing(TfrBandType kind)
{
    return !isFixedKind(kind) && kind != btColumnFooter;
}

TfrStretcheable* stretcheable(TfrView* v)
{
    return dynamic_cast<TfrStretcheable*>(v);
}

void endDataSet(TfrDataset*& dataSet, bool& owned)
{
    if (!dataSet)
        return;
    dataSet->Exit();
    if (owned)
        delete dataSet;
    dataSet = nullptr;
    owned = false;
}

std::int32_t columnFooterHeight(const TfrPage& page)
{
    const TfrBand* footer = page.Bands[btColumnFooter].get();
    return TfrPage::BandExists(footer) ? footer->dy : 0;
}

} // namespace

TfrBand::TfrBand(TfrBandType bandType, TfrPage* page) : Page(page), BandType(bandType) {}

TfrBand::~TfrBand()
{
    // The rest of the chain goes first, one band at a time so a long chain
    // does not recurse.
    while (Next) {
        std::unique_ptr<TfrBand> rest = std::move(Next->Next);
        Next = std::move(rest);
    }
    endDataSet(DataSet, OwnsDataSet);
    endDataSet(CrossDataSet, OwnsCrossDataSet);
}

void TfrBand::InitDataSet(const std::string& description)
{
    if (BandType == btGroupHeader) {
        GroupExpression = description;
        return;
    }
    if (description.find(';') == std::string::npos) {
        endDataSet(DataSet, OwnsDataSet);
        ResolveBandDataset(description, DataSet, OwnsDataSet);
    }
    const TfrReport* report = frCur().CurReport;
    if (BandType == btMasterData && !DataSet && report && report->ReportType == rtSimple)
        DataSet = report->Dataset();
}

bool TfrBand::Draw()
{
    TfrCurrentState& cur = frCur();
    TfrReport* report = cur.CurReport;
    cur.CurView = View;
    cur.CurBand = this;
    cur.AggrBand = this;
    ComputedHeight = -1;
    NewPageRequested = false;
    NewColumnRequested = false;

    if (report && report->OnBeginBand)
        report->OnBeginBand(this);
    frRunScript(Script);

    if (NewPageRequested) {
        Page->CurColumn = std::max<std::int32_t>(Page->ColumnCount, 1) - 1;
        Page->NewColumn(this);
    }
    if (NewColumnRequested)
        Page->NewColumn(this);

    bool result = false;
    if (Visible) {
        if (BandType == btColumnHeader)
            Page->ColumnTopY = Page->CurY;
        if (BandType == btPageFooter)
            y = Page->CurBottomY;
        if (!Objects.empty()) {
            const std::int32_t h = isFixedKind(BandType) ? dy : DoCalcHeight();
            if (breaksBeforeDrawing(BandType)) {
                if (static_cast<std::int64_t>(Page->CurY) + h > Page->CurBottomY && !SplitAcrossPages) {
                    result = true;
                    if (Page->IsSubReport)
                        return true;
                    CheckPageBreak(Page->CurY, 10000, false);
                    // It starts at the top of the new column whether it fits or not.
                    brokeBefore_ = true;
                }
            }
            SubReportsDone = true;
            if (IsDataBand() && Next && !Next->DataSet && DataSet) {
                for (TfrBand* b = this; b; b = b->Next.get())
                    b->DoDraw();
            } else {
                DoDraw();
                if (!IsDataBand() && BandType != btGroupHeader && StartNewPageAfter)
                    Page->NewPage();
            }
            brokeBefore_ = false;
            if (!SubReportsDone)
                result = true;
        }
    } else if (IsDataBand()) {
        AggregateIntoFooters();
    }

    if (!KeepAggregates) {
        const TfrReport* run = frRunReport();
        const bool newestPage = run && static_cast<std::int64_t>(run->EMFPages.Count()) - 1 == cur.PageNo;
        if (BandType != btPageFooter || newestPage)
            InitValues();
    }
    if (report && report->OnEndBand)
        report->OnEndBand(this);
    return result;
}

std::int32_t TfrBand::DoCalcHeight()
{
    if (IsDataBand() && Next && !Next->DataSet) {
        std::int32_t sum = 0;
        for (TfrBand* b = this; b; b = b->Next.get())
            sum += b->CalcHeight();
        return sum;
    }
    ComputedHeight = dy;
    return Stretches ? CalcHeight() : dy;
}

std::int32_t TfrBand::MeasureObjects(bool crossColumns)
{
    std::int32_t result = dy;
    savedHeights_.resize(Objects.size());
    for (std::size_t i = 0; i < Objects.size(); ++i) {
        TfrView* v = Objects[i];
        savedHeights_[i] = v->Height;
        TfrStretcheable* s = stretcheable(v);
        if (!s || (!crossColumns && v->ParentBand != this))
            continue;
        frCur().CurView = v;
        result = std::max(result, v->Top + s->CalcHeight());
        if (crossColumns)
            s->DrawMode = drAll;
    }
    return result;
}

std::int32_t TfrBand::CalcHeight()
{
    std::int32_t result = dy;
    if (HasCross() && BandType != btPageFooter) {
        TfrReport* report = frCur().CurReport;
        Page->ColumnNo = 1;
        if (report)
            report->InternalOnBeginColumn(this);
        const TfrBand* crossData = Page->Bands[btCrossData].get();
        TfrDataset* ds = TfrPage::BandExists(crossData) ? crossData->DataSet : CrossDataSet;
        if (ds) {
            ds->First();
            while (!ds->Eof()) {
                std::int32_t width = 0;
                if (report)
                    report->InternalOnPrintColumn(Page->ColumnNo, width);
                result = std::max(result, MeasureObjects(true));
                ++Page->ColumnNo;
                ds->Next();
                if (frTerminated())
                    break;
            }
        } else {
            result = MeasureObjects(false);
        }
    } else {
        result = MeasureObjects(false);
    }
    ComputedHeight = result;
    return result;
}

void TfrBand::StretchObjects(std::int32_t height)
{
    // Objects that stretch (flag bit 0): text-like objects and lines.
    for (TfrView* v : Objects)
        if ((v->Flags & 1) && (stretcheable(v) || v->ObjectType == gtLine))
            v->Height = height - v->Top;
}

void TfrBand::UnStretchObjects()
{
    for (std::size_t i = 0; i < Objects.size() && i < savedHeights_.size(); ++i)
        Objects[i]->Height = savedHeights_[i];
}

bool TfrBand::CheckPageBreak(std::int32_t atY, std::int32_t height, bool testOnly)
{
    // The column footer goes into the room the other bands left for it; a
    // break from it would show it again, without end.
    if (BandType == btColumnFooter)
        return false;
    const std::int64_t needed = static_cast<std::int64_t>(atY) + height + columnFooterHeight(*Page);
    if (Page->CurBottomY >= needed)
        return false;
    if (!testOnly)
        Page->NewColumn(this);
    return true;
}

void TfrBand::DoDraw()
{
    if (Objects.empty())
        return;
    const std::int32_t savedY = y;
    const bool fixed = isFixedKind(BandType);
    if (!fixed)
        y = Page->CurY;
    drewSubReports_ = false;

    if (Stretches) {
        std::int32_t h = ComputedHeight;
        if (h < 0)
            h = CalcHeight();
        if (h > dy)
            StretchObjects(h);
        UsedHeight = h;
        if (!SplitAcrossPages && !brokeBefore_)
            CheckPageBreak(y, h, false);
        y = Page->CurY;
        if (SplitAcrossPages) {
            DrawPageBreak();
            h = 0;
        } else {
            drewSubReports_ = DrawObjects();
            if (HasCross())
                DrawCross();
        }
        UnStretchObjects();
        if (!drewSubReports_)
            Page->CurY = frClampInt(std::int64_t{Page->CurY} + h);
    } else {
        if (!fixed) {
            if (!SplitAcrossPages && !brokeBefore_)
                CheckPageBreak(y, dy, false);
            y = Page->CurY;
        }
        if (SplitAcrossPages) {
            UsedHeight = ComputedHeight < 0 ? dy : ComputedHeight;
            DrawPageBreak();
        } else {
            drewSubReports_ = DrawObjects();
            if (HasCross())
                DrawCross();
            if (!fixed && !drewSubReports_)
                Page->CurY = frClampInt(std::int64_t{Page->CurY} + dy);
        }
    }
    y = savedY;
    if (IsDataBand())
        AggregateIntoFooters();
}

void TfrBand::AggregateIntoFooters()
{
    if (frCur().CrossDrawing)
        Page->DoAggregate({btPageFooter, btMasterFooter, btDetailFooter, btSubDetailFooter, btGroupFooter, btCrossFooter,
                           btReportSummary});
    else
        Page->DoAggregate(
            {btPageFooter, btMasterFooter, btDetailFooter, btSubDetailFooter, btGroupFooter, btReportSummary});
}

bool TfrBand::DrawObjects()
{
    for (std::size_t i = 0; i < Objects.size(); ++i) {
        TfrView* v = Objects[i];
        if (v->ObjectType == gtSubReport && v->ParentBand == this) {
            FirstSubReport = i;
            PrepareSubReports();
            DoSubReports();
            return true;
        }
        DrawObject(v);
        if (frTerminated())
            break;
    }
    return false;
}

namespace {

// Prints `v` into the current prepared page and tells the hook list about
// printed memos.
void printIntoPage(TfrView* v)
{
    TfrCurrentState& cur = frCur();
    TfrReport* run = frRunReport();
    const auto* memo = dynamic_cast<const TfrMemoView*>(v);
    const bool hook = memo && (memo->DrawMode == drAll || memo->DrawMode == drAfterCalcHeight);
    if (!run || cur.PageNo < 0 || static_cast<std::size_t>(cur.PageNo) >= run->EMFPages.Count())
        return;
    v->Print(run->EMFPages.Pages(static_cast<std::size_t>(cur.PageNo)).Stream);
    if (!hook)
        return;
    for (TfrView* h : frEngine().HookObjects)
        h->OnHook(cur.CurView);
}

} // namespace

void TfrBand::DrawObject(TfrView* v)
{
    TfrCurrentState& cur = frCur();
    cur.CurPage = Page;
    cur.CurBand = this;
    cur.AggrBand = this;
    if (v->ParentBand != this || cur.DisableDrawing)
        return;
    const std::int32_t left = v->Left, top = v->Top;
    try {
        v->Left = frClampInt(std::int64_t{v->Left} + Page->ColumnLeft - Page->LeftMargin());
        v->Top = frClampInt(std::int64_t{v->Top} + y);
        printIntoPage(v);
        v->Left = left;
        v->Top = top;
    } catch (const zalb::Failure&) {
        v->Left = left;
        v->Top = top;
        DoError();
    }
}

std::int32_t TfrBand::DrawPageBreak()
{
    for (TfrView* v : Objects) {
        v->Selected = 1;
        v->BreakBounds = {v->Left, v->Top, v->Width, v->Height};
    }
    if (!CheckPageBreak(y, UsedHeight, true)) {
        DrawObjects();
    } else {
        for (TfrView* v : Objects) {
            if (TfrStretcheable* s = stretcheable(v))
                s->PrintedHeight = 0;
            if (auto* m = dynamic_cast<TfrMemoView*>(v)) {
                frCur().CurView = m;
                m->CalcHeight();
                m->ExpandedMemo = frEngine().SMemo;
            }
        }
        std::int32_t lowest = 0;
        bool freshPart = false; // this part starts on a new column or page
        const auto anySelected = [this] {
            return std::any_of(Objects.begin(), Objects.end(), [](const TfrView* v) { return v->Selected != 0; });
        };
        while (anySelected() && !frTerminated()) {
            const std::int32_t room = Page->CurBottomY - columnFooterHeight(*Page) - y - 2;
            lowest = 0;
            for (TfrView* v : Objects) {
                if (!v->Selected)
                    continue;
                const std::int32_t t = v->Top, h = v->Height;
                TfrStretcheable* s = stretcheable(v);
                if (t >= 0 && t < room && t + h < room) {
                    lowest = std::max(lowest, t + h);
                    DrawObject(v);
                    v->Selected = 0;
                } else if (t >= 0 && t < room) {
                    if (s) {
                        v->Height = room - t + 1;
                        s->PrintedHeight += v->Height;
                        if (s->MinHeight() < v->Height) {
                            s->DrawMode = drPart;
                            DrawObject(v);
                        }
                        v->Height = h;
                    } else if (freshPart && t == 0) {
                        // Taller than an empty part: moving it on would never end.
                        v->Height = std::max(room - 1, 0);
                        lowest = std::max(lowest, v->Height);
                        DrawObject(v);
                        v->Height = h;
                        v->Selected = 0;
                    } else {
                        v->Top = room;
                    }
                } else if (s && t < 0 && t + h >= 0) {
                    if (t + h >= room) {
                        v->Top = 0;
                        v->Height = room;
                        s->PrintedHeight += room;
                        s->DrawMode = drPart;
                        DrawObject(v);
                        v->Top = t;
                        v->Height = h;
                    } else {
                        const std::int32_t remaining = t + h;
                        const std::int32_t before = v->BreakBounds.Height;
                        v->Top = 0;
                        if (s->MinHeight() / 2 < remaining) {
                            v->Height = s->RemainHeight() + 2 * v->GapY + 1;
                            s->PrintedHeight += v->Height - 1;
                            lowest = std::max(lowest, v->Height);
                            s->DrawMode = drPart;
                            DrawObject(v);
                        }
                        v->Top = t;
                        v->Height = h;
                        const std::int32_t shift = s->PrintedHeight - before;
                        for (TfrView* o : Objects) {
                            if (o == v || o->Top < t + h)
                                continue;
                            if (o->Left >= v->Left && o->Left < v->Left + v->Width)
                                o->Top += shift;
                        }
                        v->Selected = 0;
                    }
                }
            }
            for (TfrView* v : Objects)
                v->Top = frClampInt(std::int64_t{v->Top} - room);
            if (anySelected()) {
                CheckPageBreak(y, 10000, false);
                y = Page->CurY;
                freshPart = true;
            }
        }
        UsedHeight = lowest;
    }
    for (TfrView* v : Objects) {
        v->Left = v->BreakBounds.Left;
        v->Top = v->BreakBounds.Top;
        v->Width = v->BreakBounds.Width;
        v->Height = v->BreakBounds.Height;
        v->Selected = 0;
    }
    Page->CurY = frClampInt(std::int64_t{Page->CurY} + UsedHeight);
    return UsedHeight;
}

bool TfrBand::HasCross() const
{
    return std::any_of(Objects.begin(), Objects.end(), [this](const TfrView* v) { return v->ParentBand != this; });
}

void TfrBand::InitValues()
{
    if (BandType != btGroupHeader) {
        Aggregates.clear();
        AggregateCount = 0;
        return;
    }
    for (TfrBand* g = this; g; g = g->Next.get()) {
        if (g->Footer) {
            g->Footer->Aggregates.clear();
            g->Footer->AggregateCount = 0;
        }
        g->GroupValue = g->GroupExpression.empty() ? TfrVariant() : frEngine().frParser->Calc(g->GroupExpression);
    }
}

void TfrBand::DoAggregate()
{
    for (std::string& line : Aggregates) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && eq + 1 < line.size())
            line[eq + 1] = '0';
    }
    const bool visible = Visible;
    Visible = false;
    TfrCurrentState& cur = frCur();
    cur.AggrBand = this;
    for (TfrView* v : Objects) {
        auto* memo = dynamic_cast<TfrMemoView*>(v);
        if (!memo)
            continue;
        cur.CurView = memo;
        memo->ExpandVariables();
    }
    Visible = visible;
    ++AggregateCount;
}

void TfrBand::DoError(std::string_view detail)
{
    frCalcError(this, detail);
}

void frCalcError(const TfrBand* band, std::string_view detail)
{
    TfrCurrentState& cur = frCur();
    cur.ErrorFlag = true;
    std::string text = frLoadStr(55200);
    if (cur.CurView)
        for (const std::string& line : cur.CurView->Memo)
            text += '\r' + line;
    if (!detail.empty())
        text += '\r' + std::string(detail);
    const TfrReport* report = cur.CurReport;
    text += '\r' + frLoadStr(55201) + ' ' + (report ? report->Name : std::string());
    if (cur.CurView && cur.CurView->ParentBand)
        band = cur.CurView->ParentBand;
    const auto& names = frEngine().frBandNames;
    const std::string bandName = band && band->BandType < names.size() ? names[band->BandType] : std::string();
    text += '\r' + frLoadStr(55202) + ' ' + bandName;
    cur.ErrorStr = std::move(text);
    if (TfrReport* run = frRunReport())
        run->Terminated = true;
}
