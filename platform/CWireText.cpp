/*
 * Converts between Windows-1252 bytes and QString through the cp1252 tables, one byte per
 * character in both directions. A surrogate pair counts as one character throughout: one '?' in
 * Encode, one byte in WireLength and CutToByteWidth, and one whole entry in Unsendable. Because of
 * this, the counted length, the cut prefix and the encoded bytes agree.
 */
#include "CWireText.h"

#include "Cp1252.h"

#include <algorithm>
#include <cstring>

QString CWireText::ToQString(std::string_view wire) {
    QString out;
    out.reserve(static_cast<qsizetype>(wire.size()));
    for (char c : wire)
        // Every code point of the code page lies in the Basic Multilingual Plane.
        out.append(QChar(static_cast<char16_t>(cp1252::ToUnicode(static_cast<std::uint8_t>(c)))));
    return out;
}

std::string CWireText::ToWire(const QString& text) { return Encode(text, -1); }

// A negative limit becomes 0 and yields an empty string, unlike the unlimited -1 passed by the
// other overload.
std::string CWireText::ToWire(const QString& text, int maxBytes) { return Encode(text, std::max(maxBytes, 0)); }

std::string CWireText::Encode(const QString& text, int maxBytes) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Checked before each character, and each character adds exactly one byte, so the result
        // never exceeds maxBytes.
        if (maxBytes >= 0 && out.size() >= static_cast<std::size_t>(maxBytes)) break;
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the code page: one byte
            out.push_back('?');
            continue;
        }
        const int b = cp1252::FromUnicode(c.unicode());
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

QString CWireText::FromField(const char* field, std::size_t width) {
    if (!field) return QString();
    const void* nul = std::memchr(field, '\0', width);
    // Without a NUL the whole width is text: "ab\0cd" with width 5 gives "ab", while "abcde" gives
    // all five.
    const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width;
    return ToQString(std::string_view(field, len));
}

int CWireText::WireLength(const QString& text) {
    int bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) ++i;
        ++bytes;
    }
    return bytes;
}

QString CWireText::CutToByteWidth(const QString& text, int maxBytes) {
    if (maxBytes <= 0) return QString();
    int bytes = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && bytes < maxBytes) {
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) ++i;
        ++i;
        ++bytes;
    }
    // Example: "a", a surrogate pair and "b" with maxBytes 2 stops at i = 3 and keeps "a" plus the
    // pair, whose wire form is "a?".
    return text.left(i);
}

QString CWireText::Unsendable(const QString& text) {
    QString found;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        QString one(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            one.append(text.at(++i));
        } else if (cp1252::FromUnicode(text.at(i).unicode()) >= 0) {
            continue;
        }
        if (!found.contains(one)) found.append(one);
    }
    return found;
}

QString CWireText::UnsendableMessage(const QString& text) {
    const QString chars = Unsendable(text);
    if (chars.isEmpty()) return {};
    // A long run of foreign letters is named by its first few.
    const QString shown = chars.size() > 8 ? chars.left(8) + QStringLiteral("...") : chars;
    // A single character is either one UTF-16 unit or one surrogate pair.
    const bool one = chars.size() == 1 || (chars.size() == 2 && chars.at(0).isHighSurrogate());
    return (one ? QStringLiteral("The '%1' character cannot be sent.") : QStringLiteral("The characters '%1' cannot be sent."))
               .arg(shown) +
           QStringLiteral("\nPlease use Latin letters (Western European) only.");
}
