#include "study/ZALBAnalyzer.h"

#include "platform/DateTime.h"
#include "study/Signal.h"
#include "tests/study/MeasurementSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using Series = TRawFileSignal<signed char>;
using zalb::datetime::encodeDateTime;

const TDateTime day0 = zalb::datetime::encodeDate(2024, 3, 10);

double hm(int hour, int minute)
{
    return (hour * 60 + minute) / 1440.0;
}

struct Sample {
    double when; // days after day0
    int ps, pd, fc;
    bool rejected = false;
};

void fill(Series& s, const std::vector<Sample>& samples)
{
    for (const Sample& x : samples)
        s.append(studytest::measurement(x.ps, x.pd, x.fc, day0 + x.when, x.rejected ? TSignal::MODE_REJECTED : 0));
}

// A sample at hour:minute of day `day`.
double at(int day, int hour, int minute)
{
    return day + hm(hour, minute);
}

TEST(AnalyzerPeriods, WhichSamplesBelongToWhichPeriod)
{
    struct Row {
        int startH, startM, endH, endM;
        int hour, minute;
        bool asleep;  // period 2; period 1 is the opposite
        bool special; // period 3 with the same interval
    };
    const Row rows[] = {
        {23, 0, 7, 0, 23, 30, true, true},   {23, 0, 7, 0, 6, 59, true, true},   {23, 0, 7, 0, 22, 59, false, false},
        {23, 0, 7, 0, 7, 1, false, false},   {23, 0, 7, 0, 12, 0, false, false}, {23, 0, 7, 0, 0, 0, true, true},
        {1, 0, 6, 0, 3, 0, true, true},      {1, 0, 6, 0, 0, 30, false, false},  {10, 0, 12, 0, 10, 1, true, true},
        {10, 0, 12, 0, 11, 59, true, true},  {10, 0, 12, 0, 9, 59, false, false}, {10, 0, 12, 0, 12, 1, false, false},
        // equal times: the asleep test holds everywhere but at the instant itself; special is empty
        {0, 0, 0, 0, 12, 0, true, false},    {0, 0, 0, 0, 0, 0, false, false},
    };
    for (const Row& row : rows) {
        Series s;
        fill(s, {{at(1, row.hour, row.minute), 120, 80, 70}});
        const std::string label = std::to_string(row.startH) + ":" + std::to_string(row.startM) + "-" +
                                  std::to_string(row.endH) + ":" + std::to_string(row.endM) + " at " +
                                  std::to_string(row.hour) + ":" + std::to_string(row.minute);
        TZALBAnalyzer total(&s, 0), awake(&s, 1), asleep(&s, 2), special(&s, 3);
        for (TZALBAnalyzer* a : {&total, &awake, &asleep, &special})
            a->setInterval(hm(row.startH, row.startM), hm(row.endH, row.endM));
        EXPECT_TRUE(total.inPeriod(0)) << label;
        EXPECT_EQ(asleep.inPeriod(0), row.asleep) << label;
        EXPECT_EQ(awake.inPeriod(0), !row.asleep) << label;
        EXPECT_EQ(special.inPeriod(0), row.special) << label;
        special.analyze();
        EXPECT_EQ(special.valid, row.special ? 1 : 0) << label;
    }
}

// The one membership rule, as other readers of a series (the report's
// charts) call it: the same answer as the analyzers for every sample of
// three days, boundary instants included.
TEST(AnalyzerPeriods, PeriodContainsIsTheAnalyzersRule)
{
    Series s;
    std::vector<Sample> samples;
    for (int i = 0; i < 3 * 96; ++i)
        samples.push_back({i / 96.0 + hm(10, 0), 120, 80, 70});
    fill(s, samples);
    const std::pair<double, double> intervals[] = {
        {hm(23, 0), hm(7, 0)}, {hm(1, 0), hm(6, 0)}, {hm(22, 0), hm(6, 0)}, {hm(12, 0), hm(14, 0)}, {0, 0}};
    for (const auto& [start, end] : intervals)
        for (std::uint8_t period = 0; period < 4; ++period) {
            TZALBAnalyzer analyzer(&s, period);
            analyzer.setInterval(start, end);
            for (int i = 0; i < s.size(); ++i)
                ASSERT_EQ(TZALBAnalyzer::periodContains(period, start, end, s.getTime(i)), analyzer.inPeriod(i))
                    << "period " << int(period) << " interval " << start << "-" << end << " sample " << i;
        }
    EXPECT_FALSE(TZALBAnalyzer::periodContains(7, hm(23, 0), hm(7, 0), day0)) << "no such period";
}

