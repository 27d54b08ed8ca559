// Two voice engines joined by a stand-in relay: what one captures while
// transmitting comes out of the other, through loss and hostile datagrams.
#include "CVoiceEngine.h"
#include "ToneAnalysis.h"
#include "VoiceIds.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class VoicePair : public ::testing::Test {
protected:
    // What the relay does: the key out, the rest passed on.
    static std::string Relay(std::string_view sent) {
        std::optional<voice::Datagram> d = voice::ParseDatagram(sent);
        return d && d->hasBody ? voice::ComposeRelayed(d->speaker, d->body) : std::string();
    }

    // Ann speaks 440 Hz for the given frames; every datagram that survives
    // lose() reaches Ben one frame time later. Returns what Ben played.
    std::vector<std::int16_t> Speak(int frames, const std::function<bool(int)>& lose = [](int) { return false; }) {
        std::vector<std::int16_t> heard;
        std::int16_t out[voice::kFrameSamples];
        for (int f = 0; f < frames; ++f) {
            std::vector<std::int16_t> tone;
            AddSine(&tone, voice::kFrameSamples, 440, 8000, &m_phase);
            ann.OnCaptured(tone.data());
            // Every third datagram takes a frame longer on the way.
            for (std::string& d : m_late) ben.OnDatagram(Relay(d), m_now);
            m_late.clear();
            for (std::string& d : wire) {
                if (lose(m_nSent)) {
                    ++m_nSent;
                    continue;
                }
                if (m_nSent++ % 3 == 2) m_late.push_back(d); else ben.OnDatagram(Relay(d), m_now);
            }
            wire.clear();
            m_now += voice::kFrameMs;
            ben.Render(out, m_now);
            heard.insert(heard.end(), out, out + voice::kFrameSamples);
        }
        return heard;
    }

    std::vector<std::string> wire;
    CVoiceEngine ann{{3, 1, 1001, "annkey"}, [this](std::string_view d) { wire.emplace_back(d); }};
    CVoiceEngine ben{{3, 2, 1002, "benkey"}, [](std::string_view) {}};

private:
    double m_phase = 0;
    std::int64_t m_now = 5000;
    int m_nSent = 0;
    std::vector<std::string> m_late;
};

}  // namespace

TEST_F(VoicePair, OnlyWhileTransmittingDoesTheToneReachTheOtherSide) {
    ASSERT_TRUE(ann.IsValid());
    EXPECT_TRUE(Speak(20).size() == 20u * voice::kFrameSamples);
    EXPECT_EQ(ann.GetStats().framesSent, 0);
    EXPECT_LT(ReadTone(Speak(10), 440).rms, 1.0);

    ann.SetTransmitting(true);
    std::vector<std::int16_t> heard = Speak(50);
    // Past the codec's start-up, the tone is there at close to its level.
    ToneReading r = ReadTone(heard.data() + 10 * voice::kFrameSamples, 40 * voice::kFrameSamples, 440);
    EXPECT_GT(r.share, 0.8);
    EXPECT_GT(r.rms, 3000);
    EXPECT_EQ(ann.GetStats().framesSent, 50);
    // 24 kbit/s of Opus at 50 frames a second: about 60 bytes each.
    EXPECT_LT(ann.GetStats().bytesSent / 50, 120);

    ann.SetTransmitting(false);
    Speak(10);  // the stream fades out
    EXPECT_LT(ReadTone(Speak(20), 440).rms, 1.0);
}

TEST_F(VoicePair, TheToneSurvivesATenthOfThePacketsLost) {
    ann.SetTransmitting(true);
    std::mt19937 dice(7);
    std::vector<std::int16_t> heard = Speak(250, [&dice](int) { return dice() % 10 == 0; });
    // Each lost frame costs a little, but the tone is there throughout.
    EXPECT_GE(ToneCoverage(heard.data() + 10 * voice::kFrameSamples, 240 * voice::kFrameSamples, 440, 2000), 0.8);
    EXPECT_GT(ben.GetStats().rebuilt, 0);
}

TEST_F(VoicePair, ForeignAndHostileDatagramsAreDroppedOrConcealed) {
    ann.SetTransmitting(true);
    Speak(20);
    const long long before = ben.GetStats().dropped;
    std::mt19937 dice(11);
    std::string garbage(200, '\0');
    for (char& c : garbage) c = static_cast<char>(dice());
    const std::string hostile[] = {
        voice::ComposeFrame({3, 2, 1002, ""}, false, 1, "own seat"),  // Ben's own seat: not from anyone else
        voice::ComposeFrame({4, 1, 1001, ""}, false, 1, "abc"),       // another room
        "3.1.1001\n",                                                 // a greeting is not voice
        "3.1.1001",
        garbage,
        std::string(5000, 'x'),
    };
    for (const std::string& d : hostile) ben.OnDatagram(d, 0);
    EXPECT_EQ(ben.GetStats().dropped - before, 6);

    // Garbage that looks like Ann's voice: the decoder refuses it and the
    // frame is concealed; the stream goes on.
    for (int i = 0; i < 30; ++i) {
        std::string payload(static_cast<std::size_t>(1 + dice() % 300), '\0');
        for (char& c : payload) c = static_cast<char>(dice());
        ben.OnDatagram(voice::ComposeFrame({3, 1, 1001, ""}, false, static_cast<std::uint16_t>(dice()), payload), 0);
    }
    std::int16_t out[voice::kFrameSamples];
    for (int i = 0; i < 60; ++i) ben.Render(out, 0);
    std::vector<std::int16_t> heard = Speak(60);
    EXPECT_GT(ReadTone(heard.data() + 30 * voice::kFrameSamples, 30 * voice::kFrameSamples, 440).share, 0.6);
}
