// Script access to report objects and the aggregates.
#include "reportengine/FR_Class.h"

#include "reportengine/FR_Intrp.h"

std::unique_ptr<TfrInterpretator> frCreateInterpretator()
{
    return std::make_unique<TfrInterpretator>();
}

void frAggregateFunction(int /*kind*/, const std::string& /*functionName*/, const TfrVariant& /*p1*/,
                         const TfrVariant& /*p2*/, const TfrVariant& /*p3*/, TfrVariant& val)
{
    val = TfrVariant("0");
}
