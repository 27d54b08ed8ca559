// Resource ids, geometry, limits and texts of the private messenger and its
// history view, named once. Rectangles are given by their left-top and
// right-bottom corners, the right and bottom edges excluded (EdgeRect).
#pragma once

#include "UiIds.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// ---- The line queue and the history view ----------------------------------

// The queue keeps the newest 1000 display lines.
constexpr int kPrivateChatCapacity = 1000;
// Lines are broken to 310 pixels; limit = 310 / 5 = 62 characters.
constexpr int kPrivateLineWidth = 310;
constexpr int kPrivateLineHeight = 13;
// A text handed to the queue is cut to this many characters first (a
// message is at most 499; this only bounds what a broken server sends).
constexpr int kMaxPrivateTextChars = 2048;

// Drawing: left margin, right edge, and how far left of "header width + 2 x
// margin" the remainder of a header line starts (the unread block's
// revealed messages use the second value).
constexpr int kHistoryLeft = 10;
constexpr int kHistoryRight = 315;
constexpr int kRemainderShift = 7;
constexpr int kRevealedRemainderShift = 10;
// With this many lines or more the view scrolls to the newest ones.
constexpr int kHistoryLinesBeforeScroll = 10;
constexpr int kHistoryScrollSlack = 5;

// The filter text that shows every conversation; also entry 0 of the
// partner list.
inline constexpr char kDisplayAll[] = "Display all";
// Headers of incoming and sent lines.
inline constexpr char kFromPrefix[] = "From ";
inline constexpr char kToPrefix[] = "To ";

// ---- The messenger window --------------------------------------------------

inline constexpr char kMessengerTitle[] = "Private Messenger";
constexpr QRect kMessengerRect = EdgeRect(19, 50, 525, 369);  // relative to the screen

constexpr int IDI_MESSENGER = 141;
constexpr int IDB_MESSENGER_BACKGROUND = 358;
constexpr int IDB_MSG_CLEAR_DOWN = 359;
constexpr int IDB_MSG_CLEAR_UP = 360;
constexpr int IDB_MSG_CLOSE_DOWN = 364;
constexpr int IDB_MSG_CLOSE_UP = 366;
constexpr int IDB_MSG_NEW_NONE = 367;
constexpr int IDB_MSG_NEW_DOWN = 369;
constexpr int IDB_MSG_NEW_UP = 374;
constexpr int IDB_MSG_REMOVE_DOWN = 377;
constexpr int IDB_MSG_REMOVE_UP = 383;
constexpr int IDB_MSG_SAVE_DOWN = 384;
constexpr int IDB_MSG_SAVE_UP = 385;
constexpr int IDB_MSG_SENDFILE_DOWN = 386;
constexpr int IDB_MSG_SEND_DOWN = 387;
constexpr int IDB_MSG_SEND_UP = 388;
constexpr int IDB_MSG_SENDFILE_UP = 389;

// Control ids.
constexpr int IDC_MSG_HISTORY = 123;
constexpr int IDC_MSG_EDIT = 222;
constexpr int IDC_MSG_PARTNERS = 149;
constexpr int IDC_MSG_AUTO_CLEAR = 555;
constexpr int IDC_MSG_SEND_ON_ENTER = 666;

constexpr QRect kHistoryRect = EdgeRect(20, 35, 367, 197);
constexpr QRect kEditRect = EdgeRect(21, 228, 369, 281);
constexpr QRect kPartnerListRect = EdgeRect(381, 41, 489, 291);  // with the list dropped
constexpr QRect kAutoClearRect = EdgeRect(383, 100, 395, 115);
constexpr QRect kSendOnEnterRect = EdgeRect(383, 120, 395, 135);
constexpr QPoint kAutoClearLabelPos(400, 100);
constexpr QPoint kSendOnEnterLabelPos(400, 120);
// The partner's nick, while one is selected.
constexpr QPoint kPartnerNickPos1(147, 11);
constexpr QPoint kPartnerNickPos2(92, 203);

// The edit box takes at most this many characters.
constexpr int kMaxPrivateInput = 499;

// The painted buttons: where a press counts, where the picture goes.
constexpr QRect kMsgCloseHit = EdgeRect(448, 9, 487, 28);
constexpr QRect kMsgSaveHit = EdgeRect(380, 9, 444, 29);
constexpr QRect kMsgRemoveHit = EdgeRect(437, 141, 493, 172);
constexpr QRect kMsgSendFileHit = EdgeRect(437, 176, 493, 192);
constexpr QRect kMsgNewHit = EdgeRect(437, 197, 493, 226);
constexpr QRect kMsgSendHit = EdgeRect(380, 256, 445, 280);
constexpr QRect kMsgClearHit = EdgeRect(450, 256, 488, 280);
constexpr QPoint kMsgClosePos(448, 9);
constexpr QPoint kMsgSavePos(379, 9);
constexpr QPoint kMsgRemovePos(436, 142);
constexpr QPoint kMsgSendFilePos(436, 176);
constexpr QPoint kMsgNewPos(436, 197);
constexpr QPoint kMsgSendPos(381, 256);
constexpr QPoint kMsgClearPos(449, 255);
// What the New message button repaints.
constexpr QRect kMsgNewArea = EdgeRect(437, 197, 493, 226);

// Peer file transfers go to this port.
constexpr int kMessengerTransferPort = 1905;

// ---- Texts -----------------------------------------------------------------

inline constexpr char kMsgSelectUser[] = "You must first select a user.";
inline constexpr char kMsgNotOnline[] = "The Parlo user is not online.";
inline constexpr char kMsgNotSent[] = "The message could not be sent.";
inline constexpr char kMsgCannotCreate[] = "The file cannot be created.";
inline constexpr char kMsgWritingError[] = "Writing error";
inline constexpr char kMsgAskSave[] = "Do you want to save your conversation?";
inline constexpr char kMsgNoTransfer[] = "The file transfer option is not available.";
inline constexpr char kMsgNotDetected[] = "The Parloer was not detected.";
inline constexpr char kMsgSelectParloUser[] = "Please select a Parlo user first.";
inline constexpr char kMsgTransferError[] = "File transfer error.\nOperation aborted.";

// Sound of the first unread message.
inline constexpr char kPrivateMessageSound[] = "inviteSound";
