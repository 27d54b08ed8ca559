// The one boundary between Windows-1252 bytes (the wire and the data files)
// and QString (the windows). Fixed-width fields count bytes; in this code
// page one character is one byte, and a character that the code page lacks
// travels as one '?'.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

class CWireText {
public:
    static QString ToQString(std::string_view wire);
    static std::string ToWire(const QString& text);

    // A fixed-width field: the text up to its first NUL byte, never past width.
    static QString FromField(const char* field, std::size_t width);

    // Bytes that text takes on the wire.
    static int WireLength(const QString& text);
    // The longest prefix of text whose wire form fits in maxBytes; never
    // splits a character (a surrogate pair stays whole or goes).
    static QString CutToByteWidth(const QString& text, int maxBytes);
    // ToWire(CutToByteWidth(text, maxBytes)).
    static std::string ToWire(const QString& text, int maxBytes);

private:
    // maxBytes < 0: no limit.
    static std::string Encode(const QString& text, int maxBytes);
};
