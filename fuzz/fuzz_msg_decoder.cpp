// The CMsg stream decoder on arbitrary bytes. The first byte picks how the
// rest is cut into arrivals; the decoder must give the same messages (and
// the same verdict on a malformed stream) whether the bytes come at once or
// piece by piece, whether read as messages or as frames text by text, and
// must never read past or allocate beyond what arrived.
#include "CMsgDecoder.h"
#include "CMsgTexts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Outcome {
    std::vector<CMsg> msgs;
    bool malformed = false;
};

void Drain(CMsgDecoder& d, Outcome& out) {
    CMsg msg;
    while (d.Next(msg)) out.msgs.push_back(std::move(msg));
}

bool Same(const CMsg& a, const CMsg& b) {
    return a.m_wCode == b.m_wCode && a.m_strText == b.m_strText && a.m_lstTexts == b.m_lstTexts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = data[0] % 17 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    Outcome whole;
    CMsgDecoder all;
    all.Feed(bytes);
    Drain(all, whole);
    whole.malformed = all.Malformed();

    Outcome pieces;
    CMsgDecoder piecewise;
    for (std::size_t pos = 0; pos < bytes.size(); pos += step) {
        piecewise.Feed(bytes.substr(pos, step));
        Drain(piecewise, pieces);
    }
    pieces.malformed = piecewise.Malformed();

    if (whole.malformed != pieces.malformed || whole.msgs.size() != pieces.msgs.size()) __builtin_trap();
    for (std::size_t i = 0; i < whole.msgs.size(); ++i)
        if (!Same(whole.msgs[i], pieces.msgs[i])) __builtin_trap();

    // The client's way: whole frames read text by text give the same texts.
    CMsgDecoder frames;
    frames.Feed(bytes);
    std::vector<std::string> texts;
    std::string frame;
    while (frames.NextFrame(frame)) {
        CMsgTexts msg(std::move(frame));
        std::string text;
        while (msg.Next(text)) texts.push_back(std::move(text));
    }
    std::vector<std::string> expected;
    for (const CMsg& m : whole.msgs) expected.insert(expected.end(), m.m_lstTexts.begin(), m.m_lstTexts.end());
    if (texts != expected || frames.Malformed() != whole.malformed) __builtin_trap();

    // A tight cap: the same bytes must stop early, never overrun.
    CMsgDecoder small(64);
    small.Feed(bytes);
    Outcome capped;
    Drain(small, capped);
    return 0;
}
