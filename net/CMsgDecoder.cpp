#include "CMsgDecoder.h"

void CMsgDecoder::Feed(std::string_view bytes) {
    if (m_bMalformed) return;
    // Drop what was consumed before growing, so the buffer holds at most one
    // partial message plus the new bytes.
    if (m_nStart > 0 && m_nStart >= m_buffer.size() / 2) {
        m_buffer.erase(0, m_nStart);
        m_nStart = 0;
    }
    m_buffer.append(bytes);
}

bool CMsgDecoder::Next(CMsg& msg) {
    std::string frame;
    if (!NextFrame(frame)) return false;
    std::size_t consumed = 0;
    CMsg::Parse(frame, msg, &consumed, m_nMaxBytes);
    return true;
}

bool CMsgDecoder::NextFrame(std::string& frame) {
    if (m_bMalformed) return false;
    std::string_view pending(m_buffer.data() + m_nStart, m_buffer.size() - m_nStart);
    std::size_t size = 0;
    switch (CMsg::Scan(pending, m_scan, &size, m_nMaxBytes)) {
        case CMsg::Decode::NeedMore:
            return false;
        case CMsg::Decode::Malformed:
            m_bMalformed = true;
            m_buffer.clear();
            m_buffer.shrink_to_fit();
            m_nStart = 0;
            return false;
        case CMsg::Decode::Complete:
            break;
    }
    m_scan = {};
    const std::size_t rest = pending.size() - size;
    if (m_nStart == 0 && rest <= size) {
        // The message is most of the buffer: hand the buffer over and keep
        // only what follows the message.
        std::string tail = m_buffer.substr(size);
        frame = std::move(m_buffer);
        frame.resize(size);
        m_buffer = std::move(tail);
    } else {
        frame.assign(pending.substr(0, size));
        m_nStart += size;
        if (m_nStart == m_buffer.size()) {
            m_buffer.clear();
            m_nStart = 0;
        }
    }
    return true;
}
