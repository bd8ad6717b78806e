#include "pdf/PdfTypes.h"

#include "pdf/PdfFlate.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace {

const char hexDigits[] = "0123456789ABCDEF";

void appendHexByte(std::string& out, unsigned char byte)
{
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0x0F];
}

void stripTrailingZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

std::unique_ptr<TPdfObject> takeOrRefer(TPdfObject* object)
{
    if (object->ObjectType() == otDirectObject)
        return std::unique_ptr<TPdfObject>(object);
    return std::make_unique<TPdfVirtualObject>(object->ObjectNumber());
}

} // namespace

// ---------------------------------------------------------------- TPdfObject

void TPdfObject::SetObjectNumber(std::int32_t n)
{
    FObjectNumber = n;
    FObjectType = n > 0 ? otIndirectObject : otDirectObject;
}

void TPdfObject::WriteToStream(TPdfByteStream& out)
{
    if (FObjectType == otDirectObject) {
        InternalWriteStream(out);
        return;
    }
    pdf::AppendInt(out, FObjectNumber);
    out += ' ';
    pdf::AppendInt(out, FGenerationNumber);
    out += " R";
}

void TPdfObject::WriteValueToStream(TPdfByteStream& out)
{
    if (FObjectType != otIndirectObject)
        throw EPdfInvalidOperation("internal error wrong object type");
    pdf::AppendInt(out, FObjectNumber);
    out += ' ';
    pdf::AppendInt(out, FGenerationNumber);
    out += " obj\r\n";
    InternalWriteStream(out);
    out += "\r\nendobj\r\n";
}

void TPdfObject::InternalWriteStream(TPdfByteStream&) {}

TPdfVirtualObject::TPdfVirtualObject(std::int32_t objectNumber)
{
    SetObjectNumber(objectNumber);
    FObjectType = otVirtualObject;
}

void TPdfNull::InternalWriteStream(TPdfByteStream& out) { out += "null"; }

void TPdfBoolean::InternalWriteStream(TPdfByteStream& out) { out += FValue ? "true" : "false"; }

void TPdfNumber::InternalWriteStream(TPdfByteStream& out) { pdf::AppendInt(out, static_cast<long long>(FValue)); }

void TPdfReal::InternalWriteStream(TPdfByteStream& out) { out += pdf::FloatToStr(FValue); }

void TPdfString::InternalWriteStream(TPdfByteStream& out)
{
    if (pdf::HasMultiByteString(FValue)) {
        out += '<';
        out += pdf::StrToHex(FValue);
        out += '>';
        return;
    }
    out += '(';
    pdf::AppendEscapedText(out, FValue);
    out += ')';
}

void TPdfText::InternalWriteStream(TPdfByteStream& out)
{
    const bool highBytes = std::any_of(FValue.begin(), FValue.end(),
                                       [](char c) { return static_cast<unsigned char>(c) > 127; });
    if (highBytes) {
        out += "<FEFF";
        out += pdf::StrToUnicodeHex(FValue);
        out += '>';
        return;
    }
    out += '(';
    pdf::AppendEscapedText(out, FValue);
    out += ')';
}

void TPdfName::InternalWriteStream(TPdfByteStream& out)
{
    out += '/';
    pdf::AppendEscapedName(out, FValue);
}

// ---------------------------------------------------------------- TPdfArray

TPdfArray::TPdfArray(TPdfObjectMgr* objectMgr) : FObjectMgr(objectMgr) {}

TPdfArray::TPdfArray(TPdfObjectMgr* objectMgr, std::initializer_list<std::int32_t> values)
    : FObjectMgr(objectMgr)
{
    for (std::int32_t v : values)
        FItems.push_back(std::make_unique<TPdfNumber>(v));
}

TPdfArray::TPdfArray(TPdfObjectMgr* objectMgr, std::span<const std::int16_t> values) : FObjectMgr(objectMgr)
{
    // New numbers cannot be in the array yet: no search for them, as AddItem makes.
    FItems.reserve(values.size());
    for (std::int16_t v : values)
        FItems.push_back(std::make_unique<TPdfNumber>(v));
}

