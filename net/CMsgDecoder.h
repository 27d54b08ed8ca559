// Cuts a byte stream into whole CMsg objects. Bytes are kept until a whole
// message is there; a message that declares more than the cap stops the
// decoder for good, since the stream can no longer be trusted. Nothing is
// allocated for what a message declares, only for bytes that arrived.
#pragma once

#include "CMsg.h"

#include <cstddef>
#include <string>
#include <string_view>

class CMsgDecoder {
public:
    explicit CMsgDecoder(std::size_t maxMsgBytes = kMaxMsgBytes) : m_nMaxBytes(maxMsgBytes) {}

    // Appends arrived bytes (ignored once the stream is malformed).
    void Feed(std::string_view bytes);

    // Takes the next whole message out of the buffer. Returns false when
    // none is complete yet or the stream is malformed.
    bool Next(CMsg& msg);

    // The same, as the message's own wire bytes (read them with CMsgTexts):
    // a large message is handed over without a second copy of its bytes.
    bool NextFrame(std::string& frame);

    bool Malformed() const { return m_bMalformed; }
    std::size_t Buffered() const { return m_buffer.size() - m_nStart; }

private:
    std::string m_buffer;
    std::size_t m_nStart = 0;  // where the next message begins in m_buffer
    CMsg::ScanState m_scan;
    std::size_t m_nMaxBytes;
    bool m_bMalformed = false;
};
