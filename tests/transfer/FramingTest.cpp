// The header framing, the extractor, the answer and name cleaning, as tables.
#include "CDataExtractor.h"
#include "TransferFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Refusal by BuildHeader becomes a test failure here, and the empty string returned makes the
// caller's comparisons fail instead of dereferencing an empty optional.
std::string Header(std::int32_t size, const std::string& name, const std::string& sender) {
    auto h = TransferFraming::BuildHeader(size, name, sender);
    EXPECT_TRUE(h.has_value());
    return h.value_or("");
}

// Six tag bytes, four size bytes least significant first (0x01020304 becomes 04 03 02 01), the
// name and the sender each ended by a NUL, six tag bytes: 18 fixed bytes plus 5 and 7 gives 30.
TEST(TransferHeader, ExactBytes) {
    const std::string h = Header(0x01020304, "a.txt", "Ann Lee");
    EXPECT_EQ(h, "_bTag_\x04\x03\x02\x01"s + "a.txt\0"s + "Ann Lee\0"s + "_eTag_");
    EXPECT_EQ(h.size(), 18u + 5 + 7);
}

// The cases reach the edges: the largest int32, a negative size, an empty sender and names with
// non-ASCII bytes; headerLength must count every byte of the block.
TEST(TransferHeader, RoundTrip) {
    struct Case { std::int32_t size; std::string name, sender; };
    const std::vector<Case> cases = {
        {1, "x", ""}, {2147483647, "long name with spaces.tar.gz", "Zoë"}, {-1, "neg", "s"}, {600, "\xe9t\xe9.doc", "A"}};
    for (const auto& c : cases) {
        const std::string h = Header(c.size, c.name, c.sender);
        auto offer = TransferFraming::ParseHeader(h);
        ASSERT_TRUE(offer) << c.name;
        EXPECT_EQ(offer->size, c.size);
        EXPECT_EQ(offer->name, c.name);
        EXPECT_EQ(offer->sender, c.sender);
        EXPECT_EQ(offer->headerLength, h.size());
    }
}

TEST(TransferHeader, NamesThatWouldBreakTheFramingAreRefused) {
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"a_eTag_b.txt", "Ann"},       // end tag in the file name
        {"a.txt", "Ann _eTag_"},       // in the sender's name
        {"Tag_x", "Ann"},              // size bytes "_e" + name "Tag_" make one
        {"a\0b"s, "Ann"},              // NUL cuts the name short
        {std::string(50000, 'n'), ""}, // longer than the receiver's buffer
    };
    for (const auto& [name, sender] : bad) {
        // Only the "Tag_x" case gets this size, chosen so that its bytes and the name together
        // spell the end tag; the same name with size 10 passes below, so the refusal comes from
        // the combination, not the name.
        const std::int32_t size = name == "Tag_x" ? static_cast<std::int32_t>(0x655F0000) : 10;
        EXPECT_FALSE(TransferFraming::BuildHeader(size, name, sender)) << name << " / " << sender;
    }
    EXPECT_TRUE(TransferFraming::BuildHeader(10, "Tag_x", "Ann"));
    // A begin tag inside the name is harmless; only the end tag is refused.
    EXPECT_TRUE(TransferFraming::BuildHeader(10, "_bTag_.txt", "Ann"));
}

// ParseHeader wants exactly two NUL-ended names between the size and the end tag, and an exact
// begin tag.
TEST(TransferHeader, MalformedBlocksAreNotOffers) {
    const std::vector<std::string> bad = {
        "_bTag__eTag_",
        "_bTag_\x01\0\0\0_eTag_"s,                    // no names at all
        "_bTag_\x01\0\0\0name_eTag_"s,                // name without NUL
        "_bTag_\x01\0\0\0name\0sender_eTag_"s,        // sender without NUL
        "_bTag_\x01\0\0\0name\0sender\0junk_eTag_"s,  // bytes after the sender
        "xbTag_\x01\0\0\0n\0s\0_eTag_"s,              // not a begin tag
    };
    for (const auto& b : bad) EXPECT_FALSE(TransferFraming::ParseHeader(b)) << b;
    // Two empty names still count as an offer.
    EXPECT_TRUE(TransferFraming::ParseHeader("_bTag_\x01\0\0\0\0\0_eTag_"s));  // empty names parse
}

