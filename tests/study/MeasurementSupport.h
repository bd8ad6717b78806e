#pragma once
// A measurement as a test writes it: acquired values equal to the shown ones,
// derived values computed as the series computes them.
#include "study/Signal.h"

#include <cstdint>

namespace studytest {

inline TSignal::dataStruct measurement(int ps, int pd, int fc, TDateTime time, std::uint8_t modo = 0)
{
    TSignal::dataStruct r;
    r.PS = r.PS_ADQ = static_cast<std::uint16_t>(ps);
    r.PD = r.PD_ADQ = static_cast<std::uint16_t>(pd);
    r.FC = r.FC_ADQ = static_cast<std::uint16_t>(fc);
    r.time = time;
    r.Modo = modo;
    TSignal::computeDerived(r);
    return r;
}

} // namespace studytest
