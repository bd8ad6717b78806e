// A rebuild reads of each study file only what the indexes need. Its result
// must be the one of reading every file whole through the XML library: the
// same index files byte for byte, the same file kept aside, the same warnings.
#include "study/ZALBDatabase.h"

#include "tests/study/StoreTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

using namespace storetest;

namespace {

std::string numbered(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d.zalb", n);
    return name;
}

std::string events(int id, int count, bool pretty) {
    std::string out;
    const char* gap = pretty ? "\n      " : "";
    for (int i = 0; i < count; ++i) {
        const int minutes = (i * 15 + id) % 1440;
        char event[512];
        std::snprintf(event, sizeof event,
                      "%s<event id=\"%d\" modo='%d'>%s  <date>2024/03/05</date><time>%02d:%02d</time><ps>%d</ps>"
                      "<ps_adq>%d</ps_adq><pd>%d</pd><pd_adq>70</pd_adq><fc>%d</fc><fc_adq>60</fc_adq>"
                      "<error>0</error><note>%s</note></event>",
                      gap, i + 1, i % 5 == 0 ? 4 : 0, gap, minutes / 60, minutes % 60, 100 + (i * 7 + id) % 60,
                      110, 60 + (i + id) % 30, 50 + i % 40, i % 9 == 0 ? "caf\xe9 &amp; t&#xE9;" : "");
        out += event;
    }
    return out;
}

// The files of a store of 2,000 studies as other installations and hands
// write them, with the odd cases a rebuild meets.
std::map<std::string, std::string> generatedStudies() {
    std::map<std::string, std::string> files;
    for (int id = 1; id <= 2000; ++id) {
        StudyFixture fixture;
        fixture.id = id;
        fixture.name = "Paciente " + std::to_string(id) + " \xd1" "o\xf1o";
        fixture.status = id % 3 == 0 ? "PROCESSED_STUDY" : id % 7 == 0 ? "NEW_STUDY" : "ACQUIRED_STUDY";
        fixture.institution = id % 11 == 0 ? std::string(70, 'i') : "Cl\xednica " + std::to_string(id % 13);
        fixture.conclusions = id % 5 == 0 ? "{\\rtf1 Normal &lt;dipper&gt;.\\par}" : "Normal.";
        fixture.events = events(id, 1 + id % 17, id % 2 == 0);
        std::string bytes = fixture.bytes();
        if (id % 97 == 0) // line ends of another system
            bytes = std::regex_replace(bytes, std::regex("><"), ">\r\n<");
        files[numbered(id)] = bytes;
    }
    // A study element without comments, whose measurements hold an element of that name.
    std::string& odd = files[numbered(1500)];
    odd.replace(odd.find("<comments>C</comments>"), 22, "");
    odd.replace(odd.find("<note>"), 6, "<note><comments>in a note</comments>");
    // A file that says it is another study.
    std::string& other = files[numbered(1700)];
    other.replace(other.find("id=\"1700\""), 9, "id=\"17\"");
    // Broken far into its measurements: left out with the parser's reason.
    std::string& broken = files[numbered(1234)];
    broken.replace(broken.rfind("<ps>"), 4, "<ps><2");
    // A file that is not XML at all.
    files[numbered(2001)] = "PK\x03\x04 not a study";
    return files;
}

struct Outcome {
    std::map<std::string, std::string> files; // the folder after start-up
    std::vector<std::string> warnings;
};

// A store started over the study files, with an unreadable study index to
// set aside and no patient index, so both are rebuilt.
Outcome startOver(const fs::path& root, const std::map<std::string, std::string>& studies) {
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [name, bytes] : studies)
        writeBytes(root / name, bytes);
    writeBytes(root / "STUDIES", "<studyTable version=\"1\"><study id=\"1\">");
    TRawFileZALBDatabase db(root.string());
    Outcome outcome;
    for (const zalb::Message& warning : db.takeWarnings())
        outcome.warnings.push_back(warning.text());
    // The name a file is kept under carries the time: compare it without.
    const std::regex stamp("\\.unreadable-[0-9A-Za-z_-]+");
    for (auto& [name, bytes] : snapshot(root))
        outcome.files[std::regex_replace(name, stamp, ".unreadable")] = bytes;
    for (std::string& warning : outcome.warnings)
        warning = std::regex_replace(warning, stamp, ".unreadable");
    return outcome;
}

TEST(StoreRebuildReading, IndexesEqualThoseOfReadingEveryFileWhole) {
    const std::map<std::string, std::string> studies = generatedStudies();
    // A comment before the root is outside what the direct reader reads: the
    // library then reads the whole file and the tree is built whole.
    std::map<std::string, std::string> whole = studies;
    for (auto& [name, bytes] : whole) {
        const size_t declarationEnd = bytes.find("?>");
        if (declarationEnd != std::string::npos)
            bytes.insert(declarationEnd + 2, "<!-- read whole -->");
    }

    const fs::path root = zalb::test::freshFolder("rebuild-reading") / "store";
    Outcome fast = startOver(root, studies);
    Outcome slow = startOver(root, whole);

    EXPECT_EQ(fast.warnings, slow.warnings);
    ASSERT_TRUE(fast.files.count("STUDIES") && slow.files.count("STUDIES"));
    EXPECT_TRUE(fast.files.at("STUDIES") == slow.files.at("STUDIES")) << "the study index differs";
    EXPECT_TRUE(fast.files.at("PATIENTS") == slow.files.at("PATIENTS")) << "the patient index differs";
    EXPECT_TRUE(fast.files.count("STUDIES.unreadable")) << "the unreadable index is kept aside";
    std::vector<std::string> fastNames, slowNames;
    for (const auto& entry : fast.files)
        fastNames.push_back(entry.first);
    for (const auto& entry : slow.files)
        slowNames.push_back(entry.first);
    EXPECT_EQ(fastNames, slowNames);

    // What the comparison stands on: every case was met.
    const std::string warnings = testing::PrintToString(fast.warnings);
    EXPECT_THAT(warnings, testing::HasSubstr(numbered(1234)));
    EXPECT_THAT(warnings, testing::HasSubstr(numbered(2001)));
    EXPECT_THAT(warnings, testing::HasSubstr("says it is study 17"));
    EXPECT_THAT(fast.files.at("STUDIES"), testing::HasSubstr("<comments>in a note</comments>"));
    EXPECT_THAT(fast.files.at("STUDIES"), testing::Not(testing::HasSubstr("<study id=\"1234\">")));
    EXPECT_THAT(fast.files.at("STUDIES"), testing::HasSubstr("<study id=\"2000\">"));
}

} // namespace
