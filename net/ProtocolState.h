// The protocol layer's own process-wide state. Main thread only.
#pragma once

#include "MsgCatalog.h"

#include <cstdint>

// The local user's Vore ID as the protocol knows it: set by the login
// request, replaced by a confirmed registration, sent by the room login.
extern std::int32_t g_nMyUserId;

// The voice argument of the current room server (field 4 of a room
// assignment), handed to the voice host when voice starts. At most 23
// characters and the terminator.
extern char g_szRoomVoiceArg[kRoomVoiceArgWidth];
