// The jitter buffer as scripts of arrivals and frame times.
#include "CJitterBuffer.h"
#include "VoiceIds.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A script: "pN" a packet with sequence N arrives, "+T" T ms pass, "@T" it
// is T ms after the start, "g" one
// frame is played. The result lists what each "g" played: "N" packet N,
// "fN" rebuilt from packet N's FEC, "c" concealed, "-" silence, with "x" in
// front when a packet was cut before it; and "!dup", "!late", "!restart"
// for packets turned away or starting over.
std::string Play(CJitterBuffer& jb, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    std::string tok;
    std::int64_t now = 1000;
    while (in >> tok) {
        if (tok[0] == 'p') {
            int seq = std::stoi(tok.substr(1));
            switch (jb.Put(static_cast<std::uint16_t>(seq), std::to_string(seq), now)) {
                case CJitterBuffer::PutResult::Duplicate: out << "!dup "; break;
                case CJitterBuffer::PutResult::Late: out << "!late "; break;
                case CJitterBuffer::PutResult::Restarted: out << "!restart "; break;
                default: break;
            }
        } else if (tok[0] == '+') {
            now += std::stoi(tok.substr(1));
        } else if (tok[0] == '@') {
            now = 1000 + std::stoi(tok.substr(1));
        } else if (tok == "g") {
            CJitterBuffer::Frame f = jb.Get(now);
            if (f.dropped) out << 'x';
            switch (f.kind) {
                case CJitterBuffer::Frame::Kind::Packet: out << f.payload; break;
                case CJitterBuffer::Frame::Kind::Fec: out << 'f' << f.payload; break;
                case CJitterBuffer::Frame::Kind::Conceal: out << 'c'; break;
                case CJitterBuffer::Frame::Kind::Silence: out << '-'; break;
            }
            out << ' ';
        }
    }
    std::string s = out.str();
    if (!s.empty()) s.pop_back();
    return s;
}

struct Case {
    const char* name;
    const char* script;
    const char* played;
};

}  // namespace

TEST(JitterBuffer, PlaysConcealsAndDropsAsTheNetworkDelivers) {
    const Case cases[] = {
        {"nothing", "g g", "- -"},
        {"in order", "p0 g +20 p1 g +20 p2 g", "0 1 2"},
        {"reordered", "p0 g +20 p2 p1 g +20 g", "0 1 2"},
        {"duplicates", "p0 p0 g +20 p1 p1 g", "!dup 0 !dup 1"},
        {"one lost, the next rebuilds it", "p0 g +20 p2 g +20 g", "0 f2 2"},
        {"two lost", "p0 g +20 p3 g +20 g +20 g", "0 c f3 3"},
        {"late after its loss was settled", "p0 g +20 p2 g +20 p1 g", "0 f2 !late 2"},
        {"slow, not lost: waits for it", "p0 g +20 g +20 p1 g +20 p2 g", "0 c 1 2"},
        {"waited for a lost one", "p0 g +20 g +20 p2 g +20 p3 g", "0 c 2 3"},
        {"stream ends", "p0 g g g g g g g g", "0 c c c c c - -"},
        {"a new stream after the end", "p0 g g g g g g g p1 g +20 p2 g", "0 c c c c c - 1 2"},
        {"sequence wraps", "p65535 g +20 p0 g +20 p1 g", "65535 0 1"},
        {"far jump starts over", "p0 g +20 p1000 g +20 p1001 g", "0 !restart 1000 1001"},
        {"far behind starts over too", "p40000 g +20 p5 g", "40000 !restart 5"},
        {"older packet before the start is played first", "p5 p4 g +20 g", "4 5"},
    };
    for (const Case& c : cases) {
        CJitterBuffer jb;
        EXPECT_EQ(Play(jb, c.script), c.played) << c.name;
    }
}

TEST(JitterBuffer, ReserveFollowsTheMeasuredJitter) {
    CJitterBuffer jb;
    EXPECT_EQ(jb.TargetDepth(), voice::kMinDepth);
    // Every other packet comes 40 ms late: two frames more in reserve.
    std::string script;
    for (int t = 0; t < 800; t += 20) {
        script += "@" + std::to_string(t) + " ";
        int even = t / 20, odd = t / 20 - 2;  // packet t/20 if even; the odd one sent 40 ms before
        if (even % 2 == 0) script += "p" + std::to_string(even) + " ";
        if (odd >= 0 && odd % 2 == 1) script += "p" + std::to_string(odd) + " ";
        script += "g ";
    }
    Play(jb, script);
    EXPECT_EQ(jb.TargetDepth(), 3);

    // The next stream starts with that reserve: it waits for three frames
    // (or for the time they take) before it plays.
    Play(jb, "g g g g g g g g g g g g");
    EXPECT_FALSE(jb.IsPlaying());
    EXPECT_EQ(Play(jb, "p100 g +20 p101 g +20 p102 g +20 g +20 g"), "- - 100 101 102");

    // Even arrivals bring it back to one frame.
    CJitterBuffer even;
    std::string steady;
    for (int i = 0; i < 60; ++i) steady += "p" + std::to_string(i) + " g +20 ";
    Play(even, steady);
    EXPECT_EQ(even.TargetDepth(), 1);
}

TEST(JitterBuffer, CutsALastingSurplusBackOneFrameAtATime) {
    CJitterBuffer jb;
    // Steady arrivals, but playback started four frames behind them.
    std::string script = "p0 p1 p2 p3 g ";
    for (int i = 4; i < 150; ++i) script += "+20 p" + std::to_string(i) + " g ";
    std::string played = Play(jb, script);
    EXPECT_NE(played.find('x'), std::string::npos) << played;
    EXPECT_LE(jb.Buffered(), jb.TargetDepth() + 1);
}

TEST(JitterBuffer, HoldsAtMostItsCapacity) {
    CJitterBuffer jb;
    for (int i = 0; i < 10000; ++i) jb.Put(static_cast<std::uint16_t>(i * 7), "x", 1000);
    EXPECT_LE(jb.Buffered(), voice::kBufferCapacity);
}
