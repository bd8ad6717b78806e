// The study's analysis reads its series once for the four periods and the
// cosinor. Its figures must equal, to the bit, those of the sample-by-sample
// reading through the series' interface, written out here as the plain steps.
#include "study/ZALBAnalyzer.h"

#include "platform/DateTime.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"
#include "tests/study/MeasurementSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Series = TRawFileSignal<signed char>;
using Stat = TZALBAnalyzer::StatStruct;

// Not the store's own series type, so the analysis asks it value by value.
class OtherSeries : public Series {};

// ---- The sample-by-sample path -----------------------------------------------------

const char* const columns[6] = {"PS", "PD", "FC", "PAM", "PP", "DP"};

struct Reference {
    TSignal* signal;
    int period;
    TDateTime start, end;
    std::array<std::int32_t, 4> limits;

    bool inside(TDateTime t) const
    {
        const double d = (t - end) - std::floor(t - end);
        const double span = end - start;
        const double m = span > 0 ? 1 - span : -span;
        return d > m;
    }
    bool member(int i) const
    {
        const TDateTime t = signal->getTime(i);
        const double d = (t - end) - std::floor(t - end);
        const double span = end - start;
        const double m = span > 0 ? 1 - span : -span;
        switch (period) {
        case 0: return true;
        case 1: return !(d > m);
        case 2: return d > m;
        default: return d >= m && m != 0;
        }
    }
    bool counted(int i) const { return member(i) && signal->getValue("Rejected", i) == 0; }

    void analyze(TZALBAnalyzer& out) const
    {
        out.loadPS = out.loadPD = out.rejected = out.valid = 0;
        for (Stat& s : out.stats) {
            s.min = TZALBAnalyzer::NO_MIN;
            s.max = 0;
            s.mean = 0;
            s.sd = 0;
            s.minTime = s.maxTime = 0;
        }
        std::int64_t sums[6] = {};
        std::int32_t lows[6] = {}, highs[6] = {};
        const int n = signal->size();
        for (int i = 0; i < n; ++i) {
            if (!member(i))
                continue;
            if (signal->getValue("Rejected", i) != 0) {
                ++out.rejected;
                continue;
            }
            ++out.valid;
            const TDateTime t = signal->getTime(i);
            const std::int32_t ps = signal->getValue("PS", i), pd = signal->getValue("PD", i);
            const bool asleep = inside(t);
            out.loadPS += ps > (asleep ? limits[1] : limits[3]) ? 1 : 0;
            out.loadPD += pd > (asleep ? limits[0] : limits[2]) ? 1 : 0;
            for (int k = 0; k < 6; ++k) {
                const std::int32_t v = signal->getValue(columns[k], i);
                sums[k] += v;
                if (out.valid == 1 || v < lows[k]) {
                    lows[k] = v;
                    out.stats[k].min = static_cast<std::uint32_t>(v);
                    out.stats[k].minTime = t;
                }
                if (out.valid == 1 || v > highs[k]) {
                    highs[k] = v;
                    out.stats[k].max = static_cast<std::uint32_t>(v);
                    out.stats[k].maxTime = t;
                }
            }
        }
        if (out.valid == 0)
            return;
        for (int k = 0; k < 6; ++k)
            out.stats[k].mean = static_cast<std::int32_t>(std::floor(static_cast<double>(sums[k]) / out.valid + 0.5));
        for (int i = 0; i < n; ++i) {
            if (!counted(i))
                continue;
            for (int k = 0; k < 6; ++k) {
                const double deviation = static_cast<double>(signal->getValue(columns[k], i)) - out.stats[k].mean;
                out.stats[k].sd += deviation * deviation / out.valid;
            }
        }
        for (Stat& s : out.stats)
            s.sd = std::sqrt(s.sd);
    }

