// Golden pictures of report objects drawn on a canvas at scales 1 and 2.
// A picture passes when at most 0.2 % of its pixels differ from the stored PNG
// by more than 32 in any channel (antialiased text may move by a shade).
// ZALB_REGENERATE_GOLDEN=1 writes the PNGs instead (look at them before
// committing); the drawn pictures always land in the build folder.
#include "platform/RichText.h"
#include "reportengine/FR_Rich.h"
#include "reportengine/FR_Shape.h"
#include "tests/reportengine/DrawTestSupport.h"
#include "tests/support/TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace drawtest;

namespace {

constexpr int kW = 360, kH = 260;
constexpr double kMaxOffFraction = 0.002;
constexpr int kChannelTolerance = 32;
// A replayed recording draws rotated glyphs through another rasteriser path:
// their antialiased shades differ, nothing moves.
constexpr double kReplayMaxOffFraction = 0.005;

using Scene = std::vector<std::unique_ptr<TfrView>>;

template <typename T>
T& add(Scene& scene, int l, int t, int w, int h)
{
    auto v = std::make_unique<T>();
    v->SetBounds(l, t, w, h);
    T& ref = *v;
    scene.push_back(std::move(v));
    return ref;
}

TfrMemoView& memo(Scene& s, int l, int t, int w, int h, TfrStrings lines, int adjust = 0)
{
    TfrMemoView& m = add<TfrMemoView>(s, l, t, w, h);
    m.Memo = std::move(lines);
    m.Adjust = adjust;
    return m;
}

Scene framesScene()
{
    Scene s;
    int x = 10;
    for (const float fw : {1.0f, 2.0f, 3.0f}) {
        TfrMemoView& m = memo(s, x, 10, 100, 50, {});
        m.FrameTyp = 0xF;
        m.FrameWidth = fw;
        m.FillColor = 0xE0E0FF;
        x += 115;
    }
    const std::uint16_t styles[] = {1, 2, 3, 4, 5};
    x = 10;
    for (const std::uint16_t style : styles) {
        TfrMemoView& m = memo(s, x, 80, 60, 60, {});
        m.FrameTyp = 0xF;
        m.FrameStyle = style;
        m.FrameWidth = style == 5 ? 1 : 2;
        m.FrameColor = 0x800000;
        m.FillColor = style == 5 ? 0xFFFFFF : clNone;
        x += 70;
    }
    const std::uint16_t sides[] = {frbLeft, frbTop, frbRight | frbBottom, frbLeft | frbRight};
    x = 10;
    for (const std::uint16_t side : sides) {
        TfrMemoView& m = memo(s, x, 165, 70, 70, {});
        m.FrameTyp = side;
        m.FrameWidth = 2;
        m.FrameColor = 0x0000C0;
        m.FillColor = 0xD0FFD0;
        x += 85;
    }
    return s;
}

Scene textScene()
{
    Scene s;
    const char* para = "La presión arterial media del periodo diurno se mantuvo dentro de los límites normales.";
    memo(s, 10, 10, 110, 20, {"Izquierda"}, 0).FrameTyp = 0xF;
    memo(s, 10, 35, 110, 20, {"Derecha"}, 1).FrameTyp = 0xF;
    memo(s, 10, 60, 110, 20, {"Centrado"}, 2).FrameTyp = 0xF;
    TfrMemoView& j = memo(s, 130, 10, 220, 90, {para}, 3);
    j.FrameTyp = 0xF;
    j.FillColor = 0xF0F0F0;
    TfrMemoView& w = memo(s, 130, 110, 220, 70, {para}, 0);
    w.FrameTyp = 0xF;
    w.Font.Name = "Times New Roman";
    w.Font.Size = 11;
    memo(s, 10, 90, 110, 40, {"Centro vertical"}, 2 | 8).FrameTyp = 0xF;
    memo(s, 10, 135, 110, 40, {"Abajo"}, 1 | 16).FrameTyp = 0xF;
    TfrMemoView& b = memo(s, 10, 190, 110, 20, {"Negrita roja"}, 0);
    b.Font.Style.Bold = true;
    b.Font.Color = 0x0000FF;
    b.Font.Size = 12;
    for (int k = 0; k < 3; ++k) {
        TfrMemoView& r = memo(s, 130 + k * 40, 190, 30, 60, {"Girado"}, 4 + k);
        r.FrameTyp = 0xF;
        r.Flags = 1;
    }
    TfrMemoView& big = memo(s, 250, 190, 100, 60, {"Hoja [PAGE#]", "cursiva"}, 2 | 8);
    big.Font.Size = 14;
    big.Font.Style.Italic = true;
    big.FrameTyp = 0xF;
    big.FillColor = 0xC0FFFF;
    return s;
}

std::string bmpGradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(255 * x / w, 255 * y / h, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

Scene graphicsScene()
{
    Scene s;
    const std::uint16_t flags[] = {1 | 4, 1 | 2 | 4, 1, 2};
    int x = 10;
    for (const std::uint16_t f : flags) {
        TfrPictureView& p = add<TfrPictureView>(s, x, 10, 80, 80);
        p.Flags = f;
        p.FrameTyp = 0xF;
        p.Picture.LoadFromData(TfrPictureKind::Bitmap, bmpGradient(f == 2 ? 40 : 200, f == 2 ? 30 : 100));
        x += 88;
    }
    struct LineSpec {
        int l, t, w, h;
        float fw;
        std::uint16_t style;
        std::int32_t colour;
    };
    const LineSpec lines[] = {
        {10, 110, 160, 0, 1, 0, 0},       {10, 120, 160, 0, 3, 0, 0x0000FF}, {10, 132, 160, 0, 1, 1, 0},
        {10, 142, 160, 0, 2, 5, 0x008000}, {190, 105, 0, 45, 1, 0, 0},       {200, 105, 0, 45, 3, 2, 0xFF0000},
    };
    for (const LineSpec& l : lines) {
        TfrLineView& v = add<TfrLineView>(s, l.l, l.t, l.w, l.h);
        v.FrameWidth = l.fw;
        v.FrameStyle = l.style;
        v.FrameColor = l.colour;
    }
    x = 10;
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        TfrShapeView& sh = add<TfrShapeView>(s, x, 165, 80, 80);
        sh.ShapeKind = kind;
        sh.FrameWidth = kind + 1;
        sh.FrameColor = 0x400000;
        sh.FillColor = 0x80C0FF;
        x += 88;
    }
    return s;
}

Scene richScene()
{
    Scene s;
    TfrRichView& r = add<TfrRichView>(s, 10, 10, 340, 240);
    r.FrameTyp = 0xF;
    zalb::richtext::loadRtf(
        *r.RichEdit,
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;}"
        "\\f0\\fs20\\b Conclusi\\'f3n\\b0\\par "
        "Monitorizaci\\'f3n de 24 horas con \\i 52 lecturas v\\'e1lidas\\i0 . La presi\\'f3n arterial media "
        "diurna fue de \\b 128/82 mmHg\\b0  y la nocturna de 112/70 mmHg.\\par "
        "\\qc\\cf1\\fs28 Patr\\'f3n dipper\\cf0\\fs20\\par "
        "\\ql\\f1\\fs24 Texto en otra fuente, alineado a la izquierda, que ocupa varias l\\'edneas del objeto.\\par}");
    return s;
}

