// The texts the popups leave behind for the invitation controller, in wire
// bytes (Windows-1252), NUL-terminated. Main thread only.
#pragma once

#include "LobbyIds.h"

// The first line of the last popup's message field, written by every popup
// when it is answered.
extern char g_szPopupText[kPopupTextSize];
// The room name last typed in an invitation popup (at most 19 characters);
// the main window's LeaveRoom empties it.
extern char g_szLastRoomName[kLastRoomNameSize];
