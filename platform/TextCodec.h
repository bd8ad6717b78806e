#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// std::string holds UTF-8 inside the program; these convert at the boundaries.
// A character the target cannot hold becomes '?'. Malformed UTF-8 input bytes
// become '?' as well.
namespace zalb::codec {

std::string utf8ToLatin1(std::string_view utf8);
std::string latin1ToUtf8(std::string_view latin1);

std::string utf8ToCp1252(std::string_view utf8);
std::string cp1252ToUtf8(std::string_view cp1252);

// Unicode code point of a Windows-1252 byte (undefined bytes map to themselves).
char32_t cp1252ToUnicode(unsigned char byte);

// Appends the UTF-8 bytes of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(std::string_view utf8);

// The first `maxChars` characters, never splitting a UTF-8 sequence.
std::string utf8Truncate(std::string_view utf8, std::size_t maxChars);

} // namespace zalb::codec
