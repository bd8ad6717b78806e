#include "platform/Xml.h"

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace zalb::xml;

namespace {

const std::string accents = "Jos\xC3\xA9 Ib\xC3\xA1\xC3\xB1\x65z \xC3\x9C"; // "José Ibáñez Ü"

std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const zalb::Failure& e) {
        return e.what();
    }
    return {};
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Xml, BuildsSavesAndReadsBackInLatin1)
{
    const fs::path path = zalb::test::freshFolder("roundtrip") / "00000001.zalb";
    {
        Document document = Document::create("zalbStudy");
        Element root = document.root();
        root.setAttribute("version", "1");
        root.setAttribute("name", accents + " <&\"'>");
        Element patient = root.appendChild("patient");
        patient.setAttribute("id", "1");
        patient.appendTextChild("name", accents);
        patient.appendTextChild("note", "precio 5 \xE2\x82\xAC & m\xC3\xA1s <ok>"); // euro is beyond Latin-1
        patient.appendTextChild("empty", "");
        document.save(path);
    }
    const std::string bytes = zalb::readFile(path);
    EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"")) << bytes;
    EXPECT_TRUE(contains(bytes, "<name>Jos\xE9 Ib\xE1\xF1\x65z \xDC</name>")) << "Latin-1 bytes in the file";
    EXPECT_TRUE(contains(bytes, "&#x20AC;")) << "the euro as a character reference";
    EXPECT_FALSE(contains(bytes, "\xC3")) << "no UTF-8 in the file";

    const Document document = Document::parseFile(path);
    const Element root = document.root();
    EXPECT_EQ(root.tagName(), "zalbStudy");
    EXPECT_EQ(root.attribute("version"), "1");
    EXPECT_EQ(root.attribute("name"), accents + " <&\"'>");
    const Element patient = root.firstChild("patient");
    ASSERT_TRUE(patient);
    EXPECT_EQ(patient.attribute("id"), "1");
    EXPECT_EQ(patient.firstChild("name").text(), accents);
    EXPECT_EQ(patient.firstChild("note").text(), "precio 5 \xE2\x82\xAC & m\xC3\xA1s <ok>");
    EXPECT_EQ(patient.firstChild("empty").text(), "");
    EXPECT_TRUE(patient.firstChild("empty"));
    EXPECT_EQ(fs::directory_iterator(path.parent_path())->path(), path) << "only the file itself is left";
}

