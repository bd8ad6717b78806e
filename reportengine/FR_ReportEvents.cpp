// The report's forwarders that objects reach through CurReport.
#include "reportengine/FR_Class.h"

void TfrReport::InternalOnGetValue(const std::string& text, std::string& result)
{
    TfrVariant value;
    if (OnGetValue)
        OnGetValue(text, value);
    result = value.toString();
}

void TfrReport::InternalOnEnterRect(TfrStrings& memo, TfrView* view)
{
    if (OnEnterRect)
        OnEnterRect(memo, view);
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
