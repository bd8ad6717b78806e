#include "reportengine/Fr_utils.h"

#include "platform/Errors.h"
#include "platform/TextCodec.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Comp.h"
#include "reportengine/FR_DBSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

[[noreturn]] void truncated(const char* what, std::size_t pos, std::size_t need, std::size_t have)
{
    throw zalb::Failure("truncated stream: " + std::string(what) + " at offset " + std::to_string(pos) + " needs " +
                        std::to_string(need) + " bytes, " + std::to_string(have) + " remain");
}

constexpr std::size_t kMaxU16 = 0xFFFF;

// Splits a pre-wrapped line into its text and its raw tail (the two width
// bytes); the lone paragraph mark "\x01" has no tail and is kept whole.
std::size_t textPartLength(const std::string& line, bool preWrapped)
{
    if (!preWrapped || line == "\x01" || line.size() < 2)
        return line.size();
    return line.size() - 2;
}

std::string lineToStream(const std::string& line, bool preWrapped)
{
    const std::size_t n = textPartLength(line, preWrapped);
    return frToStreamText(std::string_view(line).substr(0, n)) + line.substr(n);
}

std::string lineFromStream(const std::string& raw, bool preWrapped)
{
    const std::size_t n = textPartLength(raw, preWrapped);
    return frFromStreamText(std::string_view(raw).substr(0, n)) + raw.substr(n);
}

bool rawPreWrapped(const TfrStrings& raw)
{
    for (const auto& l : raw)
        if (l.find('\x01') != std::string::npos)
            return true;
    return false;
}

void linesFromStream(const TfrStrings& raw, TfrStrings& lines)
{
    const bool pre = rawPreWrapped(raw);
    lines.clear();
    lines.reserve(raw.size());
    for (const auto& l : raw)
        lines.push_back(lineFromStream(l, pre));
}

// One UTF-8 code point at `pos`; malformed bytes come back as themselves.
char32_t nextCp(std::string_view s, std::size_t& pos, std::size_t& len)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(pos);
    len = 1;
    char32_t cp = c;
    if (c >= 0xC2 && c <= 0xDF && pos + 1 < s.size() && (b(pos + 1) & 0xC0) == 0x80) {
        len = 2;
        cp = ((c & 0x1F) << 6) | (b(pos + 1) & 0x3F);
    } else if (c >= 0xE0 && c <= 0xEF && pos + 2 < s.size() && (b(pos + 1) & 0xC0) == 0x80 &&
               (b(pos + 2) & 0xC0) == 0x80) {
        len = 3;
        cp = ((c & 0x0F) << 12) | ((b(pos + 1) & 0x3F) << 6) | (b(pos + 2) & 0x3F);
    } else if (c >= 0x80) {
        cp = 0xFFFFFFFF; // passed through as a raw byte
    }
    pos += len;
    return cp;
}

bool plainAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

char32_t upperCp(char32_t cp)
{
    if (cp >= 'a' && cp <= 'z')
        return cp - 32;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
        return cp - 32;
    switch (cp) {
    case 0x0161: return 0x0160; // š
    case 0x0153: return 0x0152; // œ
    case 0x017E: return 0x017D; // ž
    case 0x00FF: return 0x0178; // ÿ
    default: return cp;
    }
}

} // namespace

// ---- TfrStream -------------------------------------------------------------

TfrStream::TfrStream(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}

TfrStream::TfrStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

void TfrStream::Seek(std::size_t position)
{
    if (position > data_.size())
        throw zalb::Failure("bad stream offset " + std::to_string(position) + " beyond the end at " +
                            std::to_string(data_.size()));
    pos_ = position;
}

void TfrStream::Clear()
{
    data_.clear();
    pos_ = 0;
}

void TfrStream::Require(std::size_t count, const char* what) const
{
    if (count > Remaining())
        truncated(what, pos_, count, Remaining());
}

std::uint8_t TfrStream::ReadU8(const char* what)
{
    Require(1, what);
    return data_[pos_++];
}

