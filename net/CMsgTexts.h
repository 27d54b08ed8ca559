// The message texts of one whole CMsg, taken one at a time from its wire
// bytes. A list of millions of short texts costs no more than the bytes that
// carried it: a text exists as a string only while it is handed on.
// Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CMsgTexts {
public:
    // No message: nothing left.
    CMsgTexts() = default;
    // frame: exactly one whole message as CMsgDecoder::NextFrame gives it.
    explicit CMsgTexts(std::string frame);

    // The next text of the list, in order; false when none is left.
    bool Next(std::string& text);

    std::uint32_t Remaining() const { return m_nRemaining; }
    // What this message holds on to.
    std::size_t Bytes() const { return m_frame.size(); }

private:
    std::string m_frame;
    std::size_t m_nPos = 0;
    std::uint32_t m_nRemaining = 0;
};
