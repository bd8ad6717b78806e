#include "reportengine/FR_DSet.h"

TfrDataset::TfrDataset(TfrComponent* owner, std::string name) : TfrComponent(owner, std::move(name)) {}

void TfrDataset::First()
{
    RecNo = 0;
    if (OnFirst)
        OnFirst(this);
}

void TfrDataset::Next()
{
    ++RecNo;
    if (OnNext)
        OnNext(this);
}

bool TfrDataset::Eof()
{
    bool eof = RangeEnd == reCount && RecNo >= RangeEndCount;
    if (OnCheckEOF)
        OnCheckEOF(this, eof);
    return eof;
}
