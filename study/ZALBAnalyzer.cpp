#include "study/ZALBAnalyzer.h"

#include "study/Signal.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string_view>
#include <typeinfo>

namespace {

// 0.95 quantiles of Student's t, df 1 .. 100 (df 1 as the table has always held it).
constexpr double tTable[100] = {
    6.3137, 2.9200, 2.3534, 2.1318, 2.0150, 1.9432, 1.8946, 1.8595, 1.8331, 1.8125, //
    1.7959, 1.7823, 1.7709, 1.7613, 1.7531, 1.7459, 1.7396, 1.7341, 1.7291, 1.7247, //
    1.7207, 1.7171, 1.7139, 1.7109, 1.7081, 1.7056, 1.7033, 1.7011, 1.6991, 1.6973, //
    1.6955, 1.6939, 1.6924, 1.6909, 1.6896, 1.6883, 1.6871, 1.6860, 1.6849, 1.6839, //
    1.6829, 1.6820, 1.6811, 1.6802, 1.6794, 1.6787, 1.6779, 1.6772, 1.6766, 1.6759, //
    1.6753, 1.6747, 1.6741, 1.6736, 1.6730, 1.6725, 1.6720, 1.6716, 1.6711, 1.6706, //
    1.6702, 1.6698, 1.6694, 1.6690, 1.6686, 1.6683, 1.6679, 1.6676, 1.6672, 1.6669, //
    1.6666, 1.6663, 1.6660, 1.6657, 1.6654, 1.6652, 1.6649, 1.6646, 1.6644, 1.6641, //
    1.6639, 1.6636, 1.6634, 1.6632, 1.6630, 1.6628, 1.6626, 1.6624, 1.6622, 1.6620, //
    1.6618, 1.6616, 1.6614, 1.6612, 1.6611, 1.6609, 1.6607, 1.6606, 1.6604, 1.6602,
};
constexpr double tBeyondTable = 1.6449;

// Read order of the first pass, and where each variable lands in `stats`.
struct VariableColumn {
    std::string_view name;
    int slot;
};
constexpr VariableColumn readOrder[6] = {
    {"PS", TZALBAnalyzer::PS},   {"PD", TZALBAnalyzer::PD}, {"PAM", TZALBAnalyzer::PAM},
    {"FC", TZALBAnalyzer::FC},   {"PP", TZALBAnalyzer::PP}, {"DP", TZALBAnalyzer::DP},
};

constexpr std::string_view rejectedColumn = "Rejected";

double fractionOf(double value)
{
    // Above zero and below 2^52 (every date-time) the integer part through a
    // 64-bit integer is exactly the library's floor, without its call.
    if (value > 0 && value < 4503599627370496.0)
        return value - static_cast<double>(static_cast<std::int64_t>(value));
    return value - std::floor(value);
}

// Where a time falls for a period: whether it belongs to it, and whether it
// lies inside the interval (d > m); both from one evaluation of the test.
struct Place {
    bool member;
    bool inside;
};

// The interval test of one period, its part that does not depend on the
// time (m) worked out once.
class IntervalTest {
public:
    IntervalTest(std::uint8_t period, TDateTime start, TDateTime end) : period_(period), end_(end)
    {
        const double span = end - start;
        m_ = span > 0 ? 1 - span : -span;
    }

    Place operator()(TDateTime time) const
    {
        // Step by step in double: a boundary instant falls where this arithmetic puts it.
        const double d = fractionOf(time - end_);
        const bool inside = d > m_;
        switch (period_) {
        case TZALBAnalyzer::PERIOD_TOTAL: return {true, inside};
        case TZALBAnalyzer::PERIOD_ASLEEP: return {inside, inside};
        case TZALBAnalyzer::PERIOD_AWAKE: return {!inside, inside};
        case TZALBAnalyzer::PERIOD_SPECIAL: return {d >= m_ && m_ != 0, inside};
        default: return {false, inside};
        }
    }

private:
    std::uint8_t period_;
    double end_;
    double m_ = 0;
};

} // namespace

