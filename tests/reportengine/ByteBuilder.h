#pragma once
// Builds expected stream bytes from the byte layout, independently of the
// engine's writers.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

struct Bytes {
    std::string s;

    Bytes& u8(int v)
    {
        s += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes& i16(int v)
    {
        u8(v);
        return u8(v >> 8);
    }
    Bytes& i32(std::int64_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<int>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& raw(std::string_view b)
    {
        s.append(b);
        return *this;
    }
    // Current counted string of single-byte text.
    Bytes& str(std::string_view text)
    {
        i16(static_cast<int>(text.size()));
        raw(text);
        return u8(0);
    }
    // Current memo.
    Bytes& memo(std::initializer_list<std::string_view> lines)
    {
        i16(static_cast<int>(lines.size()));
        if (lines.size() == 0)
            return u8(0);
        std::size_t i = 0;
        for (auto l : lines) {
            i16(static_cast<int>(l.size()));
            raw(l);
            u8(++i < lines.size() ? 13 : 0);
        }
        return *this;
    }
    // Old string and memo forms.
    Bytes& str22(std::string_view text)
    {
        raw(text);
        return u8(0);
    }
    Bytes& memo22(std::initializer_list<std::string_view> lines)
    {
        std::size_t i = 0;
        for (auto l : lines) {
            raw(l);
            if (++i < lines.size())
                u8(13);
        }
        return u8(0);
    }
    std::size_t size() const { return s.size(); }
};

inline std::string hex(const std::string& s)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// A 1 x 1 24-bit BMP file (58 bytes) of the colour b, g, r.
inline std::string bmp1x1(int b, int g, int r)
{
    Bytes x;
    x.u8('B').u8('M').i32(58).i32(0).i32(54);
    x.i32(40).i32(1).i32(1).i16(1).i16(24).i32(0).i32(4).i32(2835).i32(2835).i32(0).i32(0);
    x.u8(b).u8(g).u8(r).u8(0);
    return x.s;
}

// A 1 x 1 32-bit icon file (70 bytes).
inline std::string ico1x1()
{
    Bytes x;
    x.i16(0).i16(1).i16(1);
    x.u8(1).u8(1).u8(0).u8(0).i16(1).i16(32).i32(48).i32(22);
    x.i32(40).i32(1).i32(2).i16(1).i16(32).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
    x.u8(0x10).u8(0x20).u8(0x30).u8(0xFF); // BGRA
    x.i32(0);                               // AND mask row
    return x.s;
}

} // namespace fixture
