#pragma once
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <vector>

class TSignal;

// The analysis of one period of a study's series: valid and rejected counts,
// pressure loads, and per variable the extremes with their times, the mean and
// the standard deviation. The analyzer of the whole recording also carries the
// cosinor fit of PS, PD and FC. Readers take the results from the fields.
class TZALBAnalyzer {
public:
    // Period codes.
    enum Period : std::uint8_t { PERIOD_TOTAL = 0, PERIOD_AWAKE = 1, PERIOD_ASLEEP = 2, PERIOD_SPECIAL = 3 };
    // Positions in `stats`.
    enum Variable : int { PS = 0, PD = 1, FC = 2, PAM = 3, PP = 4, DP = 5 };
    // Positions in `limits`.
    enum Limit : int { ASLEEP_PD = 0, ASLEEP_PS = 1, AWAKE_PD = 2, AWAKE_PS = 3 };

    static constexpr std::uint32_t NO_MIN = 4294967295u;

    struct StatStruct {
        // The extremes hold the 32-bit pattern of the value, which for PP (and
        // a DP beyond 2^31 - 1, out of any real range) is signed: read them
        // through minValue()/maxValue(). Without valid measurements min is
        // NO_MIN and max 0.
        std::uint32_t min = NO_MIN;
        TDateTime minTime = 0; // first measurement with the minimum
        std::uint32_t max = 0;
        TDateTime maxTime = 0; // first measurement with the maximum
        std::int32_t mean = 0; // nearest integer to the average, halves up
        float sd = 0;          // population deviation around the integer mean
        // Cosinor results, only in the total analyzer and only for PS, PD, FC.
        double mesor = 0;     // rhythm-adjusted mean M
        double mesorCI = 0;   // half-width of the one-sided 95 % interval of M
        double amplitude = 0; // A
        double acrophase = 0; // phi, radians in -pi .. pi
        double rhythm = 0;    // percent of the variance explained by the fit
        double variation = 0; // coefficient of variation, percent
        double vrta = 0;      // nocturnal dip, percent

        std::int32_t minValue() const { return static_cast<std::int32_t>(min); }
        std::int32_t maxValue() const { return static_cast<std::int32_t>(max); }
    };

    using Matrix3 = std::array<std::array<double, 3>, 3>;

    // One measurement as the analysis reads it: its time, whether it is
    // rejected, and the six variables by position in `stats`.
    struct Sample {
        TDateTime time = 0;
        std::array<std::int32_t, 6> value{};
        bool rejected = false;
    };
    using Samples = std::vector<Sample>;
    // The series read once, for the four analyzers and the cosinor of one
    // data change; values as getValue and getTime give them.
    static Samples readSamples(const TSignal* signal);

    // `signal` is not owned and must outlive the analyzer.
    TZALBAnalyzer(TSignal* signal, int period);
    virtual ~TZALBAnalyzer();

    // Times of day (fractions of a day, below 1). For the total, awake and
    // asleep analyzers the sleep and wake-up times; for the special one its
    // start and end.
    void setInterval(TDateTime start, TDateTime end);
    void setLimits(std::int32_t asleepPD, std::int32_t asleepPS, std::int32_t awakePD, std::int32_t awakePS);
    // Resets every result but the cosinor fields, then counts and computes.
    void analyze();
    // The same over the samples of this analyzer's series.
    void analyze(const Samples& samples);
    // Whether sample `index` belongs to the period.
    bool inPeriod(int index) const;
    // The one membership rule of the analysis, for any reader of a series:
    // whether `time` belongs to `period` (PERIOD_*) whose interval runs from
    // the time of day `start` to `end` (sleep and wake-up, or the special
    // interval), on every day of the recording.
    static bool periodContains(std::uint8_t period, TDateTime start, TDateTime end, TDateTime time);
    // Whether a date-time lies strictly inside (start, end), wrapping past
    // midnight; computed step by step in double, so a boundary instant falls
    // wherever that arithmetic puts it.
    bool inInterval(TDateTime time) const;

    // Cosinor fit of "PS", "PD" and "FC", each into its own StatStruct.
    void computeCosinor();
    // The same over the samples of this analyzer's series.
    void computeCosinor(const Samples& samples);
    // Fits one column over the valid samples of the period.
    void cosinor(const char* column, StatStruct& stat) const;

    static Matrix3 cofactors(const Matrix3& m);
    static double determinant(const Matrix3& m); // rule of Sarrus
    // Element (i, j) = cofactor (j, i) / determinant; all zeros when the
    // matrix is singular within a relative tolerance.
    static Matrix3 invert(const Matrix3& m);
    static bool isSingular(const Matrix3& m, double det);
    // 0.95 quantile of Student's t for df 1 .. 100, else 1.6449.
    static double tValue(int df);

    std::array<StatStruct, 6> stats{}; // PS, PD, FC, PAM, PP, DP
    std::array<std::int32_t, 4> limits{}; // asleep PD, asleep PS, awake PD, awake PS
    std::int32_t loadPS = 0; // valid samples above the PS threshold of their part of the day
    std::int32_t loadPD = 0;
    std::int32_t rejected = 0; // rejected samples inside the period
    std::int32_t valid = 0;    // samples inside the period that are not rejected
    TSignal* signal = nullptr;
    std::uint8_t period = PERIOD_TOTAL;
    TDateTime start = 0;
    TDateTime end = 0;

private:
    // Per sample of the period that is not rejected: its cos and sin of the
    // time of day, and whether it lies in the asleep part.
    struct CosinorSample {
        int index;
        double x, z;
        bool asleep;
    };
    std::vector<CosinorSample> cosinorSamples(const Samples& samples) const;
    // `y(index)` is the fitted column's value of sample `index`.
    template <typename Value>
    void cosinor(const std::vector<CosinorSample>& samples, Value y, StatStruct& stat) const;

    void reset();
    void accumulate(const Samples& samples);
};