int TPdfArray::AddItem(TPdfObject* item)
{
    if (item == nullptr)
        throw EPdfInvalidValue("internal error. wrong object.");
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    FItems.push_back(takeOrRefer(item));
    return static_cast<int>(FItems.size()) - 1;
}

TPdfObject* TPdfArray::resolve(TPdfObject* item) const
{
    if (item->ObjectType() != otVirtualObject)
        return item;
    return FObjectMgr ? FObjectMgr->GetObject(item->ObjectNumber()) : nullptr;
}

TPdfObject* TPdfArray::Items(int index) const
{
    if (index < 0 || index >= ItemCount())
        return nullptr;
    return resolve(FItems[static_cast<std::size_t>(index)].get());
}

TPdfName* TPdfArray::FindName(std::string_view name) const
{
    for (const auto& item : FItems) {
        auto* asName = dynamic_cast<TPdfName*>(resolve(item.get()));
        if (asName && asName->Value() == name)
            return asName;
    }
    return nullptr;
}

bool TPdfArray::RemoveName(std::string_view name)
{
    TPdfName* found = FindName(name);
    if (!found)
        return false;
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if (resolve(it->get()) == found) {
            FItems.erase(it); // a reference dies alone, a direct item with it
            return true;
        }
    }
    return false;
}

void TPdfArray::InternalWriteStream(TPdfByteStream& out)
{
    out += '[';
    for (auto& item : FItems) {
        item->WriteToStream(out);
        out += ' ';
    }
    out += ']';
}

// ---------------------------------------------------------------- TPdfDictionary

TPdfDictionaryElement::TPdfDictionaryElement(std::string_view key, std::unique_ptr<TPdfObject> value,
                                             bool isInternal)
    : FKey(std::make_unique<TPdfName>(std::string(key))), FValue(std::move(value)), FIsInternal(isInternal)
{
}

TPdfDictionary::TPdfDictionary(TPdfObjectMgr* objectMgr) : FObjectMgr(objectMgr) {}

void TPdfDictionary::addElement(std::string_view key, TPdfObject* value, bool isInternal)
{
    if (value == nullptr)
        throw EPdfInvalidValue("internal error. wrong object.");
    for (const auto& element : FItems)
        if (element->FValue.get() == value && element->Key() != key)
            throw EPdfInvalidValue("AddItem --the object is already stored under " + element->Key());
    // Storing the value a key already holds keeps it in place (moved to the end).
    std::unique_ptr<TPdfObject> owned;
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if ((*it)->Key() != key)
            continue;
        if ((*it)->FValue.get() == value)
            owned = std::move((*it)->FValue);
        FItems.erase(it);
        break;
    }
    if (!owned)
        owned = takeOrRefer(value);
    FItems.push_back(std::make_unique<TPdfDictionaryElement>(key, std::move(owned), isInternal));
}

void TPdfDictionary::AddItem(std::string_view key, TPdfObject* value) { addElement(key, value, false); }

void TPdfDictionary::AddInternalItem(std::string_view key, TPdfObject* value) { addElement(key, value, true); }

void TPdfDictionary::AddNumberItem(std::string_view key, std::int32_t value)
{
    AddItem(key, new TPdfNumber(value));
}

void TPdfDictionary::AddNameItem(std::string_view key, std::string_view name)
{
    AddItem(key, new TPdfName(std::string(name)));
}

void TPdfDictionary::RemoveItem(std::string_view key)
{
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if ((*it)->Key() == key) {
            FItems.erase(it);
            return;
        }
    }
}

TPdfObject* TPdfDictionary::ValueByName(std::string_view key) const
{
    for (const auto& element : FItems) {
        if (element->Key() != key)
            continue;
        TPdfObject* value = element->Value();
        if (value->ObjectType() != otVirtualObject)
            return value;
        return FObjectMgr ? FObjectMgr->GetObject(value->ObjectNumber()) : nullptr;
    }
    return nullptr;
}

