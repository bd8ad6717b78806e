#pragma once
#include <cstdint>
#include <vector>

// An acquisition source: the measurements one download or one recording file
// brought in, in arrival order, until a new study's series copies them
// (TRawFileSignal<signed char>::loadFromSource). Subclasses append; nothing
// removes or reorders.
class TSource {
public:
    // One acquired measurement.
    struct acqDataStruct {
        std::uint16_t PS = 0;  // systolic pressure, mmHg
        std::uint16_t PD = 0;  // diastolic pressure, mmHg
        std::uint16_t FC = 0;  // heart rate, beats per minute
        double dateTime = 0;   // days since 1899-12-30, fraction = time of day
        std::uint8_t mode = 0; // 4 marks a measurement rejected at acquisition
        std::uint8_t error = 0; // recorder error bits
    };

    TSource() = default;
    virtual ~TSource();
    TSource(const TSource&) = delete;
    TSource& operator=(const TSource&) = delete;

    // A copy of every measurement, in arrival order; the caller owns it.
    virtual std::vector<acqDataStruct> getData();

protected:
    // Appends one measurement at the end.
    void append(const acqDataStruct& measurement);

    std::vector<acqDataStruct> data;
};
