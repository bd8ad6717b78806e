#pragma once
// The PDF value tree: typed values, containers, references and streams, and the
// exact bytes each kind writes. Strings are 8-bit WinAnsi (Windows-1252) bytes;
// conversion from UTF-8 happens in the document and canvas operations.
#include "platform/DateTime.h"
#include "platform/Errors.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A bad argument.
class EPdfInvalidValue : public zalb::Failure {
public:
    using zalb::Failure::Failure;
};

// A call in the wrong state or on the wrong kind of object.
class EPdfInvalidOperation : public zalb::Failure {
public:
    using zalb::Failure::Failure;
};

// The in-memory byte stream of the writer; the output file is built in one too.
using TPdfByteStream = std::string;

enum TPdfObjectType : std::uint8_t { otDirectObject = 0, otIndirectObject = 1, otVirtualObject = 2 };

class TPdfObject {
public:
    TPdfObject() = default;
    virtual ~TPdfObject() = default;
    TPdfObject(const TPdfObject&) = delete;
    TPdfObject& operator=(const TPdfObject&) = delete;

    TPdfObjectType ObjectType() const { return FObjectType; }
    std::int32_t ObjectNumber() const { return FObjectNumber; }
    std::int32_t GenerationNumber() const { return FGenerationNumber; }
    // n > 0 makes the object indirect, anything else direct again.
    void SetObjectNumber(std::int32_t n);

    // A direct object writes its value, any other kind "n 0 R".
    void WriteToStream(TPdfByteStream& out);
    // The body of an indirect object: "n 0 obj" CR LF value CR LF "endobj" CR LF.
    void WriteValueToStream(TPdfByteStream& out);

protected:
    virtual void InternalWriteStream(TPdfByteStream& out);
    TPdfObjectType FObjectType = otDirectObject;

private:
    std::int32_t FObjectNumber = -1;
    std::int32_t FGenerationNumber = 0;
};

// A reference to the indirect object of a number.
class TPdfVirtualObject : public TPdfObject {
public:
    explicit TPdfVirtualObject(std::int32_t objectNumber);
};

class TPdfNull : public TPdfObject {
protected:
    void InternalWriteStream(TPdfByteStream& out) override;
};

class TPdfBoolean : public TPdfObject {
public:
    explicit TPdfBoolean(bool value = false) : FValue(value) {}
    bool Value() const { return FValue; }
    void SetValue(bool value) { FValue = value; }

protected:
    void InternalWriteStream(TPdfByteStream& out) override;

private:
    bool FValue;
};

class TPdfNumber : public TPdfObject {
public:
    // 64 bits: stream lengths of large pictures do not fit 32.
    explicit TPdfNumber(std::int64_t value = 0) : FValue(value) {}
    std::int64_t Value() const { return FValue; }
    void SetValue(std::int64_t value) { FValue = value; }

protected:
    void InternalWriteStream(TPdfByteStream& out) override;

private:
    std::int64_t FValue;
};

class TPdfReal : public TPdfObject {
public:
    explicit TPdfReal(double value = 0) : FValue(value) {}
    double Value() const { return FValue; }
    void SetValue(double value) { FValue = value; }

protected:
    void InternalWriteStream(TPdfByteStream& out) override;

private:
    double FValue;
};

// The value the three string kinds hold: raw bytes; each kind writes them its own way.
class TPdfStringValue : public TPdfObject {
public:
    explicit TPdfStringValue(std::string value) : FValue(std::move(value)) {}
    const std::string& Value() const { return FValue; }
    void SetValue(std::string value) { FValue = std::move(value); }

protected:
    std::string FValue;
};

// A literal string of raw bytes.
class TPdfString : public TPdfStringValue {
public:
    explicit TPdfString(std::string value = {}) : TPdfStringValue(std::move(value)) {}

protected:
    void InternalWriteStream(TPdfByteStream& out) override;
};

// A text string (WinAnsi bytes); written as UTF-16BE with a byte-order mark
// when it holds bytes above 127, since PDFDocEncoding differs from WinAnsi there.
class TPdfText : public TPdfStringValue {
public:
    explicit TPdfText(std::string value = {}) : TPdfStringValue(std::move(value)) {}

protected:
    void InternalWriteStream(TPdfByteStream& out) override;
};

