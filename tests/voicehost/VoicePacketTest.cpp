// The voice datagrams and the start arguments, as tables of good and bad input.
#include "VoicePacket.h"

#include <gtest/gtest.h>

#include <string>

using namespace voice;

// Each row gives a text, whether it must parse and, if it does, its fields. A parsed speaker must
// also format back to exactly the same text, so each accepted speaker has one spelling.
TEST(VoiceSpeaker, ParsesOnlyWellFormedArguments) {
    struct Case {
        const char* text;
        bool ok;
        int room, seat, user;
        const char* key;
    } cases[] = {
        {"7.2.1002", true, 7, 2, 1002, ""},
        {"7.2.1002.k3Xa9QzT", true, 7, 2, 1002, "k3Xa9QzT"},
        {"500.4.2147483647.ab", true, 500, 4, 2147483647, "ab"},
        {"7.5.1002.k", false, 0, 0, 0, ""},      // no seat 5
        {"7.0.1002.k", false, 0, 0, 0, ""},
        {"0.1.1002.k", false, 0, 0, 0, ""},
        {"7.1.-3.k", false, 0, 0, 0, ""},
        {"7.1.01.k", false, 0, 0, 0, ""},        // no leading zeros: one spelling per speaker
        {"7.1.2147483648", false, 0, 0, 0, ""},  // beyond a Vore ID
        {"7.1.1002.", false, 0, 0, 0, ""},
        {"7.1.1002.a-b", false, 0, 0, 0, ""},
        {"7.1.1002.k.x", false, 0, 0, 0, ""},
        {"7.1", false, 0, 0, 0, ""},
        {"", false, 0, 0, 0, ""},
        {"1.1.1.abcdefghijklmnopqrst", false, 0, 0, 0, ""},  // longer than the field
        {"voice-arg", false, 0, 0, 0, ""},
    };
    // ASSERT on has_value ends the test at the first wrong verdict, before the field checks below
    // could read an empty optional.
    for (const Case& c : cases) {
        std::optional<Speaker> s = ParseSpeaker(c.text);
        ASSERT_EQ(s.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(s->room, c.room) << c.text;
        EXPECT_EQ(s->seat, c.seat) << c.text;
        EXPECT_EQ(s->user, c.user) << c.text;
        EXPECT_EQ(s->key, c.key) << c.text;
        // With true the key is included; the key-less first row must still format to "7.2.1002",
        // so an empty key adds no trailing dot.
        EXPECT_EQ(FormatSpeaker(*s, true), c.text);
    }
}

// Host and port split at the colon; a missing host or port, port 0, port 65536 and trailing
// letters after the digits must all fail.
TEST(VoiceEndpoint, IsHostColonPort) {
    EXPECT_EQ(ParseEndpoint("127.63.9.1:1710")->host, "127.63.9.1");
    EXPECT_EQ(ParseEndpoint("127.63.9.1:1710")->port, 1710);
    EXPECT_EQ(ParseEndpoint("chat.example.org:1711")->host, "chat.example.org");
    for (const char* bad : {"127.0.0.1", ":1710", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536", "h:12x", "voice-arg"})
        EXPECT_FALSE(ParseEndpoint(bad)) << bad;
}

// The payload holds a zero byte and 0xff, so its length of 7 is given explicitly and it must
// survive as bytes, not as a C string.
TEST(VoiceDatagram, FrameRoundTripsAndTheRelayDropsTheKey) {
    Speaker s{7, 2, 1002, "key9"};
    const std::string payload("\x01\x00\xffopus", 7);
    const std::string frame = ComposeFrame(s, true, 0xBEEF, payload);
    std::optional<Datagram> d = ParseDatagram(frame);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->hasBody);
    EXPECT_EQ(d->speaker.key, "key9");
    EXPECT_EQ(d->seq, 0xBEEF);
    EXPECT_EQ(d->payload, payload);

    // The relayed form is rebuilt from the speaker and the body alone; its first line is the
    // speaker without the key, while the sequence number and payload pass through unchanged.
    const std::string relayed = ComposeRelayed(d->speaker, d->body);
    EXPECT_EQ(relayed.substr(0, relayed.find('\n')), "7.2.1002");
    std::optional<Datagram> r = ParseDatagram(relayed);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->speaker.key.empty());
    EXPECT_EQ(r->seq, 0xBEEF);
    EXPECT_EQ(r->payload, payload);

    // A greeting parses but has no body, which is what the relay and the engine use to tell it
    // from voice.
    std::optional<Datagram> hello = ParseDatagram(ComposeGreeting(s));
    ASSERT_TRUE(hello);
    EXPECT_FALSE(hello->hasBody);
}

// head is a valid speaker line with a key; each case below breaks one rule before or after it.
TEST(VoiceDatagram, MalformedOnesDoNotParse) {
    const std::string head = "7.2.1002.key9\n";
    const std::string cases[] = {
        "",
        "7.2.1002.key9",                              // no line end
        "\n\x01\x00\x01x",                             // no speaker
        head + std::string("\x01\x00", 2),             // truncated sequence
        head + std::string("\x01\x00\x01", 3),         // no payload
        head + std::string("\x02\x00\x01x", 4),        // another kind
        head + std::string(1, '\x01') + std::string(2000, 'x'),  // oversized
        std::string(30, '1') + "\n\x01\x00\x01x",      // speaker line too long
        std::string("7.2.1002.key9\0\n\x01\x00\x01x", 18),
    };
    // PrintToString shows the control bytes of a failing case readably.
    for (const std::string& c : cases) EXPECT_FALSE(ParseDatagram(c)) << testing::PrintToString(c);
}

// SeqDistance gives the signed number of steps from the first to the second 16-bit sequence
// number, wrapping: 65535 to 0 is +1, and back is -1.
TEST(VoiceSequence, DistanceWrapsAround) {
    EXPECT_EQ(SeqDistance(65535, 0), 1);
    EXPECT_EQ(SeqDistance(0, 65535), -1);
    EXPECT_EQ(SeqDistance(10, 5), -5);
    EXPECT_EQ(SeqDistance(100, 100), 0);
}
