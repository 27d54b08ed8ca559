/*
 * Converts between Windows-1252 bytes and Unicode. Single bytes use the 32-entry table for
 * 0x80..0x9F and identity for every other byte. Whole strings are converted to and from UTF-8 and
 * from UTF-16LE. Every string converter goes through ToUnicode or FromUnicode, so a character
 * without a byte becomes '?' in the same way everywhere.
 */
#include "Cp1252.h"

#include <array>

namespace cp1252 {
namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t ToUnicode(std::uint8_t byte) {
    // The table is indexed by byte - 0x80, so 0x80 reads entry 0 and 0x9F reads entry 31.
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

int FromUnicode(char32_t cp) {
    // Both identity ranges are answered without the table. Any other code point, C1 ones included,
    // is searched for by value: a C1 code point the table holds maps back to its own byte, and one
    // it lacks gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

std::string FromUtf16Le(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The units are little-endian, so bytes 41 00 give unit 0x0041.
        char32_t unit = static_cast<std::uint8_t>(bytes[i]) |
                        (static_cast<char32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8);
        // A high surrogate followed by a low one stands for a character above U+FFFF. Both units
        // are consumed (2 bytes here, 2 more by the loop) and one '?' replaces them. A lone
        // surrogate has no byte in FromUnicode, so it also becomes '?'.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = static_cast<std::uint8_t>(bytes[i + 2]) |
                           (static_cast<char32_t>(static_cast<std::uint8_t>(bytes[i + 3])) << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                out.push_back('?');  // astral plane: never in the code page
                continue;
            }
        }
        int b = FromUnicode(unit);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        char32_t cp = ToUnicode(static_cast<std::uint8_t>(c));
        // Every ToUnicode result is below 0x10000, so one to three bytes suffice. For example,
        // 0xE9 becomes 0xC3 0xA9.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<std::uint8_t>(utf8[i]);
        char32_t cp;
        std::size_t len;
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; len = 2; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; len = 3; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; len = 4; }
        else { out.push_back('?'); ++i; continue; }
        // A sequence cut off by the end of the input yields one '?' and ends the loop.
        if (i + len > utf8.size()) { out.push_back('?'); break; }
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            auto c = static_cast<std::uint8_t>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        // A bad continuation byte costs one '?' and consumes only the lead byte; the following
        // bytes are read again as leads, so C3 41 gives "?A".
        if (!ok) { out.push_back('?'); ++i; continue; }
        int mapped = FromUnicode(cp);
        out.push_back(mapped < 0 ? '?' : static_cast<char>(mapped));
        i += len;
    }
    return out;
}

}  // namespace cp1252
