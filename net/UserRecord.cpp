/*
 * Moves a UserRecord to and from its 228-byte stored form at the fixed offsets of UserDataOffset,
 * integers as little-endian bytes and texts copied raw. Reading lays the input over the record's
 * own stored form, then closes every text slot with a NUL.
 */
#include "UserRecord.h"

#include "MsgCodec.h"

#include <cstring>

namespace {

// Written byte by byte, so the stored order is the same on any host: 0x01020304 is stored as 04 03
// 02 01.
void PutI32(unsigned char* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    p[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
    p[3] = static_cast<unsigned char>((v >> 24) & 0xFF);
}

std::int32_t GetI32(const unsigned char* p) {
    // Assembled unsigned, so the shift of the top byte cannot overflow a signed int.
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) |
                            (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

template <std::size_t N>
void PutSlot(unsigned char* out, const char (&slot)[N], std::size_t bytes = N) {
    // By default the whole slot is copied, bytes after its NUL included.
    std::memcpy(out, slot, bytes);
}

template <std::size_t N>
void GetSlot(char (&slot)[N], const unsigned char* in, std::size_t bytes = N) {
    std::memcpy(slot, in, bytes);
    slot[N - 1] = '\0';
}

}  // namespace

void SetRecordText(char* slot, std::size_t width, std::string_view text) {
    if (width == 0) return;
    // Example: width 15 and a 20-byte text copy 14 bytes and zero the last one.
    const std::size_t n = text.size() < width - 1 ? text.size() : width - 1;
    // An empty view may carry a null pointer, which memcpy must not see.
    if (n > 0) std::memcpy(slot, text.data(), n);
    std::memset(slot + n, 0, width - n);
}

std::string RecordText(const char* slot, std::size_t width) {
    const void* nul = std::memchr(slot, '\0', width);
    const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - slot) : width;
    return std::string(slot, n);
}

int AgeGroupNumber(const UserRecord& record) { return MsgToInt(RecordText(record.AgeGroup)); }

void SerializeUserData(const UserRecord& r, unsigned char (&out)[kUserDataSize]) {
    namespace O = UserDataOffset;
    // Zeroing first fills the two padding bytes, which no field writes.
    std::memset(out, 0, kUserDataSize);
    PutI32(out + O::TalkId, r.TalkId);
    PutSlot(out + O::Name, r.Name);
    PutSlot(out + O::Nickname, r.Nickname);
    PutSlot(out + O::Email, r.Email);
    PutSlot(out + O::AgeGroup, r.AgeGroup);
    PutI32(out + O::Gender, r.Gender);
    PutSlot(out + O::ZipCode, r.ZipCode);
    PutSlot(out + O::Country, r.Country);
    // Only 26 of the 30 bytes of Address fit; InRoom and RoomName are not stored.
    PutSlot(out + O::Address, r.Address, kUserDataSize - O::Address);
}

void DeserializeUserData(UserRecord& r, const unsigned char* bytes, std::size_t size) {
    namespace O = UserDataOffset;
    // Lay the new bytes over the record's own stored form, so that a short
    // block changes exactly the bytes it covers.
    unsigned char block[kUserDataSize];
    SerializeUserData(r, block);
    // Example: a 100-byte block replaces TalkId, Name, Nickname and the first 49 bytes of Email;
    // the rest keeps its old value.
    std::memcpy(block, bytes, size < kUserDataSize ? size : kUserDataSize);

    r.TalkId = GetI32(block + O::TalkId);
    GetSlot(r.Name, block + O::Name);
    GetSlot(r.Nickname, block + O::Nickname);
    GetSlot(r.Email, block + O::Email);
    GetSlot(r.AgeGroup, block + O::AgeGroup);
    r.Gender = GetI32(block + O::Gender);
    GetSlot(r.ZipCode, block + O::ZipCode);
    GetSlot(r.Country, block + O::Country);
    std::memcpy(r.Address, block + O::Address, kUserDataSize - O::Address);
    r.Address[sizeof r.Address - 1] = '\0';
}
