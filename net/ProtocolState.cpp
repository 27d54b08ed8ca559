#include "ProtocolState.h"

std::int32_t g_nMyUserId = 0;
char g_szRoomVoiceArg[kRoomVoiceArgWidth] = {};
