// "friends.dat" bytes: the list read never holds more than the file can,
// and what is read writes back to a file that reads the same.
#include "FriendsFile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kMaxIds = 1000;
    const std::vector<std::int32_t> ids = ParseFriendsFile(bytes, kMaxIds);
    if (ids.size() > kMaxIds || (size >= 4 && ids.size() > (size - 4) / 4)) __builtin_trap();
    if (ParseFriendsFile(FriendsFileBytes(ids), kMaxIds) != ids) __builtin_trap();
    return 0;
}
