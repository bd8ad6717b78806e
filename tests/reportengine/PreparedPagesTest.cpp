// Prepared pages: the page stream, the prepared-report file, hostile files,
// drawing pages at any scale and a band split over two pages.
#include "ByteBuilder.h"
#include "DrawTestSupport.h"
#include "ReportBuilder.h"
#include "tests/support/TestEnv.h"
#include "platform/Folders.h"
#include "reportengine/FR_Canvas.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace fixture;
namespace fs = std::filesystem;

namespace {

class PreparedPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        drawtest::ensureGui();
        frStartup();
    }
    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrReport report{nullptr, "Informe"};
};

std::string bmpBytes(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

TEST_F(PreparedPages, OneMemoPageStreamIsVersionTypeAndPrintingRecord)
{
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 40);
    TfrMemoView& memo = addMemo(page, 30, 25, 200, 18, {"Hola"}, 0);
    memo.FrameTyp = 0xF;
    build(report);
    ASSERT_EQ(report.EMFPages.Count(), 1u);
    Bytes expected;
    expected.u8(23).u8(0);
    expected.i32(30).i32(25).i32(200).i32(18).i16(0).i16(0xF).i32(1).i32(0).i16(0).i32(clNone).memo({"Hola"});
    expected.str("Arial").i32(10).i16(0).i32(0).i32(0).i16(0);
    EXPECT_EQ(hex(report.EMFPages.Pages(0).Stream.ToString()), hex(expected.s));
}

TEST_F(PreparedPages, HiddenObjectLeavesNoTrace)
{
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 40);
    addMemo(page, 30, 25, 200, 18, {"Oculto"}).Visible = 0;
    build(report);
    EXPECT_EQ(report.EMFPages.Pages(0).Stream.Size(), 1u);
}

// A landscape A5 report of three pages with a picture on each page.
void buildPictureReport(TfrReport& report)
{
    TfrPage& page = addPage(report);
    page.ChangePaper(11, 0, 0, 1);
    addBand(page, btPageHeader, 20, 60, bfOnFirstPage);
    auto picture = std::make_unique<TfrPictureView>();
    picture->SetBounds(20, 20, 108, 54);
    picture->Picture.LoadFromBytes(bmpBytes(200, 100, QColor(200, 30, 40)));
    page.Objects.push_back(std::move(picture));
    addBand(page, btMasterData, 100, 20, 0, "40");
    addMemo(page, 20, 100, 200, 18, {"Fila [ROW]"});
    report.OnGetValue = [](const std::string& name, TfrVariant& value) {
        if (name == "ROW")
            value = frCur().CurBand->RecordNo[psGlobal];
    };
    build(report);
}

TEST_F(PreparedPages, SavedAndLoadedReportHasIdenticalStreamsPaperAndPictures)
{
    buildPictureReport(report);
    ASSERT_GE(report.EMFPages.Count(), 2u);
    const fs::path file = fs::path(zalb::test::freshFolder("frp")) / "informe.frp";
    report.SavePreparedReport(file.string());

    TfrReport loaded{nullptr, "Cargado"};
    loaded.LoadPreparedReport(file.string());
    EXPECT_FALSE(loaded.CanRebuild);
    ASSERT_EQ(loaded.EMFPages.Count(), report.EMFPages.Count());
    for (std::size_t i = 0; i < report.EMFPages.Count(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const TfrPageInfo& a = report.EMFPages.Pages(i);
        const TfrPageInfo& b = loaded.EMFPages.Pages(i);
        EXPECT_EQ(a.Stream.Bytes(), b.Stream.Bytes());
        EXPECT_EQ(a.PaperCode, b.PaperCode);
        EXPECT_EQ(a.PaperWidth, b.PaperWidth);
        EXPECT_EQ(a.PaperHeight, b.PaperHeight);
        EXPECT_EQ(a.Orientation, 1);
        EXPECT_EQ(a.Orientation, b.Orientation);
        EXPECT_EQ(a.PageMarginsEnabled, b.PageMarginsEnabled);
        EXPECT_EQ(a.PrinterInfo, b.PrinterInfo);
    }
    // The pictures come back decoded, pixel for pixel.
    loaded.EMFPages.ObjectsToPage(0);
    const auto* picture = dynamic_cast<const TfrPictureView*>(loaded.EMFPages.Pages(0).Page->Objects.front().get());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Picture.Kind(), TfrPictureKind::Bitmap);
    EXPECT_EQ(picture->Picture.Width(), 200);
    EXPECT_EQ(picture->Picture.Image()->pixelColor(5, 5), QColor(200, 30, 40));

    // Saving what was loaded gives the same file.
    const fs::path again = fs::path(zalb::test::freshFolder("frp")) / "otra.frp";
    loaded.SavePreparedReport(again.string());
    EXPECT_EQ(zalb::readFile(file), zalb::readFile(again));
}