    void cosinor(const char* column, Stat& stat) const
    {
        const double omega = 2.0 * std::numbers::pi;
        const auto xz = [&](int i, double& x, double& z) {
            const TDateTime time = signal->getTime(i);
            const double t = time - std::floor(time);
            x = std::cos(omega * t);
            z = std::sin(omega * t);
        };
        double n = 0, sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0, sy = 0, sxy = 0, szy = 0;
        for (int i = 0; i < signal->size(); ++i) {
            if (!counted(i))
                continue;
            double x, z;
            xz(i, x, z);
            const double y = signal->getValue(column, i);
            n += 1;
            sx += x;
            sz += z;
            sxx += x * x;
            szz += z * z;
            sxz += x * z;
            sy += y;
            sxy += x * y;
            szy += z * y;
        }
        stat.mesor = stat.mesorCI = stat.amplitude = stat.acrophase = 0;
        stat.rhythm = stat.variation = stat.vrta = 0;
        if (n == 0)
            return;
        const TZALBAnalyzer::Matrix3 S = {{{n, sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}}};
        const bool singular = TZALBAnalyzer::isSingular(S, TZALBAnalyzer::determinant(S));
        const TZALBAnalyzer::Matrix3 inv = TZALBAnalyzer::invert(S);
        const double M = inv[0][0] * sy + inv[0][1] * sxy + inv[0][2] * szy;
        const double beta = inv[1][0] * sy + inv[1][1] * sxy + inv[1][2] * szy;
        const double gamma = inv[2][0] * sy + inv[2][1] * sxy + inv[2][2] * szy;
        if (!singular) {
            stat.mesor = M;
            stat.amplitude = std::sqrt(beta * beta + gamma * gamma);
            stat.acrophase = std::atan2(-gamma, beta);
        }
        const double xMean = sx / n, zMean = sz / n, yMean = sy / n;
        double X = 0, Z = 0, XZ = 0, rss = 0, tss = 0, asleepSum = 0, awakeSum = 0;
        int asleepCount = 0, awakeCount = 0;
        for (int i = 0; i < signal->size(); ++i) {
            if (!counted(i))
                continue;
            double x, z;
            xz(i, x, z);
            const double y = signal->getValue(column, i);
            X += (x - xMean) * (x - xMean);
            Z += (z - zMean) * (z - zMean);
            XZ += (x - xMean) * (z - zMean);
            const double fitted = M + beta * x + gamma * z;
            rss += (y - fitted) * (y - fitted);
            tss += (y - yMean) * (y - yMean);
            if (inside(signal->getTime(i))) {
                asleepSum += y;
                ++asleepCount;
            } else {
                awakeSum += y;
                ++awakeCount;
            }
        }
        X /= n;
        Z /= n;
        XZ /= n;
        const double sigma = n > 3 ? std::sqrt(rss / (n - 3)) : 0;
        if (tss != 0 && !singular)
            stat.rhythm = (tss - rss) / tss * 100;
        if (n >= 2 && yMean != 0)
            stat.variation = std::sqrt(tss / (n - 1)) / yMean * 100;
        if (asleepCount > 0 && awakeCount > 0) {
            const double awakeMean = awakeSum / awakeCount, asleepMean = asleepSum / asleepCount;
            if (awakeMean != 0)
                stat.vrta = (awakeMean - asleepMean) / awakeMean * 100;
        }
        const double spread = X * Z - XZ * XZ;
        if (n >= 4 && spread > 0 && !singular)
            stat.mesorCI = TZALBAnalyzer::tValue(static_cast<int>(n) - 3) * sigma *
                           std::sqrt((sxx * szz - sxz * sxz) / (n * n * n * spread));
    }
};

// ---- Comparison --------------------------------------------------------------------

template <typename T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every result field of two analyzers, bit for bit; the differing fields in the message.
std::string differences(const TZALBAnalyzer& got, const TZALBAnalyzer& want)
{
    std::string out;
    const auto check = [&](bool same, const std::string& name) {
        if (!same)
            out += " " + name;
    };
    check(got.loadPS == want.loadPS, "loadPS");
    check(got.loadPD == want.loadPD, "loadPD");
    check(got.rejected == want.rejected, "rejected");
    check(got.valid == want.valid, "valid");
    for (int k = 0; k < 6; ++k) {
        const Stat& a = got.stats[k];
        const Stat& b = want.stats[k];
        const std::string v = std::string(columns[k]) + ".";
        check(a.min == b.min && sameBits(a.minTime, b.minTime), v + "min");
        check(a.max == b.max && sameBits(a.maxTime, b.maxTime), v + "max");
        check(a.mean == b.mean, v + "mean");
        check(sameBits(a.sd, b.sd), v + "sd");
        check(sameBits(a.mesor, b.mesor), v + "mesor");
        check(sameBits(a.mesorCI, b.mesorCI), v + "mesorCI");
        check(sameBits(a.amplitude, b.amplitude), v + "amplitude");
        check(sameBits(a.acrophase, b.acrophase), v + "acrophase");
        check(sameBits(a.rhythm, b.rhythm), v + "rhythm");
        check(sameBits(a.variation, b.variation), v + "variation");
        check(sameBits(a.vrta, b.vrta), v + "vrta");
    }
    return out;
}

