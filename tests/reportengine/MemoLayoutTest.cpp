// Memo text layout and the memo in a run: wrapping into the wrapped line
// format, hyphenation, width bytes, alignment, rotation, streaming,
// expansion, highlight and page splits.
#include "reportengine/FR_DBSet.h"
#include "tests/reportengine/DrawTestSupport.h"

#include <gtest/gtest.h>

using namespace drawtest;

namespace {

class MemoLayout : public ::testing::Test {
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

    static int width(const std::string& text)
    {
        TfrCanvas& c = frTempCanvas();
        c.Font = TfrCanvasFont{};
        return c.TextWidth(text);
    }

    // A memo at (10, 10) whose text area (Width - 2 x GapX, GapX 2 at frame
    // width 1) is `textWidth` wide.
    static std::unique_ptr<TfrMemoView> memo(int textWidth, int height, std::initializer_list<std::string> lines)
    {
        auto m = std::make_unique<TfrMemoView>();
        m->SetBounds(10, 10, textWidth + 4, height);
        m->Memo = lines;
        return m;
    }

    static TfrStrings wrap(TfrMemoView& m)
    {
        m.ExpandedMemo = m.Memo;
        m.CalcGaps();
        m.WrapMemo();
        m.RestoreCoord();
        return frEngine().SMemo;
    }

    static std::vector<std::string> texts(const TfrStrings& wrapped)
    {
        std::vector<std::string> r;
        for (const auto& l : wrapped)
            r.push_back(frSplitWrappedLine(l).Text);
        return r;
    }
};

TEST_F(MemoLayout, WrappedLineFormat)
{
    EXPECT_EQ(frMakeWrappedLine("ab", true, 300), std::string("ab\x01\x01\x2C", 5));
    EXPECT_EQ(frMakeWrappedLine("ab", false, 65), std::string("ab\x00\x41", 4));
    EXPECT_EQ(frMakeWrappedLine("", true, 70000), std::string("\x01\xFF\xFF", 3)) << "width clamps to two bytes";
    struct Row {
        std::string line;
        std::string text;
        bool end;
        int width;
    };
    const Row rows[] = {
        {std::string("Hoja\x01\x00\x20", 7), "Hoja", true, 32},
        {std::string("Hoja\x00\x20", 6), "Hoja", false, 32},
        {std::string("x\x01\x01", 3), "x", false, 257}, // the width bytes may be 1 themselves
        {std::string("\x01\x00\x00", 3), "", true, 0},
        {"", "", true, 0},
    };
    for (const Row& r : rows) {
        const TfrWrappedLine w = frSplitWrappedLine(r.line);
        EXPECT_EQ(w.Text, r.text) << r.text;
        EXPECT_EQ(w.ParagraphEnd, r.end) << r.text;
        EXPECT_EQ(w.Width, r.width) << r.text;
    }
}

TEST_F(MemoLayout, WrapsAtTheLastSpaceThatFits)
{
    const int w = (width("uno dos") + width("uno dos t")) / 2;
    ASSERT_LT(width("uno dos"), w);
    ASSERT_GT(width("uno dos t"), w);
    auto mOwner = memo(w, 60, {"uno dos tres"});
    TfrMemoView& m = *mOwner;
    const TfrStrings out = wrap(m);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], frMakeWrappedLine("uno dos", false, width("uno dos"))) << "the space dropped, no paragraph end";
    EXPECT_EQ(out[1], frMakeWrappedLine("tres", true, width("tres")));
    EXPECT_EQ(m.LineHeight, 2 + 13);
    EXPECT_EQ(frCur().WrappedHeight, 2 * 15 + 2 * 1);
}