TEST(AnalyzerPeriods, BoundaryInstantsFollowTheDoubleArithmetic)
{
    // At the two boundary instants the result is whatever the arithmetic
    // gives; awake and asleep still split the day without overlap.
    Series s;
    fill(s, {{at(1, 23, 0), 120, 80, 70}, {at(1, 7, 0), 120, 80, 70}, {at(2, 10, 0), 120, 80, 70}});
    TZALBAnalyzer awake(&s, 1), asleep(&s, 2), special(&s, 3);
    awake.setInterval(hm(23, 0), hm(7, 0));
    asleep.setInterval(hm(23, 0), hm(7, 0));
    special.setInterval(hm(10, 0), hm(12, 0));
    for (int i = 0; i < 2; ++i) {
        const double t = s.getTime(i);
        const double d = (t - hm(7, 0)) - std::floor(t - hm(7, 0));
        const double m = -(hm(7, 0) - hm(23, 0));
        EXPECT_EQ(asleep.inPeriod(i), d > m) << i;
        EXPECT_NE(asleep.inPeriod(i), awake.inPeriod(i)) << i;
    }
    const double t = s.getTime(2);
    const double d = (t - hm(12, 0)) - std::floor(t - hm(12, 0));
    EXPECT_EQ(special.inPeriod(2), d >= 1 - (hm(12, 0) - hm(10, 0)));
}

TEST(AnalyzerPeriods, ExactBoundaryInstants)
{
    // Times of day that are exact in binary, so d and m are exact and the
    // comparison itself decides: asleep is d > m, special d >= m.
    struct Row {
        int startH, endH, hour;
        bool asleep, special;
        int loadPS, loadPD; // special analyzer, asleep 120/80, awake 140/90, sample 130/85
    };
    const Row rows[] = {
        {18, 6, 18, false, true, 0, 0}, // d = 0.5 = m: awake; the special start, judged awake
        {18, 6, 6, false, false, 0, 0}, // d = 0: awake, outside special
        {18, 6, 0, true, true, 1, 1},   // d = 0.75 > 0.5
        {6, 12, 6, false, true, 0, 0},  // d = 0.75 = m
        {6, 12, 9, true, true, 1, 1},   // d = 0.875 > 0.75
        {6, 12, 12, false, false, 0, 0},
        {6, 12, 3, false, false, 0, 0}, // d = 0.625
    };
    for (const Row& row : rows) {
        Series s;
        fill(s, {{at(2, row.hour, 0), 130, 85, 70}});
        TZALBAnalyzer asleep(&s, 2), awake(&s, 1), special(&s, 3);
        for (TZALBAnalyzer* a : {&asleep, &awake, &special}) {
            a->setInterval(row.startH / 24.0, row.endH / 24.0);
            a->setLimits(80, 120, 90, 140);
            a->analyze();
        }
        const std::string label = std::to_string(row.startH) + "-" + std::to_string(row.endH) + " at " +
                                  std::to_string(row.hour);
        EXPECT_EQ(asleep.valid, row.asleep ? 1 : 0) << label;
        EXPECT_EQ(awake.valid, row.asleep ? 0 : 1) << label;
        EXPECT_EQ(special.valid, row.special ? 1 : 0) << label;
        EXPECT_EQ(special.loadPS, row.loadPS) << label;
        EXPECT_EQ(special.loadPD, row.loadPD) << label;
    }
}

