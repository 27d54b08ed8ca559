/*
 * Zero-initialised storage for the two popup texts, so both start empty.
 */
#include "PopupTexts.h"

char g_szPopupText[kPopupTextSize] = {};
char g_szLastRoomName[kLastRoomNameSize] = {};
