// Flate streams deflated in pieces, on workers or not, and a pool of workers:
// every stream is one zlib stream that decodes to its data, and its bytes
// depend on the data alone.
#include "pdf/PdfFlate.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "pdf/PdfWorkers.h"
#include "pdf/PdfTypes.h"
#include "tests/pdf/PdfTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <stdexcept>

namespace {

constexpr std::size_t piece = pdf::TFlatePieces::PieceSize;

// Rows of a chart picture: white, a grid every 40 rows, a wandering curve.
std::string chartRows(std::size_t size)
{
    std::string data(size, '\0');
    const std::size_t width = 2076;
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t x = i % width, y = i / width;
        if (y % 40 == 0)
            data[i] = 3;
        else if (x == (y * 7 + y * y / 50) % width)
            data[i] = static_cast<char>(1 + y % 5);
    }
    return data;
}

std::string noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    return data;
}

TEST(PdfFlate, PiecesJoinIntoOneZlibStreamThatIsTheSameOnAnyWorkers)
{
    struct Row {
        const char* what;
        std::string data;
    };
    const std::vector<Row> rows = {
        {"empty", ""},
        {"one byte", "x"},
        {"a piece less one", chartRows(piece - 1)},
        {"one piece", chartRows(piece)},
        {"a piece and a byte", chartRows(piece + 1)},
        {"a 300 dpi chart", chartRows(2076 * 872)},
        // Stored blocks: the end of a piece always falls on a byte boundary.
        {"noise over three pieces", noise(3 * piece + 17, 7)},
        {"noise, then zeros", noise(piece + 300, 3) + std::string(piece, '\0')},
        {"zeros, then noise", std::string(piece - 5, '\0') + noise(piece, 11)},
    };
    TPdfWorkers one(1), eight(8);
    for (const Row& row : rows) {
        const std::string alone = pdf::Compress(row.data);
        ASSERT_GE(alone.size(), 6u) << row.what;
        EXPECT_EQ(static_cast<unsigned char>(alone[0]), 0x78) << row.what;
        EXPECT_EQ(static_cast<unsigned char>(alone[1]), 0xDA) << row.what << ": level 9";
        EXPECT_EQ(pdftest::inflate(alone), row.data) << row.what;
        EXPECT_EQ(pdf::Compress(row.data, &one), alone) << row.what << ": one worker";
        EXPECT_EQ(pdf::Compress(row.data, &eight), alone) << row.what << ": eight workers";
    }
}

TEST(PdfFlate, APieceThatDoesNotDecodeIsRefused)
{
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"empty", ""},
        {"a reserved block type", "\x07"},
        {"cut in a stored block", std::string("\x00\x05\x00\xFA\xFF" "ab", 7)},
        {"no last block", std::string("\x00\x00\x00\xFF\xFF", 5)},
    };
    for (const auto& [what, bytes] : rows) {
        std::string deflated = bytes;
        EXPECT_THROW(pdf::ContinueDeflateStream(deflated), zalb::Failure) << what;
    }
}

// A document of pages of text and two large pictures, written on one worker
// and on eight: the same file, and every stream decodes to its data.
TEST(PdfFlate, ADocumentIsTheSameOnAnyWorkersAndEveryStreamDecodes)
{
    pdfStartup();
    QImage chart(2400, 1000, QImage::Format_Indexed8);
    chart.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 0, 0), qRgb(0, 0, 200), qRgb(220, 220, 220)});
    const std::string rows = chartRows(2400 * 1000);
    for (int y = 0; y < 1000; ++y)
        std::memcpy(chart.scanLine(y), rows.data() + static_cast<std::size_t>(y) * 2400, 2400);
    // The file, and each stream's object number with its data.
    using Streams = std::vector<std::pair<int, std::string>>;
    const auto write = [&](unsigned workers, Streams& streams) {
        TPdfDoc doc;
        doc.WorkerCount = workers;
        doc.CompressionMethod = cmFlateDecode;
        doc.NewDoc();
        for (int page = 0; page < 4; ++page) {
            doc.AddPage();
            TPdfCanvas& canvas = *doc.GetCanvas();
            for (int line = 0; line < 40; ++line)
                canvas.TextOut(40, 800 - 18 * line, "Medida " + std::to_string(page * 40 + line) + ": PAS 128 mmHg");
            if (page % 2 == 0) {
                const std::string name = "imageXObject" + std::to_string(page);
                doc.AddXObject(name, CreatePdfImage(chart, "Pdf-Bitmap").release());
                canvas.DrawXObject(50, 60, 480, 200, name);
            }
        }
        TPdfByteStream file;
        doc.SaveToStream(file);
        for (int n = 1; n < doc.Xref()->GetItemCount(); ++n)
            if (auto* stream = dynamic_cast<TPdfStream*>(doc.Xref()->GetItem(n).Value.get()))
                streams.emplace_back(n, stream->Stream());
        return pdftest::maskDates(file);
    };
    Streams streams1, streams8;
    const std::string one = write(1, streams1);
    const std::string eight = write(8, streams8);
    EXPECT_TRUE(one == eight) << "the file does not depend on the number of workers";
    ASSERT_EQ(streams1.size(), 6u) << "four pages and two pictures";
    std::size_t pictures = 0;
    for (const auto& [number, data] : streams1) {
        EXPECT_EQ(pdftest::inflate(pdftest::streamData(one, number)), data) << "stream " << number;
        pictures += data.size() == 2400u * 1000u ? 1 : 0;
    }
    EXPECT_EQ(pictures, 2u) << "the pictures' pixels, one byte each";
}

TEST(PdfWorkers, GroupsRunEveryJobAndRaiseTheFirstFailure)
{
    for (unsigned count : {1u, 4u}) {
        TPdfWorkers workers(count);
        std::vector<int> done(200, 0);
        {
            TPdfWorkers::TGroup group(&workers);
            for (std::size_t k = 0; k < done.size(); ++k)
                group.Run([&done, k, &workers] {
                    // A job that waits for work of its own, as a picture waits for its pieces.
                    TPdfWorkers::TGroup inner(&workers);
                    inner.Run([&done, k] { done[k] += 1; }, true);
                    inner.Wait();
                });
            group.Wait();
        }
        EXPECT_EQ(std::count(done.begin(), done.end(), 1), 200) << count << " workers";

        TPdfWorkers::TGroup failing(&workers);
        std::atomic<int> ran{0};
        for (int k = 0; k < 20; ++k)
            failing.Run([&ran, k] {
                ++ran;
                if (k == 3)
                    throw std::runtime_error("job 3");
            });
        EXPECT_THROW(failing.Wait(), std::runtime_error) << count << " workers";
        EXPECT_EQ(ran.load(), 20) << count << " workers: the other jobs ran all the same";
        EXPECT_NO_THROW(failing.Wait()) << "a failure is raised once";
    }
    TPdfWorkers::TGroup inline_(nullptr);
    int value = 0;
    inline_.Run([&value] { value = 5; });
    EXPECT_EQ(value, 5) << "without workers a job runs at once";
}

} // namespace
