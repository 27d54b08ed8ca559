// Resource ids, geometry, timers and limits of the room text chat, named
// once. Rectangles are given by their left-top and right-bottom corners, the
// right and bottom edges excluded (EdgeRect).
#pragma once

#include "UiIds.h"

#include <QPoint>
#include <QRect>

// Dialog template of the room chat (an empty shell; the window is built in code).
constexpr int IDD_TEXT_CHAT = 103;

// Control ids.
constexpr int IDC_CHAT_DISPLAY = 11199;
constexpr int IDC_CHAT_INPUT = 1117;

// Bitmaps.
constexpr int IDB_CHAT_BACKGROUND = 289;     // 397 x 104
constexpr int IDB_CHAT_CLOSE = 208;          // the close tab, one picture for both states
constexpr int IDB_CHAT_SEND_UP = 223;
constexpr int IDB_CHAT_SEND_DOWN = 224;
constexpr int IDB_CHAT_ARROW_UP = 228;
constexpr int IDB_CHAT_ARROW_UP_DOWN = 229;
constexpr int IDB_CHAT_ARROW_DOWN = 226;
constexpr int IDB_CHAT_ARROW_DOWN_DOWN = 227;
constexpr int IDB_CHAT_DISPLAY_BACKGROUND = 406;  // 338 x 55

// The message the dialog posts to the window that owns it when it closes
// (no parameters).
constexpr int WM_CLIENT_CHAT_CLOSED = 604;

// Timer of the dialog: scrolling while an arrow is held.
constexpr int TIMER_CHAT_SCROLL = 102;
constexpr int kChatScrollMs = 100;

// The queue of the room chat and its view.
constexpr int kRoomChatCapacity = 80;
constexpr int kRoomChatVisibleLines = 4;
// The measuring rule's constants: a display line is 12 pixels high, and an
// average character 5 pixels wide.
constexpr int kChatLineHeight = 12;
constexpr int kChatCharWidth = 5;

// A text handed to the queue is cut to this many characters first. A room
// line is never near it (a nickname, " : " and 256 characters), but a
// broken server could send megabytes, and breaking costs time that grows
// with the square of a text's length.
constexpr int kMaxChatTextChars = 4096;

// A line typed by the user is sent with at most this many characters.
constexpr int kMaxChatInput = 256;

// The input box gives the space bar to the main window after this many
// consecutive space key-downs.
constexpr int kSpacesBeforeHandOver = 3;

// Geometry of the dialog.
constexpr QSize kChatDialogSize(397, 104);
constexpr QRect kChatDisplayRect = EdgeRect(22, 5, 360, 60);
constexpr QRect kChatInputRect = EdgeRect(23, 65, 371, 83);
constexpr QPoint kChatClosePos(25, 89);
constexpr QPoint kChatSendPos(338, 86);
constexpr QPoint kChatArrowUpPos(365, 0);
constexpr QPoint kChatArrowDownPos(365, 53);

// Where a press counts as on a button.
constexpr QRect kChatSendHit = EdgeRect(338, 90, 375, 103);
constexpr QRect kChatCloseHit = EdgeRect(25, 90, 92, 99);
constexpr QRect kChatArrowUpHit = EdgeRect(363, 0, 373, 8);
constexpr QRect kChatArrowDownHit = EdgeRect(363, 53, 373, 62);

// Where the display's text starts inside the frame of its picture.
constexpr int kChatTextMargin = 3;
constexpr int kChatTextTop = 1;

// The display's font: a small sans serif, 12 pixels high, 5 pixels wide on
// average, normal weight.
inline constexpr char kChatFontFace[] = "MS Sans Serif";
constexpr int kChatFontHeight = 12;
constexpr int kChatFontWidth = 5;
constexpr int kChatFontWeight = 400;

// Sound played when the dialog opens.
inline constexpr char kChatOpenSound[] = "popupSound";