TEST_F(MemoLayout, WrapTable)
{
    struct Row {
        std::string text;
        std::uint16_t flags;
        std::string fitsWidthOf; // the text area holds this text and a little more
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"corto", 3, "corto", {"corto"}},
        {"a,b,c,d", 3, "a,b,c", {"a,b,", "c,d"}}, // the comma is measured too
        {"uno\r\ndos", 3, "uno dos tres", {"uno", "dos"}},
        {"uno dos tres", 1, "uno", {"uno dos tres"}}, // no word wrap: one line whatever the width
        {"x", 3, "", {"x"}},                          // one character always goes out
    };
    for (const Row& r : rows) {
        auto mOwner = memo(width(r.fitsWidthOf) + 1, 100, {r.text});
        TfrMemoView& m = *mOwner;
        m.Flags = r.flags;
        EXPECT_EQ(texts(wrap(m)), r.lines) << r.text;
    }
}

TEST_F(MemoLayout, AWordWiderThanItsObjectBreaksByCharacters)
{
    const std::string word = "Presiónarterialsistólicamedia";
    for (const std::uint16_t flags : {std::uint16_t{3}, std::uint16_t{7}}) {
        const int w = width("Presión") + 1;
        auto mOwner = memo(w, 100, {"Sí " + word + " fin"});
        TfrMemoView& m = *mOwner;
        m.Flags = flags;
        const TfrStrings out = wrap(m);
        std::string joined;
        for (const auto& l : out) {
            const TfrWrappedLine t = frSplitWrappedLine(l);
            EXPECT_FALSE(t.Text.empty()) << "flags " << flags;
            EXPECT_LE(t.Width, w) << t.Text << " flags " << flags;
            EXPECT_EQ(t.Width, width(t.Text)) << "width bytes hold the measured width";
            const bool hyphenated = !t.ParagraphEnd && t.Text.back() == '-';
            joined += hyphenated ? t.Text.substr(0, t.Text.size() - 1) : t.Text;
        }
        // Nothing dropped: every character comes out, in order.
        std::string flat;
        for (const char c : joined)
            if (c != ' ')
                flat += c;
        EXPECT_EQ(flat, "Sí" + word + "fin") << "flags " << flags;
        EXPECT_TRUE(frSplitWrappedLine(out.back()).ParagraphEnd);
    }
}

