#pragma once
// The writer's Flate streams: zlib format, deflate at level 9. Data longer
// than one piece is deflated piece by piece, each piece on its own, and the
// pieces are joined into one zlib stream, so that workers can share a large
// picture. The pieces are cut at fixed sizes: the bytes depend on the data
// alone, never on the number of threads.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TPdfWorkers;

namespace pdf {

class TFlatePieces {
public:
    // 256 KiB: a piece of a chart picture still finds its long repeats inside
    // itself, and a 300 dpi chart still splits in several.
    static constexpr std::size_t PieceSize = 256 * 1024;

    // The data must outlive the pieces.
    explicit TFlatePieces(std::string_view data);
    std::size_t Count() const { return FPieces.size(); }
    // Deflates one piece; distinct pieces may run on distinct threads.
    void Deflate(std::size_t piece);
    // Every piece on the workers (at once without them), then the zlib stream.
    std::string Compress(TPdfWorkers* workers);
    // The zlib stream of the deflated pieces: header, pieces, Adler-32.
    std::string Join() const;

private:
    struct Piece {
        std::string_view Data;
        std::string Deflated;
        unsigned long Adler = 1;
    };
    std::vector<Piece> FPieces;
};

// A raw deflate stream that ends in a last block made to go on: the block is
// marked not last, and an empty stored block brings the end to a byte
// boundary, where the next piece can start. Raises zalb::Failure on a
// stream that does not decode.
void ContinueDeflateStream(std::string& deflated);

} // namespace pdf
