// The user record's fields and its 228-byte stored form.
#include "UserRecord.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Every field is set, including InRoom and RoomName, which the stored form leaves out, and the id
// has four distinct bytes.
UserRecord Sample() {
    UserRecord r;
    r.TalkId = 0x01020304;
    SetRecordText(r.Name, "Ann Smith");
    SetRecordText(r.Nickname, "annie");
    SetRecordText(r.Email, "ann@example.org");
    SetRecordText(r.AgeGroup, "20-25");
    r.Gender = 1;
    SetRecordText(r.ZipCode, "12345");
    SetRecordText(r.Country, "Canada");
    SetRecordText(r.Address, "10.0.0.7");
    r.InRoom = 3;
    SetRecordText(r.RoomName, "talk");
    return r;
}

// The raw bytes of one slot, including any NULs, so the padding is compared too.
std::string Slot(const unsigned char* block, std::size_t offset, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(block) + offset, width);
}

// The text followed by NULs up to the slot width, the form a stored slot should have.
std::string Padded(const std::string& text, std::size_t width) {
    std::string s = text;
    s.resize(width, '\0');
    return s;
}

TEST(UserRecord, FieldWidthsAreThoseOfTheProtocol) {
    EXPECT_EQ(sizeof(UserRecord::Name), 32u);
    EXPECT_EQ(sizeof(UserRecord::Nickname), 15u);
    EXPECT_EQ(sizeof(UserRecord::Email), 64u);
    EXPECT_EQ(sizeof(UserRecord::AgeGroup), 7u);
    EXPECT_EQ(sizeof(UserRecord::ZipCode), 10u);
    EXPECT_EQ(sizeof(UserRecord::Country), 64u);
    EXPECT_EQ(sizeof(UserRecord::Address), 30u);
    EXPECT_EQ(sizeof(UserRecord::RoomName), 28u);
}

TEST(UserRecord, TextIsCutToItsSlotAndAlwaysTerminated) {
    UserRecord r;
    SetRecordText(r.Nickname, "abcdefghijklmn");  // 14: fills the slot, NUL as the 15th byte
    EXPECT_EQ(RecordText(r.Nickname), "abcdefghijklmn");
    EXPECT_EQ(r.Nickname[14], '\0');

    // 500 characters are cut to the 14 that fit before the terminating NUL.
    SetRecordText(r.Nickname, std::string(500, 'x'));
    EXPECT_EQ(RecordText(r.Nickname), std::string(14, 'x'));
    EXPECT_EQ(r.Nickname[14], '\0');

    // A shorter text leaves nothing of the longer one behind the NUL.
    SetRecordText(r.Nickname, "ab");
    // All 15 bytes are compared, so any leftover character past "ab" would show.
    EXPECT_EQ(std::string(r.Nickname, 15), Padded("ab", 15));
}

TEST(UserRecord, ReadingASlotNeverPassesItsWidth) {
    char slot[4] = {'a', 'b', 'c', 'd'};  // no NUL at all
    // Reading stops at the array's width, so a slot with no NUL yields exactly its four
    // characters.
    EXPECT_EQ(RecordText(slot), "abcd");
}

TEST(UserRecord, AgeGroupNumberIsItsLeadingNumber) {
    UserRecord r;
    // Only the leading digits count: "20-25" gives 20 and "55+" gives 55, while text with no
    // leading number, whether empty or "old", gives 0.
    for (auto [text, number] : {std::pair{"20-25", 20}, {"55+", 55}, {"13-19", 13}, {"", 0}, {"old", 0}}) {
        SetRecordText(r.AgeGroup, text);
        EXPECT_EQ(AgeGroupNumber(r), number) << text;
    }
}

