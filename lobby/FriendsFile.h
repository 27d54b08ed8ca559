// The bytes of "friends.dat": a little-endian 32-bit count, then that many
// 32-bit Vore IDs, no header. Standard library only, so that the reading can
// be fuzzed; the online-users window does the file work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The IDs that bytes holds: at most its count, at most the whole IDs present
// and at most maxIds; nothing for a count of 0 or below or a file too short
// for its count field. What the file holds decides, never what its count says.
std::vector<std::int32_t> ParseFriendsFile(std::string_view bytes, std::size_t maxIds);

// The most bytes a reader needs to look at for maxIds IDs.
constexpr std::size_t FriendsFileBytesFor(std::size_t maxIds) { return 4 + 4 * maxIds; }

// The stored form of ids.
std::string FriendsFileBytes(const std::vector<std::int32_t>& ids);
