// Window messages, timer ids, resource ids and fixed geometry of the lobby
// windows (user lists, online users, invitation popups, avatar choice),
// named once.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// A rectangle given by its left-top and right-bottom corners, the right and
// bottom edges excluded (the way the skin's rectangles are written down).
constexpr QRect LobbyRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// ---------------------------------------------------------------------------
// Timers.

// Online-users window.
constexpr int IDT_ONLINE_SCROLL = 101;  // every 100 ms: scroll while an arrow is held
constexpr int IDT_ONLINE_RESORT = 102;  // one-shot, 1000 ms after the last arrival
constexpr int kOnlineScrollMs = 100;
constexpr int kOnlineResortMs = 1000;

// Invitation controller (timers of the main window).
constexpr int IDT_REQUEST_TIMEOUT = 108;  // our request was not answered
constexpr int IDT_POPUP_TIMEOUT = 109;    // an arrived request was not answered
constexpr int kRequestTimeoutMs = 30000;
constexpr int kPopupTimeoutMs = 20000;

// Friends who connect this soon after the first user arrived switch the
// online-users window to My Friends.
constexpr int kFriendsFirstWindowMs = 10000;

// ---------------------------------------------------------------------------
// Dialog templates and menus.

constexpr int IDD_AVATARS_SELECT = 104;
constexpr int IDD_ONLINE_USERS = 111;
constexpr int IDR_ONLINE_MENU = 116;

// Commands of the online-users context menu.
constexpr int ID_FRIEND_ADD_DELETE = 120;
constexpr int ID_PRIVATE_MESSENGER = 32774;
constexpr int ID_SEND_EMAIL = 32775;
constexpr int ID_SEND_FILE = 133;
constexpr int ID_PROPERTIES = 121;
constexpr int ID_SORT_BY_NAME = 130;
constexpr int ID_SORT_BY_ID = 32773;
constexpr int ID_SORT_BY_LOCATION = 132;
constexpr int ID_SCROLL_BY_LINE = 32780;
constexpr int ID_SCROLL_BY_PAGE = 32779;

// Sort orders of the user lists.
constexpr int kSortByName = 0;
constexpr int kSortById = 1;
constexpr int kSortByLocation = 3;  // any value but 0 and 1 sorts by location

// "friends.dat": the file, and the most Vore IDs read from it (a damaged
// count never makes the window read or allocate more).
inline constexpr char kFriendsFileName[] = "friends.dat";
constexpr int kMaxFriendIds = 1 << 20;

// The most users the online-users window lists (all users and friends
// together). A server that announces more gets the rest ignored, with one
// line to the log, so that it cannot make the client grow without end.
constexpr int kMaxListedUsers = 250000;

// Tool id of the line tooltips, and their delay.
constexpr int kUserTooltipToolId = 1111;
constexpr int kUserTooltipDelayMs = 350;

// The peer file-transfer port.
constexpr int kSendFilePort = 1905;

// ---------------------------------------------------------------------------
// Bitmaps.

// Online-users window.
constexpr int IDB_ONLINE_BACKGROUND = 403;
constexpr int IDB_ONLINE_HEADER_ALL = 370;
constexpr int IDB_ONLINE_HEADER_FRIENDS = 371;
constexpr int IDB_ONLINE_INVITE = 373;
constexpr int IDB_ONLINE_INVITE_DOWN = 372;
constexpr int IDB_ONLINE_JOIN = 376;
constexpr int IDB_ONLINE_JOIN_DOWN = 375;
constexpr int IDB_ONLINE_SCROLL_UP = 378;
constexpr int IDB_ONLINE_SCROLL_UP_DOWN = 379;
constexpr int IDB_ONLINE_SCROLL_DOWN = 380;
constexpr int IDB_ONLINE_SCROLL_DOWN_DOWN = 381;