TEST(AnalyzerStats, MeansRoundHalfUpOnSignedSums)
{
    struct Row {
        std::vector<std::pair<int, int>> pspd;
        int psMean, ppMean;
    };
    const Row rows[] = {
        {{{120, 80}, {121, 80}}, 121, 41},                       // PS 120.5 -> 121; PP 40.5 -> 41
        {{{120, 80}, {120, 80}, {121, 80}}, 120, 40},            // 120.33, 40.33
        {{{120, 80}, {121, 80}, {121, 80}, {121, 80}}, 121, 41}, // 120.75, 40.75
        {{{79, 80}, {78, 80}}, 79, -1},                          // PP -1.5 + 0.5 = -1
        {{{77, 80}, {84, 80}}, 81, 1},                           // PP (-3 + 4) / 2 = 0.5 -> 1
        {{{70, 80}, {75, 80}, {76, 80}}, 74, -6},                // PP -19 / 3 = -6.33 -> -6
    };
    for (const Row& row : rows) {
        Series s;
        std::vector<Sample> samples;
        int minute = 0;
        for (const auto& [ps, pd] : row.pspd)
            samples.push_back({at(1, 10, minute++), ps, pd, 70});
        fill(s, samples);
        TZALBAnalyzer a(&s, 0);
        a.analyze();
        std::string label;
        for (const auto& [ps, pd] : row.pspd)
            label += std::to_string(ps) + "/" + std::to_string(pd) + " ";
        EXPECT_EQ(a.stats[TZALBAnalyzer::PS].mean, row.psMean) << label;
        EXPECT_EQ(a.stats[TZALBAnalyzer::PP].mean, row.ppMean) << label;
    }
}

TEST(AnalyzerStats, DeviationAccumulatesInSinglePrecision)
{
    // DP 133 x 57 = 7581, 130 x 150 = 19500, 136 x 88 = 11968; mean
    // floor(39049 / 3 + 0.5) = 13016. Terms (squares in double, over 3):
    // 9846408.33, 14014085.33, 366101.33. Kept in a float after each
    // addition: 9846408, then 23860494 (step 2 above 2^24), then 24226596;
    // in double the sum is 24226595 exactly, whose root rounds to another float.
    Series s;
    fill(s, {{at(1, 8, 0), 133, 80, 57}, {at(1, 9, 0), 130, 80, 150}, {at(1, 10, 0), 136, 80, 88}});
    TZALBAnalyzer a(&s, 0);
    a.analyze();
    const auto& dp = a.stats[TZALBAnalyzer::DP];
    EXPECT_EQ(dp.mean, 13016);
    const float expected = std::sqrt(24226596.0f);
    ASSERT_NE(expected, static_cast<float>(std::sqrt(24226595.0)));
    EXPECT_EQ(dp.sd, expected);
}

TEST(AnalyzerStats, ExtremesKeepTheFirstTimeAndMeansRoundHalfUp)
{
    Series s;
    fill(s, {{at(1, 8, 0), 120, 80, 70}, {at(1, 9, 0), 130, 80, 70}, {at(1, 10, 0), 120, 80, 70},
             {at(1, 11, 0), 110, 80, 70}, {at(1, 12, 0), 130, 80, 70}});
    TZALBAnalyzer a(&s, 0);
    a.analyze();
    const auto& ps = a.stats[TZALBAnalyzer::PS];
    EXPECT_EQ(ps.min, 110u);
    EXPECT_EQ(ps.minTime, s.getTime(3));
    EXPECT_EQ(ps.max, 130u);
    EXPECT_EQ(ps.maxTime, s.getTime(1)) << "the first of the two";
    EXPECT_EQ(ps.mean, 122); // 610 / 5
    const auto& fc = a.stats[TZALBAnalyzer::FC];
    EXPECT_EQ(fc.min, 70u);
    EXPECT_EQ(fc.minTime, s.getTime(0)) << "all equal: the first measurement";
    EXPECT_EQ(fc.maxTime, s.getTime(0));
    EXPECT_EQ(fc.sd, 0.0f);

    Series two;
    fill(two, {{at(1, 8, 0), 120, 80, 70}, {at(1, 9, 0), 121, 80, 70}});
    TZALBAnalyzer b(&two, 0);
    b.analyze();
    EXPECT_EQ(b.stats[TZALBAnalyzer::PS].mean, 121); // floor(120.5 + 0.5)
    EXPECT_NEAR(b.stats[TZALBAnalyzer::PS].sd, std::sqrt(0.5), 1e-6);
}