TEST(Xml, WalksElements)
{
    const Document document = Document::parseMemory("<?xml version='1.0'?>\n"
                                                     "<root>\n"
                                                     "  <!-- comment -->\n"
                                                     "  <event id='1'><ps>120</ps><note>a<b>b</b>c</note></event>\n"
                                                     "  text between\n"
                                                     "  <other/>\n"
                                                     "  <event id='2'><deep><ps>7</ps></deep></event>\n"
                                                     "  <event/>\n"
                                                     "</root>");
    const Element root = document.root();
    const std::vector<Element> events = root.children("event");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].attribute("id"), "1");
    EXPECT_EQ(events[1].attribute("id"), "2");
    EXPECT_FALSE(events[2].hasAttribute("id"));
    EXPECT_EQ(events[2].attribute("id"), "");
    EXPECT_EQ(root.children().size(), 4u);
    EXPECT_EQ(root.firstChild().tagName(), "event");
    EXPECT_EQ(root.firstChild().nextSibling().tagName(), "other");
    EXPECT_EQ(root.firstChild().nextSibling("event").attribute("id"), "2");
    EXPECT_FALSE(events[2].nextSibling());
    EXPECT_FALSE(root.firstChild("missing"));
    EXPECT_EQ(events[0].firstChild("note").text(), "abc") << "text of all descendant text nodes";
    EXPECT_EQ(events[0].firstDescendant("ps").text(), "120");
    EXPECT_EQ(events[1].firstDescendant("ps").text(), "7");
    EXPECT_EQ(root.firstDescendant("ps").text(), "120") << "document order";
    EXPECT_EQ(root.firstDescendant("b").text(), "b");
    EXPECT_FALSE(events[2].firstDescendant("ps"));
    EXPECT_FALSE(events[0].firstChild("ps").firstDescendant("ps")) << "the element itself is no descendant";
    EXPECT_FALSE(events[0].firstDescendant("other")) << "the search stays below the element";

    // Several names in one walk find what one search per name finds, also below an element already found.
    const std::string_view tags[] = {"note", "b", "ps", "deep", "other", "ps", ""};
    for (const Element& from : {root, events[0], events[1], events[2], root.firstChild("missing")}) {
        Element found[std::size(tags)];
        from.firstDescendants(tags, found);
        for (std::size_t k = 0; k < std::size(tags); ++k) {
            const Element expected = from.firstDescendant(tags[k]);
            EXPECT_EQ(bool(found[k]), bool(expected)) << from.tagName() << " " << tags[k];
            EXPECT_EQ(found[k].text(), expected.text()) << from.tagName() << " " << tags[k];
            EXPECT_EQ(found[k].attribute("id"), expected.attribute("id")) << from.tagName() << " " << tags[k];
        }
    }
    Element tooFew[2];
    EXPECT_THROW(root.firstDescendants(tags, tooFew), zalb::Failure);

    // A search that found nothing can be read on, but not changed.
    Element none = root.firstChild("resultSet");
    EXPECT_EQ(none.firstDescendant("ps").text(), "");
    EXPECT_EQ(none.attribute("id"), "");
    EXPECT_FALSE(none.hasAttribute("id"));
    EXPECT_TRUE(none.children().empty());
    EXPECT_FALSE(none.firstChild("event").nextSibling("event"));
    EXPECT_THROW(none.appendChild("event"), zalb::Failure);
    EXPECT_THROW(none.setAttribute("id", "1"), zalb::Failure);
    EXPECT_THROW(none.setText("x"), zalb::Failure);
}

TEST(Xml, ChangesElements)
{
    Document document = Document::create("ZALBReport");
    Element root = document.root();
    Element option = root.appendTextChild("option", "true");
    option.setAttribute("key", "printStatistics");
    option.setAttribute("key", "printDataTable");
    option.setText("false");
    EXPECT_EQ(option.text(), "false");
    option.setText("");
    EXPECT_EQ(option.text(), "");
    const Document read = Document::parseMemory(document.serialize());
    EXPECT_EQ(read.root().firstChild("option").attribute("key"), "printDataTable");
    EXPECT_EQ(read.root().firstChild("option").text(), "");
    EXPECT_FALSE(contains(document.serialize(), "\xC3"));

    EXPECT_THROW(Document::create("not a name"), zalb::Failure);
    EXPECT_THROW(root.appendChild("1bad"), zalb::Failure);
    EXPECT_THROW(root.setAttribute("a b", "x"), zalb::Failure);
    EXPECT_THROW(root.setAttribute("ok", "bad \xFF utf-8"), zalb::Failure);
    root.appendTextChild("control", "a\x01z");
    EXPECT_THROW(document.serialize(), zalb::Failure) << "a character XML cannot hold";
}

TEST(Xml, ExpandsEntityAndCharacterReferences)
{
    const Document document =
        Document::parseMemory("<a t='&lt;&#233;&gt;'>&lt;&amp;&gt;&quot;&apos; &#233;&#xE9; &#x20AC; &#x1D11E;</a>");
    EXPECT_EQ(document.root().text(), "<&>\"' \xC3\xA9\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E");
    EXPECT_EQ(document.root().attribute("t"), "<\xC3\xA9>");
}

TEST(Xml, ReadsDeclaredEncodings)
{
    const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><a>Ib\xE1\xF1\x65z</a>";
    EXPECT_EQ(Document::parseMemory(latin1).root().text(), "Ib\xC3\xA1\xC3\xB1\x65z");
    const std::string utf8 = "<?xml version='1.0' encoding='UTF-8'?><a>Ib\xC3\xA1\xC3\xB1\x65z</a>";
    EXPECT_EQ(Document::parseMemory(utf8).root().text(), "Ib\xC3\xA1\xC3\xB1\x65z");
}

