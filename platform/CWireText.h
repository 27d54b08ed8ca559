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
    // The characters of text that the code page lacks (each once, in the
    // order they first appear; a character beyond the Basic Multilingual
    // Plane stays whole); empty when all of text can be sent.
    static QString Unsendable(const QString& text);
    // A short message naming them, for a form or an input box; empty when
    // all of text can be sent.
    static QString UnsendableMessage(const QString& text);

private:
    // maxBytes < 0: no limit.
    static std::string Encode(const QString& text, int maxBytes);
};
