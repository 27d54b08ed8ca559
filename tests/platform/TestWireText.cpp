/*
 * Tests CWireText, which converts between QString and the one-byte code page used on the wire. It
 * covers both directions of conversion, WireLength, cutting to a byte width, reading fixed-width
 * fields and naming characters that cannot be sent. Each text character costs exactly one wire
 * byte. A character outside the code page, even a surrogate pair, becomes a single '?'.
 */
#include "CWireText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Conversion {
    const char* what;
    std::string wire;
    QString text;
};

// Both directions at once: these pairs convert into each other exactly.
const Conversion kRoundTrips[] = {
    {"empty", "", QString()},
    {"ascii", "Hello^World 123", QStringLiteral("Hello^World 123")},
    {"latin-1 letters", "\xe9\xe8\xfc\xdf\xf1", QString::fromUtf8("éèüßñ")},
    {"euro and quotes", "\x80 \x93q\x94 \x85", QString::fromUtf8("€ “q” …")},
    {"0x8A..0x9F block", "\x8a\x8c\x8e\x9a\x9c\x9e\x9f", QString::fromUtf8("ŠŒŽšœžŸ")},
    {"undefined bytes keep their C1 value", "\x81\x8d\x8f\x90\x9d",
     QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)},
    {"nbsp and 0xff", "\xa0\xff", QString(QChar(0xA0)) + QChar(0xFF)},
    {"embedded NUL", std::string("a\0b", 3), QString(QChar('a')) + QChar(0) + QChar('b')},
    {"newline and tab", "a\r\nb\tc", QStringLiteral("a\r\nb\tc")},
};

}  // namespace

TEST(WireText, TableOfExactConversions) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CWireText::ToQString(c.wire), c.text);
        EXPECT_EQ(CWireText::ToWire(c.text), c.wire);
        // WireLength must equal the byte count, for example 3 in the embedded-NUL case, so a NUL
        // is counted rather than ending the text.
        EXPECT_EQ(CWireText::WireLength(c.text), static_cast<int>(c.wire.size()));
    }
}

TEST(WireText, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = CWireText::ToQString(all);
    EXPECT_EQ(text.size(), 256);
    // All 256 bytes give 256 characters and convert back to the same bytes, so no two bytes share
    // a character.
    EXPECT_EQ(CWireText::ToWire(text), all);
}

TEST(WireText, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    const struct {
        const char* what;
        QString text;
        std::string wire;
    } cases[] = {
        {"cjk", QString::fromUtf8("a中b"), "a?b"},
        {"cyrillic", QString::fromUtf8("Привет"), "??????"},
        {"emoji is one character", QString::fromUtf8("x😀y"), "x?y"},
        {"two emoji", QString::fromUtf8("😀😀"), "??"},
        {"lone high surrogate", QString(QChar('a')) + QChar(0xD83D) + QChar('b'), "a?b"},
        {"lone low surrogate at end", QString(QChar('a')) + QChar(0xDE00), "a?"},
    };
    // Surrogates count per character: a valid pair becomes one '?', and so does an unpaired half.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CWireText::ToWire(c.text), c.wire);
        EXPECT_EQ(CWireText::WireLength(c.text), static_cast<int>(c.wire.size()));
    }
}

TEST(WireText, CuttingToAByteWidthNeverSplitsACharacter) {
    const QString emoji = QString::fromUtf8("😀");
    // The cut counts wire bytes, not UTF-16 units. '€' is one byte, so 2 bytes keep "€u". The
    // emoji is two units but one byte, so 3 bytes keep "ab" plus the emoji, and 1 byte keeps one
    // whole emoji.
    const struct {
        QString text;
        int bytes;
        QString expected;
    } cases[] = {
        {QStringLiteral("abcdef"), 3, QStringLiteral("abc")},
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {QStringLiteral("abc"), 30, QStringLiteral("abc")},
        {QStringLiteral("abc"), 0, QString()},
        {QStringLiteral("abc"), -4, QString()},
        {QString::fromUtf8("€uro"), 2, QString::fromUtf8("€u")},
        {QStringLiteral("ab") + emoji + QStringLiteral("cd"), 3, QStringLiteral("ab") + emoji},
        {QStringLiteral("ab") + emoji + QStringLiteral("cd"), 2, QStringLiteral("ab")},
        {emoji + emoji, 1, emoji},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.bytes));
        const QString cut = CWireText::CutToByteWidth(c.text, c.bytes);
        EXPECT_EQ(cut, c.expected);
        // The cut text never needs more bytes than the width, and a zero or negative width gives
        // empty text.
        EXPECT_LE(CWireText::WireLength(cut), std::max(c.bytes, 0));
        // ToWire with a width must give the same bytes as converting the cut text.
        EXPECT_EQ(CWireText::ToWire(c.text, c.bytes), CWireText::ToWire(c.expected));
    }
}

TEST(WireText, FixedFieldsStopAtNulOrWidth) {
    const char full[4] = {'a', 'b', 'c', 'd'};  // no terminator: the field is full
    EXPECT_EQ(CWireText::FromField(full, sizeof full), QStringLiteral("abcd"));
    const char shortOne[8] = {'\xe9', 't', '\xe9', '\0', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(CWireText::FromField(shortOne, sizeof shortOne), QString::fromUtf8("été"));
    // A width of 2 ends the field before the NUL, leaving the first two characters.
    EXPECT_EQ(CWireText::FromField(shortOne, 2), QString::fromUtf8("ét"));
    // A null field gives an empty string.
    EXPECT_EQ(CWireText::FromField(nullptr, 10), QString());
}

// What the forms and the chat inputs tell the user before sending a text
// that would lose characters.
TEST(WireText, UnsendableCharactersAreNamedOnceEach) {
    // Unsendable lists each offending character once, in first-seen order, so three alphas give
    // one. The message uses the singular for one character. For the ten-letter case it quotes only
    // the first eight, followed by "...".
    const struct {
        QString text;
        QString unsendable;
        QString message;
    } cases[] = {
        {QStringLiteral("Zo\u00EB \u20AC5 \u201Cok\u201D"), QString(), QString()},  // all in the code page
        {QString(), QString(), QString()},
        {QStringLiteral("\u0418\u0432\u0430\u043D"), QStringLiteral("\u0418\u0432\u0430\u043D"),
         QStringLiteral("The characters '\u0418\u0432\u0430\u043D' cannot be sent.\nPlease use Latin letters "
                        "(Western European) only.")},
        {QStringLiteral("ab\u03B1\u03B1c\u03B1"), QStringLiteral("\u03B1"),
         QStringLiteral("The '\u03B1' character cannot be sent.\nPlease use Latin letters (Western European) only.")},
        {QStringLiteral("hi \U0001F600!"), QStringLiteral("\U0001F600"),
         QStringLiteral("The '\U0001F600' character cannot be sent.\nPlease use Latin letters (Western European) only.")},
        {QStringLiteral("\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439"),
         QStringLiteral("\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439"),
         QStringLiteral("The characters '\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437...' cannot be sent.\n"
                        "Please use Latin letters (Western European) only.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CWireText::Unsendable(c.text), c.unsendable);
        EXPECT_EQ(CWireText::UnsendableMessage(c.text), c.message);
    }
}
