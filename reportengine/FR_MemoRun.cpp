// Printing of objects into prepared pages and memo expansion.
#include "reportengine/FR_Class.h"

#include "reportengine/FR_Intrp.h"

#include <cmath>

void TfrView::Print(TfrStream& stream)
{
    TfrCurrentState& cur = frCur();
    cur.CurView = this;
    ExpandedMemo = Memo;
    if (cur.CurReport)
        cur.CurReport->InternalOnEnterRect(ExpandedMemo, this);
    frRunScript(Script);
    if (Visible == 0)
        return;
    stream.WriteU8(ObjectType);
    if (ObjectType == gtAddIn)
        frWriteString(stream, ClassName());
    SaveToStream(stream);
}

void TfrView::ExportData()
{
    if (TfrReport* report = frCur().CurReport)
        report->InternalOnExportData(this);
}

void TfrMemoView::ExpandVariables()
{
    ExpandedMemo.clear();
    TfrReport* report = frCur().CurReport;
    for (const std::string& line : Memo) {
        if (line.empty()) {
            ExpandedMemo.emplace_back();
            continue;
        }
        std::string s = line;
        std::size_t from = 0;
        for (;;) {
            std::size_t start = from, end = 0;
            std::string inside;
            if (!GetBrackedVariable(s, start, end, inside))
                break;
            std::string value;
            if (report)
                report->InternalOnGetValue(inside, value);
            s.replace(start, end - start + 1, value);
            from = start + value.size();
        }
        // A value with line breaks becomes several lines.
        std::size_t pos = 0;
        for (;;) {
            const std::size_t brk = s.find_first_of("\r\n", pos);
            if (brk == std::string::npos) {
                ExpandedMemo.push_back(s.substr(pos));
                break;
            }
            ExpandedMemo.push_back(s.substr(pos, brk - pos));
            pos = brk + (s.compare(brk, 2, "\r\n") == 0 ? 2 : 1);
            if (pos == s.size())
                break;
        }
    }
}

namespace {

// Memo lines in page units at 96 pixels per inch.
std::int32_t lineHeightOf(const TfrMemoView& m)
{
    return static_cast<std::int32_t>(std::nearbyint(m.Font.Size * 96.0 / 72.0)) + m.LineSpacing;
}

} // namespace

void TfrMemoView::Print(TfrStream& stream)
{
    TfrCurrentState& cur = frCur();
    cur.CurView = this;
    Streaming = true;
    if (DrawMode == drAll)
        frRunScript(Script);
    TfrReport* report = cur.CurReport;
    if (DrawMode == drAll || DrawMode == drCalcHeight) {
        const bool hooked = report && (report->OnEnterRect || (DataSet && !DataField.empty()));
        if (hooked && DrawMode == drAll) {
            ExpandedMemo = Memo;
            const TfrStrings before = ExpandedMemo;
            report->InternalOnEnterRect(ExpandedMemo, this);
            if (ExpandedMemo == before)
                ExpandVariables();
        } else {
            ExpandVariables();
        }
    }
    if (Visible == 0) {
        DrawMode = drAll;
        Streaming = false;
        return;
    }
    stream.WriteU8(ObjectType);
    if (ObjectType == gtAddIn)
        frWriteString(stream, ClassName());
    SaveToStream(stream);
    DrawMode = drAll;
    Streaming = false;
}

std::int32_t TfrMemoView::CalcHeight()
{
    TfrCurrentState& cur = frCur();
    DrawMode = drAfterCalcHeight;
    cur.CurView = this;
    frRunScript(Script);
    if (Visible == 0)
        return 0;
    ExpandedMemo = Memo;
    const TfrStrings before = ExpandedMemo;
    if (cur.CurReport)
        cur.CurReport->InternalOnEnterRect(ExpandedMemo, this);
    if (ExpandedMemo == before)
        ExpandVariables();
    LineHeight = lineHeightOf(*this);
    frEngine().SMemo = ExpandedMemo;
    if (ExpandedMemo.empty())
        return 0;
    return static_cast<std::int32_t>(ExpandedMemo.size()) * LineHeight + 2 * GapY + 1;
}

std::int32_t TfrMemoView::MinHeight()
{
    return LineHeight;
}

std::int32_t TfrMemoView::RemainHeight()
{
    return static_cast<std::int32_t>(ExpandedMemo.size()) * LineHeight;
}