TEST(Xml, RefusesMalformedDocumentsWithTheirPlace)
{
    const fs::path folder = zalb::test::freshFolder("malformed");
    struct Row {
        const char* name;
        std::string content;
        const char* place;
    };
    const std::vector<Row> rows = {
        {"mismatched", "<a>\n<b></a>", "line 2"},
        {"truncated", "<?xml version='1.0'?>\n<a>\n  <b>text", "line 3"},
        {"empty", "", nullptr},
        {"no root", "<?xml version='1.0'?>\n", nullptr},
        {"two roots", "<a/>\n<b/>", "line 2"},
        {"bad entity", "<a>&nope;</a>", "line 1"},
        {"bad attribute", "<a b=1/>", "line 1"},
        {"bad byte in UTF-8", "<a>\xFF</a>", nullptr},
    };
    for (const Row& row : rows) {
        const fs::path path = folder / (std::string(row.name) + ".xml");
        std::ofstream(path, std::ios::binary) << row.content;
        const std::string message = failureOf([&] { Document::parseFile(path); });
        ASSERT_FALSE(message.empty()) << row.name << ": parsed";
        EXPECT_TRUE(contains(message, path.string())) << row.name << ": " << message;
        if (row.place != nullptr) {
            EXPECT_TRUE(contains(message, row.place)) << row.name << ": " << message;
        }
    }
    const std::string missing = failureOf([&] { Document::parseFile(folder / "absent.xml"); });
    EXPECT_TRUE(contains(missing, (folder / "absent.xml").string())) << missing;
    const std::string memory = failureOf([] { Document::parseMemory("<a>", "STUDIES"); });
    EXPECT_TRUE(contains(memory, "STUDIES")) << memory;
}

// Watches a file for being opened while hostile documents are parsed.
class OpenWatch {
public:
    explicit OpenWatch(const fs::path& path)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() { close(fd_); }
    bool valid() const { return fd_ >= 0; }
    bool touched() const
    {
        char buffer[4096];
        return read(fd_, buffer, sizeof buffer) > 0;
    }

private:
    int fd_ = -1;
};

TEST(Xml, RefusesHostileDocumentsWithoutReadingOtherFiles)
{
    const fs::path folder = zalb::test::freshFolder("hostile");
    const fs::path secret = folder / "secret.txt";
    const fs::path dtd = folder / "external.dtd";
    std::ofstream(secret) << "SENTINEL-SECRET-CONTENT";
    std::ofstream(dtd) << "<!ENTITY x SYSTEM \"file://" + secret.string() + "\">";
    OpenWatch secretWatch(secret);
    OpenWatch dtdWatch(dtd);
    ASSERT_TRUE(secretWatch.valid() && dtdWatch.valid());

    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    laughs += " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int level = 2; level <= 9; ++level) {
        laughs += " <!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&lol" + std::to_string(level - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<lolz>&lol9;</lolz>";

    struct Row {
        const char* name;
        std::string content;
    };
    const std::vector<Row> rows = {
        {"external entity", "<?xml version='1.0'?>\n<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret.string() +
                                "\">]>\n<a>&x;</a>"},
        {"relative external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"secret.txt\">]><a>&x;</a>"},
        {"external parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtd.string() + "\"> %p;]><a>&x;</a>"},
        {"external DTD", "<!DOCTYPE a SYSTEM \"" + dtd.string() + "\"><a>&x;</a>"},
        {"billion laughs", laughs},
        {"plain DOCTYPE", "<!DOCTYPE a><a/>"},
        {"internal entity", "<!DOCTYPE a [<!ENTITY e \"text\">]><a>&e;</a>"},
    };
    for (const Row& row : rows) {
        const fs::path path = folder / "hostile.xml";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.content;
        std::string message = failureOf([&] { Document::parseFile(path); });
        EXPECT_FALSE(message.empty()) << row.name << ": parsed";
        EXPECT_FALSE(contains(message, "SENTINEL")) << row.name << ": " << message;
        message = failureOf([&] { Document::parseMemory(row.content, path.string()); });
        EXPECT_FALSE(message.empty()) << row.name << ": parsed from memory";
        EXPECT_FALSE(contains(message, "SENTINEL")) << row.name << ": " << message;
    }
    EXPECT_FALSE(secretWatch.touched()) << "the secret file was opened";
    EXPECT_FALSE(dtdWatch.touched()) << "the external DTD was opened";
}

// `levels` elements, each inside the previous one, the innermost holding "x"
// (or empty, written "<d/>").
std::string nested(int levels, bool emptyInnermost = false)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(levels) * 7);
    for (int i = 1; i < levels; ++i)
        text += "<d>";
    text += emptyInnermost ? "<d/>" : "<d>x</d>";
    for (int i = 1; i < levels; ++i)
        text += "</d>";
    return text;
}

