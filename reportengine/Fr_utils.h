#pragma once
#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Engine streams: little-endian, byte-exact, every read bounds-checked.
// Text inside a stream is Windows-1252; inside the program it is UTF-8. The
// conversion happens here and nowhere else.

using TfrStrings = std::vector<std::string>;

// A memory stream with a position. Reads past the end raise zalb::Failure
// naming what was being read and where; writes overwrite at the position and
// extend the stream when they pass its end.
class TfrStream {
public:
    TfrStream() = default;
    explicit TfrStream(std::vector<std::uint8_t> bytes);
    explicit TfrStream(std::string_view bytes);

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return data_.size(); }
    std::size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    // Raises when the position lies beyond the end.
    void Seek(std::size_t position);
    const std::vector<std::uint8_t>& Bytes() const { return data_; }
    std::string ToString() const { return std::string(data_.begin(), data_.end()); }
    void Clear();

    // `what` names the field in the error message.
    std::uint8_t ReadU8(const char* what);
    std::int16_t ReadI16(const char* what);
    std::uint16_t ReadU16(const char* what);
    std::int32_t ReadI32(const char* what);
    // An int32 that must lie within low .. high; raises naming the field otherwise.
    std::int32_t ReadI32Within(const char* what, std::int32_t low, std::int32_t high);
    std::uint32_t ReadU32(const char* what);
    std::string ReadBytes(std::size_t count, const char* what);
    void Skip(std::size_t count, const char* what);
    // Raises unless `count` bytes remain; nothing is consumed.
    void Require(std::size_t count, const char* what) const;

    void WriteU8(std::uint8_t v);
    void WriteI16(std::int16_t v);
    void WriteU16(std::uint16_t v);
    void WriteI32(std::int32_t v);
    void WriteU32(std::uint32_t v);
    void WriteBytes(std::string_view bytes);
    void WriteBytes(const std::uint8_t* bytes, std::size_t count);
    // Overwrites four bytes at `position` without moving the stream position.
    void PatchI32(std::size_t position, std::int32_t v);

private:
    std::vector<std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// Text at the stream boundary (Windows-1252 <-> UTF-8).
std::string frToStreamText(std::string_view utf8);
std::string frFromStreamText(std::string_view cp1252);

// Current forms (stream version 23).
void frWriteString(TfrStream& stream, std::string_view s);
std::string frReadString(TfrStream& stream);
void frWriteMemo(TfrStream& stream, const TfrStrings& lines);
void frReadMemo(TfrStream& stream, TfrStrings& lines);

// Old forms (versions below 23); there are no writers of these.
std::string frReadString22(TfrStream& stream);
void frReadMemo22(TfrStream& stream, TfrStrings& lines);

// Version-dispatching readers: the old forms when `version` is below 23.
std::string frReadStringV(TfrStream& stream, int version);
void frReadMemoV(TfrStream& stream, TfrStrings& lines, int version);

// Short string: one length byte, the bytes (values block). The writer refuses
// texts longer than 255 bytes in the stream's code page.
void frWriteShortString(TfrStream& stream, std::string_view s, const char* what);
std::string frReadShortString(TfrStream& stream, const char* what);

// Font style set and its stream code: bit 0 italic, bit 1 bold, bit 2
// underline; strike-out is not represented.
struct TfrFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool operator==(const TfrFontStyles&) const = default;
};
TfrFontStyles frSetFontStyle(int code);
int frGetFontStyle(const TfrFontStyles& style);

// Frame width in records: whole widths 0..10 as themselves, other widths in
// thousandths. A width whose thousandths would read back as a whole width
// (0.001 .. 0.0104) is written as 0.
std::int32_t frEncodeFrameWidth(float width);
float frDecodeFrameWidth(std::int32_t stored);

// Upper case of a UTF-8 text for ASCII and the letters of Windows-1252, as the
// engine compares names without regard to case.
std::string frUpperCase(std::string_view utf8);
bool frSameText(std::string_view a, std::string_view b);
int frCompareText(std::string_view a, std::string_view b);

// Pre-wrapped memo lines carry a raw tail (paragraph byte 1 and two width
// bytes) that is not text; a list is pre-wrapped when any line holds byte 1.
bool frIsPreWrapped(const TfrStrings& lines);

// ---- lookups by name ---------------------------------------------------------

class TDataSet;
class TField;
class TfrComponent;

// An add-in class name the registry does not hold, or a name lookup that
// could not be made.
class EClassNotFound : public zalb::Failure {
public:
    using zalb::Failure::Failure;
};

// "Form.Component": the component (name cut at 255 characters) of the global
// form or data module of the first part; a missing form gives none. A name
// without a point: the component of that name owned by `owner`. A name that
// does not exist (an empty one too) gives none; without an owner to look in,
// EClassNotFound ("Отсутствует " and the name).
TfrComponent* frFindComponent(const TfrComponent* owner, std::string_view name);

// The data-access dataset of that name under the owner of CurReport; a
// component of another class gives none.
TDataSet* frGetDataSet(std::string_view name);

// "Form.DataSet.Field", "DataSet.Field", or a field of the given dataset; a
// field name in double quotes loses them. `field` is none unless found; a
// named component that is no data-access dataset gives no dataset.
void frGetDataSetAndField(std::string_view name, TDataSet*& dataSet, TField*& field);

// Names of the components that `isOfClass` accepts (except `skip`) on every
// global form and data module, inside their frames, and in data modules placed
// on a form of class "TDataModuleForm": plain for components of `owner`,
// "Form.Name" for those of a form or data module, "Form.Frame.Name" for those
// of a frame.
void frGetComponents(const TfrComponent* owner, const std::function<bool(const TfrComponent&)>& isOfClass, TfrStrings& list,
                     const TfrComponent* skip);

// The platform family the engine runs on: "NT" here, as on every current
// system the engine knows ("32s", "95", "98" were older ones).
std::string frGetWindowsVersion();
