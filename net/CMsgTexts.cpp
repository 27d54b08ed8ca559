#include "CMsgTexts.h"

#include "CMsg.h"

CMsgTexts::CMsgTexts(std::string frame) : m_frame(std::move(frame)) {
    m_nPos = CMsg::ListStart(m_frame, &m_nRemaining);
}

bool CMsgTexts::Next(std::string& text) {
    if (m_nRemaining == 0) return false;
    text = CMsg::ItemAt(m_frame, &m_nPos);
    if (--m_nRemaining == 0) {
        // Done: give the bytes back now rather than when the queue moves on.
        std::string().swap(m_frame);
        m_nPos = 0;
    }
    return true;
}
