// One user as the protocol, the user lists and the user data file know it:
// fixed-width fields, texts in Windows-1252, NUL-terminated inside their
// slot. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

struct UserRecord {
    std::int32_t TalkId = 0;    // the Vore ID; 0 until the server confirmed a registration
    char Name[32] = {};
    char Nickname[15] = {};     // at most 14 characters: the user lists' order key
    char Email[64] = {};
    char AgeGroup[7] = {};
    std::int32_t Gender = 0;    // 0 male, 1 female
    char ZipCode[10] = {};
    char Country[64] = {};
    char Address[30] = {};      // dotted network address, for direct file transfer
    std::int32_t InRoom = 0;    // 0 in the lobby, else in a room
    char RoomName[28] = {};     // empty while InRoom is 0
};

// Lists keep their own copies, copied whole.
static_assert(std::is_trivially_copyable_v<UserRecord>);

// Copies text into a fixed slot, cut to the slot's width less one byte and
// always NUL-terminated; the rest of the slot is zeroed.
void SetRecordText(char* slot, std::size_t width, std::string_view text);

template <std::size_t N>
void SetRecordText(char (&slot)[N], std::string_view text) {
    SetRecordText(slot, N, text);
}

// The text of a slot: up to its first NUL, never past its width, whatever
// the slot holds.
std::string RecordText(const char* slot, std::size_t width);

template <std::size_t N>
std::string RecordText(const char (&slot)[N]) {
    return RecordText(slot, N);
}

// The age group as the avatar request sends it: its leading number, so
// "20-25" gives 20.
int AgeGroupNumber(const UserRecord& record);

// The stored form of a record: TalkId to Country, then the first 26 bytes of
// Address, integers little-endian, two unused bytes after AgeGroup.
constexpr std::size_t kUserDataSize = 228;

namespace UserDataOffset {
constexpr std::size_t TalkId = 0;
constexpr std::size_t Name = 4;
constexpr std::size_t Nickname = 36;
constexpr std::size_t Email = 51;
constexpr std::size_t AgeGroup = 115;
constexpr std::size_t Padding = 122;
constexpr std::size_t Gender = 124;
constexpr std::size_t ZipCode = 128;
constexpr std::size_t Country = 138;
constexpr std::size_t Address = 202;  // 26 bytes kept as held, not interpreted
}  // namespace UserDataOffset

// Writes the 228 stored bytes of record to out.
void SerializeUserData(const UserRecord& record, unsigned char (&out)[kUserDataSize]);

// Reads the stored bytes into record. A block shorter than 228 bytes changes
// only what it covers; the rest keeps its previous value. Every text slot
// ends with a NUL afterwards, so a damaged file cannot make a text run on
// into the next field.
void DeserializeUserData(UserRecord& record, const unsigned char* bytes, std::size_t size);