TEST_F(PreparedPages, NoPagesSaveAndLoadAsNoPages)
{
    TfrStream stream;
    report.EMFPages.SaveToStream(stream);
    stream.Seek(0);
    TfrReport loaded;
    loaded.EMFPages.LoadFromStream(stream);
    EXPECT_EQ(loaded.EMFPages.Count(), 0u);
}

TEST_F(PreparedPages, HostileFilesEndInAnErrorAndLeaveNoPages)
{
    buildPictureReport(report);
    TfrStream good;
    report.EMFPages.SaveToStream(good);
    const std::string valid = good.ToString();

    // A page header: offset of the next page, paper, size, orientation, margins.
    const auto header = [](Bytes& b) -> Bytes& { return b.u8(0).str("").i32(1); };
    Bytes badOffsetBack, badOffsetPast, badType, truncatedMemo, noVersion, newerVersion, badPicture;
    header(badOffsetBack).i32(3).i16(9).i32(2100).i32(2970).u8(0).u8(1).u8(23);
    header(badOffsetPast).i32(1 << 30).i16(9).i32(2100).i32(2970).u8(0).u8(1).u8(23);
    const auto page = [&](Bytes& b, const std::string& body) {
        header(b).i32(static_cast<std::int64_t>(b.s.size() + 4 + 2 + 4 + 4 + 2 + body.size()));
        b.i16(9).i32(2100).i32(2970).u8(0).u8(1).raw(body);
    };
    page(badType, std::string("\x17\x07", 2));
    page(truncatedMemo, std::string("\x17\x00\x01\x00\x00\x00", 6));
    page(noVersion, "");
    page(newerVersion, std::string("\x18", 1));
    Bytes pictureBody;
    pictureBody.u8(23).u8(1).i32(0).i32(0).i32(10).i32(10).i16(5).i16(0).i32(1).i32(0).i16(0).i32(clNone).memo({});
    pictureBody.u8(1).i32(0x7FFFFFF0);
    page(badPicture, pictureBody.s);

    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty file", ""},
        {"compressed", std::string("\x01", 1) + valid.substr(1)},
        {"compressed, 255", std::string("\xFF", 1) + valid.substr(1)},
        {"older picture-based", std::string("\x02", 1) + valid.substr(1)},
        {"negative page count", Bytes().u8(0).str("").i32(-1).s},
        {"page count beyond the file", Bytes().u8(0).str("").i32(1000000).s},
        {"next-page offset backwards", badOffsetBack.s},
        {"next-page offset past the end", badOffsetPast.s},
        {"unknown object type", badType.s},
        {"truncated memo record", truncatedMemo.s},
        {"page stream without version", noVersion.s},
        {"newer page version", newerVersion.s},
        {"picture end past the stream", badPicture.s},
        {"cut in the last page", valid.substr(0, valid.size() - 3)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TfrReport loaded;
        buildPictureReport(loaded);
        ASSERT_GT(loaded.EMFPages.Count(), 0u);
        TfrStream s(row.bytes);
        EXPECT_THROW(loaded.EMFPages.LoadFromStream(s), zalb::Failure);
        EXPECT_EQ(loaded.EMFPages.Count(), 0u);
    }

    // Every prefix and every single-byte change either loads or is refused.
    for (std::size_t n = 0; n < valid.size(); n += 7) {
        TfrStream s(valid.substr(0, n));
        TfrReport loaded;
        try {
            loaded.EMFPages.LoadFromStream(s);
        } catch (const zalb::Failure&) {
            EXPECT_EQ(loaded.EMFPages.Count(), 0u);
        }
    }
    for (std::size_t at = 0; at < std::min<std::size_t>(valid.size(), 400); ++at) {
        std::string bytes = valid;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        TfrStream s(bytes);
        TfrReport loaded;
        try {
            loaded.EMFPages.LoadFromStream(s);
        } catch (const zalb::Failure&) {
            EXPECT_EQ(loaded.EMFPages.Count(), 0u);
        }
    }
}