std::uint16_t TfrStream::ReadU16(const char* what)
{
    Require(2, what);
    const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::int16_t TfrStream::ReadI16(const char* what)
{
    return static_cast<std::int16_t>(ReadU16(what));
}

std::uint32_t TfrStream::ReadU32(const char* what)
{
    Require(4, what);
    const std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                            (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                            (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
}

std::int32_t TfrStream::ReadI32(const char* what)
{
    return static_cast<std::int32_t>(ReadU32(what));
}

std::int32_t TfrStream::ReadI32Within(const char* what, std::int32_t low, std::int32_t high)
{
    const std::size_t at = pos_;
    const std::int32_t v = ReadI32(what);
    if (v < low || v > high)
        throw zalb::Failure(std::string(what) + " " + std::to_string(v) + " at offset " + std::to_string(at) +
                            " lies outside " + std::to_string(low) + " .. " + std::to_string(high));
    return v;
}

std::string TfrStream::ReadBytes(std::size_t count, const char* what)
{
    Require(count, what);
    std::string s(reinterpret_cast<const char*>(data_.data()) + pos_, count);
    pos_ += count;
    return s;
}

void TfrStream::Skip(std::size_t count, const char* what)
{
    Require(count, what);
    pos_ += count;
}

void TfrStream::WriteBytes(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return;
    // The position never passes the end: what lies past it is appended.
    const std::size_t inside = std::min(count, data_.size() - pos_);
    if (inside > 0)
        std::memcpy(data_.data() + pos_, bytes, inside);
    if (inside < count)
        data_.insert(data_.end(), bytes + inside, bytes + count);
    pos_ += count;
}

void TfrStream::WriteBytes(std::string_view bytes)
{
    WriteBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void TfrStream::PatchI32(std::size_t position, std::int32_t v)
{
    if (position + 4 > data_.size())
        throw zalb::Failure("bad patch offset " + std::to_string(position));
    const std::size_t keep = pos_;
    pos_ = position;
    WriteI32(v);
    pos_ = keep;
}

// ---- text ------------------------------------------------------------------

// Most report texts are plain ASCII, the same bytes in UTF-8 and Windows-1252.
std::string frToStreamText(std::string_view utf8)
{
    return plainAscii(utf8) ? std::string(utf8) : zalb::codec::utf8ToCp1252(utf8);
}

std::string frFromStreamText(std::string_view cp1252)
{
    return plainAscii(cp1252) ? std::string(cp1252) : zalb::codec::cp1252ToUtf8(cp1252);
}

// ---- strings and memos -----------------------------------------------------

void frWriteString(TfrStream& stream, std::string_view s)
{
    const std::string bytes = frToStreamText(s);
    if (bytes.size() > kMaxU16)
        throw zalb::Failure("string of " + std::to_string(bytes.size()) + " bytes is too long for a stream string");
    stream.WriteU16(static_cast<std::uint16_t>(bytes.size()));
    stream.WriteBytes(bytes);
    stream.WriteU8(0);
}

std::string frReadString(TfrStream& stream)
{
    const std::uint16_t n = stream.ReadU16("string length");
    std::string bytes = stream.ReadBytes(n, "string characters");
    stream.ReadU8("string terminator");
    return frFromStreamText(bytes);
}

void frWriteMemo(TfrStream& stream, const TfrStrings& lines)
{
    if (lines.size() > kMaxU16)
        throw zalb::Failure("memo of " + std::to_string(lines.size()) + " lines is too long for a stream memo");
    const bool pre = frIsPreWrapped(lines);
    std::vector<std::string> raw;
    raw.reserve(lines.size());
    for (const auto& l : lines) {
        raw.push_back(lineToStream(l, pre));
        if (raw.back().size() > kMaxU16)
            throw zalb::Failure("memo line of " + std::to_string(raw.back().size()) + " bytes is too long for a stream memo");
    }
    stream.WriteU16(static_cast<std::uint16_t>(raw.size()));
    for (std::size_t i = 0; i < raw.size(); ++i) {
        stream.WriteU16(static_cast<std::uint16_t>(raw[i].size()));
        stream.WriteBytes(raw[i]);
        if (i + 1 < raw.size())
            stream.WriteU8(13);
    }
    stream.WriteU8(0);
}

void frReadMemo(TfrStream& stream, TfrStrings& lines)
{
    lines.clear();
    const std::uint16_t count = stream.ReadU16("memo line count");
    if (count == 0) {
        stream.ReadU8("memo end");
        return;
    }
    // The count only tells an empty memo; a 0 separator ends the list (any
    // other separator, 13 written, goes on). Each line consumes at least
    // three bytes, so a bogus count cannot loop.
    TfrStrings raw;
    for (;;) {
        const std::uint16_t n = stream.ReadU16("memo line length");
        raw.push_back(stream.ReadBytes(n, "memo line"));
        if (stream.ReadU8("memo line separator") == 0)
            break;
    }
    linesFromStream(raw, lines);
}

std::string frReadString22(TfrStream& stream)
{
    std::string bytes;
    for (;;) {
        const std::uint8_t c = stream.ReadU8("old string");
        if (c == 0)
            break;
        bytes += static_cast<char>(c);
    }
    return frFromStreamText(bytes);
}

void frReadMemo22(TfrStream& stream, TfrStrings& lines)
{
    lines.clear();
    TfrStrings raw;
    std::string line;
    for (;;) {
        const std::uint8_t c = stream.ReadU8("old memo");
        if (c == 13) {
            raw.push_back(line);
            line.clear();
        } else if (c == 0) {
            if (!line.empty())
                raw.push_back(line);
            break;
        } else {
            line += static_cast<char>(c);
        }
    }
    linesFromStream(raw, lines);
}

std::string frReadStringV(TfrStream& stream, int version)
{
    return version < 23 ? frReadString22(stream) : frReadString(stream);
}

void frReadMemoV(TfrStream& stream, TfrStrings& lines, int version)
{
    if (version < 23)
        frReadMemo22(stream, lines);
    else
        frReadMemo(stream, lines);
}

void frWriteShortString(TfrStream& stream, std::string_view s, const char* what)
{
    const std::string bytes = frToStreamText(s);
    if (bytes.size() > 255)
        throw zalb::Failure(std::string(what) + " of " + std::to_string(bytes.size()) + " bytes is longer than 255");
    stream.WriteU8(static_cast<std::uint8_t>(bytes.size()));
    stream.WriteBytes(bytes);
}

std::string frReadShortString(TfrStream& stream, const char* what)
{
    const std::uint8_t n = stream.ReadU8(what);
    return frFromStreamText(stream.ReadBytes(n, what));
}

bool frIsPreWrapped(const TfrStrings& lines)
{
    return rawPreWrapped(lines);
}

// ---- font style and frame width ------------------------------------------

TfrFontStyles frSetFontStyle(int code)
{
    TfrFontStyles s;
    s.Italic = (code & 1) != 0;
    s.Bold = (code & 2) != 0;
    s.Underline = (code & 4) != 0;
    return s;
}

int frGetFontStyle(const TfrFontStyles& style)
{
    return (style.Italic ? 1 : 0) | (style.Bold ? 2 : 0) | (style.Underline ? 4 : 0);
}

std::int32_t frEncodeFrameWidth(float width)
{
    const double w = width;
    if (!std::isfinite(w))
        throw zalb::Failure("frame width is not a number");
    if (w >= 0 && w <= 10 && w == std::floor(w))
        return static_cast<std::int32_t>(w);
    const double thousandths = std::nearbyint(w * 1000.0); // ties to even
    if (thousandths > std::numeric_limits<std::int32_t>::max() ||
        thousandths < std::numeric_limits<std::int32_t>::min())
        throw zalb::Failure("frame width " + std::to_string(w) + " does not fit a stream record");
    // A stored value up to 10 reads back as a whole width: such thin widths
    // (and negative ones) are written as no frame line at all.
    if (thousandths <= 10)
        return 0;
    return static_cast<std::int32_t>(thousandths);
}

float frDecodeFrameWidth(std::int32_t stored)
{
    if (stored <= 10)
        return static_cast<float>(stored);
    return static_cast<float>(stored / 1000.0);
}

// ---- names -----------------------------------------------------------------

std::string frUpperCase(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        std::size_t len = 0;
        const char32_t cp = nextCp(utf8, pos, len);
        if (cp == 0xFFFFFFFF)
            out.append(utf8.substr(start, len));
        else
            zalb::codec::appendUtf8(out, upperCp(cp));
    }
    return out;
}

namespace {

// The bytes of frUpperCase(text), one at a time, so that comparisons stop at
// the first difference and build no strings: scripts compare names at every step.
class UpperBytes {
public:
    explicit UpperBytes(std::string_view text) : text_(text) {}
    // False past the end.
    bool next(unsigned char& byte)
    {
        if (at_ == pending_.size()) {
            if (pos_ >= text_.size())
                return false;
            const std::size_t start = pos_;
            std::size_t len = 0;
            const char32_t cp = nextCp(text_, pos_, len);
            pending_.clear();
            if (cp == 0xFFFFFFFF)
                pending_.append(text_.substr(start, len));
            else
                zalb::codec::appendUtf8(pending_, upperCp(cp));
            at_ = 0;
        }
        byte = static_cast<unsigned char>(pending_[at_++]);
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string pending_; // one code point's bytes: within the small-string buffer
    std::size_t at_ = 0;
};

// frUpperCase(a).compare(frUpperCase(b)), as its sign.
int compareUpper(std::string_view a, std::string_view b)
{
    UpperBytes x(a), y(b);
    for (;;) {
        unsigned char p = 0, q = 0;
        const bool more = x.next(p), moreToo = y.next(q);
        if (!more || !moreToo)
            return more ? 1 : moreToo ? -1 : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
}

} // namespace

bool frSameText(std::string_view a, std::string_view b)
{
    // Object and field names are plain ASCII: compared in place, without
    // building two upper-case copies. ASCII letters alone change case there.
    if (plainAscii(a) && plainAscii(b)) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
    }
    return compareUpper(a, b) == 0;
}

int frCompareText(std::string_view a, std::string_view b)
{
    return compareUpper(a, b);
}

// ---- lookups by name ---------------------------------------------------------

namespace {

// The first `count` characters of a UTF-8 text (a stray byte counts as one).
std::string_view firstChars(std::string_view utf8, std::size_t count)
{
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) {
        std::size_t len = 0;
        nextCp(utf8, pos, len);
    }
    return utf8.substr(0, pos);
}

std::string_view unquoted(std::string_view s)
{
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return s.substr(1, s.size() - 2);
    return s;
}

const TfrComponent* reportOwner()
{
    const TfrReport* report = frCur().CurReport;
    return report ? report->Owner() : nullptr;
}

TField* fieldOf(TDataSet* dataSet, std::string_view name)
{
    return dataSet ? dataSet->FindField(unquoted(name)) : nullptr;
}

} // namespace

TfrComponent* frFindComponent(const TfrComponent* owner, std::string_view name)
{
    const std::size_t point = name.find('.');
    if (point != std::string_view::npos) {
        const TfrForm* form = frFindGlobalComponent(name.substr(0, point));
        return form ? form->FindComponent(firstChars(name.substr(point + 1), 255)) : nullptr;
    }
    if (name.empty())
        return nullptr;
    if (!owner)
        throw EClassNotFound("Отсутствует " + std::string(name));
    return owner->FindComponent(name);
}

TDataSet* frGetDataSet(std::string_view name)
{
    return dynamic_cast<TDataSet*>(frFindComponent(reportOwner(), name));
}

void frGetDataSetAndField(std::string_view name, TDataSet*& dataSet, TField*& field)
{
    field = nullptr;
    const std::size_t first = name.find('.');
    if (first == std::string_view::npos) {
        field = fieldOf(dataSet, name);
        return;
    }
    const std::string_view head = name.substr(0, first);
    const std::string_view rest = name.substr(first + 1);
    const std::size_t second = rest.find('.');
    if (second == std::string_view::npos) {
        dataSet = dynamic_cast<TDataSet*>(frFindComponent(reportOwner(), head));
        field = fieldOf(dataSet, rest);
        return;
    }
    const TfrForm* form = frFindGlobalComponent(head);
    dataSet = form ? dynamic_cast<TDataSet*>(form->FindComponent(rest.substr(0, second))) : nullptr;
    field = fieldOf(dataSet, rest.substr(second + 1));
}

void frGetComponents(const TfrComponent* owner, const std::function<bool(const TfrComponent&)>& isOfClass,
                     TfrStrings& list, const TfrComponent* skip)
{
    list.clear();
    // Components of `holder`, named after `prefix` unless `holder` is the owner.
    const auto add = [&](const TfrComponent& holder, const std::string& prefix) {
        for (const TfrComponent* c : holder.Components()) {
            if (c == skip || !isOfClass(*c))
                continue;
            list.push_back(&holder == owner ? c->Name : prefix + c->Name);
        }
    };
    for (const TfrForm* form : frGlobalComponents()) {
        add(*form, form->Name + ".");
        const bool moduleForm = std::string_view(form->ClassName()) == "TDataModuleForm";
        for (const TfrComponent* c : form->Components()) {
            const auto* inner = dynamic_cast<const TfrForm*>(c);
            if (!inner)
                continue;
            if (inner->Kind() == TfrFormKind::Frame)
                add(*inner, form->Name + "." + inner->Name + ".");
            else if (inner->Kind() == TfrFormKind::DataModule && moduleForm)
                add(*inner, inner->Name + ".");
        }
    }
}

std::string frGetWindowsVersion()
{
    return "NT";
}