TEST_F(MemoLayout, HyphenationPoints)
{
    // Vowels and signs are the upper-case bytes of the code page table.
    struct Row {
        std::string word;
        std::vector<int> points;
    };
    const Row rows[] = {
        {"ÀBÀBÀ", {3}},
        {"àbàbà", {3}}, // upper-cased first
        {"ÀÀBÀB", {2}},
        {"BÀBÀ", {}},   // four characters or fewer
        {"casas", {}},  // no table vowel
        {"BÀBBÀBBÀ", {3, 6}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(frHyphenationPoints(r.word), r.points) << r.word;
}

TEST_F(MemoLayout, WordBreakHyphenates)
{
    const std::string word = "BÀBBÀBBÀBBÀBBÀ";
    const int w = width("BÀBBÀB-") + 1;
    auto mOwner = memo(w, 100, {word});
    TfrMemoView& m = *mOwner;
    m.Flags = 1 | 2 | 4;
    const std::vector<std::string> lines = texts(wrap(m));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "BÀBBÀB-") << "points of the whole word: 3, 6, 9, 12";
    std::string joined;
    for (const auto& l : lines)
        joined += l.back() == '-' ? l.substr(0, l.size() - 1) : l;
    EXPECT_EQ(joined, word);
}

TEST_F(MemoLayout, RotatedWrapUsesTheHeight)
{
    auto mOwner = memo(20, width("uno dos") + 3, {"uno dos tres"});
    TfrMemoView& m = *mOwner;
    m.Adjust = 4;
    const TfrStrings out = wrap(m);
    EXPECT_EQ(texts(out), (std::vector<std::string>{"uno dos", "tres"}));

    auto plainOwner = memo(20, 100, {"uno", "dos"});

    TfrMemoView& plain = *plainOwner;
    plain.Adjust = 4;
    plain.Flags = 1;
    for (const auto& l : wrap(plain))
        EXPECT_FALSE(frSplitWrappedLine(l).ParagraphEnd) << "rotated lines without wrap end no paragraph";
}

// The ink of a memo drawn in a 300 x 120 picture.
TfrRect anyInk(TfrMemoView& m)
{
    QImage image = whiteImage(300, 240);
    {
        TfrCanvas c(image);
        m.Draw(c);
    }
    TfrRect r{300, 240, 0, 0};
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 300; ++x)
            if (inked(image, x, y)) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

TEST_F(MemoLayout, HorizontalAlignment)
{
    const int tw = width("HHHH");
    struct Row {
        int adjust;
        int left; // where the text's box starts
    };
    // Object at 10, width 204: text area 12 .. 212.
    const Row rows[] = {{0, 12}, {1, 10 + 204 - 2 - tw - 1}, {2, 12 + (200 - tw) / 2}};
    for (const Row& r : rows) {
        auto mOwner = memo(200, 40, {"HHHH"});
        TfrMemoView& m = *mOwner;
        m.Adjust = r.adjust;
        const TfrRect ink = anyInk(m);
        EXPECT_NEAR(ink.Left, r.left, 2) << "adjust " << r.adjust;
        EXPECT_NEAR(ink.Right - ink.Left, tw, 3) << "adjust " << r.adjust;
    }
}

TEST_F(MemoLayout, JustifiedLinesSpreadExceptParagraphEnds)
{
    const int w = width("aa bb cc dd") + 2;
    auto mOwner = memo(w * 2, 60, {"aa bb cc dd aa bb cc dd"});
    TfrMemoView& m = *mOwner;
    m.Width = w + 4;
    m.Adjust = 3;
    // First line spread to the full width, the paragraph's last line not.
    QImage image = whiteImage(300, 120);
    {
        TfrCanvas c(image);
        m.Draw(c);
    }
    const auto rightmost = [&](int y0, int y1) {
        int r = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 300; ++x)
                if (inked(image, x, y))
                    r = std::max(r, x);
        return r;
    };
    const int first = rightmost(11, 11 + 15);
    EXPECT_NEAR(first, 12 + w - 1, 3);
    const int secondLineWidth = width("aa bb cc dd");
    EXPECT_LE(rightmost(11 + 15, 11 + 30), 12 + secondLineWidth + 1);
}

TEST_F(MemoLayout, StoredWidthStretchesOrShrinks)
{
    // A prepared page's pre-wrapped line drawn at its stored width.
    const int tw = width("HHHH");
    for (const int stored : {tw + 40, tw - 10}) {
        auto mOwner = memo(200, 40, {frMakeWrappedLine("HHHH", true, stored), "\x01"});
        TfrMemoView& m = *mOwner;
        const TfrRect ink = anyInk(m);
        EXPECT_NEAR(ink.Right - ink.Left, stored, 3) << "stored width " << stored;
    }
}

TEST_F(MemoLayout, VerticalAlignmentAndRotation)
{
    auto topOwner = memo(200, 100, {"HHHH"});
    TfrMemoView& top = *topOwner;
    auto centredOwner = memo(200, 100, {"HHHH"});
    TfrMemoView& centred = *centredOwner;
    centred.Adjust = 8;
    auto bottomOwner = memo(200, 100, {"HHHH"});
    TfrMemoView& bottom = *bottomOwner;
    bottom.Adjust = 16;
    const int t = anyInk(top).Top, c = anyInk(centred).Top, b = anyInk(bottom).Top;
    // Wrapped height 15 + 2: centred moves down by (100 - 17) div 2.
    EXPECT_EQ(c - t, (100 - 17) / 2);
    EXPECT_EQ(b - t, 100 - 17);

    auto upOwner = memo(40, 200, {"HHHH"});

    TfrMemoView& up = *upOwner;
    up.Adjust = 4;
    const TfrRect r = anyInk(up);
    EXPECT_GT(r.Bottom - r.Top, r.Right - r.Left) << "rotated text runs upward";
    EXPECT_NEAR(r.Bottom, 10 + 200 - 1, 3) << "starts at the bottom";
    auto downOwner = memo(40, 200, {"HHHH"});
    TfrMemoView& down = *downOwner;
    down.Adjust = 5;
    EXPECT_NEAR(anyInk(down).Top, 10 + 1, 3) << "ends at the top";
}

