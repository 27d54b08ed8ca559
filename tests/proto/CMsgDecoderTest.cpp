// Cutting a byte stream into whole messages.
#include "CMsgDecoder.h"
#include "CMsgTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the serialized bytes of one message whose list holds the given texts. The single text
// field defaults to empty, and the decoder tests here only ever read the list back.
std::string Wire(std::vector<std::string> texts, std::string text = {}) {
    CMsg msg;
    msg.m_strText = std::move(text);
    msg.m_lstTexts = std::move(texts);
    return msg.Serialize();
}

// Pulls every whole message the decoder holds right now and flattens their lists in arrival order.
// One CMsg is reused across calls, and an empty result means no complete message was buffered.
std::vector<std::string> Drain(CMsgDecoder& decoder) {
    std::vector<std::string> out;
    CMsg msg;
    while (decoder.Next(msg))
        for (auto& t : msg.m_lstTexts) out.push_back(t);
    return out;
}

TEST(CMsgDecoder, TwoMessagesInOneFeedBothInOrder) {
    CMsgDecoder d;
    // Both messages arrive in a single Feed, so after yielding the first, Next must keep the
    // second in its buffer and yield it on the following call.
    d.Feed(Wire({"61^1^", "61^2^"}) + Wire({"69^1^"}));
    EXPECT_EQ(Drain(d), (std::vector<std::string>{"61^1^", "61^2^", "69^1^"}));
    EXPECT_EQ(d.Buffered(), 0u);
}

TEST(CMsgDecoder, SplitAtEveryByteYieldsOnceAtTheEnd) {
    std::string wire = Wire({"62^7^Ann^hello^", std::string(400, 'w')}, "ignored");
    // Cuts run from 1 to size-1, so they also land inside the three-byte length header of the
    // 400-byte item, which is over 254 and so takes the FF form.
    for (std::size_t cut = 1; cut < wire.size(); ++cut) {
        CMsgDecoder d;
        d.Feed(wire.substr(0, cut));
        // Until the final byte arrives, the message is still incomplete, so Next yields nothing.
        EXPECT_TRUE(Drain(d).empty()) << cut;
        d.Feed(wire.substr(cut));
        auto texts = Drain(d);
        ASSERT_EQ(texts.size(), 2u) << cut;
        EXPECT_EQ(texts[0], "62^7^Ann^hello^");
    }
}

TEST(CMsgDecoder, ByteByByteFeedOfManyMessages) {
    std::string wire;
    for (int i = 0; i < 50; ++i) wire += Wire({"35^" + std::to_string(i) + "^"});
    CMsgDecoder d;
    std::vector<std::string> got;
    // Feeding one byte at a time and draining after each byte shows that each message is yielded
    // on exactly its last byte, and that after all 50 nothing stays buffered.
    for (char c : wire) {
        d.Feed(std::string(1, c));
        auto part = Drain(d);
        got.insert(got.end(), part.begin(), part.end());
    }
    ASSERT_EQ(got.size(), 50u);
    EXPECT_EQ(got[49], "35^49^");
    EXPECT_EQ(d.Buffered(), 0u);
}

TEST(CMsgDecoder, MalformedStreamStopsForGoodAndFreesItsBuffer) {
    CMsgDecoder d(1024);
    std::string bad = std::string("\0\0\xFF\xFF\xFF\xFF\xFF\x00\x00", 9);
    // The bytes between the two valid messages form a header the parser rejects. From then on the
    // decoder yields nothing, not even the whole message fed later, and it drops everything it
    // held.
    d.Feed(Wire({"a^"}) + bad + Wire({"b^"}));
    EXPECT_EQ(Drain(d), std::vector<std::string>{"a^"});
    EXPECT_TRUE(d.Malformed());
    EXPECT_EQ(d.Buffered(), 0u);
    d.Feed(Wire({"c^"}));
    EXPECT_TRUE(Drain(d).empty());
}

TEST(CMsgDecoder, ZeroTextMessagesAreConsumed) {
    CMsgDecoder d;
    // A message with an empty list must still be consumed from the buffer, otherwise Drain would
    // stop before reaching "x^".
    d.Feed(Wire({}) + Wire({"x^"}));
    EXPECT_EQ(Drain(d), std::vector<std::string>{"x^"});
}

}  // namespace

namespace {

// Takes raw frames instead of parsed messages and reads each one text at a time through CMsgTexts.
// The Remaining() check proves a frame ends right after its last text and carries no bytes of the
// next message.
std::vector<std::string> FrameTexts(CMsgDecoder& decoder) {
    std::vector<std::string> texts;
    std::string frame;
    while (decoder.NextFrame(frame)) {
        CMsgTexts msg(std::move(frame));
        std::string text;
        while (msg.Next(text)) texts.push_back(text);
        EXPECT_EQ(msg.Remaining(), 0u);
    }
    return texts;
}

}  // namespace

// Frames read one text at a time give what whole messages give, whatever
// the forms of the lengths, and whatever follows a frame in the buffer.
TEST(CMsgDecoder, FramesReadTextByTextGiveTheSameTexts) {
    // A list of one wide item "Zo^": 0xFF, 0xFFFE, 3, then UTF-16LE.
    const std::string wideWire("\0\0\0\1\0\xFF\xFE\xFF\x03Z\0o\0^\0", 15);
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> texts;
    } cases[] = {
        {"two messages", Wire({"61^1^", "61^2^"}, "t") + Wire({"69^1^"}), {"61^1^", "61^2^", "69^1^"}},
        {"long text form", Wire({std::string(70000, 'a')}), {std::string(70000, 'a')}},
        {"empty texts", Wire({"", "", "x^"}), {"", "", "x^"}},
        {"no texts", Wire({}) + Wire({"y^"}), {"y^"}},
        {"a wide item", wideWire, {"Zo^"}},
        {"a message and a part of the next", Wire({"a^"}) + Wire({"b^"}).substr(0, 4), {"a^"}},
    };
    // Each case uses a fresh decoder, and SCOPED_TRACE labels any failure with the case name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMsgDecoder d;
        d.Feed(c.bytes);
        EXPECT_EQ(FrameTexts(d), c.texts);
    }
}

TEST(CMsgDecoder, AFrameHandedOverKeepsTheBytesAfterIt) {
    CMsgDecoder d;
    const std::string big = Wire({std::string(5000, 'b')});
    const std::string next = Wire({"n^"});
    // Only 3 bytes of the second message are fed here. After the first frame is handed over,
    // Buffered() must report exactly those 3 bytes, and the rest completes them in the next Feed.
    d.Feed(big + next.substr(0, 3));
    EXPECT_EQ(FrameTexts(d), std::vector<std::string>{std::string(5000, 'b')});
    EXPECT_EQ(d.Buffered(), 3u);
    d.Feed(next.substr(3));
    EXPECT_EQ(FrameTexts(d), std::vector<std::string>{"n^"});
    EXPECT_EQ(d.Buffered(), 0u);
}
