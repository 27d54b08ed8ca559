/*
 * Buffers appended bytes and cuts out the first block running from begin tag to end tag, both tags
 * included.
 */
#include "CDataExtractor.h"

CDataExtractor::CDataExtractor(std::string_view beginTag, std::string_view endTag)
    : m_beginTag(beginTag), m_endTag(endTag) {}

void CDataExtractor::Append(const char* data, std::size_t n) {
    if (n > 0) m_bytes.append(data, n);
}

std::optional<std::string> CDataExtractor::Extract() {
    // An empty tag would be found at every position, so either tag being empty yields nothing.
    if (m_beginTag.empty() || m_endTag.empty()) return std::nullopt;
    const std::size_t begin = m_bytes.find(m_beginTag);
    if (begin == std::string::npos) return std::nullopt;
    const std::size_t end = m_bytes.find(m_endTag, begin + m_beginTag.size());
    if (end == std::string::npos) return std::nullopt;
    const std::size_t stop = end + m_endTag.size();
    std::string block = m_bytes.substr(begin, stop - begin);
    m_bytes.erase(0, stop);
    return block;
}

void CDataExtractor::Clear() { m_bytes.clear(); }