TZALBAnalyzer::TZALBAnalyzer(TSignal* signal_, int period_)
    : signal(signal_), period(static_cast<std::uint8_t>(period_))
{
}

TZALBAnalyzer::~TZALBAnalyzer() = default;

void TZALBAnalyzer::setInterval(TDateTime start_, TDateTime end_)
{
    start = start_;
    end = end_;
}

void TZALBAnalyzer::setLimits(std::int32_t asleepPD, std::int32_t asleepPS, std::int32_t awakePD, std::int32_t awakePS)
{
    limits = {asleepPD, asleepPS, awakePD, awakePS};
}

void TZALBAnalyzer::analyze()
{
    analyze(readSamples(signal));
}

void TZALBAnalyzer::analyze(const Samples& samples)
{
    reset();
    accumulate(samples);
}

TZALBAnalyzer::Samples TZALBAnalyzer::readSamples(const TSignal* series)
{
    const int n = series ? series->size() : 0;
    Samples samples(static_cast<std::size_t>(n));
    // The store's own series answers from its records, without a lookup by
    // column name per value; any other series is asked through its interface.
    using Stored = TRawFileSignal<signed char>;
    if (n > 0 && typeid(*series) == typeid(Stored)) {
        const auto& stored = static_cast<const Stored&>(*series);
        for (int i = 0; i < n; ++i) {
            const TSignal::dataStruct& r = stored.record(i);
            Sample& s = samples[static_cast<std::size_t>(i)];
            s.time = r.time;
            s.rejected = (r.Modo & TSignal::MODE_REJECTED) != 0;
            s.value[PS] = r.PS;
            s.value[PD] = r.PD;
            s.value[FC] = r.FC;
            s.value[PAM] = r.PAM;
            s.value[PP] = r.PP;
            s.value[DP] = r.DP;
        }
        return samples;
    }
    for (int i = 0; i < n; ++i) {
        Sample& s = samples[static_cast<std::size_t>(i)];
        s.time = series->getTime(i);
        s.rejected = series->getValue(rejectedColumn, i) != 0;
        for (const VariableColumn& c : readOrder)
            s.value[c.slot] = series->getValue(c.name, i);
    }
    return samples;
}

bool TZALBAnalyzer::inInterval(TDateTime time) const
{
    return IntervalTest(period, start, end)(time).inside;
}

bool TZALBAnalyzer::inPeriod(int index) const
{
    if (period == PERIOD_TOTAL)
        return true;
    return periodContains(period, start, end, signal->getTime(index));
}

bool TZALBAnalyzer::periodContains(std::uint8_t period, TDateTime start, TDateTime end, TDateTime time)
{
    return IntervalTest(period, start, end)(time).member;
}

void TZALBAnalyzer::reset()
{
    loadPS = loadPD = rejected = valid = 0;
    for (StatStruct& s : stats) {
        s.min = NO_MIN;
        s.max = 0;
        s.mean = 0;
        s.sd = 0;
        s.minTime = 0;
        s.maxTime = 0;
    }
}