TEST_F(MemoLayout, StreamingShowsOnlyWholeLinesThatFit)
{
    auto mOwner = memo(200, 4 * 15 + 3, {});
    TfrMemoView& m = *mOwner;
    for (int i = 0; i < 10; ++i)
        m.Memo.push_back("linea " + std::to_string(i));
    m.ExpandedMemo = m.Memo;
    m.CalcGaps();
    m.WrapMemo();
    m.RestoreCoord();
    m.ExpandedMemo = frEngine().SMemo;
    QImage image = whiteImage(300, 300);
    TfrCanvas c(image);
    m.BeginDraw(&c);
    m.CalcGaps();
    m.Streaming = true;
    m.ShowMemo();
    EXPECT_EQ(m.LinesShown, 4);
    m.Streaming = false;
    m.ShowMemo();
    EXPECT_EQ(m.LinesShown, 10);
    m.RestoreCoord();
}

TEST_F(MemoLayout, Expansion)
{
    report.OnGetValue = [](const std::string& name, TfrVariant& v) {
        if (name == "PAGE#")
            v = 3;
        else if (name == "dos")
            v = std::string("a\r\nb");
        else if (name == "otra")
            v = std::string("[PAGE#]");
    };
    struct Row {
        TfrStrings memo;
        TfrStrings expanded;
    };
    const Row rows[] = {
        {{"Hoja [PAGE#]"}, {"Hoja 3"}},
        {{"sin corchetes"}, {"sin corchetes"}},
        {{""}, {""}},
        {{"[dos]"}, {"a", "b"}},
        {{"[otra] y [PAGE#]"}, {"[PAGE#] y 3"}}, // a value is never expanded again
    };
    for (const Row& r : rows) {
        TfrMemoView m;
        m.Memo = r.memo;
        m.ExpandVariables();
        EXPECT_EQ(m.ExpandedMemo, r.expanded) << r.memo.front();
    }
}

TEST_F(MemoLayout, EnterRectHandlerThatChangesTheTextSuppressesExpansion)
{
    report.OnGetValue = [](const std::string&, TfrVariant& v) { v = std::string("valor"); };
    for (const bool change : {false, true}) {
        report.OnEnterRect = [&](TfrStrings& memo, TfrView*) {
            if (change)
                memo = {"[propio]"};
        };
        TfrMemoView m;
        m.SetBounds(0, 0, 200, 40);
        m.Memo = {"[x]"};
        m.CalcHeight();
        EXPECT_EQ(m.ExpandedMemo, change ? TfrStrings{"[propio]"} : TfrStrings{"valor"});
    }
}

// The record a memo printed, read back.
std::unique_ptr<TfrMemoView> printed(TfrMemoView& m)
{
    m.StreamMode = smPrinting; // a run-time copy writes the prepared-page record
    TfrStream stream;
    m.Print(stream);
    stream.Seek(0);
    EXPECT_EQ(stream.ReadU8("type"), gtMemo);
    auto back = std::make_unique<TfrMemoView>();
    back->StreamMode = smPrinting;
    back->LoadFromStream(stream);
    return back;
}

TEST_F(MemoLayout, HighlightPrintsInItsFontAndFill)
{
    TfrMemoView m;
    m.SetBounds(0, 0, 200, 40);
    m.Memo = {"alto"};
    m.HighlightCondition = "1";
    m.Highlight.FillColor = 0x00FFFF;
    const auto back = printed(m);
    EXPECT_TRUE(back->Font.Style.Bold);
    EXPECT_EQ(back->FillColor, 0x00FFFF);
    EXPECT_FALSE(m.Font.Style.Bold) << "own font unchanged afterwards";
    EXPECT_EQ(m.FillColor, clNone);

    m.HighlightCondition = "0";
    EXPECT_FALSE(printed(m)->Font.Style.Bold);
}

