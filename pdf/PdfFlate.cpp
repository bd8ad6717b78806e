#include "pdf/PdfFlate.h"

#include "pdf/PdfWorkers.h"
#include "platform/Errors.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>

namespace pdf {

TFlatePieces::TFlatePieces(std::string_view data)
{
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(PieceSize, data.size() - at);
        FPieces.push_back(Piece{data.substr(at, length), {}, 1});
        at += length;
    } while (at < data.size());
}

namespace {

// A level-9 compressor is large (its match tables): each thread keeps one
// instead of mapping and unmapping it for every piece.
libdeflate_compressor& threadCompressor()
{
    struct Release {
        void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
    };
    thread_local const std::unique_ptr<libdeflate_compressor, Release> compressor(libdeflate_alloc_compressor(9));
    if (!compressor)
        throw zalb::Failure("FlateDecode --out of memory for the compressor");
    return *compressor;
}

} // namespace

void TFlatePieces::Deflate(std::size_t index)
{
    Piece& piece = FPieces.at(index);
    libdeflate_compressor* const compressor = &threadCompressor();
    std::string out(libdeflate_deflate_compress_bound(compressor, piece.Data.size()), '\0');
    const std::size_t written =
        libdeflate_deflate_compress(compressor, piece.Data.data(), piece.Data.size(), out.data(), out.size());
    if (written == 0)
        throw zalb::Failure("FlateDecode --failed to compress");
    out.resize(written);
    if (index + 1 < FPieces.size())
        ContinueDeflateStream(out);
    piece.Deflated = std::move(out);
    piece.Adler = libdeflate_adler32(1, piece.Data.data(), piece.Data.size());
}

std::string TFlatePieces::Compress(TPdfWorkers* workers)
{
    if (FPieces.size() == 1 || !workers) {
        for (std::size_t k = 0; k < FPieces.size(); ++k)
            Deflate(k);
        return Join();
    }
    TPdfWorkers::TGroup group(workers);
    for (std::size_t k = 0; k < FPieces.size(); ++k)
        group.Run([this, k] { Deflate(k); }, true);
    group.Wait();
    return Join();
}

std::string TFlatePieces::Join() const
{
    std::size_t size = 2 + 4;
    for (const Piece& piece : FPieces)
        size += piece.Deflated.size();
    std::string out;
    out.reserve(size);
    // The header libdeflate and zlib write at level 9: deflate, 32 KiB window,
    // "maximum compression".
    out += '\x78';
    out += '\xDA';
    unsigned long adler = 1;
    for (const Piece& piece : FPieces) {
        out += piece.Deflated;
        adler = adler32_combine(adler, piece.Adler, static_cast<z_off_t>(piece.Data.size()));
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((adler >> shift) & 0xFF);
    return out;
}

void ContinueDeflateStream(std::string& deflated)
{
    // Walk the blocks with zlib's own decoder: at every block boundary it
    // tells how many bits of the bytes it took are still unread, which places
    // the header of the block that follows, and at the end the last bit.
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        throw zalb::Failure("FlateDecode --out of memory for the decoder");
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    z.next_in = reinterpret_cast<Bytef*>(deflated.data());
    z.avail_in = static_cast<uInt>(deflated.size());
    unsigned char sink[1 << 16];
    // Bit offsets of the last block's header and of the end of that block.
    std::size_t lastHeader = 0, endBit = 0;
    bool ended = false;
    for (;;) {
        z.next_out = sink;
        z.avail_out = sizeof sink;
        const int rc = inflate(&z, Z_BLOCK);
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK || (z.avail_in == 0 && z.avail_out != 0 && !(z.data_type & 128)))
            throw zalb::Failure("FlateDecode --a deflated piece does not decode");
        if (!(z.data_type & 128))
            continue;
        // Just after an end-of-block code: the bit that follows starts the next
        // block, or ends the stream after the last one.
        const std::size_t here = (deflated.size() - z.avail_in) * 8 - static_cast<std::size_t>(z.data_type & 63);
        if (z.data_type & 64) {
            endBit = here;
            ended = true;
        } else {
            lastHeader = here;
        }
    }
    const auto headerByte = static_cast<unsigned char>(deflated[lastHeader / 8]);
    const unsigned lastFlag = 1u << (lastHeader % 8);
    if (!ended || !(headerByte & lastFlag))
        throw zalb::Failure("FlateDecode --no last block where one was expected");
    deflated[lastHeader / 8] = static_cast<char>(headerByte & ~lastFlag);
    deflated.resize((endBit + 7) / 8);
    const std::size_t used = endBit % 8;
    if (used != 0) // bits after the end are padding: zero, as the next header reads them
        deflated.back() = static_cast<char>(deflated.back() & ((1u << used) - 1));
    // An empty stored block: three header bits of zero (not last, stored),
    // zero padding to the byte, then length 0 and its complement. The header
    // fits the last byte when three of its bits are free.
    const std::size_t free = used == 0 ? 0 : 8 - used;
    if (free < 3)
        deflated += '\0';
    deflated.append("\x00\x00\xFF\xFF", 4);
}

} // namespace pdf
