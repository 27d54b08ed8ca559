/*
 * Converts between the friends file's bytes and a list of Vore IDs, each value stored as four
 * bytes, low byte first. ParseFriendsFile trusts the stored count only as far as the bytes present
 * and maxIds allow. FriendsFileBytes writes the count of ids and then each id, so its output
 * parses back to the same list when maxIds covers it.
 */
#include "FriendsFile.h"

#include <algorithm>

namespace {

std::int32_t GetI32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    // Builds the value from the highest byte down; the bytes 01 00 00 00 give 1.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

void PutI32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<std::int32_t> ParseFriendsFile(std::string_view bytes, std::size_t maxIds) {
    std::vector<std::int32_t> ids;
    if (bytes.size() < 4) return ids;
    const std::int32_t count = GetI32(bytes, 0);
    // A count of 0 or below ends here, before it could be cast to a huge size_t.
    if (count <= 0) return ids;
    // Example: a count of 5 in a 14-byte file gives min(5, 10 / 4 = 2, maxIds), so at most 2 IDs
    // are read.
    const std::size_t n = std::min({static_cast<std::size_t>(count), (bytes.size() - 4) / 4, maxIds});
    ids.reserve(n);
    for (std::size_t i = 0; i < n; ++i) ids.push_back(GetI32(bytes, 4 + 4 * i));
    return ids;
}

std::string FriendsFileBytes(const std::vector<std::int32_t>& ids) {
    std::string out;
    out.reserve(4 + 4 * ids.size());
    PutI32(out, static_cast<std::int32_t>(ids.size()));
    for (std::int32_t id : ids) PutI32(out, id);
    return out;
}
