#include "study/ZALBStudy.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"
#include "tests/study/MeasurementSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Series = TRawFileSignal<signed char>;
using zalb::datetime::encodeDateTime;

void add(Series& s, TDateTime when, int ps, int pd, int fc, std::uint8_t modo = 0)
{
    s.append(studytest::measurement(ps, pd, fc, when, modo));
}

// Records every call, with the observer's name, into a shared log.
class Recorder : public IZALBStudyObserver {
public:
    Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void studyChanged(TZALBStudy*) override
    {
        log.push_back(name + ".changed");
        if (onChanged)
            onChanged();
    }
    void selectedTimeChanged(TZALBStudy* study) override
    {
        log.push_back(name + ".selected");
        seen = study->selectedTime;
    }
    std::string name;
    std::vector<std::string>& log;
    TDateTime seen = -1;
    std::function<void()> onChanged;
};

TEST(Study, FreshStudyDefaults)
{
    TZALBStudy study;
    EXPECT_STREQ(study.getStudyDateTime(), "00000000000000");
    EXPECT_STREQ(study.getRecordingDateTime(), "00000000000000");
    for (const char* t : {study.getSleepTime(), study.getSleepFrec(), study.getWakeupTime(), study.getWakeupFrec(),
                          study.getSpecialTimeInit(), study.getSpecialTimeEnd(), study.getSpecialFrec()})
        EXPECT_STREQ(t, "00:00");
    for (const char* t : {study.getAsleepPD(), study.getAsleepPS(), study.getAwakePD(), study.getAwakePS()})
        EXPECT_STREQ(t, "");
    EXPECT_TRUE(study.updated);
    EXPECT_FALSE(study.needsAnalysis());
    EXPECT_FALSE(study.modified);
    EXPECT_EQ(study.totalAnalyzer, nullptr);
    EXPECT_EQ(study.specialAnalyzer, nullptr);
    EXPECT_EQ(study.selectedTime, 0.0);
    EXPECT_EQ(study.getStatus(), TZALBStudy::NEW_STUDY);
    EXPECT_EQ(study.sleepColor, 0x00C0C0C0u);
    EXPECT_EQ(study.specialColor, 0x00F5F5F5u);
}

TEST(Study, FixedWidthTextsAndProperties)
{
    TZALBStudy study;
    struct Row {
        void (TZALBStudy::*set)(const char*);
        const char* (TZALBStudy::*get)() const;
        const char* input;
        const char* stored;
    };
    const Row rows[] = {
        {&TZALBStudy::setSleepTime, &TZALBStudy::getSleepTime, "23:00", "23:00"},
        {&TZALBStudy::setWakeupTime, &TZALBStudy::getWakeupTime, "07:30:15", "07:30"},
        {&TZALBStudy::setSpecialFrec, &TZALBStudy::getSpecialFrec, "7:5", "7:5"},
        {&TZALBStudy::setAsleepPS, &TZALBStudy::getAsleepPS, "120", "120"},
        {&TZALBStudy::setAwakePD, &TZALBStudy::getAwakePD, "12345", "123"},
        {&TZALBStudy::setAwakePS, &TZALBStudy::getAwakePS, nullptr, ""},
        {&TZALBStudy::setStudyDateTime, &TZALBStudy::getStudyDateTime, "20240310081500", "20240310081500"},
        {&TZALBStudy::setRecordingDateTime, &TZALBStudy::getRecordingDateTime, "2024031008150012345", "202403100815001"},
    };
    for (const Row& row : rows) {
        (study.*row.set)(row.input);
        EXPECT_STREQ((study.*row.get)(), row.stored) << (row.input ? row.input : "null");
    }
    EXPECT_EQ(std::strlen(study.getRecordingDateTime()), 15u) << "the terminator stays inside the field";

    EXPECT_STREQ(study.getProperty("patient/name"), "");
    EXPECT_EQ(study.getProperties().count("patient/name"), 1u) << "reading inserts the key";
    study.setProperty("patient/surname", "Núñez");
    EXPECT_STREQ(study.getProperty("patient/surname"), "Núñez");
}