TEST(Xml, RefusesDocumentsNestedDeeperThanTheLimit)
{
    struct Row {
        const char* name;
        std::string content;
        bool reads;
    };
    const std::vector<Row> rows = {
        {"at the limit", nested(maxDepth), true},
        {"empty element at the limit", nested(maxDepth, true), true},
        {"one level more", nested(maxDepth + 1), false},
        {"empty element one level more", nested(maxDepth + 1, true), false},
        {"200,000 levels", nested(200000), false},
        {"200,000 levels, never closed", nested(200000).substr(0, 200000 * 3), false},
        {"deep inside a wide document", "<r>" + std::string(1000, ' ') + "<a/><a/>" + nested(200000) + "</r>", false},
    };
    const fs::path path = zalb::test::freshFolder("deep") / "deep.xml";
    for (const Row& row : rows) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.content;
        for (bool fromFile : {true, false}) {
            std::string text;
            const std::string message = failureOf([&] {
                const Document document =
                    fromFile ? Document::parseFile(path) : Document::parseMemory(row.content, path.string());
                text = document.root().text();
                (void)document.serialize();
            });
            if (row.reads) {
                EXPECT_TRUE(message.empty()) << row.name << ": " << message;
                EXPECT_EQ(text, row.content.find("<d/>") == std::string::npos ? "x" : "") << row.name;
            } else {
                EXPECT_TRUE(contains(message, path.string())) << row.name << ": " << message;
                EXPECT_TRUE(contains(message, "nested deeper than 256 levels")) << row.name << ": " << message;
            }
        }
    }
}

TEST(Xml, BuildsNoTreeDeeperThanTheLimit)
{
    Document document = Document::create("d");
    Element element = document.root();
    for (int level = 2; level <= maxDepth; ++level)
        element = element.appendChild("d");
    element.setText("x");
    const std::string message = failureOf([&] { element.appendChild("below"); });
    EXPECT_TRUE(contains(message, "below")) << message;
    EXPECT_TRUE(contains(message, "nested deeper than 256 levels")) << message;
    // What was built still writes and reads back whole.
    const Document again = Document::parseMemory(document.serialize());
    EXPECT_NE(again.root().text().find('x'), std::string::npos);
    Element deepest = again.root();
    int depth = 1;
    while (Element child = deepest.firstChild()) {
        deepest = child;
        ++depth;
    }
    EXPECT_EQ(depth, maxDepth);
    EXPECT_EQ(deepest.text(), "x");
}

TEST(Xml, SaveFailuresNameTheFile)
{
    Document document = Document::create("studyTable");
    const fs::path path = zalb::test::freshFolder("savefail") / "missing" / "STUDIES";
    const std::string message = failureOf([&] { document.save(path); });
    EXPECT_TRUE(contains(message, path.string())) << message;
}

} // namespace