// A name, held without its leading slash.
class TPdfName : public TPdfStringValue {
public:
    explicit TPdfName(std::string value = {}) : TPdfStringValue(std::move(value)) {}

protected:
    void InternalWriteStream(TPdfByteStream& out) override;
};

// Numbers and finds indirect objects (the document's cross-reference table).
class TPdfObjectMgr {
public:
    virtual ~TPdfObjectMgr() = default;
    // Takes ownership of a direct object and makes it indirect.
    virtual void AddObject(TPdfObject* object) = 0;
    virtual TPdfObject* GetObject(std::int32_t objectNumber) const = 0;
};

class TPdfDictionary;

// Ownership rule of both containers: a direct object handed to AddItem belongs to
// the container from then on; an indirect object stays with its manager and the
// container stores a new reference to its number; a reference handed in stays
// the caller's and is copied.
class TPdfArray : public TPdfObject {
public:
    explicit TPdfArray(TPdfObjectMgr* objectMgr = nullptr);
    TPdfArray(TPdfObjectMgr* objectMgr, std::initializer_list<std::int32_t> values);
    // An array of numbers, such as a font's width table.
    TPdfArray(TPdfObjectMgr* objectMgr, std::span<const std::int16_t> values);

    // Returns the item's index; the very same direct object is not added twice.
    int AddItem(TPdfObject* item);
    // The item, a reference resolved through the manager (null without one).
    TPdfObject* Items(int index) const;
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TPdfName* FindName(std::string_view name) const;
    bool RemoveName(std::string_view name);
    TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }

protected:
    void InternalWriteStream(TPdfByteStream& out) override;

private:
    TPdfObject* resolve(TPdfObject* item) const;
    std::vector<std::unique_ptr<TPdfObject>> FItems;
    TPdfObjectMgr* FObjectMgr;
};

class TPdfDictionaryElement {
public:
    TPdfDictionaryElement(std::string_view key, std::unique_ptr<TPdfObject> value, bool isInternal);
    const std::string& Key() const { return FKey->Value(); }
    TPdfObject* Value() const { return FValue.get(); }
    bool IsInternal() const { return FIsInternal; }

private:
    friend class TPdfDictionary;
    std::unique_ptr<TPdfName> FKey;
    std::unique_ptr<TPdfObject> FValue;
    bool FIsInternal;
};

class TPdfStream;

class TPdfDictionary : public TPdfObject {
public:
    explicit TPdfDictionary(TPdfObjectMgr* objectMgr = nullptr);

    // Replaces any element of that key and appends the new one at the end.
    void AddItem(std::string_view key, TPdfObject* value);
    // The same, but the element is never written.
    void AddInternalItem(std::string_view key, TPdfObject* value);
    void AddNumberItem(std::string_view key, std::int32_t value);
    void AddNameItem(std::string_view key, std::string_view name);
    void RemoveItem(std::string_view key);

    // The value of the key (internal elements too), references resolved; null when absent.
    TPdfObject* ValueByName(std::string_view key) const;
    // Typed lookups: null when absent or of another kind.
    TPdfNumber* PdfNumberByName(std::string_view key) const;
    TPdfText* PdfTextByName(std::string_view key) const;
    TPdfReal* PdfRealByName(std::string_view key) const;
    TPdfString* PdfStringByName(std::string_view key) const;
    TPdfName* PdfNameByName(std::string_view key) const;
    TPdfDictionary* PdfDictionaryByName(std::string_view key) const;
    TPdfArray* PdfArrayByName(std::string_view key) const;
    TPdfBoolean* PdfBooleanByName(std::string_view key) const;
    TPdfStream* PdfStreamByName(std::string_view key) const;

    const TPdfDictionaryElement& Items(int index) const { return *FItems.at(static_cast<std::size_t>(index)); }
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }

protected:
    void InternalWriteStream(TPdfByteStream& out) override;

private:
    void addElement(std::string_view key, TPdfObject* value, bool isInternal);
    std::vector<std::unique_ptr<TPdfDictionaryElement>> FItems;
    TPdfObjectMgr* FObjectMgr;
};

