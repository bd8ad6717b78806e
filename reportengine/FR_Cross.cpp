// Cross-tab cells and sub-reports of a run-time band.
#include "reportengine/FR_Class.h"

#include "reportengine/FR_DSet.h"

#include <algorithm>

namespace {

TfrSubReportView* subReportAt(const TfrBand& band, std::size_t index)
{
    if (index >= band.Objects.size() || band.Objects[index]->ObjectType != gtSubReport)
        return nullptr;
    return dynamic_cast<TfrSubReportView*>(band.Objects[index]);
}

TfrPage* subReportPage(const TfrSubReportView& view)
{
    TfrReport* report = frCur().CurReport;
    if (!report || view.SubPage < 0 || static_cast<std::size_t>(view.SubPage) >= report->Pages.Count())
        return nullptr;
    return &report->Pages[static_cast<std::size_t>(view.SubPage)];
}

} // namespace

void TfrBand::DrawCrossCell(TfrBand* parent, std::int32_t atX)
{
    TfrCurrentState& cur = frCur();
    if (cur.DisableDrawing)
        return;
    TfrReport* run = frRunReport();
    for (TfrView* v : Objects) {
        if (std::find(parent->Objects.begin(), parent->Objects.end(), v) == parent->Objects.end())
            continue;
        const std::int32_t left = v->Left, top = v->Top;
        TfrBand* owner = v->ParentBand;
        const auto* memo = dynamic_cast<const TfrMemoView*>(v);
        const bool hook = memo && (memo->DrawMode == drAll || memo->DrawMode == drAfterCalcHeight);
        try {
            v->Left += atX;
            v->Top += parent->y;
            v->ParentBand = parent;
            if (run && cur.PageNo >= 0 && static_cast<std::size_t>(cur.PageNo) < run->EMFPages.Count()) {
                v->Print(run->EMFPages.Pages(static_cast<std::size_t>(cur.PageNo)).Stream);
                if (hook)
                    for (TfrView* h : frEngine().HookObjects)
                        h->OnHook(cur.CurView);
            }
            v->Left = left;
            v->Top = top;
            v->ParentBand = owner;
        } catch (const zalb::Failure&) {
            v->Left = left;
            v->Top = top;
            v->ParentBand = owner;
            DoError();
            return;
        }
    }
}

void TfrBand::DrawCross()
{
    TfrCurrentState& cur = frCur();
    TfrReport* report = cur.CurReport;
    TfrReport* run = frRunReport();
    Page->ColumnNo = 1;
    const std::int32_t savedPageNo = cur.PageNo;
    cur.CrossDrawing = true;
    if (report)
        report->InternalOnBeginColumn(this);
    std::int32_t x = 0;
    TfrBand* header = Page->Bands[btCrossHeader].get();
    TfrBand* data = Page->Bands[btCrossData].get();
    TfrBand* footer = Page->Bands[btCrossFooter].get();
    const bool hasHeader = TfrPage::BandExists(header);

    // A cell past the right margin goes to the next prepared page, made
    // when it does not exist yet.
    const auto fitOrTurn = [&](std::int32_t width) {
        if (static_cast<std::int64_t>(x) + width <= Page->RightMargin())
            return;
        x = Page->LeftMargin();
        ++cur.PageNo;
        if (run && static_cast<std::size_t>(cur.PageNo) >= run->EMFPages.Count()) {
            if (!frAddPreparedPage(*Page))
                return;
            Page->ShowBand(Page->Bands[btOverlay].get());
            TfrBand* pageHeader = Page->Bands[btPageHeader].get();
            if (savedPageNo != 0 || (pageHeader->Flags & bfOnFirstPage)) {
                const std::int32_t keepY = Page->CurY;
                Page->CurY = Page->TopMargin();
                Page->ShowBand(pageHeader);
                Page->CurY = keepY;
            }
        }
        if (hasHeader && (header->Flags & bfRepeatHeader)) {
            header->DrawCrossCell(this, Page->LeftMargin());
            x = Page->LeftMargin() + header->dx;
        }
    };

    if (hasHeader) {
        header->DrawCrossCell(this, header->x);
        x = header->x + header->dx;
    }
    if (TfrPage::BandExists(data)) {
        if (x == 0)
            x = data->x;
        TfrDataset* ds = data->DataSet ? data->DataSet : CrossDataSet;
        if (ds) {
            ds->First();
            while (!ds->Eof()) {
                std::int32_t width = data->dx;
                if (report)
                    report->InternalOnPrintColumn(Page->ColumnNo, width);
                fitOrTurn(width);
                if (frTerminated())
                    break;
                data->DrawCrossCell(this, x);
                if (IsDataBand())
                    Page->DoAggregate({btPageFooter, btMasterFooter, btDetailFooter, btSubDetailFooter, btGroupFooter,
                                       btCrossFooter, btReportSummary});
                x += width;
                ++Page->ColumnNo;
                ds->Next();
                if (frTerminated())
                    break;
            }
        }
    }
    if (TfrPage::BandExists(footer) && !frTerminated()) {
        if (x == 0)
            x = footer->x;
        fitOrTurn(footer->dx);
        cur.AggrBand = footer;
        footer->DrawCrossCell(this, x);
        footer->InitValues();
    }
    cur.PageNo = savedPageNo;
    cur.CrossDrawing = false;
}

void TfrBand::PrepareSubReports()
{
    for (std::size_t i = FirstSubReport; i < Objects.size(); ++i) {
        TfrSubReportView* view = subReportAt(*this, i);
        TfrPage* page = view ? subReportPage(*view) : nullptr;
        if (!page)
            continue;
        page->Mode = pmBuildList;
        page->FormPage();
        page->CurY = view->Top + y;
        page->CurBottomY = Page->CurBottomY;
        page->ColumnLeft = Page->ColumnLeft + view->Left;
        page->ColumnCount = 1;
        page->ReplayPos = 0;
        const std::size_t k = i - FirstSubReport;
        if (SubReportDone.size() <= k)
            SubReportDone.resize(k + 1);
        SubReportDone[k] = false;
    }
    Page->SuspendedBand = nullptr;
}

void TfrBand::DoSubReports()
{
    const auto forEachPage = [this](auto&& action) {
        for (std::size_t i = FirstSubReport; i < Objects.size(); ++i) {
            TfrSubReportView* view = subReportAt(*this, i);
            TfrPage* page = view ? subReportPage(*view) : nullptr;
            if (page)
                action(i - FirstSubReport, *page);
        }
    };
    for (;;) {
        if (!SubReportsDone)
            forEachPage([this](std::size_t, TfrPage& page) {
                page.CurY = Page->CurY;
                page.CurBottomY = Page->CurBottomY;
            });
        SubReportsDone = true;
        SubReportBottom = Page->CurY;
        forEachPage([this](std::size_t k, TfrPage& page) {
            if (SubReportDone.size() <= k)
                SubReportDone.resize(k + 1);
            if (SubReportDone[k])
                return;
            if (page.PlayRecList()) {
                SubReportsDone = false;
                return;
            }
            SubReportDone[k] = true;
            SubReportBottom = std::max(SubReportBottom, page.CurY);
        });
        if (SubReportsDone || frTerminated())
            break;
        if (Page->IsSubReport) {
            Page->SuspendedBand = this;
            return;
        }
        Page->NewPage();
        if (frTerminated())
            break;
    }
    forEachPage([](std::size_t, TfrPage& page) { page.ClearRecList(); });
    Page->CurY = SubReportBottom;
    Page->SuspendedBand = nullptr;
}
