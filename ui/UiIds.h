// Resource ids and fixed geometry of the skinned message boxes and buttons.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Dialog template of both message boxes.
constexpr int IDD_MESSAGE_BOX = 110;

// Control ids.
constexpr int IDC_MSGBOX_OK = 1333;
constexpr int IDC_MSGBOX_YES = 130;
constexpr int IDC_MSGBOX_NO = 131;

// Bitmaps.
constexpr int IDB_MSGBOX_BACKGROUND = 355;
constexpr int IDB_MSGBOX_YES_DOWN = 351;
constexpr int IDB_MSGBOX_NO_DOWN = 354;
constexpr int IDB_MSGBOX_YES_UP = 356;
constexpr int IDB_MSGBOX_NO_UP = 357;
constexpr int IDB_MSGBOX_OK_DOWN = 361;
constexpr int IDB_MSGBOX_OK_UP = 362;

// A rectangle given by its left-top corner and its right-bottom corner, the
// right and bottom edges excluded.
constexpr QRect EdgeRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// Both message boxes sit at one place on the screen.
constexpr QPoint kMsgBoxScreenPos(368, 340);
constexpr QSize kMsgBoxSize(408, 155);
constexpr QRect kMsgBoxCloseBox = EdgeRect(5, 5, 24, 24);

constexpr QRect kMsgBoxTextRect = EdgeRect(90, 47, 325, 124);
constexpr QRect kMsgBoxOkRect = EdgeRect(20, 50, 84, 123);

constexpr QRect kYesNoTextRect = EdgeRect(150, 45, 310, 124);
constexpr QRect kYesNoYesRect = EdgeRect(20, 50, 84, 123);
constexpr QRect kYesNoNoRect = EdgeRect(83, 55, 145, 123);

// The message text colour, RGB(255, 0, 0).
constexpr int kMsgBoxTextRgb = 0xFF0000;
