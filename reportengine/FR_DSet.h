#pragma once
#include "reportengine/FR_Comp.h"

#include <cstdint>
#include <functional>
#include <string>

// Report datasets: what a data band iterates. The base counts records and
// asks its events; a user dataset lets a form drive a band from its own data.

enum TRangeBegin : std::uint8_t { rbFirst = 0, rbCurrent = 1 };
enum TRangeEnd : std::uint8_t { reLast = 0, reCurrent = 1, reCount = 2 };

class TfrDataset;
using TfrDatasetEvent = std::function<void(TfrDataset* sender)>;
using TCheckEOFEvent = std::function<void(TfrDataset* sender, bool& eof)>;

class TfrDataset : public TfrComponent {
public:
    explicit TfrDataset(TfrComponent* owner = nullptr, std::string name = {});
    const char* ClassName() const override { return "TfrDataset"; }

    TRangeBegin RangeBegin = rbFirst;
    TRangeEnd RangeEnd = reLast;
    std::int32_t RangeEndCount = 0;
    std::int32_t RecNo = 0; // 0-based
    TfrDatasetEvent OnFirst;
    TfrDatasetEvent OnNext;
    TCheckEOFEvent OnCheckEOF;

    virtual void Init() {}
    virtual void Exit() {}
    virtual void First();
    virtual void Next();
    // True at a counted end (reCount and RecNo >= RangeEndCount); OnCheckEOF
    // may change the answer. Without OnCheckEOF and reCount it never ends.
    virtual bool Eof();
};

class TfrUserDataset : public TfrDataset {
public:
    using TfrDataset::TfrDataset;
    const char* ClassName() const override { return "TfrUserDataset"; }
};
