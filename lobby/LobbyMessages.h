// The window messages the lobby windows exchange with the main window,
// named once: the lobby's windows send and post them, and the shell's
// ShellIds.h includes this header for the main window that receives them.
#pragma once

// The avatar choice was confirmed; wParam = seat 1..4 (posted).
constexpr int WM_CLIENT_AVATAR_CHOSEN = 600;
// The online-users window asks to be hidden (sent, no parameters).
constexpr int WM_CLIENT_USERS_CLOSED = 603;
// A popup was answered no / yes; wParam = its PopupKind (posted).
constexpr int WM_CLIENT_POPUP_NO = 605;
constexpr int WM_CLIENT_POPUP_YES = 606;
// The space bar went down / up in a window other than the main window;
// wParam = repeat count, lParam = key flags (posted).
constexpr int WM_CLIENT_KEY_DOWN = 705;
constexpr int WM_CLIENT_KEY_UP = 706;

// Key flags carried in lParam of 705 / 706, as the main window's key
// handling knows them: the key was already down, the key is being released.
constexpr long long kKeyFlagPreviousDown = 1LL << 30;
constexpr long long kKeyFlagTransitionUp = 1LL << 31;