QImage drawScene(Scene& scene, double scale)
{
    QImage image = whiteImage(static_cast<int>(kW * scale), static_cast<int>(kH * scale));
    TfrCanvas canvas(image);
    for (auto& v : scene) {
        v->ScaleX = v->ScaleY = scale;
        v->Draw(canvas);
    }
    return image;
}

// Where two pictures differ by more than the tolerance: red on a faded copy of `a`.
QImage diffPicture(const QImage& a, const QImage& b)
{
    QImage d = a.copy();
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const bool off = std::abs(qRed(p) - qRed(q)) > kChannelTolerance ||
                             std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance ||
                             std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance;
            d.setPixel(x, y, off ? qRgb(255, 0, 0) : qRgb(200 + qRed(p) / 5, 200 + qGreen(p) / 5, 200 + qBlue(p) / 5));
        }
    return d;
}

double offFraction(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    long off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kChannelTolerance || std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance ||
                std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance)
                ++off;
        }
    return static_cast<double>(off) / (static_cast<double>(a.width()) * a.height());
}

class GoldenObjects : public ::testing::TestWithParam<std::tuple<std::string, double>> {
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
        report.OnGetValue = [](const std::string& name, TfrVariant& v) {
            if (name == "PAGE#")
                v = 1;
        };
    }
    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrReport report;
};