void TZALBAnalyzer::accumulate(const Samples& samples)
{
    // Sums in 64 bits and extremes compared as signed values: PP may be
    // negative. The first valid sample sets both extremes.
    std::array<std::int64_t, 6> sums{};
    std::array<std::int32_t, 6> lows{};
    std::array<std::int32_t, 6> highs{};
    std::vector<const Sample*> counted; // the valid samples of the period, for the second pass
    counted.reserve(samples.size());
    const IntervalTest placeOf(period, start, end);
    for (const Sample& sample : samples) {
        const Place place = placeOf(sample.time);
        if (!place.member)
            continue;
        if (sample.rejected) {
            ++rejected;
            continue;
        }
        ++valid;
        counted.push_back(&sample);
        const TDateTime time = sample.time;
        const std::array<std::int32_t, 6>& value = sample.value;

        if (place.inside) {
            loadPS += value[PS] > limits[ASLEEP_PS] ? 1 : 0;
            loadPD += value[PD] > limits[ASLEEP_PD] ? 1 : 0;
        } else {
            loadPS += value[PS] > limits[AWAKE_PS] ? 1 : 0;
            loadPD += value[PD] > limits[AWAKE_PD] ? 1 : 0;
        }

        // Unrolled, so the six running values stay in registers.
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            StatStruct& s = stats[k];
            sums[k] += value[k];
            if (valid == 1 || value[k] < lows[k]) {
                lows[k] = value[k];
                s.min = static_cast<std::uint32_t>(value[k]);
                s.minTime = time;
            }
            if (valid == 1 || value[k] > highs[k]) {
                highs[k] = value[k];
                s.max = static_cast<std::uint32_t>(value[k]);
                s.maxTime = time;
            }
        }
    }
    if (valid == 0)
        return;

    for (int k = 0; k < 6; ++k) {
        // Nearest integer, halves up.
        const double average = static_cast<double>(sums[k]) / valid;
        stats[k].mean = static_cast<std::int32_t>(std::floor(average + 0.5));
    }

    std::array<double, 6> means{};
    for (int k = 0; k < 6; ++k)
        means[k] = stats[k].mean;
    std::array<float, 6> sd{};
    for (const Sample* sample : counted) {
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            const double deviation = static_cast<double>(sample->value[k]) - means[k];
            // Squared in double, accumulated in single precision.
            sd[k] += deviation * deviation / valid;
        }
    }
    for (int k = 0; k < 6; ++k)
        stats[k].sd = std::sqrt(sd[k]);
}

void TZALBAnalyzer::computeCosinor()
{
    computeCosinor(readSamples(signal));
}

void TZALBAnalyzer::computeCosinor(const Samples& samples)
{
    // The cos and sin of each sample are the same for the three columns: work them out once.
    const std::vector<CosinorSample> fitted = cosinorSamples(samples);
    for (const int k : {PS, PD, FC}) {
        const auto value = [&](int index) { return samples[static_cast<std::size_t>(index)].value[k]; };
        cosinor(fitted, value, stats[k]);
    }
}

void TZALBAnalyzer::cosinor(const char* columnName, StatStruct& stat) const
{
    const std::string_view column(columnName ? columnName : "");
    const auto value = [&](int index) { return signal->getValue(column, index); };
    cosinor(cosinorSamples(readSamples(signal)), value, stat);
}

std::vector<TZALBAnalyzer::CosinorSample> TZALBAnalyzer::cosinorSamples(const Samples& samples) const
{
    constexpr double omega = 2.0 * std::numbers::pi; // one cycle per day
    std::vector<CosinorSample> fitted;
    fitted.reserve(samples.size());
    const int size = static_cast<int>(samples.size());
    const IntervalTest placeOf(period, start, end);
    for (int i = 0; i < size; ++i) {
        const Sample& sample = samples[static_cast<std::size_t>(i)];
        const Place place = placeOf(sample.time);
        if (!place.member || sample.rejected)
            continue;
        const double t = fractionOf(sample.time);
        fitted.push_back({i, std::cos(omega * t), std::sin(omega * t), place.inside});
    }
    return fitted;
}

