// Resource ids, timer ids, command ids and window messages of the client
// shell, named once.
#pragma once

// The window messages the lobby's windows send the main window (600, 603,
// 605, 606, 705, 706) are named in the lobby's header.
#include "LobbyMessages.h"

// Dialog templates (the windows are built in code; the ids name them).
constexpr int IDD_MAIN_WINDOW = 102;
constexpr int IDD_THANK_YOU = 110;
constexpr int IDD_ABOUT = 214;

// Bitmaps.
constexpr int IDB_SPLASH = 342;            // 400 x 383, also the About picture
constexpr int IDB_MAIN_LOBBY = 426;        // 574 x 450, main window in the lobby
// The room's pictures (background 400, light, avatars, buttons): RoomBitmap
// in RoomIds.h.
constexpr int IDB_THANK_YOU = 365;         // 400 x 268, thank-you form
constexpr int IDB_THANK_YOU_WAITING = 368; // 400 x 268, waiting form

// Icons.
constexpr int IDI_APPLICATION_ICON = 128;
constexpr int IDI_MESSAGE_TRAY_1 = 140;    // message tray icon, blink phase 1
constexpr int IDI_MESSAGE_TRAY_2 = 141;    // blink phase 2
constexpr int IDI_MAIN_TRAY = 390;

// The tray menu.
constexpr int IDR_TRAY_MENU = 122;

// Control ids of the main window. The button row (1701, 1703-1705) and the
// talk button (1706) belong to the room view: RoomButton in RoomIds.h.
constexpr int IDC_BANNER = 1111;

// Commands (posted as WM_COMMAND with the id in wParam, or run directly).
constexpr int WM_COMMAND = 0x111;
constexpr int ID_SHOW_ONLINE_USERS = 1051;  // left-edge strip, timer 107
constexpr int ID_SOUND_DIALOG = 1052;       // right-edge strip
constexpr int ID_ROOM_TEXT_CHAT = 1054;     // text-chat hot spot, hot region 3
constexpr int ID_EXIT_REGION = 1055;        // hot region 4
constexpr int ID_TRAY_RESTORE = 124;
constexpr int ID_TRAY_EXIT = 125;
constexpr int ID_APP_ABOUT = 32776;

// Window messages between the client's own windows. 600, 603, 605, 606, 705
// and 706 come from LobbyMessages.h; 604, the room chat closed, is the
// chat's: WM_CLIENT_CHAT_CLOSED in ChatIds.h.
constexpr int WM_CLIENT_SOUND_TALK = 601;     // wParam 1: talk on; lParam 1: talk off
constexpr int WM_CLIENT_SOUND_CLOSED = 602;
constexpr int WM_TRAY_NOTIFY = 1024;          // wParam: icon id; lParam: mouse event

// Mouse events a tray icon reports in lParam of WM_TRAY_NOTIFY.
constexpr int WM_LBUTTONUP = 0x202;
constexpr int WM_LBUTTONDBLCLK = 0x203;       // 515
constexpr int WM_RBUTTONUP = 0x205;           // 517
constexpr int WM_MBUTTONUP = 0x208;

// Timers of the main window. The room view runs 101 (speaking), 110 (voice
// fallback) and 114 (turn) itself: RoomTimer in RoomIds.h. The invitation
// controller runs 108 (our request timed out) and 109 (an arrived request
// unanswered) itself: IDT_REQUEST_TIMEOUT and IDT_POPUP_TIMEOUT in LobbyIds.h.
constexpr int TIMER_STAGE_2 = 103;         // 1500 ms, one-shot
constexpr int TIMER_STAGE_3 = 104;         // 1700 ms, one-shot
constexpr int TIMER_KEEP_ALIVE = 105;      // 5000 ms
constexpr int TIMER_STATUS_BLINK = 106;    // 800 ms
constexpr int TIMER_AFTER_START = 107;     // 2500 ms, one-shot
constexpr int TIMER_BANNER = 111;          // 120000 ms
constexpr int TIMER_AVATAR_DEADLINE = 112; // 30000 ms, one-shot
constexpr int TIMER_REDIRECT = 113;        // 100 ms, one-shot
constexpr int TIMER_TRAY_BLINK = 115;      // 1000 ms

constexpr int kStage2Ms = 1500;
constexpr int kStage3Ms = 1700;
constexpr int kKeepAliveMs = 5000;
constexpr int kStatusBlinkMs = 800;
constexpr int kAfterStartMs = 2500;
constexpr int kBannerMs = 120000;
constexpr int kAvatarDeadlineMs = 30000;
constexpr int kRedirectMs = 100;
// Redirects followed in a row, with no user list from a server in between;
// one more ends the client as a failed connect, so that servers that send
// the client round in a circle cannot keep it reconnecting for ever.
constexpr int kMaxRedirectsInARow = 3;
constexpr int kTrayBlinkMs = 1000;

// Eight keep-alive ticks in a row that could not be sent mean the link is gone.
constexpr int kKeepAliveLostMs = 40000;

// Timer of the thank-you dialog: it closes by itself.
constexpr int TIMER_THANK_YOU = 103;
constexpr int kThankYouMs = 2000;

// The thank-you dialog's forms.
constexpr int kThankYouForm = 101;
constexpr int kWaitingForm = 102;

// The main window's title: other programs (a second start, the agent) find
// the running client by it.
inline constexpr char kMainWindowTitle[] = "Quillo";

// The splash stays up while the main window initialises and goes as soon
// as the event loop runs again.
constexpr int kSplashDisplayMs = 10;

// Dialog colours of the whole program.
constexpr int kDialogRed = 75, kDialogGreen = 177, kDialogBlue = 211;

// Web pages: the banner pages and the help page, under the web base address.
constexpr int kBannerPageCount = 6;
inline constexpr char kHelpPagePath[] = "/help/index.htm";
// The web base when none is given: the chat server's host on this port.
constexpr int kDefaultWebPort = 1780;
