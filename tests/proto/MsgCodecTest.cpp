// Composition and decomposition of message texts.
#include "MsgCodec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row: the text, a field index counted from 1, and the field expected.
struct FieldCase {
    const char* text;
    int index;
    const char* expected;
};

// Lets gtest name a failing row by its text and index.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << '"' << c.text << "\" field " << c.index; }

class GetMsgFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GetMsgFieldTest, ReadsFieldExactly) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(GetMsgField(c.text, c.index), c.expected) << c.text << " field " << c.index;
}

// Each field is a piece ended by '^', counted from 1. Past the last '^', and for an unterminated
// trailing piece, the result is empty; for "a^b^", index 0 gives the same as index 1.
INSTANTIATE_TEST_SUITE_P(
    Fields, GetMsgFieldTest,
    ::testing::Values(
        FieldCase{"62^7^Ann^hello^", 1, "62"},
        FieldCase{"62^7^Ann^hello^", 2, "7"},
        FieldCase{"62^7^Ann^hello^", 3, "Ann"},
        FieldCase{"62^7^Ann^hello^", 4, "hello"},
        FieldCase{"62^7^Ann^hello^", 5, ""},      // beyond the end
        FieldCase{"62^7^Ann^hello^", 40, ""},
        FieldCase{"70^NULL^4^", 2, ""},           // NULL reads as empty
        FieldCase{"70^NULL^4^", 3, "4"},
        FieldCase{"70^null^4^", 2, "null"},       // only the exact upper-case word
        FieldCase{"70^NULLX^4^", 2, "NULLX"},
        FieldCase{"75^1.2.3.4", 2, ""},           // last field needs its '^'
        FieldCase{"5^^x^", 2, ""},                // '^' at position 0 is not stepped over
        FieldCase{"5^^x^", 3, ""},
        FieldCase{"^5^6^", 1, ""},
        FieldCase{"", 1, ""},
        FieldCase{"abc", 1, ""},
        FieldCase{"a^b^", 0, "a"}));

struct TypeCase {
    const char* text;
    int expected;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class GetMsgTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(GetMsgTypeTest, ReadsType) {
    EXPECT_EQ(GetMsgType(GetParam().text), GetParam().expected) << GetParam().text;
}

// The first field is read like atoi: spaces are skipped, a sign is allowed, and reading stops at
// the first non-digit. The text needs a '^' after a non-empty first field, so "61" and "^61^" give
// 0. Values beyond int saturate at 2147483647 and -2147483648.
INSTANTIATE_TEST_SUITE_P(Types, GetMsgTypeTest,
                         ::testing::Values(TypeCase{"61^12^", 61}, TypeCase{"61", 0},
                                           TypeCase{"^61^", 0}, TypeCase{"", 0},
                                           TypeCase{" 7x^", 7}, TypeCase{"-3^", -3},
                                           TypeCase{"+4^", 4}, TypeCase{"abc^", 0},
                                           TypeCase{"99999999999999^", 2147483647},
                                           TypeCase{"-99999999999999^", -2147483647 - 1}));

TEST(Compose, FieldsEachFollowedBySeparator) {
    // Composing writes into the shared global g_szMsgBuffer, so each test resets it first to clear
    // text and the overflow flag left behind by other tests.
    ResetMsgBuffer();
    AppendMsgNumber(36);
    AppendMsgSeparator();
    AppendMsgNumber(5);
    AppendMsgSeparator();
    EXPECT_EQ(MsgBufferText(), "36^5^");
    // MsgBufferText and the raw buffer must agree, so every append leaves the buffer
    // NUL-terminated.
    EXPECT_STREQ(g_szMsgBuffer, "36^5^");
}

TEST(Compose, EmptyTextIsNullAndNegativeNumbers) {
    ResetMsgBuffer();
    // An empty text is written as the word NULL, the same word GetMsgField turns back into an
    // empty field.
    AppendMsgText("");
    AppendMsgSeparator();
    AppendMsgNumber(-3);
    AppendMsgSeparator();
    // The minimum int is written in full, with its sign.
    AppendMsgNumber(-2147483647 - 1);
    EXPECT_EQ(MsgBufferText(), "NULL^-3^-2147483648");
}

TEST(Compose, ResetEmptiesTheBuffer) {
    ResetMsgBuffer();
    AppendMsgText("abc");
    ResetMsgBuffer();
    EXPECT_EQ(MsgBufferText(), "");
    EXPECT_FALSE(MsgBufferOverflowed());
}

TEST(Compose, FillsExactlyToCapacityThenRefuses) {
    ResetMsgBuffer();
    // kMsgBufferSize - 2 characters plus one separator fill every slot except the one kept for the
    // terminating NUL.
    std::string fill(kMsgBufferSize - 2, 'a');
    AppendMsgText(fill);
    AppendMsgSeparator();  // exactly 503 characters: fits
    EXPECT_FALSE(MsgBufferOverflowed());
    EXPECT_EQ(MsgBufferText().size(), kMsgBufferSize - 1);

    AppendMsgSeparator();  // one more does not
    EXPECT_TRUE(MsgBufferOverflowed());
    EXPECT_EQ(MsgBufferText().size(), kMsgBufferSize - 1);
    // The refused append leaves the earlier text and its terminator in place.
    EXPECT_EQ(g_szMsgBuffer[kMsgBufferSize - 1], '\0');
}

TEST(Compose, OverflowIsStickyUntilReset) {
    ResetMsgBuffer();
    // A text of kMsgBufferSize characters cannot fit together with its NUL, so the append is
    // refused as a whole.
    AppendMsgText(std::string(kMsgBufferSize, 'x'));
    EXPECT_TRUE(MsgBufferOverflowed());
    EXPECT_EQ(MsgBufferText(), "");  // nothing of the text that did not fit
    AppendMsgText("y");              // a later small append must not make it look whole
    EXPECT_EQ(MsgBufferText(), "");
    ResetMsgBuffer();
    EXPECT_FALSE(MsgBufferOverflowed());
}

TEST(Compose, ComposedFieldsReadBack) {
    ResetMsgBuffer();
    AppendMsgNumber(77);
    AppendMsgSeparator();
    AppendMsgText("Nick");
    AppendMsgSeparator();
    // The empty text goes out as NULL and reads back as an empty third field, so it round-trips.
    AppendMsgText("");
    AppendMsgSeparator();
    std::string text(MsgBufferText());
    EXPECT_EQ(GetMsgType(text), 77);
    EXPECT_EQ(GetMsgField(text, 2), "Nick");
    EXPECT_EQ(GetMsgField(text, 3), "");
}

TEST(MsgToInt, BehavesLikeAtoi) {
    // Leading whitespace is skipped and reading stops at the first non-digit; without any digit
    // the result is 0, even after a lone sign.
    EXPECT_EQ(MsgToInt("  42abc"), 42);
    EXPECT_EQ(MsgToInt("\t-7"), -7);
    EXPECT_EQ(MsgToInt("x1"), 0);
    EXPECT_EQ(MsgToInt(""), 0);
    EXPECT_EQ(MsgToInt("-"), 0);
}

}  // namespace
