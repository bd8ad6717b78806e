#include "report/ReportStartup.h"

#include "pdf/PdfDoc.h"
#include "report/fr_e_pdf_3.h"
#include "report/frepCorrelView.h"
#include "report/frepCosinorView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "reportengine/FR_State.h"

#include <algorithm>
#include <memory>

namespace {

bool registered(const std::string& className)
{
    const auto& addIns = frEngine().frAddIns;
    return std::any_of(addIns.begin(), addIns.end(),
                       [&](const TfrAddInObjectInfo& info) { return info.ClassName == className; });
}

template <typename View>
void registerChart()
{
    if (registered(View::kClassName))
        return;
    frRegisterObject(View::kClassName, [] { return std::make_unique<View>(); }, nullptr, "", nullptr);
}

} // namespace

void reportStartup()
{
    frStartup();
    pdfStartup();
    // The engine's registries live in its state: a second call finds the
    // classes there, and a start after frShutdown registers them again.
    registerChart<TfrCorrelView>();
    registerChart<TfrHistogramView>();
    registerChart<TfrZALBView>();
    registerChart<TfrSeriesView>();
    registerChart<TfrCosinorView>();
    zalb::report::registerPdfExportFilter();
}
