// The byte form of one CMsg on the wire.
#include "CMsg.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Turns byte values into a string; the cast keeps the low eight bits, so 0xFF becomes the byte
// 0xFF.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

std::string Prefix(const std::string& s, std::size_t n) { return s.substr(0, n); }

TEST(CMsgWire, WorkedExample) {
    CMsg msg;
    msg.m_strText = "36^5^";
    // Layout traced: the code 0 as 00 00, the one-byte length 05, the five text bytes, then a
    // two-byte list count of 0.
    EXPECT_EQ(msg.Serialize(), Bytes({0x00, 0x00, 0x05, 0x33, 0x36, 0x5E, 0x35, 0x5E, 0x00, 0x00}));
}

// One row of the parameterized test: a text length and the length header expected right after the
// two code bytes.
struct LengthCase {
    std::size_t length;
    std::string prefix;  // code word excluded
};

// Lets gtest name a failing parameter by its length instead of dumping the prefix bytes.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << "length " << c.length; }

class StringLengthForms : public ::testing::TestWithParam<LengthCase> {};

TEST_P(StringLengthForms, PrefixAndRoundTrip) {
    const LengthCase& c = GetParam();
    CMsg msg;
    msg.m_strText.assign(c.length, 'q');
    std::string wire = msg.Serialize();
    EXPECT_EQ(wire.substr(2, c.prefix.size()), c.prefix) << c.length;
    // The total is 2 code bytes, plus the header, plus the text, plus the 2-byte empty list count.
    EXPECT_EQ(wire.size(), 2 + c.prefix.size() + c.length + 2);

    CMsg back;
    std::size_t consumed = 0;
    ASSERT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Complete);
    EXPECT_EQ(consumed, wire.size());
    EXPECT_EQ(back.m_strText, msg.m_strText);
}

// Lengths up to 254 take one byte. From 255 to 65533 they take FF plus a little-endian 16-bit
// value, so 300 = 0x012C gives FF 2C 01. A 16-bit 0xFFFE would read as the wide marker, so from
// 65534 on the slot holds FF FF and a 32-bit value follows; 70000 = 0x00011170 gives FF FF FF 70
// 11 01 00.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, StringLengthForms,
    ::testing::Values(LengthCase{0, Bytes({0x00})}, LengthCase{254, Bytes({0xFE})},
                      LengthCase{255, Bytes({0xFF, 0xFF, 0x00})},
                      LengthCase{300, Bytes({0xFF, 0x2C, 0x01})},
                      LengthCase{65533, Bytes({0xFF, 0xFD, 0xFF})},
                      LengthCase{65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
                      LengthCase{70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})}));

TEST(CMsgWire, ListOfTextsInOrderCodeAndTextIgnoredByReaders) {
    CMsg msg;
    msg.m_wCode = 7;
    msg.m_strText = "x";
    msg.m_lstTexts = {"61^12^", "69^12^"};
    std::string wire = msg.Serialize();
    // The code 7 goes out little-endian as 07 00, the text "x" as 01 'x', and the count 2 as 02
    // 00. Each item then carries its own one-byte length, 06.
    EXPECT_EQ(wire, Bytes({0x07, 0x00, 0x01, 'x', 0x02, 0x00, 0x06}) + "61^12^" + "\x06" + "69^12^");

    CMsg back;
    std::size_t consumed = 0;
    ASSERT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Complete);
    EXPECT_EQ(back.m_wCode, 7);
    EXPECT_EQ(back.m_lstTexts, (std::vector<std::string>{"61^12^", "69^12^"}));
}

TEST(CMsgWire, LargeListCountUsesEscapedForm) {
    CMsg msg;
    msg.m_lstTexts.assign(65535, "a");
    std::string wire = msg.Serialize();
    // Offset 3 skips the code and the empty text's single header byte. A count of 65535 cannot use
    // two bytes, because FF FF is the escape, so a 32-bit count follows it.
    EXPECT_EQ(wire.substr(3, 6), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    CMsg back;
    std::size_t consumed = 0;
    ASSERT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Complete);
    EXPECT_EQ(back.m_lstTexts.size(), 65535u);

    msg.m_lstTexts.assign(65534, "a");
    // 65534 still fits the two-byte count as FE FF.
    EXPECT_EQ(msg.Serialize().substr(3, 2), Bytes({0xFE, 0xFF}));
}

TEST(CMsgWire, ZeroLengthListAndEmptyStrings) {
    // Code, an empty text's length byte and a zero count: five bytes, and consumed must stop
    // exactly there.
    std::string wire = Bytes({0, 0, 0, 0, 0});
    CMsg back;
    std::size_t consumed = 0;
    ASSERT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Complete);
    EXPECT_EQ(consumed, 5u);
    EXPECT_TRUE(back.m_lstTexts.empty());

    // A count of 2 followed by two zero-length items.
    wire = Bytes({0, 0, 0, 2, 0, 0, 0});
    ASSERT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Complete);
    EXPECT_EQ(back.m_lstTexts, (std::vector<std::string>{"", ""}));
}

