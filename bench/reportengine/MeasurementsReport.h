#pragma once
// The 50-page measurements table the engine benchmarks share: 2,000 rows of
// five texts and a rule, under a page footer.
#include "reportengine/FR_Class.h"

#include <memory>
#include <string>

namespace bench {

inline TfrMemoView& memo(TfrPage& page, int x, int y, int w, const char* text)
{
    auto m = std::make_unique<TfrMemoView>();
    m->SetBounds(x, y, w, 20);
    m->Memo = {text};
    m->Flags = 2;
    TfrMemoView& ref = *m;
    page.Objects.push_back(std::move(m));
    return ref;
}

inline void band(TfrPage& page, TfrBandType kind, int y, int h, int flags, const char* source)
{
    auto b = std::make_unique<TfrBandView>();
    b->SetBandType(kind);
    b->SetBounds(0, y, 752, h);
    b->Flags = static_cast<std::uint16_t>(flags);
    b->FormatString = source;
    page.Objects.push_back(std::move(b));
}

struct MeasurementsReport {
    TfrReport report{nullptr, "Mediciones"};
    MeasurementsReport()
    {
        TfrPage& page = report.Pages.Add();
        page.Margins = {20, 20, 20, 20};
        band(page, btMasterData, 100, 25, 0, "2000");
        memo(page, 20, 102, 60, "[ROW]");
        memo(page, 90, 102, 80, "[TIME]");
        memo(page, 180, 102, 80, "[PS]/[PD]");
        memo(page, 270, 102, 60, "[FC]");
        memo(page, 340, 102, 380, "[NOTE]");
        auto rule = std::make_unique<TfrLineView>();
        rule->SetBounds(20, 123, 700, 0);
        page.Objects.push_back(std::move(rule));
        band(page, btPageFooter, 900, 20, 0x30, "");
        memo(page, 20, 900, 200, "Hoja [PAGE#]");
        report.OnGetValue = [](const std::string& name, TfrVariant& value) {
            const TfrBand* b = frCur().CurBand;
            const int row = b ? b->RecordNo[psGlobal] : 0;
            if (name == "ROW")
                value = row;
            else if (name == "TIME")
                value = std::to_string(8 + row / 3 % 24) + ":" + std::to_string(10 + row % 50);
            else if (name == "PS")
                value = 110 + row % 40;
            else if (name == "PD")
                value = 70 + row % 20;
            else if (name == "FC")
                value = 60 + row % 30;
            else if (name == "NOTE")
                value = row % 7 == 0 ? "Paciente en reposo" : "";
            else if (name == "PAGE#")
                value = frCur().PageNo + 1;
        };
    }
    void Build()
    {
        TfrStateScope scope{TfrStateScope::Start::Clean};
        frCur().CurReport = frCur().MasterReport = &report;
        report.EMFPages.Clear();
        report.DoBuildReport();
    }
};

} // namespace bench
