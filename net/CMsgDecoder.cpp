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
    std::size_t consumed = 0;
    CMsg::Parse(pending.substr(0, size), msg, &consumed, m_nMaxBytes);
    m_nStart += size;
    m_scan = {};
    if (m_nStart == m_buffer.size()) {
        m_buffer.clear();
        m_nStart = 0;
    }
    return true;
}