// Invitation popups.
constexpr int IDB_POPUP_BACKGROUND = 292;
constexpr int IDB_POPUP_BUTTON = 295;
constexpr int IDB_POPUP_BUTTON_DOWN = 294;

// Avatar choice.
constexpr int IDB_AVATARS_BACKGROUND = 402;
constexpr int IDB_AVATARS_CONFIRM = 291;
constexpr int IDB_AVATARS_CONFIRM_DOWN = 290;

// ---------------------------------------------------------------------------
// User list geometry (owner's client coordinates).

constexpr QRect kUserListRect = LobbyRect(37, 50, 149, 193);
constexpr int kUserListLineHeight = 12;
constexpr int kUserListPageLines = 12;
// Text starts this far right of the list's left edge.
constexpr int kUserListTextIndent = 4;
// Widest nickname and room name before they are cut and get "..".
constexpr int kUserListNickWidth = 30;
constexpr int kUserListRoomWidth = 29;
// Highest Vore ID shown in digits; above it the column shows "...".
constexpr unsigned kUserListMaxShownId = 99999;
// The dialog base unit that places the columns (the system font's average
// width, 8 pixels, shifted right by 2); the tab stops are 20u - 3, 40u - 5
// and 60u - 6 pixels from x = 0.
constexpr int kUserListBaseUnit = 2;
constexpr int kUserListTabStops[3] = {20 * kUserListBaseUnit - 3, 40 * kUserListBaseUnit - 5,
                                      60 * kUserListBaseUnit - 6};
// Colours of a line: selected red, others blue.
constexpr unsigned kUserListSelectedRgb = 0xFF0000;
constexpr unsigned kUserListLineRgb = 0x0000FF;

// ---------------------------------------------------------------------------
// Online-users window geometry.

constexpr QSize kOnlineSize(172, 236);
constexpr QPoint kOnlineHeaderAt(35, 12);
constexpr QPoint kOnlineInviteAt(40, 206);
constexpr QPoint kOnlineJoinAt(113, 207);
constexpr QPoint kOnlineScrollUpAt(35, 43);
constexpr QPoint kOnlineScrollDownAt(35, 197);

// Hotspots 1-6 (0 is the window's body outline).
constexpr int kOnlineHotspotCount = 7;
constexpr int kHotBody = 0;
constexpr int kHotShowAll = 1;
constexpr int kHotShowFriends = 2;
constexpr int kHotInvite = 3;
constexpr int kHotJoin = 4;
constexpr int kHotScrollUp = 5;
constexpr int kHotScrollDown = 6;
constexpr QRect kOnlineHotRects[kOnlineHotspotCount] = {
    QRect(),                        // body: the outline
    LobbyRect(40, 15, 75, 30),      // all users
    LobbyRect(80, 15, 150, 30),     // My Friends
    LobbyRect(40, 205, 80, 225),    // Invite
    LobbyRect(115, 205, 155, 225),  // Join
    LobbyRect(35, 43, 160, 53),     // scroll up
    LobbyRect(35, 197, 160, 207),   // scroll down
};

// The strip at the left edge that hides the window (open bounds).
constexpr int kOnlineStripLeft = 1, kOnlineStripRight = 63;
constexpr int kOnlineStripTop = 63, kOnlineStripBottom = 135;

// What is repainted when the list changes: the list widened by 35 pixels to
// the left and top, 1 to the right and 3 at the bottom.
constexpr QRect kOnlineListArea = LobbyRect(37 - 35, 50 - 35, 149 + 1, 193 + 3);

// Where a context menu opened from the keyboard appears.
constexpr QPoint kOnlineKeyboardMenuAt(5, 5);

// The search field: opened by typing (or Ctrl+F) while the window has the
// keyboard, over the scroll-down strip (the wheel and the keys still
// scroll); Escape empties and closes it.
constexpr QRect kOnlineSearchRect = LobbyRect(36, 195, 160, 209);
inline constexpr char kOnlineSearchHint[] = "Find name, ID, country";
// Lines the mouse wheel scrolls per notch.
constexpr int kOnlineWheelLines = 3;

