// The rich-text object: its record, expansion at the document's positions,
// measuring, page splits and drawing.
#include "platform/RichText.h"
#include "reportengine/FR_Rich.h"
#include "tests/reportengine/DrawTestSupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace drawtest;

namespace {

class RichView : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureGui();
        frStartup();
    }
    void SetUp() override
    {
        frCur().DocMode = dmPrinting;
        frCur().CurReport = &report;
    }
    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrReport report;

    static std::unique_ptr<TfrRichView> rich(const std::string& rtf, int width = 200, int height = 40)
    {
        auto r = std::make_unique<TfrRichView>();
        r->SetBounds(10, 10, width, height);
        zalb::richtext::loadRtf(*r->RichEdit, rtf);
        return r;
    }

    // What Print wrote, read back as a prepared object.
    static std::unique_ptr<TfrRichView> printed(TfrRichView& r)
    {
        r.StreamMode = smPrinting;
        TfrStream stream;
        r.Print(stream);
        stream.Seek(0);
        EXPECT_EQ(stream.ReadU8("type"), gtAddIn);
        EXPECT_EQ(frReadString(stream), "TfrRichView");
        auto back = std::make_unique<TfrRichView>();
        back->StreamMode = smPrinting;
        back->LoadFromStream(stream);
        EXPECT_TRUE(stream.AtEnd());
        return back;
    }
};

std::string plain(const QTextDocument& d)
{
    return d.toPlainText().toStdString();
}

const std::string kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hola \\b negrita\\b0  fin\\par}";

TEST_F(RichView, RecordRoundTrips)
{
    auto r = rich(kRtf);
    TfrStream stream;
    r->SaveToStream(stream);
    stream.Seek(0);
    TfrRichView back;
    back.LoadFromStream(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(plain(*back.RichEdit), "Hola negrita fin");
    QTextCursor c(back.RichEdit.get());
    c.setPosition(7);
    EXPECT_TRUE(c.charFormat().fontWeight() >= QFont::Bold);
    EXPECT_EQ(zalb::richtext::saveRtf(*back.RichEdit), zalb::richtext::saveRtf(*r->RichEdit));
}

TEST_F(RichView, EmptyTextIsAFlagAndTheEndPosition)
{
    TfrRichView r;
    TfrStream stream;
    r.SaveToStream(stream);
    TfrStream common;
    r.TfrView::SaveToStream(common);
    ASSERT_EQ(stream.Size(), common.Size() + 5);
    stream.Seek(common.Size());
    EXPECT_EQ(stream.ReadU8("has text"), 0);
    EXPECT_EQ(stream.ReadI32("end"), static_cast<std::int32_t>(stream.Size()));
    stream.Seek(0);
    auto loaded = rich(kRtf);
    loaded->LoadFromStream(stream);
    EXPECT_TRUE(loaded->RichEdit->isEmpty()) << "an empty record empties the object";
    EXPECT_EQ(r.CalcHeight(), 8);
    EXPECT_EQ(r.MinHeight(), 8);
}

TEST_F(RichView, ABadEndPositionIsRefused)
{
    auto r = rich(kRtf);
    TfrStream stream;
    r->SaveToStream(stream);
    std::vector<std::uint8_t> bytes = stream.Bytes();
    TfrStream common;
    r->TfrView::SaveToStream(common);
    bytes[common.Size() + 1] = 0xFF; // end position far beyond the stream
    bytes[common.Size() + 4] = 0x7F;
    TfrStream bad(bytes);
    TfrRichView back;
    EXPECT_THROW(back.LoadFromStream(bad), zalb::Failure);
}

TEST_F(RichView, ExpressionsAreReplacedAtTheDocumentsPositions)
{
    report.OnGetValue = [](const std::string& name, TfrVariant& v) {
        if (name == "a")
            v = std::string("un valor bastante largo");
        else if (name == "bb")
            v = std::string("x");
        else if (name == "REPORT_NAME")
            v = std::string("Informe");
        else if (name == "dos")
            v = std::string("1\n2");
    };
    struct Row {
        std::string rtf;
        std::string text;
    };
    const Row rows[] = {
        {"{\\rtf1\\ansi [a] y [bb]\\par}", "un valor bastante largo y x"},
        {"{\\rtf1\\ansi primera\\par segunda [bb]\\par tercera [a] [bb]\\par}",
         "primera\nsegunda x\ntercera un valor bastante largo x"},
        {"{\\rtf1\\ansi [dos] y [bb]\\par [a]\\par}", "1\n2 y x\nun valor bastante largo"},
        {"{\\rtf1\\ansi sin nada\\par}", "sin nada"},
    };
    for (const Row& r : rows) {
        auto view = rich(r.rtf, 400, 200);
        const auto back = printed(*view);
        EXPECT_EQ(plain(*back->RichEdit), r.text) << r.rtf;
    }
    auto kept = rich("{\\rtf1\\ansi [REPORT_NAME]\\par}");
    kept->KeepExpressions = true;
    EXPECT_EQ(plain(*printed(*kept)->RichEdit), "[REPORT_NAME]");
}

TEST_F(RichView, AValueInsideBoldTextIsBold)
{
    report.OnGetValue = [](const std::string&, TfrVariant& v) { v = std::string("VALOR"); };
    auto view = rich("{\\rtf1\\ansi normal \\b [x] negrita\\b0\\par}");
    const auto back = printed(*view);
    ASSERT_EQ(plain(*back->RichEdit), "normal VALOR negrita");
    QTextCursor c(back->RichEdit.get());
    c.setPosition(9);
    EXPECT_GE(c.charFormat().fontWeight(), QFont::Bold);
    c.setPosition(3);
    EXPECT_LT(c.charFormat().fontWeight(), QFont::Bold);
}

std::string longRtf()
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int p = 0; p < 6; ++p) {
        for (int w = 0; w < 25; ++w)
            rtf += "palabra" + std::to_string(p) + "_" + std::to_string(w) + " ";
        rtf += "\\par ";
    }
    return rtf + "}";
}