TPdfNumber* TPdfDictionary::PdfNumberByName(std::string_view key) const
{
    return dynamic_cast<TPdfNumber*>(ValueByName(key));
}
TPdfText* TPdfDictionary::PdfTextByName(std::string_view key) const
{
    return dynamic_cast<TPdfText*>(ValueByName(key));
}
TPdfReal* TPdfDictionary::PdfRealByName(std::string_view key) const
{
    return dynamic_cast<TPdfReal*>(ValueByName(key));
}
TPdfString* TPdfDictionary::PdfStringByName(std::string_view key) const
{
    return dynamic_cast<TPdfString*>(ValueByName(key));
}
TPdfName* TPdfDictionary::PdfNameByName(std::string_view key) const
{
    return dynamic_cast<TPdfName*>(ValueByName(key));
}
TPdfDictionary* TPdfDictionary::PdfDictionaryByName(std::string_view key) const
{
    return dynamic_cast<TPdfDictionary*>(ValueByName(key));
}
TPdfArray* TPdfDictionary::PdfArrayByName(std::string_view key) const
{
    return dynamic_cast<TPdfArray*>(ValueByName(key));
}
TPdfBoolean* TPdfDictionary::PdfBooleanByName(std::string_view key) const
{
    return dynamic_cast<TPdfBoolean*>(ValueByName(key));
}
TPdfStream* TPdfDictionary::PdfStreamByName(std::string_view key) const
{
    return dynamic_cast<TPdfStream*>(ValueByName(key));
}

void TPdfDictionary::InternalWriteStream(TPdfByteStream& out)
{
    out += "<<\r\n";
    for (auto& element : FItems) {
        if (element->IsInternal())
            continue;
        out += '/';
        pdf::AppendEscapedName(out, element->Key());
        out += ' ';
        element->FValue->WriteToStream(out);
        out += "\r\n";
    }
    out += ">>";
}

// ---------------------------------------------------------------- streams

TPdfStream::TPdfStream(TPdfObjectMgr* objectMgr) : FAttributes(std::make_unique<TPdfDictionary>(objectMgr))
{
    FAttributes->AddItem("Length", new TPdfNumber(0));
    FAttributes->AddItem("Filter", new TPdfArray(objectMgr));
}

bool TPdfStream::isFlate() const
{
    TPdfArray* filter = FAttributes->PdfArrayByName("Filter");
    return filter && filter->FindName("FlateDecode");
}

TPdfByteStream& TPdfStream::Stream()
{
    FEncoded.reset();
    if (FKeeper) {
        FStream.assign(FBorrowed);
        FBorrowed = {};
        FKeeper.reset();
    }
    return FStream;
}

void TPdfStream::Borrow(std::string_view data, std::shared_ptr<const void> keeper)
{
    if (!keeper)
        throw EPdfInvalidValue("Borrow --borrowed data need their keeper");
    FEncoded.reset();
    FStream.clear();
    FStream.shrink_to_fit();
    FBorrowed = data;
    FKeeper = std::move(keeper);
}

void TPdfStream::Encode(TPdfWorkers* workers)
{
    if (!FEncoded && isFlate())
        FEncoded = pdf::Compress(Data(), workers);
}

void TPdfStream::InternalWriteStream(TPdfByteStream& out)
{
    TPdfNumber* length = FAttributes->PdfNumberByName("Length");
    const bool flate = isFlate();
    if (flate && !FEncoded)
        FEncoded = pdf::Compress(Data());
    const std::string_view data = flate ? std::string_view(*FEncoded) : Data();
    if (length)
        length->SetValue(static_cast<std::int64_t>(data.size()));
    FAttributes->WriteToStream(out);
    out += "\r\nstream\r\n";
    out += data;
    out += "\nendstream";
}

void TPdfBinary::InternalWriteStream(TPdfByteStream& out) { out += FStream; }

