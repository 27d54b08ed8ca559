// The secret that proves a login is by the owner of its Vore ID. The server
// hands it out once, with the account's Vore ID (message 60, an extra field
// after the id); the client keeps it and sends it with every login and room
// login (an extra field after the last one). The database keeps only its
// hash, so a copy of the database lets nobody log in.
#pragma once

#include <string>
#include <string_view>

class CAccountSecret {
public:
    // 128 random bits from the system's generator, as 32 lowercase hex
    // digits: nothing in it can disturb the message text.
    static std::string Generate();

    // The form kept in the database: SHA-256 of the secret, in hex.
    static std::string Hash(std::string_view secret);

    // True when secret is the one whose hash is stored. The comparison
    // takes the same time wherever the first difference is.
    static bool Matches(std::string_view storedHash, std::string_view secret);
};