TEST(Study, ObserversInAttachOrderAndDetachable)
{
    Series s;
    add(s, 45000.25, 120, 80, 70);
    TZALBStudy study;
    study.setSignal(&s);
    std::vector<std::string> log;
    Recorder a("A", log), b("B", log), c("C", log);
    study.addObserver(&a);
    study.addObserver(&b);
    study.addObserver(&a);
    study.dataChanged();
    study.setSelectedTime(45000.1);
    EXPECT_EQ(log, (std::vector<std::string>{"A.changed", "B.changed", "A.changed", "A.selected", "B.selected",
                                             "A.selected"}));

    log.clear();
    study.removeObserver(&a);
    study.dataChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"B.changed"})) << "every attachment of A is gone";

    // B detaches C and itself while being called: neither is called again,
    // and C attached later in the same loop waits for the next notification.
    log.clear();
    study.addObserver(&c);
    Recorder d("D", log);
    b.onChanged = [&] {
        study.removeObserver(&c);
        study.removeObserver(&b);
        study.addObserver(&d);
    };
    study.dataChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"B.changed"}));
    log.clear();
    study.dataChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"D.changed"}));
}

TEST(Study, SelectedTimeSnapsToAMeasurement)
{
    Series s;
    const TDateTime t0 = encodeDateTime(2024, 3, 10, 10, 0, 0);
    const TDateTime t1 = encodeDateTime(2024, 3, 10, 10, 30, 0);
    const TDateTime t2 = encodeDateTime(2024, 3, 10, 11, 0, 0);
    add(s, t0, 120, 80, 70);
    add(s, t1, 121, 80, 70);
    add(s, t2, 122, 80, 70);
    TZALBStudy study;
    study.setSignal(&s);

    struct Row {
        TDateTime asked;
        int index;
    };
    const Row rows[] = {
        {t0 - 1, 0}, {t0, 0}, {t0 + 1e-9, 1}, {(t0 + t1) / 2, 1}, {t1, 1}, {t2 - 1e-9, 2}, {t2, 2}, {t2 + 5, 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(study.indexOfTime(row.asked), row.index) << row.asked;

    std::vector<std::string> log;
    Recorder a("A", log);
    study.addObserver(&a);
    EXPECT_EQ(study.setSelectedTime((t0 + t1) / 2), t1);
    EXPECT_EQ(a.seen, t1) << "observers see the snapped time";
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(study.setSelectedTime(t1), t1);
    EXPECT_EQ(log.size(), 1u) << "the current value exactly: no notification";
    EXPECT_EQ(study.setSelectedTime(t1 - 1e-6), t1);
    EXPECT_EQ(log.size(), 2u) << "snapping to the same sample still notifies";
    EXPECT_EQ(study.setSelectedTime(t2 + 1), t2);

    Series empty;
    TZALBStudy none;
    none.setSignal(&empty);
    std::vector<std::string> quiet;
    Recorder q("Q", quiet);
    none.addObserver(&q);
    EXPECT_EQ(none.indexOfTime(t0), -1);
    EXPECT_EQ(none.setSelectedTime(t0), 0.0);
    EXPECT_TRUE(quiet.empty());
}

TEST(Study, UpdateFeedsTheAnalyzersTheirTimesAndLimits)
{
    Series s;
    add(s, encodeDateTime(2024, 3, 10, 12, 0, 0), 120, 80, 70);
    TZALBStudy study;
    study.setSignal(&s);
    study.setSleepTime("23:00");
    study.setWakeupTime("07:00");
    study.setSpecialTimeInit("10:30");
    study.setSpecialTimeEnd("12:15");
    study.setAsleepPS("120");
    study.setAwakePS("140");
    study.setAsleepPD("80");
    study.setAwakePD("90");
    study.update();
    TZALBAnalyzer* first[4] = {study.totalAnalyzer, study.asleepAnalyzer, study.awakeAnalyzer, study.specialAnalyzer};
    const int periods[4] = {0, 2, 1, 3};
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(first[k], nullptr);
        EXPECT_EQ(first[k]->period, periods[k]);
        EXPECT_EQ(first[k]->limits, (std::array<std::int32_t, 4>{80, 120, 90, 140})) << k;
    }
    for (TZALBAnalyzer* a : {study.totalAnalyzer, study.asleepAnalyzer, study.awakeAnalyzer}) {
        EXPECT_EQ(a->start, 1380 / 1440.0);
        EXPECT_EQ(a->end, 420 / 1440.0);
    }
    EXPECT_EQ(study.specialAnalyzer->start, 630 / 1440.0);
    EXPECT_EQ(study.specialAnalyzer->end, 735 / 1440.0);
    EXPECT_EQ(study.specialAnalyzer->valid, 1);

    study.update();
    EXPECT_EQ(study.totalAnalyzer, first[0]) << "existing analyzers are re-used";
    EXPECT_EQ(study.specialAnalyzer, first[3]);
}

TEST(Study, ObserversSeeFreshAnalysesAndAReplacedSeries)
{
    Series first;
    add(first, encodeDateTime(2024, 3, 10, 12, 0, 0), 120, 80, 70);
    Series second;
    add(second, encodeDateTime(2024, 3, 10, 12, 0, 0), 140, 90, 70);
    add(second, encodeDateTime(2024, 3, 10, 13, 0, 0), 150, 95, 75);
    TZALBStudy study;
    study.setSignal(&first);
    study.update();
    study.updated = false;
    ASSERT_TRUE(study.needsAnalysis());

    std::vector<std::string> log;
    Recorder a("A", log);
    int validSeen = -1;
    bool analysedSeen = false;
    a.onChanged = [&] {
        validSeen = study.totalAnalyzer->valid;
        analysedSeen = !study.needsAnalysis();
    };
    study.addObserver(&a);
    // The analyzers follow the study's series, so a replaced one never leaves them on the old.
    study.setSignal(&second);
    study.dataChanged();
    EXPECT_EQ(validSeen, 2) << "observers are called after the analysis";
    EXPECT_TRUE(analysedSeen) << "updated is set before the observers run";
    EXPECT_EQ(study.totalAnalyzer->stats[TZALBAnalyzer::PS].max, 150u);
    EXPECT_EQ(study.awakeAnalyzer->signal, &second);
}

TEST(Study, ProtocolTextsThatDoNotRead)
{
    struct Row {
        const char* text;
        bool fails;
        double value;
    };
    const Row rows[] = {
        {"23:59", false, 1439 / 1440.0}, {"07h30", false, 450 / 1440.0}, {"7:30", false, 450 / 1440.0},
        {"", false, 0},                  {"ab:cd", false, 0},            {"12", false, 0.5},
        {"24:00", true, 0},              {"12:60", true, 0},             {"-1:00", true, 0},
    };
    for (const Row& row : rows) {
        if (row.fails) {
            EXPECT_THROW(TZALBStudy::timeOfDay(row.text), zalb::Failure) << row.text;
            continue;
        }
        EXPECT_EQ(TZALBStudy::timeOfDay(row.text), row.value) << row.text;
    }
    EXPECT_EQ(TZALBStudy::threshold("120"), 120);
    EXPECT_EQ(TZALBStudy::threshold(""), 0);
    EXPECT_EQ(TZALBStudy::threshold("x1"), 0);

    Series s;
    add(s, 45000.5, 120, 80, 70);
    TZALBStudy study;
    study.setSignal(&s);
    std::vector<std::string> log;
    Recorder a("A", log);
    study.addObserver(&a);
    study.setSpecialTimeEnd("25:00");
    EXPECT_THROW(study.dataChanged(), zalb::Failure);
    EXPECT_TRUE(log.empty()) << "a failed analysis notifies nobody";
}

// The study analysed end to end, every figure worked out by hand.
// Sleep 23:00, wake-up 07:00, special 11:00-13:00; thresholds asleep 120/65,
// awake 115/75. PS, PD, FC at 12:00 110/70/80, 18:00 121/80/75, next day
// 00:00 130/60/60, 03:00 rejected 200/100/90, 06:00 125/66/65.
class HandComputedStudy : public ::testing::Test {
protected:
    void SetUp() override
    {
        add(s, at(0, 12), 110, 70, 80);
        add(s, at(0, 18), 121, 80, 75);
        add(s, at(1, 0), 130, 60, 60);
        add(s, at(1, 3), 200, 100, 90, TSignal::MODE_REJECTED);
        add(s, at(1, 6), 125, 66, 65);
        study.setSignal(&s);
        study.setSleepTime("23:00");
        study.setWakeupTime("07:00");
        study.setSpecialTimeInit("11:00");
        study.setSpecialTimeEnd("13:00");
        study.setAsleepPS("120");
        study.setAsleepPD("65");
        study.setAwakePS("115");
        study.setAwakePD("75");
        study.dataChanged();
    }
    static TDateTime at(int day, int hour) { return encodeDateTime(2024, 3, 10 + day, hour, 0, 0); }

    struct Expect {
        int variable;
        unsigned min;
        TDateTime minTime;
        unsigned max;
        TDateTime maxTime;
        int mean;
        double sd;
    };
    static void check(const TZALBAnalyzer& a, const Expect& e, const char* period)
    {
        const auto& st = a.stats[e.variable];
        EXPECT_EQ(st.min, e.min) << period << " variable " << e.variable;
        EXPECT_EQ(st.minTime, e.minTime) << period << " variable " << e.variable;
        EXPECT_EQ(st.max, e.max) << period << " variable " << e.variable;
        EXPECT_EQ(st.maxTime, e.maxTime) << period << " variable " << e.variable;
        EXPECT_EQ(st.mean, e.mean) << period << " variable " << e.variable;
        EXPECT_NEAR(st.sd, e.sd, 1e-5 * (1 + e.sd)) << period << " variable " << e.variable;
    }

    Series s;
    TZALBStudy study;
};

TEST_F(HandComputedStudy, PeriodStatistics)
{
    using A = TZALBAnalyzer;
    const TZALBAnalyzer& total = *study.totalAnalyzer;
    EXPECT_EQ(total.valid, 4);
    EXPECT_EQ(total.rejected, 1);
    EXPECT_EQ(total.loadPS, 3); // 121 > 115 awake; 130, 125 > 120 asleep
    EXPECT_EQ(total.loadPD, 2); // 80 > 75 awake; 66 > 65 asleep
    // PAM: 83, 94, 83, 86; PP: 40, 41, 70, 59; DP: 8800, 9075, 7800, 8125
    const Expect totals[] = {
        {A::PS, 110, at(0, 12), 130, at(1, 0), 122, std::sqrt(218 / 4.0)},
        {A::PD, 60, at(1, 0), 80, at(0, 18), 69, std::sqrt(212 / 4.0)},
        {A::FC, 60, at(1, 0), 80, at(0, 12), 70, std::sqrt(250 / 4.0)},
        {A::PAM, 83, at(0, 12), 94, at(0, 18), 87, std::sqrt(82 / 4.0)},
        {A::PP, 40, at(0, 12), 70, at(1, 0), 53, std::sqrt(638 / 4.0)},
        {A::DP, 7800, at(1, 0), 9075, at(0, 18), 8450, std::sqrt(1041250 / 4.0)},
    };
    for (const Expect& e : totals)
        check(total, e, "total");

    const TZALBAnalyzer& asleep = *study.asleepAnalyzer;
    EXPECT_EQ(asleep.valid, 2);
    EXPECT_EQ(asleep.rejected, 1);
    EXPECT_EQ(asleep.loadPS, 2);
    EXPECT_EQ(asleep.loadPD, 1);
    check(asleep, {A::PS, 125, at(1, 6), 130, at(1, 0), 128, std::sqrt(6.5)}, "asleep");

    const TZALBAnalyzer& awake = *study.awakeAnalyzer;
    EXPECT_EQ(awake.valid, 2);
    EXPECT_EQ(awake.rejected, 0);
    EXPECT_EQ(awake.loadPS, 1);
    EXPECT_EQ(awake.loadPD, 1);
    check(awake, {A::PS, 110, at(0, 12), 121, at(0, 18), 116, std::sqrt(30.5)}, "awake");

    const TZALBAnalyzer& special = *study.specialAnalyzer;
    EXPECT_EQ(special.valid, 1);
    EXPECT_EQ(special.rejected, 0);
    // 12:00 lies strictly inside its own interval: the asleep thresholds judge it.
    EXPECT_EQ(special.loadPS, 0);
    EXPECT_EQ(special.loadPD, 1);
    check(special, {A::PS, 110, at(0, 12), 110, at(0, 12), 110, 0}, "special");
}

TEST_F(HandComputedStudy, Cosinor)
{
    // Four phases: x = 1, 0, -1, 0 and z = 0, 1, 0, -1, so S = diag(4, 2, 2),
    // M = mean, beta = (y00 - y12) / 2, gamma = (y06 - y18) / 2, residuals
    // +-(y00 - y06 + y12 - y18) / 4, S^-1(0, 0) = 1/4, df 1, t 6.3137.
    struct Expect {
        int variable;
        double mesor, beta, gamma, rss, tss, asleepMean, awakeMean;
    };
    const Expect rows[] = {
        {TZALBAnalyzer::PS, 121.5, 10, 2, 9, 217, 127.5, 115.5},
        {TZALBAnalyzer::PD, 69, -5, -7, 64, 212, 63, 75},
        {TZALBAnalyzer::FC, 70, -10, -5, 0, 250, 62.5, 77.5},
    };
    const TZALBAnalyzer& total = *study.totalAnalyzer;
    for (const Expect& e : rows) {
        const auto& st = total.stats[e.variable];
        const int v = e.variable;
        EXPECT_NEAR(st.mesor, e.mesor, 1e-9) << v;
        EXPECT_NEAR(st.amplitude, std::sqrt(e.beta * e.beta + e.gamma * e.gamma), 1e-9) << v;
        EXPECT_NEAR(st.acrophase, std::atan2(-e.gamma, e.beta), 1e-9) << v;
        EXPECT_NEAR(st.rhythm, (e.tss - e.rss) / e.tss * 100, 1e-9) << v;
        EXPECT_NEAR(st.variation, std::sqrt(e.tss / 3) / e.mesor * 100, 1e-9) << v;
        EXPECT_NEAR(st.vrta, (e.awakeMean - e.asleepMean) / e.awakeMean * 100, 1e-9) << v;
        EXPECT_NEAR(st.mesorCI, 6.3137 * std::sqrt(e.rss / 1) * 0.5, 1e-6) << v;
    }
    EXPECT_NEAR(total.stats[TZALBAnalyzer::PS].mesorCI, 9.47055, 1e-9);
    EXPECT_NEAR(total.stats[TZALBAnalyzer::PD].vrta, 16.0, 1e-9);
    for (TZALBAnalyzer* other : {study.asleepAnalyzer, study.awakeAnalyzer, study.specialAnalyzer})
        EXPECT_EQ(other->stats[TZALBAnalyzer::PS].mesor, 0.0) << "only the total analyzer is fitted";
}

TEST_F(HandComputedStudy, EditingAndRejectingReanalyses)
{
    s.setValue("Rejected", 3, 0); // 03:00 accepted again: 200/100/90 joins the asleep part
    study.dataChanged();
    EXPECT_EQ(study.totalAnalyzer->valid, 5);
    EXPECT_EQ(study.totalAnalyzer->rejected, 0);
    EXPECT_EQ(study.asleepAnalyzer->stats[TZALBAnalyzer::PS].max, 200u);
    EXPECT_EQ(study.asleepAnalyzer->stats[TZALBAnalyzer::PS].maxTime, at(1, 3));
    s.setValue("Rejected", 0, 1);
    study.dataChanged();
    EXPECT_EQ(study.awakeAnalyzer->valid, 1);
    EXPECT_EQ(study.awakeAnalyzer->rejected, 1);
    EXPECT_EQ(study.specialAnalyzer->valid, 0);
    EXPECT_EQ(study.specialAnalyzer->stats[TZALBAnalyzer::PS].min, 4294967295u);
}

} // namespace
