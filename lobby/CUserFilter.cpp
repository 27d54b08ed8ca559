#include "CUserFilter.h"

#include "CUserSequence.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The case folding of every byte, looked up rather than computed: a search
// reads every nickname and country of the lobby at each key.
const std::array<unsigned char, 256>& FoldTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = CUserSequence::FoldedByte(static_cast<unsigned char>(c));
        return t;
    }();
    return table;
}

// Whether the NUL-terminated field (at most width bytes) contains the folded
// needle, ignoring case.
bool FieldContains(const char* field, std::size_t width, const std::string& needle,
                   const std::array<unsigned char, 256>& fold) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(field);
    const auto* want = reinterpret_cast<const unsigned char*>(needle.data());
    const std::size_t n = needle.size();
    const unsigned char first = want[0];
    for (std::size_t start = 0; start + n <= width && bytes[start] != 0; ++start) {
        if (fold[bytes[start]] != first) continue;
        std::size_t i = 1;
        while (i < n && start + i < width && fold[bytes[start + i]] == want[i]) ++i;
        if (i == n) return true;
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
        char id[16];
        const auto end = std::to_chars(id, id + sizeof id, record.TalkId).ptr;
        const std::size_t length = static_cast<std::size_t>(end - id);
        if (length >= m_folded.size() && std::memcmp(id, m_folded.data(), m_folded.size()) == 0) return true;
    }
    const std::array<unsigned char, 256>& fold = FoldTable();
    return FieldContains(record.Nickname, sizeof record.Nickname, m_folded, fold) ||
           FieldContains(record.Country, sizeof record.Country, m_folded, fold);
}