Scene sceneNamed(const std::string& name)
{
    if (name == "frames")
        return framesScene();
    if (name == "text")
        return textScene();
    if (name == "graphics")
        return graphicsScene();
    return richScene();
}

TEST_P(GoldenObjects, MatchesItsPicture)
{
    const auto& [name, scale] = GetParam();
    Scene scene = sceneNamed(name);
    // Prepared memos carry expanded text: expand as the run would.
    for (auto& v : scene)
        if (auto* m = dynamic_cast<TfrMemoView*>(v.get())) {
            m->ExpandVariables();
            m->Memo = m->ExpandedMemo;
        }
    const QImage image = drawScene(scene, scale);
    const std::string file = "objects-" + name + "-x" + std::to_string(static_cast<int>(scale)) + ".png";
    QDir().mkpath("golden-drawn");
    image.save(QString::fromStdString("golden-drawn/" + file));
    const std::filesystem::path golden = zalb::test::sourceDir() / "tests/reportengine/golden" / file;
    if (std::getenv("ZALB_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(image.save(QString::fromStdString(golden.string())));
        GTEST_SKIP() << "regenerated " << golden;
    }
    QImage expected(QString::fromStdString(golden.string()));
    ASSERT_FALSE(expected.isNull()) << "missing " << golden;
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const double off = offFraction(image, expected);
    if (off > kMaxOffFraction)
        diffPicture(image, expected).save(QString::fromStdString("golden-drawn/diff-" + file));
    EXPECT_LE(off, kMaxOffFraction) << file << " (differences in golden-drawn/diff-" << file << ")";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenObjects,
                         ::testing::Combine(::testing::Values("frames", "text", "graphics", "rich"),
                                            ::testing::Values(1.0, 2.0)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_x" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

class MetafileReplay : public GoldenObjects {};

TEST_F(MetafileReplay, MatchesDirectDrawingAndItsTextsAreTheLines)
{
    Scene scene = textScene();
    for (auto& v : scene)
        if (auto* m = dynamic_cast<TfrMemoView*>(v.get())) {
            m->ExpandVariables();
            m->Memo = m->ExpandedMemo;
        }
    const QImage direct = drawScene(scene, 1);
    TfrMetafile meta(kW, kH);
    std::vector<std::string> lines;
    {
        TfrCanvas canvas(meta);
        for (auto& v : scene) {
            v->Draw(canvas);
            if (auto* m = dynamic_cast<TfrMemoView*>(v.get()))
                for (const auto& l : m->ExpandedMemo)
                    lines.push_back(frSplitWrappedLine(l).Text);
        }
    }
    QImage replayed = whiteImage(kW, kH);
    {
        TfrCanvas canvas(replayed);
        canvas.StretchDraw({0, 0, kW, kH}, meta);
    }
    const double off = offFraction(direct, replayed);
    if (off > kReplayMaxOffFraction)
        diffPicture(direct, replayed).save("golden-drawn/diff-replay-text-x1.png");
    EXPECT_LE(off, kReplayMaxOffFraction);
    std::vector<std::string> texts;
    for (const auto& t : meta.Texts())
        texts.push_back(t.Text);
    EXPECT_EQ(texts, lines);
}

} // namespace
