// The engine's expressions and scripts, as a template carries them: the text
// before a line "%%" is a memo's lines (bracketed expressions among plain
// text), the lines after it the script of the memo and of its data band. The
// report is prepared over three records and its pages drawn; every line is
// also calculated alone by a parser of its own.
#include "reportengine/FR_Intrp.h"
#include "reportengine/FR_Pars.h"
#include "reportengine/FR_State.h"
#include "tests/fuzz/ReportPages.h"
#include "tests/reportengine/ReportBuilder.h"

using namespace zalb::fuzz;

namespace {

TfrStrings linesOf(std::string_view text)
{
    TfrStrings lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    const auto [memoText, scriptText] = splitAt(bytesOf(data, size), "\n%%\n");
    const TfrStrings memo = linesOf(memoText);
    const TfrStrings script = linesOf(scriptText);

    for (const std::string& line : memo) {
        TfrParser parser;
        answers([&] { parser.Calc(line); });
    }

    TfrStateScope scope{TfrStateScope::Start::Clean};
    frEngine().frVariables->Clear();
    TfrForm form{TfrFormKind::Form, "FuzzForm"};
    TfrReport report{&form, "Informe"};
    report.ShowProgress = false;
    report.OnGetValue = [](const std::string& name, TfrVariant& value) {
        if (name == "ROW" && frCur().CurBand)
            value = frCur().CurBand->RecordNo[psGlobal];
    };
    TfrPage& page = fixture::addPage(report);
    fixture::addBand(page, btReportTitle, 20, 40).Script = script;
    fixture::addMemo(page, 20, 20, 300, 18, {"[ROW]"}).Name = "Memo1";
    TfrBandView& rows = fixture::addBand(page, btMasterData, 100, 20, 0, "3", "Datos");
    rows.Script = script;
    TfrMemoView& view = fixture::addMemo(page, 20, 100, 300, 18, memo);
    view.Name = "Memo2";
    view.Script = script;
    fixture::addBand(page, btMasterFooter, 140, 40, 0, {}, "Pie");
    fixture::addMemo(page, 20, 140, 300, 18, memo).Name = "Memo3";
    if (!answers([&] { report.PrepareReport(); }))
        return 0;
    drawPages(report);
    return 0;
}