TEST_F(MemoLayout, PageSplitPrintsWhatFitsAndKeepsTheRest)
{
    // One paragraph wrapped into 10 lines; the part's height holds 4.
    TfrMemoView m;
    m.SetBounds(0, 0, width("palabra") + 6, 400);
    m.Memo = {"palabra palabra palabra palabra palabra palabra palabra palabra palabra palabra"};
    const int full = m.CalcHeight();
    EXPECT_EQ(full, 10 * 15 + 2);
    m.Height = 4 * 15 + 3;
    m.DrawMode = drPart;
    const auto part = printed(m);
    ASSERT_EQ(part->Memo.size(), 5u) << "4 lines and the byte-1 line: none of them ends a paragraph";
    EXPECT_EQ(part->Memo.back(), "\x01");
    EXPECT_EQ(m.ExpandedMemo.size(), 6u);
    EXPECT_EQ(m.RemainHeight(), 6 * m.LineHeight);
    EXPECT_EQ(m.DrawMode, drAll);

    // The rest, printed as a part too tall for it, ends the paragraph: no extra line.
    m.Height = 400;
    m.DrawMode = drPart;
    const auto rest = printed(m);
    EXPECT_EQ(rest->Memo.size(), 6u);
    EXPECT_TRUE(m.ExpandedMemo.empty());
}

TEST_F(MemoLayout, EveryPartAdvancesByAtLeastOneLine)
{
    TfrMemoView m;
    m.SetBounds(0, 0, width("palabra") + 6, 400);
    m.Memo = {"palabra palabra palabra"};
    m.CalcHeight();
    m.Height = 5; // not even one line fits
    m.DrawMode = drPart;
    const auto part = printed(m);
    EXPECT_EQ(frSplitWrappedLine(part->Memo.front()).Text, "palabra");
    EXPECT_EQ(m.ExpandedMemo.size(), 2u);
}

TEST_F(MemoLayout, PreparedPartDrawsItsLinesAsWrapped)
{
    TfrMemoView m;
    m.SetBounds(10, 10, 60, 100);
    m.Memo = {frMakeWrappedLine("uno dos tres cuatro", false, width("uno dos tres cuatro")), "\x01"};
    // Narrower than the line: drawn as it was wrapped, not wrapped again.
    QImage image = whiteImage(300, 120);
    {
        TfrCanvas c(image);
        m.Draw(c);
    }
    EXPECT_EQ(m.LinesShown, 1);
}

// Collects what an export filter receives.
class TextFilter : public TfrExportFilter {
public:
    struct Text {
        int x, y;
        std::string text;
    };
    std::vector<Text> texts;
    int data = 0;
    void OnData(std::int32_t, std::int32_t, TfrView*) override { ++data; }
    void OnText(std::int32_t x, std::int32_t y, const std::string& text, TfrView*) override
    {
        texts.push_back({x, y, text});
    }
};

TEST_F(MemoLayout, ExportHandsEveryLineToTheFilter)
{
    TextFilter filter;
    report.ExportFilter = &filter;
    TfrMemoView m;
    m.SetBounds(10, 20, 200, 60);
    m.Memo = {"Hoja 1", "Resumen"};
    m.ExportData();
    EXPECT_EQ(filter.data, 1);
    ASSERT_EQ(filter.texts.size(), 2u);
    EXPECT_EQ(filter.texts[0].text, "Hoja 1");
    EXPECT_EQ(filter.texts[0].x, 12);
    EXPECT_EQ(filter.texts[0].y, 21);
    EXPECT_EQ(filter.texts[1].y, 36);
    report.ExportFilter = nullptr;
}

TEST_F(MemoLayout, AutomaticWidth)
{
    TfrMemoView m;
    m.SetBounds(10, 10, 300, 40);
    m.Flags = 3 | 8;
    m.Memo = {"corto", "un poco más largo"};
    const int w = m.CalcWidth(m.Memo);
    EXPECT_EQ(w, 2 + width("un poco más largo") + 2);
    m.CalcHeight();
    EXPECT_EQ(m.Width, w);
}

} // namespace

