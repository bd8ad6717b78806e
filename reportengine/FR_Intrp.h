#pragma once
#include "reportengine/FR_Pars.h"
#include "reportengine/Fr_utils.h"

#include <string>

// The script interpreter's contract as the engine calls it: compile a script
// in place before a run, run it before its object or band prints. The engine
// holds one instance (frEngine().frInterpretator) when scripts are enabled.
class TfrInterpretator {
public:
    virtual ~TfrInterpretator() = default;
    virtual void GetValue(const std::string& /*name*/, TfrVariant& /*value*/) {}
    virtual void SetValue(const std::string& /*name*/, const TfrVariant& /*value*/) {}
    virtual void DoFunction(const std::string& /*name*/, const TfrVariant& /*p1*/, const TfrVariant& /*p2*/,
                            const TfrVariant& /*p3*/, std::string& /*val*/) {}
    // Compiles `source` into `code` (they may be the same list); compile
    // errors are appended to `errors`.
    virtual void PrepareScript(TfrStrings& source, TfrStrings& code, TfrStrings& errors) = 0;
    virtual void DoScript(const TfrStrings& code) = 0;
};

// Runs `script` through the engine's interpreter when one is set and the
// script is not empty.
void frRunScript(const TfrStrings& script);
