/*
 * Defines the protocol's shared state, zero or empty at start, and checks the shape of a
 * server-given secret.
 */
#include "ProtocolState.h"

std::int32_t g_nMyUserId = 0;
char g_szRoomVoiceArg[kRoomVoiceArgWidth] = {};
std::string g_strAccountSecret;

bool IsWellFormedAccountSecret(std::string_view secret) {
    if (secret.size() < 16 || secret.size() > 64) return false;
    for (char c : secret) {
        // Plain ASCII ranges, so every byte above 0x7F fails.
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}