// A recording every `minutes` minutes with a day-night rhythm, scatter, one
// measurement in `rejectEvery` rejected and, with `crossed`, some diastolic
// values above the systolic (a negative pulse pressure).
void record(Series& s, int days, int minutes, int rejectEvery, bool crossed)
{
    const TDateTime start = zalb::datetime::encodeDateTime(2024, 3, 10, 8, 3, 0);
    const int count = days * 1440 / minutes;
    for (int i = 0; i < count; ++i) {
        const TDateTime t = start + i * minutes / 1440.0;
        const double phase = 2 * std::numbers::pi * (t - std::floor(t));
        int ps = static_cast<int>(122 + 14 * std::cos(phase - 2.5) + (i * 37) % 13);
        int pd = static_cast<int>(76 + 9 * std::cos(phase - 2.4) + (i * 53) % 7);
        if (crossed && i % 97 == 5)
            std::swap(ps, pd);
        const int fc = static_cast<int>(70 + 9 * std::cos(phase - 2.2) + (i * 29) % 5);
        const bool rejected = rejectEvery > 0 && i % rejectEvery == 3;
        s.append(studytest::measurement(ps, pd, fc, t, rejected ? TSignal::MODE_REJECTED : 0));
    }
}

struct Case {
    const char* name;
    int days, minutes, rejectEvery;
    bool crossed, otherType;
    const char *sleep, *wakeup, *specialInit, *specialEnd;
};

TEST(AnalysisSharedPass, EveryFigureEqualsTheSampleBySamplePath)
{
    const Case cases[] = {
        {"7 days at 5 minutes", 7, 5, 20, true, false, "23:00", "07:00", "13:00", "15:00"},
        {"7 days, series of another type", 7, 5, 20, true, true, "23:00", "07:00", "13:00", "15:00"},
        {"24 hours at 15 minutes, no wrap", 1, 15, 9, false, false, "01:00", "06:00", "10:00", "12:00"},
        {"empty special interval", 2, 5, 0, false, false, "22:30", "06:45", "00:00", "00:00"},
        {"special across midnight", 3, 10, 4, true, false, "23:00", "07:00", "22:00", "02:00"},
        {"every measurement rejected", 1, 15, 1, false, false, "23:00", "07:00", "13:00", "15:00"},
        {"no measurements", 0, 15, 0, false, false, "23:00", "07:00", "13:00", "15:00"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Series> series = c.otherType ? std::make_unique<OtherSeries>() : std::make_unique<Series>();
        record(*series, c.days, c.minutes, c.rejectEvery, c.crossed);
        TZALBStudy study;
        study.setSignal(series.get());
        study.setSleepTime(c.sleep);
        study.setWakeupTime(c.wakeup);
        study.setSpecialTimeInit(c.specialInit);
        study.setSpecialTimeEnd(c.specialEnd);
        study.setAsleepPS("120");
        study.setAsleepPD("70");
        study.setAwakePS("135");
        study.setAwakePD("85");
        study.dataChanged();

        TZALBAnalyzer* const analyzers[4] = {study.totalAnalyzer, study.awakeAnalyzer, study.asleepAnalyzer,
                                             study.specialAnalyzer};
        for (TZALBAnalyzer* got : analyzers) {
            ASSERT_NE(got, nullptr) << c.name;
            TZALBAnalyzer want(series.get(), got->period);
            const Reference reference{series.get(), got->period, got->start, got->end, got->limits};
            reference.analyze(want);
            if (got->period == TZALBAnalyzer::PERIOD_TOTAL) {
                for (int k : {TZALBAnalyzer::PS, TZALBAnalyzer::PD, TZALBAnalyzer::FC})
                    reference.cosinor(columns[k], want.stats[k]);
            }
            EXPECT_EQ(differences(*got, want), "") << c.name << ", period " << int(got->period);
            if (c.days == 7 && c.rejectEvery == 20) {
                EXPECT_GT(got->valid, 0) << c.name << ", period " << int(got->period);
            }
        }
        // The analyzer's own entry points give the same figures.
        TZALBAnalyzer alone(series.get(), TZALBAnalyzer::PERIOD_TOTAL);
        alone.setInterval(study.totalAnalyzer->start, study.totalAnalyzer->end);
        alone.setLimits(70, 120, 85, 135);
        alone.analyze();
        alone.computeCosinor();
        EXPECT_EQ(differences(alone, *study.totalAnalyzer), "") << c.name << ", analyzer alone";
        Stat pam;
        alone.cosinor("PAM", pam);
        Stat wantPam;
        Reference{series.get(), 0, alone.start, alone.end, alone.limits}.cosinor("PAM", wantPam);
        EXPECT_TRUE(sameBits(pam.mesor, wantPam.mesor) && sameBits(pam.vrta, wantPam.vrta) &&
                    sameBits(pam.mesorCI, wantPam.mesorCI))
            << c.name << ", cosinor of PAM";
    }
}

} // namespace