template <typename Value>
void TZALBAnalyzer::cosinor(const std::vector<CosinorSample>& samples, Value value, StatStruct& stat) const
{
    double n = 0, sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0, sy = 0, sxy = 0, szy = 0;
    for (const CosinorSample& sample : samples) {
        const double x = sample.x;
        const double z = sample.z;
        const double y = value(sample.index);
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

    const Matrix3 S = {{{n, sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}}};
    const bool singular = isSingular(S, determinant(S));
    const Matrix3 inverse = invert(S);
    const double M = inverse[0][0] * sy + inverse[0][1] * sxy + inverse[0][2] * szy;
    const double beta = inverse[1][0] * sy + inverse[1][1] * sxy + inverse[1][2] * szy;
    const double gamma = inverse[2][0] * sy + inverse[2][1] * sxy + inverse[2][2] * szy;
    if (!singular) {
        stat.mesor = M;
        stat.amplitude = std::sqrt(beta * beta + gamma * gamma);
        stat.acrophase = std::atan2(-gamma, beta);
    }

    const double xMean = sx / n;
    const double zMean = sz / n;
    const double yMean = sy / n;

    double X = 0, Z = 0, XZ = 0, rss = 0, tss = 0;
    double asleepSum = 0, awakeSum = 0;
    int asleepCount = 0, awakeCount = 0;
    for (const CosinorSample& sample : samples) {
        const double x = sample.x;
        const double z = sample.z;
        const double y = value(sample.index);
        X += (x - xMean) * (x - xMean);
        Z += (z - zMean) * (z - zMean);
        XZ += (x - xMean) * (z - zMean);
        const double fitted = M + beta * x + gamma * z;
        rss += (y - fitted) * (y - fitted);
        tss += (y - yMean) * (y - yMean);
        if (sample.asleep) {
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
    // Without a fit (singular S) there is no explained variance to report.
    if (tss != 0 && !singular)
        stat.rhythm = (tss - rss) / tss * 100;
    if (n >= 2 && yMean != 0)
        stat.variation = std::sqrt(tss / (n - 1)) / yMean * 100;
    if (asleepCount > 0 && awakeCount > 0) {
        const double awakeMean = awakeSum / awakeCount;
        const double asleepMean = asleepSum / asleepCount;
        if (awakeMean != 0)
            stat.vrta = (awakeMean - asleepMean) / awakeMean * 100;
    }
    const double spread = X * Z - XZ * XZ;
    if (n >= 4 && spread > 0 && !singular) {
        const double t = tValue(static_cast<int>(n) - 3);
        stat.mesorCI = t * sigma * std::sqrt((sxx * szz - sxz * sxz) / (n * n * n * spread));
    }
}

TZALBAnalyzer::Matrix3 TZALBAnalyzer::cofactors(const Matrix3& m)
{
    Matrix3 c{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The minor of (i, j) from the rows and columns other than i and j, in order.
            const int r0 = i == 0 ? 1 : 0, r1 = i == 2 ? 1 : 2;
            const int c0 = j == 0 ? 1 : 0, c1 = j == 2 ? 1 : 2;
            const double minor = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
            c[i][j] = (i + j) % 2 == 0 ? minor : -minor;
        }
    }
    return c;
}

double TZALBAnalyzer::determinant(const Matrix3& m)
{
    return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] + m[0][2] * m[1][0] * m[2][1] -
           m[0][2] * m[1][1] * m[2][0] - m[0][0] * m[1][2] * m[2][1] - m[0][1] * m[1][0] * m[2][2];
}

bool TZALBAnalyzer::isSingular(const Matrix3& m, double det)
{
    // Relative to Hadamard's bound (the product of the row lengths), with room
    // for the rounding of sums over as many samples as m[0][0] counts.
    double bound = 1;
    for (const auto& row : m)
        bound *= std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    const double count = std::fmax(std::fabs(m[0][0]), 1.0);
    const double tolerance = 64 * count * std::numeric_limits<double>::epsilon() * bound;
    return !(std::fabs(det) > tolerance);
}

TZALBAnalyzer::Matrix3 TZALBAnalyzer::invert(const Matrix3& m)
{
    const double det = determinant(m);
    Matrix3 inverse{};
    if (isSingular(m, det))
        return inverse;
    const Matrix3 c = cofactors(m);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            inverse[i][j] = c[j][i] / det;
    }
    return inverse;
}

double TZALBAnalyzer::tValue(int df)
{
    return df >= 1 && df <= 100 ? tTable[df - 1] : tBeyondTable;
}