TEST(AnalyzerStats, SignedPulsePressureAndLargeDoubleProduct)
{
    Series s;
    fill(s, {{at(1, 8, 0), 80, 90, 60}, {at(1, 9, 0), 85, 90, 270}, {at(1, 10, 0), 250, 90, 270}});
    TZALBAnalyzer a(&s, 0);
    a.analyze();
    const auto& pp = a.stats[TZALBAnalyzer::PP];
    EXPECT_EQ(pp.minValue(), -10);
    EXPECT_EQ(pp.minTime, s.getTime(0));
    EXPECT_EQ(pp.maxValue(), 160);
    EXPECT_EQ(pp.mean, 48); // (-10 - 5 + 160) / 3 = 48.33
    const auto& dp = a.stats[TZALBAnalyzer::DP];
    EXPECT_EQ(dp.min, 4800u);
    EXPECT_EQ(dp.max, 67500u);
    EXPECT_EQ(dp.mean, 31750); // (4800 + 22950 + 67500) / 3
}

TEST(AnalyzerStats, NothingValid)
{
    Series empty;
    Series rejected;
    fill(rejected, {{at(1, 8, 0), 120, 80, 70, true}, {at(1, 23, 30), 120, 80, 70, true}});
    for (Series* s : {&empty, &rejected}) {
        for (int period = 0; period < 4; ++period) {
            TZALBAnalyzer a(s, period);
            a.setInterval(hm(23, 0), hm(7, 0));
            a.setLimits(80, 120, 90, 140);
            a.analyze();
            const std::string label = "size " + std::to_string(s->size()) + " period " + std::to_string(period);
            EXPECT_EQ(a.valid, 0) << label;
            EXPECT_EQ(a.loadPS, 0) << label;
            EXPECT_EQ(a.loadPD, 0) << label;
            for (const auto& st : a.stats) {
                EXPECT_EQ(st.min, 4294967295u) << label;
                EXPECT_EQ(st.max, 0u) << label;
                EXPECT_EQ(st.mean, 0) << label;
                EXPECT_EQ(st.sd, 0.0f) << label;
                EXPECT_EQ(st.minTime, 0.0) << label;
                EXPECT_EQ(st.maxTime, 0.0) << label;
            }
            a.computeCosinor();
            for (int k : {TZALBAnalyzer::PS, TZALBAnalyzer::PD, TZALBAnalyzer::FC}) {
                const auto& st = a.stats[k];
                for (double v : {st.mesor, st.mesorCI, st.amplitude, st.acrophase, st.rhythm, st.variation, st.vrta})
                    EXPECT_EQ(v, 0.0) << label;
            }
        }
    }
    TZALBAnalyzer total(&rejected, 0), awake(&rejected, 1), asleep(&rejected, 2), special(&rejected, 3);
    for (TZALBAnalyzer* a : {&total, &awake, &asleep, &special}) {
        a->setInterval(hm(23, 0), hm(7, 0));
        a->analyze();
    }
    EXPECT_EQ(total.rejected, 2);
    EXPECT_EQ(awake.rejected, 1);
    EXPECT_EQ(asleep.rejected, 1);
    special.setInterval(hm(10, 0), hm(12, 0));
    special.analyze();
    EXPECT_EQ(special.rejected, 0) << "a rejected sample outside the period counts nowhere";
}

