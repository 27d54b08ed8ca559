// "user.dat" bytes read into the local user's record: every text slot ends
// inside its width, and the stored form of what was read reads back the same.
#include "UserRecord.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UserRecord record;
    DeserializeUserData(record, data, size);
    if (record.Name[sizeof record.Name - 1] || record.Nickname[sizeof record.Nickname - 1] ||
        record.Email[sizeof record.Email - 1] || record.AgeGroup[sizeof record.AgeGroup - 1] ||
        record.ZipCode[sizeof record.ZipCode - 1] || record.Country[sizeof record.Country - 1] ||
        record.Address[sizeof record.Address - 1])
        __builtin_trap();
    AgeGroupNumber(record);

    unsigned char stored[kUserDataSize];
    SerializeUserData(record, stored);
    UserRecord again;
    DeserializeUserData(again, stored, sizeof stored);
    unsigned char storedAgain[kUserDataSize];
    SerializeUserData(again, storedAgain);
    if (std::memcmp(stored, storedAgain, kUserDataSize) != 0) __builtin_trap();
    return 0;
}