TEST_F(PreparedPages, UnreadableFileIsAnErrorAndLeavesNoPages)
{
    buildPictureReport(report);
    const fs::path missing = fs::path(zalb::test::freshFolder("frp")) / "no-existe.frp";
    EXPECT_THROW(report.LoadPreparedReport(missing.string()), zalb::Failure);
    EXPECT_EQ(report.EMFPages.Count(), 0u);
}

// ---- a band split over two pages --------------------------------------------------

std::vector<std::string> longText()
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 80; ++i)
        lines.push_back("Párrafo " + std::to_string(i) + ": la presión arterial se mide cada veinte minutos.");
    return lines;
}

// A report summary that stretches and splits: a long wrapped memo beside a
// short framed one, below a fixed heading.
void buildSplitReport(TfrReport& report)
{
    TfrPage& page = addPage(report);
    addBand(page, btPageHeader, 20, 40, bfOnFirstPage);
    TfrMemoView& heading = addMemo(page, 20, 20, 712, 30, {"Conclusiones"}, 0);
    heading.FrameTyp = 0xF;
    heading.FillColor = 0xE0E0E0;
    heading.Font.Size = 14;
    heading.Font.Style.Bold = true;
    heading.Adjust = 2;
    addBand(page, btReportSummary, 100, 40, bfStretches | bfSplitAcrossPages);
    TfrMemoView& body = addMemo(page, 20, 100, 400, 40, longText(), 3);
    body.FrameTyp = 0x5;
    body.Name = "Body";
    addMemo(page, 440, 100, 290, 40, {"Resumen breve"}, 0).FrameTyp = 0xF;
    build(report);
}

// The lines printed by the memos named in their first text, in page order.
std::vector<std::string> bodyLines(const TfrReport& report)
{
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < report.EMFPages.Count(); ++p) {
        TfrStateScope scope;
        frReadPageObjects(report.EMFPages.Pages(p).Stream, [&lines](std::unique_ptr<TfrView> v) {
            if (v->ObjectType != gtMemo || v->Width != 400)
                return;
            for (const std::string& l : plainLines(v->Memo))
                lines.push_back(l);
        });
    }
    return lines;
}

TEST_F(PreparedPages, SplitBandLosesAndRepeatsNoLine)
{
    buildSplitReport(report);
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
    ASSERT_EQ(report.EMFPages.Count(), 2u);

    // The whole memo wrapped at its width, once.
    TfrMemoView probe;
    probe.Assign(*report.Pages[0].FindObject("Body"));
    probe.CalcHeight();
    std::vector<std::string> wrapped;
    for (const std::string& l : frEngine().SMemo)
        wrapped.push_back(frSplitWrappedLine(l).Text);
    EXPECT_EQ(bodyLines(report), wrapped);

    const auto first = textsOn(report, 0);
    const auto second = textsOn(report, 1);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(std::find(first.begin(), first.end(), "Resumen breve"), first.end());
    EXPECT_EQ(std::find(second.begin(), second.end(), "Resumen breve"), second.end());
}

