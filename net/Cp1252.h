// Windows-1252, the 8-bit code page of the wire and of the data files.
// Standard library only: the protocol core and the server share it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cp1252 {

// The Unicode code point of one Windows-1252 byte. The five bytes that the
// code page leaves undefined map to the C1 control of the same value, so a
// round trip never loses a byte.
char32_t ToUnicode(std::uint8_t byte);

// The Windows-1252 byte of a code point, or -1 when it has none.
int FromUnicode(char32_t cp);

// UTF-16LE bytes (two per character) to Windows-1252; characters outside the
// code page become '?'. An odd trailing byte is ignored.
std::string FromUtf16Le(std::string_view bytes);

// Windows-1252 text to UTF-8 and back ('?' for what the code page lacks).
std::string ToUtf8(std::string_view text);
std::string FromUtf8(std::string_view utf8);

}  // namespace cp1252