// ---------------------------------------------------------------------------
// Popup geometry.

constexpr QSize kPopupSize(197, 109);
// Offset from the main window's top-left corner (or the screen's, while the
// main window is minimised).
constexpr QPoint kPopupOffset(187, 318);
constexpr int kPopupTextX = 8;
constexpr int kPopupLine1Y = 7;
constexpr int kPopupLine2Y = 20;
constexpr int kPopupLine3Y = 34;
constexpr int kPopupLabelY = 50;
constexpr QRect kPopupMessageRect = LobbyRect(10, 65, 180, 80);
constexpr QRect kPopupRoomNameRect = LobbyRect(10, 35, 180, 50);
constexpr int kPopupMessageCtrlId = 5555;
constexpr int kPopupRoomNameCtrlId = 5556;
constexpr int kPopupMessageMaxChars = 30;
constexpr int kPopupRoomNameMaxChars = 19;
// Button bitmaps and their hit ranges (open bounds).
constexpr QPoint kPopupButtonAt[3] = {QPoint(25, 87), QPoint(70, 87), QPoint(110, 87)};
constexpr int kPopupButtonLeft[3] = {25, 70, 110};
constexpr int kPopupButtonRight[3] = {75, 125, 165};
constexpr int kPopupButtonTop = 87, kPopupButtonBottom = 102;
// Colours: green lines, cyan second line of the plain popup, blue button text.
constexpr unsigned kPopupGreenRgb = 0x00FF00;
constexpr unsigned kPopupCyanRgb = 0x00FFFF;
constexpr unsigned kPopupButtonTextRgb = 0x0000FF;

// ---------------------------------------------------------------------------
// Avatar choice geometry.

constexpr QSize kAvatarsSize(112, 148);
constexpr int kAvatarHotspotCount = 5;  // 0 the confirm button, 1-4 the seats
constexpr QPoint kAvatarSeatAt[4] = {QPoint(10, 14), QPoint(10, 74), QPoint(56, 14), QPoint(56, 74)};
constexpr QSize kAvatarSeatSize(45, 58);
constexpr QPoint kAvatarConfirmAt(38, 53);
constexpr QSize kAvatarConfirmSize(36, 40);
// Seat pictures, [seat][taken, free, picked], for each gender.
constexpr int kAvatarSeatBitmapsMale[4][3] = {
    {251, 250, 252}, {256, 255, 257}, {262, 261, 263}, {266, 265, 267}};
constexpr int kAvatarSeatBitmapsFemale[4][3] = {
    {271, 270, 272}, {276, 275, 277}, {282, 281, 283}, {286, 285, 287}};

// ---------------------------------------------------------------------------
// Popups.

// What a popup is for; carried in wParam of 605 / 606.
enum class PopupKind : int {
    InvitationReceived = 0,   // someone invites us
    InvitationDeclined = 2,   // our invitation was declined
    JoinRequestReceived = 3,  // someone asks to join our room
    JoinRequestDeclined = 4,  // our request to join was declined
    ConferenceFull = 5,       // the room we asked to join is full
    Inviting = 6,             // we invite someone
    RequestingJoin = 7,       // we ask to join someone's room
};

// Sizes of the texts the popups leave behind for the controller: the last
// message typed (at most 30 characters) and the last room name typed (at
// most 19 characters).
constexpr int kPopupTextSize = 32;
constexpr int kLastRoomNameSize = 24;
// How much of a room name the main window keeps as its current room.
constexpr int kCurrentRoomNameChars = 19;

// Sounds.
namespace LobbySound {
inline constexpr char Invite[] = "inviteSound";
inline constexpr char Join[] = "joinSound";
inline constexpr char Decline[] = "declineSound";
inline constexpr char Popup[] = "popupSound";
}  // namespace LobbySound