// Pixels that differ by more than 32 in a channel.
double offShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    long off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 32 || std::abs(qGreen(p) - qGreen(q)) > 32 ||
                std::abs(qBlue(p) - qBlue(q)) > 32)
                ++off;
        }
    return static_cast<double>(off) / (static_cast<double>(a.width()) * a.height());
}

QImage drawPage(TfrReport& report, std::size_t index, int scale)
{
    QImage image = drawtest::whiteImage(752 * scale, 1071 * scale);
    TfrPageInfo& info = report.EMFPages.Pages(index);
    info.Visible = 1;
    {
        TfrCanvas canvas(image);
        report.EMFPages.Draw(index, canvas, {0, 0, 752 * scale, 1071 * scale});
    }
    return image;
}

// Golden pictures: regenerated into the source tree only when
// ZALB_REGENERATE_GOLDEN is set (then looked at before they are committed).
TEST_F(PreparedPages, SplitBandPagesMatchTheirGoldenPictures)
{
    constexpr double kTolerance = 0.002; // 0.2% of the pixels may be off by over 32
    buildSplitReport(report);
    ASSERT_EQ(report.EMFPages.Count(), 2u);
    const fs::path folder = zalb::test::sourceDir() / "tests" / "reportengine" / "golden";
    const bool regenerate = std::getenv("ZALB_REGENERATE_GOLDEN") != nullptr;
    for (const int scale : {1, 2})
        for (std::size_t p = 0; p < 2; ++p) {
            const std::string name = "split-page" + std::to_string(p + 1) + "-x" + std::to_string(scale) + ".png";
            SCOPED_TRACE(name);
            const QImage image = drawPage(report, p, scale);
            EXPECT_EQ(image.width(), 752 * scale);
            EXPECT_EQ(image.height(), 1071 * scale);
            if (regenerate) {
                fs::create_directories(folder);
                ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string()), "PNG"));
                continue;
            }
            QImage golden(QString::fromStdString((folder / name).string()));
            ASSERT_FALSE(golden.isNull()) << "missing golden picture " << (folder / name);
            EXPECT_LE(offShare(image, golden.convertToFormat(QImage::Format_RGB32)), kTolerance);
        }
}

TEST_F(PreparedPages, HalfSizeRectangleDrawsEveryObjectAtHalfItsCoordinates)
{
    buildSplitReport(report);
    const QImage full = drawPage(report, 1, 2);
    QImage half = drawtest::whiteImage(752 + 40, 1071 + 60);
    report.EMFPages.Pages(1).Visible = 1;
    {
        TfrCanvas canvas(half);
        report.EMFPages.Draw(1, canvas, {40, 60, 40 + 752, 60 + 1071});
    }
    // The framed memo's box at scale 2 and at scale 1, offset by the corner.
    const TfrRect big = drawtest::boxOf(full, 0);
    const TfrRect small = drawtest::boxOf(half, 0);
    ASSERT_NE(big, TfrRect{});
    EXPECT_NEAR(small.Left - 40, big.Left / 2.0, 1.5);
    EXPECT_NEAR(small.Top - 60, big.Top / 2.0, 1.5);
}

TEST_F(PreparedPages, MetafileReplayHoldsThePageLines)
{
    buildSplitReport(report);
    for (std::size_t p = 0; p < report.EMFPages.Count(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        TfrMetafile metafile(752, 1071);
        report.EMFPages.Pages(p).Visible = 1;
        {
            TfrCanvas canvas(metafile);
            report.EMFPages.Draw(p, canvas, {0, 0, 752, 1071});
        }
        std::vector<std::string> recorded;
        for (const auto& t : metafile.Texts())
            recorded.push_back(t.Text);
        std::vector<std::string> lines;
        {
            TfrStateScope inner;
            frReadPageObjects(report.EMFPages.Pages(p).Stream, [&lines](std::unique_ptr<TfrView> v) {
                if (v->ObjectType != gtMemo)
                    return;
                for (const std::string& l : v->Memo)
                    if (l != "\x01" && !l.empty())
                        lines.push_back(frIsPreWrapped(v->Memo) ? frSplitWrappedLine(l).Text : l);
            });
        }
        EXPECT_EQ(recorded, lines);

        // Replayed it paints what a direct drawing paints.
        QImage replayed = drawtest::whiteImage(752, 1071);
        {
            TfrCanvas canvas(replayed);
            canvas.StretchDraw({0, 0, 752, 1071}, metafile);
        }
        EXPECT_LE(offShare(replayed, drawPage(report, p, 1)), 0.002);
    }
}

} // namespace