TEST(UserData, StoredFormHasTheFixedLayout) {
    unsigned char block[kUserDataSize];
    // The 0xAA fill exposes any byte that serialisation skips, since every slot, padding included,
    // is compared against exact contents.
    std::memset(block, 0xAA, sizeof block);
    UserRecord r = Sample();
    r.TalkId = -2;  // little-endian two's complement
    SerializeUserData(r, block);

    namespace O = UserDataOffset;
    // -2 in two's complement is FFFFFFFE, stored low byte first.
    EXPECT_EQ(Slot(block, O::TalkId, 4), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(Slot(block, O::Name, 32), Padded("Ann Smith", 32));
    EXPECT_EQ(Slot(block, O::Nickname, 15), Padded("annie", 15));
    EXPECT_EQ(Slot(block, O::Email, 64), Padded("ann@example.org", 64));
    EXPECT_EQ(Slot(block, O::AgeGroup, 7), Padded("20-25", 7));
    // Two zero bytes lie between the 7-byte age group and the 4-byte gender.
    EXPECT_EQ(Slot(block, O::Padding, 2), std::string(2, '\0'));
    EXPECT_EQ(Slot(block, O::Gender, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(Slot(block, O::ZipCode, 10), Padded("12345", 10));
    EXPECT_EQ(Slot(block, O::Country, 64), Padded("Canada", 64));
    // The first 26 bytes of the address slot, as held.
    EXPECT_EQ(Slot(block, O::Address, 26), Padded("10.0.0.7", 26));
    // The widths add up as 4+32+15+64+7+2+4+10+64 = 202 for the address, and 202 + 26 = 228, so
    // the last 4 bytes of the 30-byte address slot are not stored.
    EXPECT_EQ(O::Address + 26, kUserDataSize);
}

TEST(UserData, RoundTripKeepsEveryStoredField) {
    const UserRecord r = Sample();
    unsigned char block[kUserDataSize];
    SerializeUserData(r, block);
    // back is default-constructed, so the unstored fields keep their defaults of 0 and empty.
    UserRecord back;
    DeserializeUserData(back, block, sizeof block);
    EXPECT_EQ(back.TalkId, r.TalkId);
    EXPECT_EQ(RecordText(back.Name), "Ann Smith");
    EXPECT_EQ(RecordText(back.Nickname), "annie");
    EXPECT_EQ(RecordText(back.Email), "ann@example.org");
    EXPECT_EQ(RecordText(back.AgeGroup), "20-25");
    EXPECT_EQ(back.Gender, 1);
    EXPECT_EQ(RecordText(back.ZipCode), "12345");
    EXPECT_EQ(RecordText(back.Country), "Canada");
    EXPECT_EQ(RecordText(back.Address), "10.0.0.7");
    // Not stored: left as they were.
    EXPECT_EQ(back.InRoom, 0);
    EXPECT_EQ(RecordText(back.RoomName), "");
}

TEST(UserData, AShortBlockChangesOnlyWhatItCovers) {
    UserRecord r = Sample();
    const unsigned char four[4] = {0x2A, 0, 0, 0};
    // Four bytes cover only the id: 2A 00 00 00 reads as 42.
    DeserializeUserData(r, four, sizeof four);
    EXPECT_EQ(r.TalkId, 42);
    EXPECT_EQ(RecordText(r.Name), "Ann Smith");
    EXPECT_EQ(RecordText(r.Country), "Canada");

    // Two bytes reach only the low half of the Vore ID.
    r.TalkId = 0x01020304;
    const unsigned char two[2] = {0xFF, 0xFF};
    DeserializeUserData(r, two, sizeof two);
    // Bytes 0 and 1 set the low half to FFFF, while 0x0102 in the high half stays.
    EXPECT_EQ(r.TalkId, 0x0102FFFF);

    // Forty bytes: the id and the name, then four bytes into the nickname.
    unsigned char forty[40];
    std::memset(forty, 'z', sizeof forty);
    DeserializeUserData(r, forty, sizeof forty);
    EXPECT_EQ(RecordText(r.Name), std::string(31, 'z'));
    // Bytes 36 to 39 land on the first four nickname bytes, turning "annie" into "zzzze". The name
    // slot is full of 'z' yet reads as 31 characters, because its last byte ends up as NUL.
    EXPECT_EQ(RecordText(r.Nickname), "zzzze");
}

TEST(UserData, DamagedSlotsCannotRunIntoTheNextField) {
    unsigned char block[kUserDataSize];
    std::memset(block, 'q', sizeof block);
    UserRecord r;
    // Every slot is full of 'q' with no NUL, and each reads as one character short of its width.
    DeserializeUserData(r, block, sizeof block);
    EXPECT_EQ(RecordText(r.Name), std::string(31, 'q'));
    EXPECT_EQ(RecordText(r.Nickname), std::string(14, 'q'));
    EXPECT_EQ(RecordText(r.Email), std::string(63, 'q'));
    EXPECT_EQ(RecordText(r.AgeGroup), std::string(6, 'q'));
    EXPECT_EQ(RecordText(r.ZipCode), std::string(9, 'q'));
    EXPECT_EQ(RecordText(r.Country), std::string(63, 'q'));
    // Only the 26 stored bytes of the address are filled, and it reads as 26 characters.
    EXPECT_EQ(std::strlen(r.Address), 26u);
}

}  // namespace