class TPdfWorkers;

// Attributes start with "Length" 0 and an empty "Filter" array; the data is
// compressed (zlib format, level 9) on writing when the filter holds FlateDecode.
class TPdfStream : public TPdfObject {
public:
    explicit TPdfStream(TPdfObjectMgr* objectMgr = nullptr);
    TPdfDictionary& Attributes() { return *FAttributes; }
    // Asking for the data (to change it) drops the compressed form Encode kept,
    // and makes borrowed data the stream's own.
    TPdfByteStream& Stream();
    // The data as they will be written, borrowed or own; valid until the next change.
    std::string_view Data() const { return FKeeper ? FBorrowed : std::string_view(FStream); }
    // Data held elsewhere become the stream's data without a copy: `keeper`
    // keeps them alive and unchanged for as long as the stream borrows them.
    void Borrow(std::string_view data, std::shared_ptr<const void> keeper);
    // Compresses the data now, on the workers when given, when the filter
    // holds FlateDecode; writing then takes the kept form (a picture deflated
    // on a worker is not deflated again). Writing keeps what it compressed.
    void Encode(TPdfWorkers* workers = nullptr);
    bool IsEncoded() const { return FEncoded.has_value(); }

protected:
    void InternalWriteStream(TPdfByteStream& out) override;

private:
    bool isFlate() const;
    std::unique_ptr<TPdfDictionary> FAttributes;
    TPdfByteStream FStream;
    std::string_view FBorrowed;
    std::shared_ptr<const void> FKeeper; // set while the data are borrowed
    std::optional<std::string> FEncoded;
};

// Bytes written as they are.
class TPdfBinary : public TPdfObject {
public:
    TPdfByteStream& Stream() { return FStream; }

protected:
    void InternalWriteStream(TPdfByteStream& out) override;

private:
    TPdfByteStream FStream;
};

class TPdfXObject : public TPdfStream {
public:
    using TPdfStream::TPdfStream;
};

class TPdfImage : public TPdfXObject {
public:
    using TPdfXObject::TPdfXObject;
};

class TPdfOutlines : public TPdfDictionary {
public:
    using TPdfDictionary::TPdfDictionary;
};

struct TPdfRect {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
};

enum TPdfAlignment { paLeftJustify, paRightJustify, paCenter };

// The writer's small text functions.
namespace pdf {

void WriteString(std::string_view text, TPdfByteStream& out);
std::string StrToHex(std::string_view text);
// WinAnsi bytes to UTF-16 code units, four upper-case hexadecimal digits each.
std::string StrToUnicodeHex(std::string_view text);
// The writer's code page is single-byte: always false.
bool HasMultiByteString(std::string_view text);
std::string EscapeText(std::string_view text);
std::string EscapeName(std::string_view name);
std::string GetUnicodeHeader();
std::string GetTypeOf(const TPdfDictionary& dictionary);
std::string DateTimeToPdfDate(TDateTime value);
// Raises EPdfInvalidValue or zalb::Failure on a text that is not 16 characters
// ending in 14 digits of a valid moment (the first two, "D:", are not checked).
TDateTime PdfDateToDateTime(std::string_view text);
// At most two decimals (halves away from zero), '.' always, no exponent, never "-0".
std::string FloatToStrR(double value);
// General notation, up to 15 significant digits, '.' always, no exponent, never "-0".
std::string FloatToStr(double value);
int GetCharCount(std::string_view text);
// The same forms appended in place, without a text of their own: what the
// canvas and the value writers use for every number, string and name.
void AppendInt(TPdfByteStream& out, long long value);
void AppendFloatR(TPdfByteStream& out, double value);
void AppendEscapedText(TPdfByteStream& out, std::string_view text);
void AppendEscapedName(TPdfByteStream& out, std::string_view name);
TPdfRect PdfRect(float left, float top, float right, float bottom);
// zlib format, level 9, for page contents and pictures alike; any size.
// Deflated with libdeflate in pieces (PdfFlate.h), on the workers when given;
// the bytes are the same either way.
std::string Compress(std::string_view data, TPdfWorkers* workers = nullptr);

} // namespace pdf