#include "reportengine/FR_Rich.h"

#include <QTextDocument>

namespace {

TEST_F(PreparedPages, RichTextSplitOverTwoPagesLosesAndRepeatsNoCharacter)
{
    std::string text;
    for (int i = 1; i <= 90; ++i)
        text += (i > 1 ? "\n" : "") + std::string("Conclusión ") + std::to_string(i) +
                ": presión nocturna sin descenso, carga sistólica elevada.";
    TfrPage& page = addPage(report);
    addBand(page, btPageHeader, 20, 30, bfOnFirstPage);
    addMemo(page, 20, 20, 300, 20, {"Informe"}, 0);
    addBand(page, btReportSummary, 100, 40, bfStretches | bfSplitAcrossPages);
    auto rich = std::make_unique<TfrRichView>();
    rich->SetBounds(20, 100, 500, 40);
    rich->Flags = 1;
    rich->Name = "Conclusion";
    rich->RichEdit->setPlainText(QString::fromStdString(text));
    page.Objects.push_back(std::move(rich));
    build(report);
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
    ASSERT_EQ(report.EMFPages.Count(), 2u);

    std::vector<std::string> parts;
    for (std::size_t p = 0; p < report.EMFPages.Count(); ++p) {
        TfrStateScope inner;
        frReadPageObjects(report.EMFPages.Pages(p).Stream, [&parts](std::unique_ptr<TfrView> v) {
            if (const auto* r = dynamic_cast<const TfrRichView*>(v.get()))
                parts.push_back(r->RichEdit->toPlainText().toStdString());
        });
    }
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(parts[0].empty());
    EXPECT_FALSE(parts[1].empty());
    EXPECT_EQ(parts[0] + "\n" + parts[1], text);
}

} // namespace

namespace {

TEST_F(PreparedPages, PageNotMarkedVisibleFreesItsObjectsAndDrawsNothing)
{
    buildSplitReport(report);
    TfrPageInfo& info = report.EMFPages.Pages(0);
    info.Visible = 1;
    report.EMFPages.ObjectsToPage(0);
    ASSERT_NE(info.Page, nullptr);
    info.Visible = 0;
    QImage image = drawtest::whiteImage(752, 1071);
    {
        TfrCanvas canvas(image);
        report.EMFPages.Draw(0, canvas, {0, 0, 752, 1071});
    }
    EXPECT_EQ(info.Page, nullptr);
    EXPECT_EQ(drawtest::inkCount(image), 0);
}

TEST_F(PreparedPages, ObjectsOffTheCanvasAreSkippedUnlessPrinting)
{
    buildSplitReport(report);
    // The page drawn far to the left: only what lies on the canvas is drawn.
    QImage image = drawtest::whiteImage(300, 1071);
    report.EMFPages.Pages(1).Visible = 1;
    {
        TfrCanvas canvas(image);
        report.EMFPages.Draw(1, canvas, {-452, 0, 300, 1071});
    }
    EXPECT_GT(drawtest::inkCount(image), 0);
    const auto& objects = report.EMFPages.Pages(1).Page->Objects;
    const auto drawn = std::count_if(objects.begin(), objects.end(),
                                     [](const auto& v) { return v->ScaleX != 1.0 || v->OffsetX != 0; });
    EXPECT_LT(drawn, static_cast<long>(objects.size()));
}

} // namespace