TEST(AnalyzerStats, LoadsUseTheThresholdsOfTheSamplesPartOfTheDay)
{
    struct Row {
        int hour;
        int ps, pd;
        int loadPS, loadPD;
    };
    // asleep 120/80, awake 140/90; sleep 23:00, wake-up 07:00
    const Row rows[] = {
        {12, 130, 85, 0, 0}, {2, 130, 85, 1, 1}, {12, 141, 91, 1, 1}, {12, 140, 90, 0, 0},
        {2, 120, 80, 0, 0},  {2, 121, 79, 1, 0}, {12, 100, 95, 0, 1},
    };
    for (const Row& row : rows) {
        Series s;
        fill(s, {{at(1, row.hour, 0), row.ps, row.pd, 70}});
        TZALBAnalyzer a(&s, 0);
        a.setInterval(hm(23, 0), hm(7, 0));
        a.setLimits(80, 120, 90, 140);
        a.analyze();
        const std::string label = std::to_string(row.hour) + "h " + std::to_string(row.ps) + "/" + std::to_string(row.pd);
        EXPECT_EQ(a.loadPS, row.loadPS) << label;
        EXPECT_EQ(a.loadPD, row.loadPD) << label;
    }
}

// ---- matrices and the t table ----

TEST(AnalyzerMatrix, CofactorsDeterminantAndInverse)
{
    const TZALBAnalyzer::Matrix3 m = {{{2, 0, 1}, {1, 3, 2}, {1, 1, 1}}};
    // det = 2(3 - 2) - 0 + 1(1 - 3) = 0 ... by Sarrus: 6 + 0 + 1 - 3 - 4 - 0 = 0
    EXPECT_EQ(TZALBAnalyzer::determinant(m), 0.0);
    const TZALBAnalyzer::Matrix3 zero{};
    EXPECT_EQ(TZALBAnalyzer::invert(m), zero);

    const TZALBAnalyzer::Matrix3 a = {{{4, 1, 0}, {1, 3, 1}, {0, 1, 2}}};
    EXPECT_DOUBLE_EQ(TZALBAnalyzer::determinant(a), 18.0); // 24 - 4 - 2
    const TZALBAnalyzer::Matrix3 c = TZALBAnalyzer::cofactors(a);
    const TZALBAnalyzer::Matrix3 expectedC = {{{5, -2, 1}, {-2, 8, -4}, {1, -4, 11}}};
    EXPECT_EQ(c, expectedC);
    const TZALBAnalyzer::Matrix3 inv = TZALBAnalyzer::invert(a);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(inv[i][j], expectedC[j][i] / 18.0) << i << "," << j;

    // Singular up to rounding: the third row is the sum of the others times 0.1 and 0.3.
    const TZALBAnalyzer::Matrix3 nearly = {{{0.1, 0.2, 0.3}, {0.3, 0.5, 0.7}, {0.1 * 0.1 + 0.3 * 0.3, 0.2 * 0.1 + 0.5 * 0.3,
                                                                                 0.3 * 0.1 + 0.7 * 0.3}}};
    EXPECT_EQ(TZALBAnalyzer::invert(nearly), zero);
}

TEST(AnalyzerMatrix, StudentTable)
{
    struct Row {
        int df;
        double t;
    };
    const Row rows[] = {{1, 6.3137},  {2, 2.9200},  {3, 2.3534},  {4, 2.1318},  {5, 2.0150},   {6, 1.9432},
                        {7, 1.8946},  {8, 1.8595},  {9, 1.8331},  {10, 1.8125}, {15, 1.7531},  {20, 1.7247},
                        {21, 1.7207}, {25, 1.7081}, {30, 1.6973}, {40, 1.6839}, {50, 1.6759},  {60, 1.6706},
                        {80, 1.6641}, {100, 1.6602}, {101, 1.6449}, {107, 1.6449}, {0, 1.6449}, {-2, 1.6449}};
    for (const Row& row : rows)
        EXPECT_EQ(TZALBAnalyzer::tValue(row.df), row.t) << "df " << row.df;
    for (int df = 2; df <= 100; ++df)
        EXPECT_LE(TZALBAnalyzer::tValue(df), TZALBAnalyzer::tValue(df - 1)) << "decreasing at df " << df;
}

// ---- cosinor ----