TEST(CMsgWire, WideStringIsReadAndConvertedToCp1252) {
    // 0xFF, the wide marker 0xFFFE, length 3, then "a€é" in UTF-16LE.
    std::string wire = Bytes({0, 0, 0, 1, 0, 0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 0xAC, 0x20, 0xE9, 0x00});
    CMsg back;
    std::size_t consumed = 0;
    ASSERT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Complete);
    ASSERT_EQ(back.m_lstTexts.size(), 1u);
    // U+20AC maps to 0x80 and U+00E9 to 0xE9, so three UTF-16 units become three code-page bytes.
    EXPECT_EQ(back.m_lstTexts[0], std::string("a\x80\xE9"));

    // A character outside the code page becomes '?'; the long length form works too.
    wire = Bytes({0, 0, 0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 0x3A, 0x04, 0, 0});
    ASSERT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Complete);
    EXPECT_EQ(back.m_strText, "?");
}

TEST(CMsgWire, NestedWideMarkerIsMalformed) {
    // The length after the wide marker starts a second marker, and Parse reports that as Malformed
    // rather than waiting for more bytes.
    std::string wire = Bytes({0, 0, 0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0});
    CMsg back;
    std::size_t consumed = 0;
    EXPECT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Malformed);
}

TEST(CMsgWire, EveryTruncationNeedsMore) {
    CMsg msg;
    msg.m_strText = std::string(300, 't');
    msg.m_lstTexts = {"35^1^", std::string(70000, 'z'), ""};
    std::string wire = msg.Serialize();
    // Every proper prefix, at the boundaries of each header and body.
    for (std::size_t n : {0, 1, 2, 3, 4, 5, 100, 304, 305, 306, 307, 312, 313, 314, 316, 317,
                          1000, 70000}) {
        ASSERT_LT(n, wire.size());
        CMsg back;
        std::size_t consumed = 0;
        EXPECT_EQ(CMsg::Parse(Prefix(wire, n), back, &consumed), CMsg::Decode::NeedMore) << n;
    }
    CMsg back;
    std::size_t consumed = 0;
    // Only the empty last item's length byte is missing. An item of length 0 still needs its
    // header byte, so the result is NeedMore.
    EXPECT_EQ(CMsg::Parse(Prefix(wire, wire.size() - 1), back, &consumed), CMsg::Decode::NeedMore);
    EXPECT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Complete);
    EXPECT_EQ(back.m_lstTexts[1].size(), 70000u);
}

TEST(CMsgWire, HostileLengthsAreRejectedBeforeTheirBytesArrive) {
    // A text that claims 4 GiB: malformed from the header alone.
    std::string huge = Bytes({0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    CMsg back;
    std::size_t consumed = 0;
    EXPECT_EQ(CMsg::Parse(huge, back, &consumed), CMsg::Decode::Malformed);

    // A list that claims more items than could fit under the cap.
    std::string many = Bytes({0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    // The count 0x7FFFFFFF, given after the FF FF escape, is too many: each item needs at least
    // one header byte, so the list would take more than 2^31 bytes.
    EXPECT_EQ(CMsg::Parse(many, back, &consumed), CMsg::Decode::Malformed);

    // Lengths that add up past the cap across items.
    std::string two = Bytes({0, 0, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x03});
    // The claimed text length 0x03000000 (50331648) is checked against the cap 1 << 20 = 1048576,
    // passed as the fourth argument.
    EXPECT_EQ(CMsg::Parse(two, back, &consumed, 1 << 20), CMsg::Decode::Malformed);
}

TEST(CMsgWire, CapAllowsALobbyOfHundredThousandUsers) {
    // One user record at full field widths is about 300 bytes.
    std::string record = "61^123456^" + std::string(31, 'N') + "^" + std::string(14, 'k') + "^" +
                         std::string(63, 'e') + "^20-25^1^" + std::string(9, 'z') + "^" +
                         std::string(63, 'c') + "^1^" + std::string(25, '1') + "^" +
                         std::string(27, 'r') + "^";
    // The record is 259 bytes, so each item takes a three-byte FF length header. That makes about
    // 26.2 million bytes for 100000 items, which the default cap must admit; the count itself
    // takes the escaped 32-bit form.
    CMsg msg;
    msg.m_lstTexts.assign(100000, record);
    std::string wire = msg.Serialize();
    CMsg back;
    std::size_t consumed = 0;
    ASSERT_EQ(CMsg::Parse(wire, back, &consumed), CMsg::Decode::Complete);
    EXPECT_EQ(back.m_lstTexts.size(), 100000u);
}

}  // namespace
