#include "report/Frgettext.h"

#include "platform/Translation.h"
#include "reportengine/FR_Class.h"

void translateReport(TfrReport& report)
{
    for (std::size_t p = 0; p < report.Pages.Count(); ++p)
        for (const auto& view : report.Pages[p].Objects) {
            if (view->ObjectType != gtMemo)
                continue;
            for (std::string& line : view->Memo)
                if (!line.empty())
                    line = zalb::translation::translate(line);
        }
}
