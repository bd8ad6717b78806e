// Opening a study reads its file directly into the document tree. The series
// and its analysis must be those of reading the file through the XML library,
// field by field and to the bit, for a week-long study of 2,016 measurements.
#include "study/ZALBDatabase.h"

#include "platform/DateTime.h"
#include "platform/Folders.h"
#include "platform/Xml.h"
#include "study/Signal.h"
#include "study/StoreFiles.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBStudy.h"
#include "tests/study/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace storetest;

namespace {

using Series = TRawFileSignal<signed char>;

std::unique_ptr<Series> week() {
    auto series = std::make_unique<Series>();
    const TDateTime start = zalb::datetime::encodeDateTime(2024, 3, 4, 9, 0, 0);
    for (int i = 0; i < 2016; ++i) {
        TSignal::dataStruct r;
        r.id = i + 1;
        r.PS_ADQ = static_cast<std::uint16_t>(105 + (i * 37) % 60);
        r.PD_ADQ = static_cast<std::uint16_t>(60 + (i * 53) % 35);
        r.FC_ADQ = static_cast<std::uint16_t>(55 + (i * 29) % 50);
        r.PS = i % 31 == 0 ? static_cast<std::uint16_t>(r.PS_ADQ + 3) : r.PS_ADQ; // some edited
        r.PD = r.PD_ADQ;
        r.FC = r.FC_ADQ;
        r.time = start + i * 5.0 / 1440.0;
        r.Modo = static_cast<std::uint8_t>(i % 23 == 0 ? TSignal::MODE_REJECTED | TSignal::MODE_MANUAL : i % 17 == 0);
        r.Error = static_cast<std::uint8_t>(i % 41 == 0 ? 16 : 0);
        r.Note = i % 50 == 0 ? "nota <" + std::to_string(i) + "> & caf\xc3\xa9 \xe2\x82\xac" : "";
        TSignal::computeDerived(r);
        series->append(r);
    }
    return series;
}

std::string recordDifferences(const TSignal::dataStruct& a, const TSignal::dataStruct& b) {
    std::string out;
    const auto check = [&](bool same, const char* name) {
        if (!same)
            out += std::string(" ") + name;
    };
    check(a.id == b.id, "id");
    check(a.mark == b.mark, "mark");
    check(a.PS == b.PS && a.PD == b.PD && a.FC == b.FC, "PS/PD/FC");
    check(a.PS_ADQ == b.PS_ADQ && a.PD_ADQ == b.PD_ADQ && a.FC_ADQ == b.FC_ADQ, "acquired");
    check(a.PAM == b.PAM && a.PP == b.PP && a.DP == b.DP, "derived");
    check(std::memcmp(&a.time, &b.time, sizeof a.time) == 0, "time");
    check(a.Error == b.Error, "Error");
    check(a.Modo == b.Modo, "Modo");
    check(a.Note == b.Note, "Note");
    return out;
}

template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

std::string analysisDifferences(const TZALBAnalyzer& a, const TZALBAnalyzer& b) {
    std::string out;
    if (a.loadPS != b.loadPS || a.loadPD != b.loadPD || a.rejected != b.rejected || a.valid != b.valid)
        out += " counts";
    for (int k = 0; k < 6; ++k) {
        const auto& x = a.stats[k];
        const auto& y = b.stats[k];
        const bool same = x.min == y.min && x.max == y.max && sameBits(x.minTime, y.minTime) &&
                          sameBits(x.maxTime, y.maxTime) && x.mean == y.mean && sameBits(x.sd, y.sd) &&
                          sameBits(x.mesor, y.mesor) && sameBits(x.mesorCI, y.mesorCI) &&
                          sameBits(x.amplitude, y.amplitude) && sameBits(x.acrophase, y.acrophase) &&
                          sameBits(x.rhythm, y.rhythm) && sameBits(x.variation, y.variation) &&
                          sameBits(x.vrta, y.vrta);
        if (!same)
            out += " variable " + std::to_string(k);
    }
    return out;
}

void setUpAnalysis(TZALBStudy& study) {
    study.setSleepTime("23:00");
    study.setWakeupTime("07:00");
    study.setSpecialTimeInit("13:00");
    study.setSpecialTimeEnd("15:30");
    study.setAsleepPS("120");
    study.setAsleepPD("75");
    study.setAwakePS("135");
    study.setAwakePD("85");
}

TEST(StoreOpenReading, AWeekLongStudyReadsAsTheLibraryReadsIt) {
    const fs::path root = zalb::test::freshFolder("open-reading");
    TRawFileZALBDatabase db(root.string());
    const std::unique_ptr<Series> saved = week();
    auto* stored = new Series();
    for (int i = 0; i < saved->size(); ++i)
        stored->append(saved->record(i));
    studyStruct header;
    header.status = TZALBStudy::ACQUIRED_STUDY;
    header.sleepTime = "23:00";
    header.wakeupTime = "07:00";
    header.conclusions = "{\\rtf1 Normal <dipper> & \\'e9\\par}";
    TZALBStudy* created = db.createStudy(&header, stored);
    setUpAnalysis(*created);
    db.saveStudy(created);
    const int number = created->getStudyNumber();
    db.closeStudy(created);

    // The slow path: the file read whole through the library.
    const fs::path file = root / zalb::store::numberedName(number, ".zalb");
    const zalb::xml::Document whole = zalb::xml::Document::parseMemoryThroughLibrary(zalb::readFile(file));
    Series expected;
    expected.readXml(whole.root().firstChild("resultSet"));

    TZALBStudy* opened = db.openStudy(number);
    ASSERT_NE(opened, nullptr);
    const auto* series = dynamic_cast<const Series*>(opened->getSignal());
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->size(), 2016);
    ASSERT_EQ(expected.size(), 2016);
    for (int i = 0; i < 2016; ++i) {
        ASSERT_EQ(recordDifferences(series->record(i), expected.record(i)), "") << "measurement " << i;
        ASSERT_EQ(recordDifferences(series->record(i), saved->record(i)), "") << "measurement " << i << " as saved";
    }
    EXPECT_STREQ(opened->getSleepTime(), "23:00");
    EXPECT_STREQ(opened->getProperty("conclusions"), header.conclusions.c_str());
    EXPECT_EQ(whole.root().firstDescendant("conclusions").text(), header.conclusions);

    setUpAnalysis(*opened);
    opened->dataChanged();
    TZALBStudy reference;
    reference.setSignal(&expected);
    setUpAnalysis(reference);
    reference.dataChanged();
    EXPECT_EQ(analysisDifferences(*opened->totalAnalyzer, *reference.totalAnalyzer), "") << "total";
    EXPECT_EQ(analysisDifferences(*opened->awakeAnalyzer, *reference.awakeAnalyzer), "") << "awake";
    EXPECT_EQ(analysisDifferences(*opened->asleepAnalyzer, *reference.asleepAnalyzer), "") << "asleep";
    EXPECT_EQ(analysisDifferences(*opened->specialAnalyzer, *reference.specialAnalyzer), "") << "special";
    EXPECT_GT(opened->specialAnalyzer->valid, 0);
    db.closeStudy(opened);
}

} // namespace
