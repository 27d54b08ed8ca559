// The protocol layer's own process-wide state. Main thread only.
#pragma once

#include "MsgCatalog.h"

#include <cstdint>
#include <string>
#include <string_view>

// The local user's Vore ID as the protocol knows it: set by the login
// request, replaced by a confirmed registration, sent by the room login.
extern std::int32_t g_nMyUserId;

// The voice argument of the current room server (field 4 of a room
// assignment), handed to the voice host when voice starts. At most 23
// characters and the terminator.
extern char g_szRoomVoiceArg[kRoomVoiceArgWidth];

// The secret of the local user's account, which proves to the server that a
// login (and a room login) with this Vore ID comes from its owner: handed
// out by the server with the Vore ID (message 60, the field after the id),
// kept in a file of its own beside "user.dat", sent as an extra last field
// of the login and the room login. Empty while there is none; a login
// without it is the plain login text.
extern std::string g_strAccountSecret;

// A secret as the server hands it out: 16 to 64 letters and digits. Anything
// else (a hostile or broken server) is not kept.
bool IsWellFormedAccountSecret(std::string_view secret);