// ---------------------------------------------------------------- functions

namespace pdf {

void WriteString(std::string_view text, TPdfByteStream& out) { out.append(text); }

std::string StrToHex(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text)
        appendHexByte(out, static_cast<unsigned char>(c));
    return out;
}

std::string StrToUnicodeHex(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 4);
    for (char c : text) {
        // Every Windows-1252 character lies in the Basic Multilingual Plane.
        const char32_t cp = zalb::codec::cp1252ToUnicode(static_cast<unsigned char>(c));
        appendHexByte(out, static_cast<unsigned char>((cp >> 8) & 0xFF));
        appendHexByte(out, static_cast<unsigned char>(cp & 0xFF));
    }
    return out;
}

bool HasMultiByteString(std::string_view) { return false; }

void AppendEscapedText(TPdfByteStream& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '(': out += "\\("; break;
        case ')': out += "\\)"; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default: out += c;
        }
    }
}

std::string EscapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    AppendEscapedText(out, text);
    return out;
}

void AppendEscapedName(TPdfByteStream& out, std::string_view name)
{
    static const std::string_view delimiters = "#%()/<>[]{}";
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 33 || byte > 126 || delimiters.find(c) != std::string_view::npos) {
            out += '#';
            appendHexByte(out, byte);
        } else {
            out += c;
        }
    }
}

std::string EscapeName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    AppendEscapedName(out, name);
    return out;
}

std::string GetUnicodeHeader() { return "FEFF001B" + StrToHex("en") + "001B"; }

std::string GetTypeOf(const TPdfDictionary& dictionary)
{
    TPdfName* type = dictionary.PdfNameByName("Type");
    return type ? type->Value() : std::string();
}

std::string DateTimeToPdfDate(TDateTime value) { return "D:" + zalb::datetime::toStamp(value); }

TDateTime PdfDateToDateTime(std::string_view text)
{
    // Only the length is checked; the digits start at the third character.
    if (text.size() != 16)
        throw EPdfInvalidValue("PdfDateToDateTime --invalid date text");
    return zalb::datetime::fromStamp(text.substr(2));
}

void AppendInt(TPdfByteStream& out, long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendFloatR(TPdfByteStream& out, double value)
{
    // Two decimals, halves away from zero on both sides of it, so that -1
    // stays -1 (adding 0.5 before truncating would move negatives to -0.99).
    double scaled = std::trunc(std::fabs(value) * 100.0 + 0.5);
    if (!std::isfinite(scaled))
        scaled = 0;
    scaled = std::min(scaled, 9.0e18);
    const auto hundredths = static_cast<long long>(scaled);
    // The text is made in a small buffer and appended once.
    char buffer[32];
    char* end = buffer;
    if (hundredths != 0 && value < 0)
        *end++ = '-';
    end = std::to_chars(end, buffer + sizeof buffer, hundredths / 100).ptr;
    const long long fraction = hundredths % 100;
    if (fraction != 0) {
        *end++ = '.';
        *end++ = static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            *end++ = static_cast<char>('0' + fraction % 10);
    }
    out.append(buffer, end);
}

std::string FloatToStrR(double value)
{
    std::string out;
    AppendFloatR(out, value);
    return out;
}

std::string FloatToStr(double value)
{
    if (!std::isfinite(value) || value == 0)
        return "0";
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string out(buffer, result.ptr);
    if (out.find('e') != std::string::npos) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                               std::fabs(value) < 1 ? 20 : 0);
        out.assign(buffer, result.ptr);
        stripTrailingZeros(out);
    }
    if (out == "-0")
        out = "0";
    return out;
}

int GetCharCount(std::string_view text) { return static_cast<int>(text.size()); }

TPdfRect PdfRect(float left, float top, float right, float bottom) { return TPdfRect{left, top, right, bottom}; }

std::string Compress(std::string_view data, TPdfWorkers* workers)
{
    return TFlatePieces(data).Compress(workers);
}

} // namespace pdf