// Each case feeds its pieces one by one and checks no block came out before the last; Extract
// takes the first begin tag through the first end tag after it, drops bytes before the begin tag,
// and Rest is what stays buffered.
TEST(DataExtractor, Table) {
    struct Case {
        std::vector<std::string> pieces;
        bool block;
        std::string expected;  // block
        std::string rest;
    };
    const std::vector<Case> cases = {
        {{"_bTag_abc_eTag_"}, true, "_bTag_abc_eTag_", ""},
        {{"_bT", "ag_ab", "c_eT", "ag_"}, true, "_bTag_abc_eTag_", ""},         // split anywhere
        {{"_bTag_abc"}, false, "", "_bTag_abc"},                                // no end tag
        {{"abc_eTag_"}, false, "", "abc_eTag_"},                                // no begin tag
        {{"_bTag_abc_eTa"}, false, "", "_bTag_abc_eTa"},                        // runs into the end
        {{"junk_bTag_x_eTag_more"}, true, "_bTag_x_eTag_", "more"},             // junk in front goes
        {{"_eTag__bTag_x_eTag_"}, true, "_bTag_x_eTag_", ""},                   // end tag before begin
        {{"_bTag__eTag_"}, true, "_bTag__eTag_", ""},
        {{"_bTag_a_eTag_b_eTag_"}, true, "_bTag_a_eTag_", "b_eTag_"},           // first end tag wins
        {{"__bTag_a__eTag_"}, true, "_bTag_a__eTag_", ""},                      // partial first match
    };
    for (const auto& c : cases) {
        CDataExtractor x("_bTag_", "_eTag_");
        std::optional<std::string> block;
        for (const auto& p : c.pieces) {
            EXPECT_FALSE(block);
            x.Append(p.data(), p.size());
            block = x.Extract();
        }
        ASSERT_EQ(block.has_value(), c.block) << c.pieces.front();
        if (block) {
            EXPECT_EQ(*block, c.expected);
        }
        EXPECT_EQ(x.Rest(), c.rest);
    }
}

// Clear discards the buffered begin tag, so the end tag appended afterwards closes nothing and all
// 7 new bytes remain.
TEST(DataExtractor, ClearEmpties) {
    CDataExtractor x("_bTag_", "_eTag_");
    x.Append("_bTag_", 6);
    x.Clear();
    x.Append("x_eTag_", 7);
    EXPECT_FALSE(x.Extract());
    EXPECT_EQ(x.Size(), 7u);
}

// Exact "_Acpt_" accepts; any proper prefix, the empty string included, is Incomplete; a wrong
// byte, an extra byte or another letter case refuses.
TEST(TransferAnswer, Table) {
    const std::vector<std::pair<std::string, AnswerState>> cases = {
        {"_Acpt_", AnswerState::Accepted},  {"_Ac", AnswerState::Incomplete}, {"", AnswerState::Incomplete},
        {"xxxxxx", AnswerState::Refused},   {"_Acpt_x", AnswerState::Refused}, {"_Acpx", AnswerState::Refused},
        {"x", AnswerState::Refused},        {"_acpt_", AnswerState::Refused},
    };
    for (const auto& [answer, state] : cases) EXPECT_EQ(TransferFraming::ReadAnswer(answer), state) << answer;
}

// Only the last component after '/' or '\\' survives, a NUL cuts the name, control characters and
// DEL go, leading dots and spaces go, a ".." inside is dropped, long names are cut to 120
// characters (the extension goes with them), and an empty result becomes "received-file".
TEST(OfferedName, Cleaning) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"photo.jpg", "photo.jpg"},
        {"../../etc/passwd", "passwd"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"C:\\temp\\a.txt", "a.txt"},
        {"..", "received-file"},
        {"...", "received-file"},
        {".bashrc", "bashrc"},
        {"a..b.txt", "ab.txt"},
        {"", "received-file"},
        {"dir/", "received-file"},
        {"a\nb\tc\x7f.txt", "abc.txt"},
        {"x\0/../../y"s, "x"},
        {"  . hidden", "hidden"},
        {std::string(300, 'a') + ".txt", std::string(120, 'a')},
        {"\xe9t\xe9.doc", "\xe9t\xe9.doc"},
    };
    for (const auto& [offered, clean] : cases) EXPECT_EQ(TransferFraming::CleanOfferedName(offered), clean) << offered;
}

// Whole tenths of done over total, rounded down (99/100 gives 9, 1/3 gives 3) and capped at 10; a
// zero total or negative done gives 0.
TEST(ProgressBlocks, Table) {
    struct Case { std::int64_t done, total; int blocks; };
    const std::vector<Case> cases = {
        {0, 100, 0},   {10, 100, 1},  {99, 100, 9},  {100, 100, 10}, {130, 100, 10},  // header bytes push past
        {0, 0, 0},     {5, 0, 0},     {1, 3, 3},     {3, 3, 10},     {4, 3, 10},      // tiny files
        {2147483647, 2147483647, 10}, {-1, 100, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TransferFraming::BlockCount(c.done, c.total), c.blocks) << c.done << "/" << c.total;
}

}  // namespace
