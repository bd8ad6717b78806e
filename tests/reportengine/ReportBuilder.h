#pragma once
// Small templates written in code, a build pass over them, and what their
// prepared pages hold.
#include "reportengine/FR_Class.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// A4 page with margins of 20 units: content from (20, 20) to (732, 1051).
inline TfrPage& addPage(TfrReport& report)
{
    TfrPage& page = report.Pages.Add();
    page.Margins = {20, 20, 20, 20};
    return page;
}

inline TfrBandView& addBand(TfrPage& page, TfrBandType kind, int y, int height, int flags = 0,
                            std::string source = {}, std::string name = {})
{
    auto band = std::make_unique<TfrBandView>();
    band->SetBandType(kind);
    band->SetBounds(0, y, 752, height);
    band->Flags = static_cast<std::uint16_t>(flags);
    band->FormatString = std::move(source);
    band->Name = name.empty() ? "Band" + std::to_string(page.Objects.size()) : std::move(name);
    TfrBandView& ref = *band;
    page.Objects.push_back(std::move(band));
    return ref;
}

// A cross band: a vertical strip from x, `width` wide.
inline TfrBandView& addCrossBand(TfrPage& page, TfrBandType kind, int x, int width, std::string source = {})
{
    auto band = std::make_unique<TfrBandView>();
    band->SetBandType(kind);
    band->SetBounds(x, 0, width, 1071);
    band->FormatString = std::move(source);
    band->Name = "Cross" + std::to_string(page.Objects.size());
    TfrBandView& ref = *band;
    page.Objects.push_back(std::move(band));
    return ref;
}

inline TfrMemoView& addMemo(TfrPage& page, int x, int y, int width, int height, std::vector<std::string> lines,
                            int flags = 3)
{
    auto memo = std::make_unique<TfrMemoView>();
    memo->SetBounds(x, y, width, height);
    memo->Memo = std::move(lines);
    memo->Flags = static_cast<std::uint16_t>(flags);
    memo->Name = "Memo" + std::to_string(page.Objects.size());
    TfrMemoView& ref = *memo;
    page.Objects.push_back(std::move(memo));
    return ref;
}

// One build pass as the report run starts it.
inline void build(TfrReport& report)
{
    TfrCurrentState& cur = frCur();
    cur.CurReport = cur.MasterReport = &report;
    cur.PageNo = 0;
    cur.ContinueOnPrevious = false;
    cur.DisableDrawing = false;
    report.Terminated = false;
    report.FinalPass = true;
    report.EMFPages.Clear();
    report.DoBuildReport();
}

// The text of printed lines: pre-wrapped lines lose their layout bytes and
// the lone paragraph mark a split leaves.
inline std::vector<std::string> plainLines(const TfrStrings& memo)
{
    if (!frIsPreWrapped(memo))
        return memo;
    std::vector<std::string> out;
    for (const std::string& line : memo)
        if (line != "\x01")
            out.push_back(frSplitWrappedLine(line).Text);
    return out;
}

struct Printed {
    std::uint8_t Type;
    std::int32_t Left, Top, Width, Height;
    std::string Text; // the lines joined by "|"
};

inline std::vector<Printed> printedOn(const TfrReport& report, std::size_t page)
{
    std::vector<Printed> out;
    TfrStateScope scope;
    frReadPageObjects(report.EMFPages.Pages(page).Stream, [&out](std::unique_ptr<TfrView> v) {
        std::string text;
        for (const std::string& line : plainLines(v->Memo))
            text += (text.empty() ? "" : "|") + line;
        out.push_back({v->ObjectType, v->Left, v->Top, v->Width, v->Height, text});
    });
    return out;
}

// The texts of a page in stream order.
inline std::vector<std::string> textsOn(const TfrReport& report, std::size_t page)
{
    std::vector<std::string> out;
    for (const Printed& p : printedOn(report, page))
        if (p.Type == gtMemo)
            out.push_back(p.Text);
    return out;
}

} // namespace fixture
