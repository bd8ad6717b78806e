#pragma once
// Writes the text of an RTF document into the current page of a PDF document,
// inside a rectangle in points, with its own line breaking: paragraphs, bold,
// italic, font sizes, tabs and character escapes; black Helvetica, left-aligned.
#include "pdf/Parsertf.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TPdfDoc;

struct TRTFTextAttributes {
    int Size = 24; // half-points
    bool Bold = false;
    bool Italic = false;
    void Reset() { *this = TRTFTextAttributes(); }
    void Assign(const TRTFTextAttributes& other) { *this = other; }
};

// Paragraph formatting has no effect on the output.
struct TRTFParaAttributes {
    void Reset() {}
    void Assign(const TRTFParaAttributes&) {}
    int GetTab(int) const { return 0; }
    void SetTab(int, int) {}
};

struct TRTFTextSegment {
    std::string RunText; // WinAnsi bytes
    TRTFTextAttributes TextAttributes;
    TRTFParaAttributes ParaAttributes;
};

enum TRTFGroup { RTF_GROUP = 0, FONTTBL_GROUP = 1, COLORTBL_GROUP = 2, SKIPPED_GROUP = 3 };

class TRTF2PDF {
public:
    // `rtf` holds the document's bytes (8-bit, the ANSI code page for raw bytes).
    TRTF2PDF(std::string rtf, TPdfDoc* document, double X, double Y, double W, double H);
    ~TRTF2PDF();
    TRTF2PDF(const TRTF2PDF&) = delete;
    TRTF2PDF& operator=(const TRTF2PDF&) = delete;

    void Execute();

    void SetPDFFont(const TRTFTextAttributes& attributes);
    void flushPara();
    void Init();
    void Done();

private:
    void OnRTFBeginGroup();
    void OnRTFEndGroup();
    void OnRTFControlWord(const std::string& name, bool hasParam, int param);
    void OnRTFContent(const std::string& text);
    void appendSegment(std::string text);
    void appendCodePoint(char32_t cp);
    void flushSurrogate();
    void showPart(const TRTFTextSegment& segment, std::size_t from, std::size_t to); // 1-based, inclusive

    static constexpr int GroupStackSize = 100;

    std::unique_ptr<TRTFParser> parser;
    TPdfDoc* document;
    double X, Y, W, H;
    TRTFTextAttributes currentText;
    TRTFParaAttributes currentPara;
    std::vector<TRTFTextSegment> Segments;
    TRTFGroup GroupType = RTF_GROUP;
    std::array<TRTFGroup, GroupStackSize> GroupStack{};
    int depth = 0;
    int overflowDepth = 0; // groups beyond the stack
    int unicodeSkip = 1;   // fallback characters after a \u escape
    int pendingSkip = 0;
    char32_t highSurrogate = 0; // first half of a UTF-16 pair, waiting for its second
};