namespace {

class BlobField : public TField {
public:
    std::string value;
    bool null = false;
    bool IsNull() const override { return null; }
    std::string AsString() const override { return value; }
};

class OneFieldDataSet : public TDataSet {
public:
    BlobField field;
    OneFieldDataSet()
    {
        field.FieldName = "Notas";
        field.DataType = TFieldType::ftMemo;
    }
    TField* FindField(std::string_view name) override { return frSameText(name, "notas") ? &field : nullptr; }
};

TEST_F(MemoLayout, ABlobFieldIsPrintedAsItStands)
{
    OneFieldDataSet data;
    data.field.value = "línea 1\r\nlínea [2]";
    TfrMemoView m;
    m.SetBounds(0, 0, 200, 40);
    m.Memo = {"[ignorado]"};
    m.DataSet = &data;
    m.DataField = "Notas";
    const auto back = printed(m);
    EXPECT_EQ(back->Memo, (TfrStrings{"línea 1", "línea [2]"})) << "a text that the blob changed is not expanded";

    TfrPictureView p;
    data.field.DataType = TFieldType::ftGraphic;
    data.field.null = true;
    p.Picture.LoadFromData(TfrPictureKind::Metafile, "x");
    p.GetBlob(&data.field);
    EXPECT_TRUE(p.Picture.Empty()) << "a null field empties the picture";
}

} // namespace

namespace {

TEST_F(MemoLayout, HostileFontSizesStayDrawable)
{
    EXPECT_EQ(frFontPixels(1e7, 96), kMaxFontPixels);
    EXPECT_EQ(frFontPixels(-1e7, 96), -kMaxFontPixels);
    for (const int size : {1000000, -50, 0}) {
        TfrMemoView m;
        m.SetBounds(0, 0, 200, 60);
        m.Font.Size = size;
        m.Memo = {frMakeWrappedLine("Hoja", true, 20), "\x01"};
        QImage image = whiteImage(220, 80);
        TfrCanvas c(image);
        m.Draw(c);
        EXPECT_EQ(m.LinesShown, 1) << "size " << size;
    }
}

} // namespace

namespace {

// Records of a hostile prepared page: any flags, alignment, bounds, font size
// and bytes, drawn at any scale, end without fault and show what fits.
TEST_F(MemoLayout, ArbitraryRecordsDrawWithoutFault)
{
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int32_t>((seed >> 8) % range);
    };
    QImage image = whiteImage(200, 200);
    for (int i = 0; i < 400; ++i) {
        TfrMemoView m;
        m.SetBounds(next(400) - 100, next(400) - 100, next(300) - 20, next(300) - 20);
        m.Flags = static_cast<std::uint16_t>(next(0x10000));
        m.Adjust = next(64) - 8;
        m.Font.Size = next(200) - 20;
        m.FrameTyp = static_cast<std::uint16_t>(next(16));
        m.FrameWidth = static_cast<float>(next(40)) / 4;
        m.FrameStyle = static_cast<std::uint16_t>(next(8));
        m.FillColor = next(2) ? clNone : next(0x1000000);
        m.CharacterSpacing = next(10) - 3;
        m.LineSpacing = next(10) - 3;
        const int lines = next(6);
        for (int l = 0; l < lines; ++l) {
            std::string s;
            const int n = next(40);
            for (int k = 0; k < n; ++k)
                s += static_cast<char>(next(3) ? 'a' + next(26) : " ,.-\r\n\x01\xC3"[next(8)]);
            m.Memo.push_back(s);
        }
        m.ScaleX = m.ScaleY = 0.25 * (1 + next(12));
        TfrCanvas c(image);
        m.Draw(c);
        EXPECT_GE(m.LinesShown, 0);
        EXPECT_LE(m.LinesShown, static_cast<std::int32_t>(std::max<std::size_t>(m.ExpandedMemo.size(), 0)));
    }
}

} // namespace

