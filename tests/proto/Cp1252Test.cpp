#include "Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(cp1252::FromUtf8(cp1252::ToUtf8(all)), all);
}

TEST(Cp1252, KnownCharacters) {
    EXPECT_EQ(cp1252::ToUtf8("\x80"), "\xE2\x82\xAC");       // euro sign
    EXPECT_EQ(cp1252::ToUtf8("caf\xE9"), "caf\xC3\xA9");     // é
    EXPECT_EQ(cp1252::FromUtf8("\xE2\x84\xA2"), "\x99");     // trade mark
    EXPECT_EQ(cp1252::FromUtf8("\xE4\xB8\xAD"), "?");        // not in the code page
    EXPECT_EQ(cp1252::FromUtf8("\xF0\x9F\x98\x80!"), "?!");  // astral plane
    EXPECT_EQ(cp1252::FromUtf8("a\xC3"), "a?");              // cut sequence
    EXPECT_EQ(cp1252::FromUtf8("\xFF\x41"), "?A");           // invalid lead byte
}

TEST(Cp1252, Utf16LeToCodePage) {
    EXPECT_EQ(cp1252::FromUtf16Le(std::string("A\0\xAC\x20", 4)), "A\x80");
    EXPECT_EQ(cp1252::FromUtf16Le(std::string("\x3D\xD8\x00\xDE", 4)), "?");  // surrogate pair
    EXPECT_EQ(cp1252::FromUtf16Le(std::string("A\0B", 3)), "A");              // odd trailing byte
}

}  // namespace