TEST_F(RichView, HeightFollowsTheTextAtTheObjectsWidth)
{
    auto narrow = rich(longRtf(), 150);
    auto wide = rich(longRtf(), 600);
    const int hn = narrow->CalcHeight(), hw = wide->CalcHeight();
    EXPECT_GT(hn, hw * 3);
    EXPECT_GT(hw, 6 * 12);
    EXPECT_EQ(narrow->DrawMode, drAll) << "measuring leaves the draw mode";
}

TEST_F(RichView, SplitOverPagesLosesAndRepeatsNoCharacter)
{
    auto view = rich(longRtf(), 200);
    const int full = view->CalcHeight();
    ASSERT_GT(full, 300);
    std::string joined;
    int parts = 0;
    view->Height = full / 3;
    for (int guard = 0; guard < 20; ++guard) {
        view->DrawMode = drPart;
        const auto part = printed(*view);
        const std::string text = plain(*part->RichEdit);
        EXPECT_FALSE(text.empty()) << "every part prints something, part " << parts;
        joined += (parts ? "\n" : "") + text;
        ++parts;
        if (view->TextEnd >= view->RichEdit->characterCount() - 1)
            break;
        view->RemainHeight();
    }
    EXPECT_GE(parts, 3);
    // Every word of the text once and in order.
    auto source = rich(longRtf());
    std::string expected = plain(*source->RichEdit);
    const auto words = [](const std::string& s) {
        std::vector<std::string> w;
        std::string cur;
        for (char c : s) {
            if (c == ' ' || c == '\n') {
                if (!cur.empty())
                    w.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty())
            w.push_back(cur);
        return w;
    };
    EXPECT_EQ(words(joined), words(expected));
}

TEST_F(RichView, APartTooShortForALineStillAdvances)
{
    auto view = rich(longRtf(), 200);
    view->CalcHeight();
    view->Height = 2;
    view->DrawMode = drPart;
    const auto part = printed(*view);
    EXPECT_FALSE(plain(*part->RichEdit).empty());
    EXPECT_GT(view->TextEnd, 0);
}

TEST_F(RichView, DrawsInsideItsRectangle)
{
    auto view = rich(kRtf, 200, 40);
    view->FrameTyp = 0xF;
    QImage image = whiteImage(300, 100);
    {
        TfrCanvas c(image);
        view->Draw(c);
    }
    int ink = 0;
    for (int y = 12; y < 49; ++y)
        for (int x = 12; x < 209; ++x)
            ink += inked(image, x, y) ? 1 : 0;
    EXPECT_GT(ink, 100) << "text drawn";
    EXPECT_EQ(boxOf(image, 0x000000).Left, 10);
    EXPECT_FALSE(inked(image, 250, 30));
}

TEST_F(RichView, FactoryMakesItByName)
{
    const auto v = frCreateObject(gtAddIn, "TfrRichView");
    ASSERT_NE(dynamic_cast<TfrRichView*>(v.get()), nullptr);
    EXPECT_EQ(v->ObjectType, gtAddIn);
    EXPECT_EQ(v->BaseName, "Rich");
    EXPECT_THROW(frCreateObject(gtAddIn, "tfrrichview"), EClassNotFound);
}

} // namespace

namespace {

// Any bounds, measured, split and drawn at any scale, end without fault and
// every split part advances.
TEST_F(RichView, ArbitraryBoundsMeasureSplitAndDraw)
{
    std::uint32_t seed = 777;
    const auto next = [&](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int32_t>((seed >> 8) % range);
    };
    QImage image = whiteImage(200, 200);
    for (int i = 0; i < 12; ++i) {
        auto view = rich(longRtf(), next(400) - 50, next(300) - 50);
        view->Left = next(300) - 100;
        view->FrameTyp = static_cast<std::uint16_t>(next(16));
        view->CalcHeight();
        int parts = 0;
        int before = -1;
        while (view->TextEnd < view->RichEdit->characterCount() - 1 && parts < 400) {
            view->Height = next(160) - 10;
            view->DrawMode = drPart;
            printed(*view);
            EXPECT_GT(view->TextEnd, before) << "a part advances";
            before = view->TextEnd;
            ++parts;
        }
        view->ScaleX = view->ScaleY = 0.5 * (1 + next(6));
        TfrCanvas c(image);
        view->Draw(c);
    }
}

} // namespace