// Reference fit, written independently: modified Gram-Schmidt QR of the
// design matrix [1, cos, sin], back substitution, residuals directly.
struct Reference {
    double mesor, amplitude, acrophase, rss, tss, mesorCI, rhythm, variation;
};

Reference referenceFit(const std::vector<double>& t, const std::vector<double>& y)
{
    const std::size_t n = t.size();
    std::vector<std::vector<double>> q(3, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
        q[0][i] = 1;
        q[1][i] = std::cos(2 * std::numbers::pi * t[i]);
        q[2][i] = std::sin(2 * std::numbers::pi * t[i]);
    }
    double r[3][3] = {};
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < j; ++k) {
            double dot = 0;
            for (std::size_t i = 0; i < n; ++i)
                dot += q[k][i] * q[j][i];
            r[k][j] = dot;
            for (std::size_t i = 0; i < n; ++i)
                q[j][i] -= dot * q[k][i];
        }
        double norm = 0;
        for (std::size_t i = 0; i < n; ++i)
            norm += q[j][i] * q[j][i];
        r[j][j] = std::sqrt(norm);
        for (std::size_t i = 0; i < n; ++i)
            q[j][i] /= r[j][j];
    }
    double qty[3] = {};
    for (int j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < n; ++i)
            qty[j] += q[j][i] * y[i];
    double b[3];
    for (int j = 2; j >= 0; --j) {
        b[j] = qty[j];
        for (int k = j + 1; k < 3; ++k)
            b[j] -= r[j][k] * b[k];
        b[j] /= r[j][j];
    }
    // First row of R^-1: (X'X)^-1 (0, 0) is its squared length.
    const double u00 = 1 / r[0][0];
    const double u01 = -r[0][1] / (r[0][0] * r[1][1]);
    const double u02 = (r[0][1] * r[1][2] - r[0][2] * r[1][1]) / (r[0][0] * r[1][1] * r[2][2]);
    double mean = 0;
    for (double v : y)
        mean += v;
    mean /= static_cast<double>(n);
    double rss = 0, tss = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double fitted = b[0] + b[1] * std::cos(2 * std::numbers::pi * t[i]) + b[2] * std::sin(2 * std::numbers::pi * t[i]);
        rss += (y[i] - fitted) * (y[i] - fitted);
        tss += (y[i] - mean) * (y[i] - mean);
    }
    Reference ref;
    ref.mesor = b[0];
    ref.amplitude = std::hypot(b[1], b[2]);
    ref.acrophase = std::atan2(-b[2], b[1]);
    ref.rss = rss;
    ref.tss = tss;
    const double sigma = std::sqrt(rss / static_cast<double>(n - 3));
    ref.mesorCI = TZALBAnalyzer::tValue(static_cast<int>(n) - 3) * sigma * std::sqrt(u00 * u00 + u01 * u01 + u02 * u02);
    ref.rhythm = (tss - rss) / tss * 100;
    ref.variation = std::sqrt(tss / static_cast<double>(n - 1)) / mean * 100;
    return ref;
}

