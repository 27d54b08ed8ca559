#include "CUserFilter.h"

#include "CUserSequence.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the NUL-terminated field (at most width bytes) contains the folded
// needle, ignoring case.
bool FieldContains(const char* field, std::size_t width, const std::string& needle) {
    const std::size_t length = strnlen(field, width);
    if (needle.size() > length) return false;
    for (std::size_t start = 0; start + needle.size() <= length; ++start) {
        std::size_t i = 0;
        while (i < needle.size() &&
               CUserSequence::FoldedByte(static_cast<unsigned char>(field[start + i])) ==
                   static_cast<unsigned char>(needle[i]))
            ++i;
        if (i == needle.size()) return true;
    }
    return false;
}

}  // namespace

CUserFilter::CUserFilter(std::string_view typed, bool representable) {
    while (!typed.empty() && IsBlank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && IsBlank(typed.back())) typed.remove_suffix(1);
    if (typed.empty()) return;
    m_bAll = false;
    m_bNone = !representable;
    m_folded = CUserSequence::FoldedNickname(typed);
    m_bDigits = m_folded.size() <= 10 && m_folded.find_first_not_of("0123456789") == std::string::npos;
}

bool CUserFilter::Matches(const UserRecord& record) const {
    if (m_bAll) return true;
    if (m_bNone) return false;
    if (m_bDigits) {
        // The Vore ID as the list shows it, in decimal, from its first digit.
        const std::string id = std::to_string(record.TalkId);
        if (id.compare(0, m_folded.size(), m_folded) == 0) return true;
    }
    return FieldContains(record.Nickname, sizeof record.Nickname, m_folded) ||
           FieldContains(record.Country, sizeof record.Country, m_folded);
}