namespace {

// The size a one-pixel-at-a-time search settles on: the reference for the
// bisection of frShrinkFontToFit.
std::int32_t linearFit(TfrCanvas& c, const std::string& text, std::int32_t extent)
{
    while (c.TextWidth(text) > extent && c.Font.PixelHeight > 1)
        --c.Font.PixelHeight;
    return c.Font.PixelHeight;
}

TEST_F(MemoLayout, ShrinkToFitChoosesTheSizeOfTheOneStepSearch)
{
    struct Face {
        const char* name;
        bool bold, italic;
    };
    const Face faces[] = {{"Arial", false, false}, {"Times New Roman", true, false}, {"Courier New", false, true}};
    const std::string texts[] = {"Hoja", "Presión arterial sistólica", "i", "WWWWWWWW", "a b c d e f", "Frecuencia 72"};
    // Start sizes with extents as a fraction of the text's width there; the
    // largest fonts only a little too wide, as a stored width narrower than
    // its text gives them.
    struct Start {
        std::int32_t pixels;
        std::vector<double> fractions;
    };
    const Start starts[] = {
        {1, {0.0, 0.5, 1.0}},
        {2, {0.0, 0.5, 1.0, 1.5}},
        {13, {0.0, 0.01, 0.33, 0.5, 0.8, 0.97, 0.999, 1.0, 1.5}},
        {40, {0.0, 0.1, 0.5, 0.8, 0.97, 0.999, 1.0}},
        {255, {0.3, 0.8, 0.95, 0.999, 1.0}},
        {kMaxFontPixels, {0.98, 0.995, 0.9995, 1.0, 2.0}},
    };
    TfrCanvas& c = frTempCanvas();
    int rows = 0;
    for (const Face& face : faces)
        for (const std::string& text : texts)
            for (const Start& start : starts)
                for (const double fraction : start.fractions) {
                    TfrCanvasFont font;
                    font.Name = face.name;
                    font.Bold = face.bold;
                    font.Italic = face.italic;
                    font.PixelHeight = start.pixels;
                    c.Font = font;
                    const auto extent = static_cast<std::int32_t>(c.TextWidth(text) * fraction);
                    const std::int32_t expected = linearFit(c, text, extent);
                    c.Font = font;
                    frShrinkFontToFit(c, text, extent);
                    EXPECT_EQ(c.Font.PixelHeight, expected)
                        << face.name << " \"" << text << "\" from " << start.pixels << " px into " << extent;
                    ++rows;
                }
    EXPECT_EQ(rows, 3 * 6 * 33);
}

TEST_F(MemoLayout, AHugeFontOnANarrowWidthDrawsWithADozenMeasurementsALine)
{
    // A prepared memo of 50 lines at 2,560 points whose stored widths are a
    // little narrower than the text at the largest font drawn.
    TfrCanvas& measuring = frTempCanvas();
    TfrCanvasFont big;
    big.PixelHeight = kMaxFontPixels;
    measuring.Font = big;
    TfrMemoView m;
    m.SetBounds(0, 0, 700, 1000);
    m.Font.Size = 2560;
    constexpr int kLines = 50;
    for (int i = 0; i < kLines; ++i) {
        const std::string text = "Línea " + std::to_string(i) + " presión " + std::string(static_cast<std::size_t>(i % 7), 'x');
        m.Memo.push_back(frMakeWrappedLine(text, true, measuring.TextWidth(text) * 4 / 5));
    }
    m.Memo.emplace_back("\x01");
    QImage image = whiteImage(200, 200);
    TfrCanvas c(image);
    const std::size_t before = c.TextsMeasured();
    m.Draw(c);
    EXPECT_EQ(m.LinesShown, kLines);
    EXPECT_LE(c.TextsMeasured() - before, static_cast<std::size_t>(12 * kLines));

    // The export draws the same lines on the measuring canvas.
    const std::size_t exportBefore = measuring.TextsMeasured();
    m.ExportData();
    EXPECT_EQ(m.LinesShown, kLines);
    EXPECT_LE(measuring.TextsMeasured() - exportBefore, static_cast<std::size_t>(12 * kLines));
}

} // namespace