TEST(AnalyzerCosinor, PureCosineAtFourPhases)
{
    // y = 120 + 10 cos(wt) and the same peaking at 06:00, 12 days at 00, 06, 12, 18 h.
    Series s;
    std::vector<Sample> samples;
    const int hours[4] = {0, 6, 12, 18};
    const int peakMidnight[4] = {130, 120, 110, 120};
    const int peakSix[4] = {120, 130, 120, 110};
    for (int d = 1; d <= 12; ++d)
        for (int k = 0; k < 4; ++k)
            samples.push_back({at(d, hours[k], 0), peakMidnight[k], peakSix[k], 70});
    fill(s, samples);
    TZALBAnalyzer a(&s, 0);
    a.setInterval(hm(23, 0), hm(7, 0));
    a.analyze();
    a.computeCosinor();
    const auto& ps = a.stats[TZALBAnalyzer::PS];
    EXPECT_NEAR(ps.mesor, 120, 1e-9);
    EXPECT_NEAR(ps.amplitude, 10, 1e-9);
    EXPECT_NEAR(ps.acrophase, 0, 1e-9);
    EXPECT_NEAR(ps.rhythm, 100, 1e-9);
    EXPECT_NEAR(ps.mesorCI, 0, 1e-6);
    const auto& pd = a.stats[TZALBAnalyzer::PD];
    EXPECT_NEAR(pd.acrophase, -std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(pd.amplitude, 10, 1e-9);
    const auto& fc = a.stats[TZALBAnalyzer::FC];
    EXPECT_EQ(fc.rhythm, 0.0) << "all values equal";
    EXPECT_EQ(fc.variation, 0.0);
    EXPECT_EQ(fc.vrta, 0.0);
    EXPECT_NEAR(fc.mesor, 70, 1e-9);
    EXPECT_NEAR(fc.amplitude, 0, 1e-9);
    EXPECT_EQ(a.stats[TZALBAnalyzer::PAM].mesor, 0.0) << "only PS, PD and FC get a fit";
}

TEST(AnalyzerCosinor, MatchesAnIndependentLeastSquaresFit)
{
    // 24 hourly measurements (df 21, t 1.7207) and 110 (t 1.6449), with
    // integer values that follow no exact cosine.
    for (int count : {24, 110, 4}) {
        Series s;
        std::vector<Sample> samples;
        std::vector<double> t, y;
        for (int i = 0; i < count; ++i) {
            const double when = at(1, 0, 0) + i * (1.0 / 24) + (i % 3) * 0.004;
            const int ps = 120 + (i * 37) % 23 - (i % 5) * 3 + (i < count / 2 ? 8 : 0);
            samples.push_back({when, ps, 80, 70});
            t.push_back(when - std::floor(when));
            y.push_back(ps);
        }
        fill(s, samples);
        TZALBAnalyzer a(&s, 0);
        a.setInterval(hm(23, 0), hm(7, 0));
        a.analyze();
        a.computeCosinor();
        const auto& ps = a.stats[TZALBAnalyzer::PS];
        const Reference ref = referenceFit(t, y);
        const std::string label = std::to_string(count) + " samples";
        EXPECT_NEAR(ps.mesor, ref.mesor, 1e-9 * ref.mesor) << label;
        EXPECT_NEAR(ps.amplitude, ref.amplitude, 1e-9 * ref.mesor) << label;
        EXPECT_NEAR(ps.acrophase, ref.acrophase, 1e-9) << label;
        EXPECT_NEAR(ps.rhythm, ref.rhythm, 1e-7) << label;
        EXPECT_NEAR(ps.variation, ref.variation, 1e-9) << label;
        EXPECT_NEAR(ps.mesorCI, ref.mesorCI, 1e-9 * ref.mesorCI) << label;
        EXPECT_GT(ps.mesorCI, 0) << label;
    }
}

TEST(AnalyzerCosinor, DegenerateRecordings)
{
    struct Row {
        const char* what;
        std::vector<Sample> samples;
        bool fits;      // mesor, amplitude and acrophase computed
        bool interval;  // mesorCI computed
    };
    const Row rows[] = {
        {"one time of day", {{at(1, 12, 0), 120, 80, 70}, {at(2, 12, 0), 130, 80, 70}, {at(3, 12, 0), 125, 80, 70},
                             {at(4, 12, 0), 110, 80, 70}}, false, false},
        {"two times of day", {{at(1, 6, 0), 120, 80, 70}, {at(1, 18, 0), 130, 80, 70}, {at(2, 6, 0), 124, 80, 70},
                              {at(2, 18, 0), 110, 80, 70}, {at(3, 6, 0), 121, 80, 70}}, false, false},
        {"n = 1", {{at(1, 3, 0), 120, 80, 70}}, false, false},
        {"n = 3", {{at(1, 0, 0), 130, 80, 70}, {at(1, 6, 0), 125, 80, 70}, {at(1, 12, 0), 110, 80, 70}}, true, false},
        {"n = 4", {{at(1, 0, 0), 130, 80, 70}, {at(1, 6, 0), 125, 80, 70}, {at(1, 12, 0), 110, 80, 70},
                   {at(1, 18, 0), 121, 80, 70}}, true, true},
    };
    std::vector<Row> table(std::begin(rows), std::end(rows));
    Row many{"two times of day, 2016 samples", {}, false, false};
    for (int i = 0; i < 2016; ++i)
        many.samples.push_back({at(1 + i / 2, i % 2 ? 3 : 14, 25), 100 + (i * 37) % 41, 80, 70});
    table.push_back(many);
    for (const Row& row : table) {
        Series s;
        fill(s, row.samples);
        TZALBAnalyzer a(&s, 0);
        a.setInterval(hm(23, 0), hm(7, 0));
        a.analyze();
        a.computeCosinor();
        const auto& ps = a.stats[TZALBAnalyzer::PS];
        for (double v : {ps.mesor, ps.amplitude, ps.acrophase, ps.mesorCI, ps.rhythm, ps.variation, ps.vrta})
            EXPECT_TRUE(std::isfinite(v)) << row.what;
        if (!row.fits) {
            EXPECT_EQ(ps.mesor, 0.0) << row.what;
            EXPECT_EQ(ps.amplitude, 0.0) << row.what;
            EXPECT_EQ(ps.acrophase, 0.0) << row.what;
            EXPECT_EQ(ps.rhythm, 0.0) << row.what << ": no fit, no explained variance";
        } else {
            EXPECT_GT(ps.mesor, 100) << row.what;
        }
        if (!row.interval) {
            EXPECT_EQ(ps.mesorCI, 0.0) << row.what;
        }
    }

    // n = 3: the fit passes through every point (hand: M = 120, beta = 10, gamma = 5).
    Series three;
    fill(three, {{at(1, 0, 0), 130, 80, 70}, {at(1, 6, 0), 125, 80, 70}, {at(1, 12, 0), 110, 80, 70}});
    TZALBAnalyzer a(&three, 0);
    a.setInterval(hm(23, 0), hm(7, 0));
    a.analyze();
    a.computeCosinor();
    const auto& ps = a.stats[TZALBAnalyzer::PS];
    EXPECT_NEAR(ps.mesor, 120, 1e-9);
    EXPECT_NEAR(ps.amplitude, std::sqrt(125.0), 1e-9);
    EXPECT_NEAR(ps.acrophase, std::atan2(-5.0, 10.0), 1e-12);
    EXPECT_NEAR(ps.rhythm, 100, 1e-9);
    // mean 121.67; two asleep (00:00, 06:00), one awake (12:00)
    EXPECT_NEAR(ps.vrta, (110 - 127.5) / 110.0 * 100, 1e-9);
    EXPECT_NEAR(ps.variation, std::sqrt((std::pow(130 - 365 / 3.0, 2) + std::pow(125 - 365 / 3.0, 2) +
                                         std::pow(110 - 365 / 3.0, 2)) / 2) / (365 / 3.0) * 100, 1e-9);
}

TEST(AnalyzerCosinor, AllAwakeGivesNoDip)
{
    Series s;
    fill(s, {{at(1, 8, 0), 130, 80, 70}, {at(1, 12, 0), 125, 82, 72}, {at(1, 16, 0), 110, 78, 75},
             {at(1, 20, 0), 121, 85, 69}, {at(1, 22, 0), 118, 77, 66}});
    TZALBAnalyzer a(&s, 0);
    a.setInterval(hm(23, 0), hm(7, 0));
    a.analyze();
    a.computeCosinor();
    for (int k : {TZALBAnalyzer::PS, TZALBAnalyzer::PD, TZALBAnalyzer::FC}) {
        EXPECT_EQ(a.stats[k].vrta, 0.0) << k;
        EXPECT_GT(a.stats[k].mesor, 0.0) << k;
        EXPECT_GT(a.stats[k].variation, 0.0) << k;
        EXPECT_GT(a.stats[k].mesorCI, 0.0) << k;
    }
}

} // namespace
