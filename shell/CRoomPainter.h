// Draws the room: the room background, the avatars at their frames (the
// speaker's mouth moving over its neutral picture), the name labels with
// their queue badges, and the talk light. Also says which part of the
// window each of these covers, for partial repaints.
#pragma once

#include "CRoomSeats.h"
#include "CTalkState.h"

#include <QFont>
#include <QRect>

class QPainter;

struct RoomPicture {
    const CRoomSeats* seats = nullptr;
    LightState light = LightState::Idle;
    int speakerSeat = 0;     // 0: nobody's animation runs
    int animationStep = 0;   // 0..2: the speaker's frame
    QString queueLine;       // where we are in the talk queue; empty: not drawn
    bool ourTurn = false;    // the queue line is about our own turn
};

class CRoomPainter {
public:
    CRoomPainter();

    void Paint(QPainter& painter, const RoomPicture& picture) const;

    // The bitmap of a frame of a seat's avatar, in kind 0 (male) or 1 (female).
    static int AvatarBitmap(int seat, int kind, int frame);
    // Where that frame is drawn (frames 3 and 4 where frame 0 is).
    static QPoint FramePos(int seat, int kind, int frame);
    // Everything a seat's avatar may cover, in any frame.
    static QRect SeatArea(int seat, int kind);
    // The label area of a seat, badge included.
    QRect LabelArea(int seat) const;
    static QRect LightArea();
    static QRect QueueLineArea();

    // The queue badge of a waiting position (2..4): "   1 " to "   3 ".
    static QString BadgeText(int position);
    // The label: a blank, then the nickname.
    static QString LabelText(const QString& nickname);

    const QFont& LabelFont() const { return m_font; }

private:
    void PaintSeat(QPainter& painter, const RoomPicture& picture, int seat) const;
    void PaintLabel(QPainter& painter, int seat, const RoomSeat& s) const;
    void PaintQueueLine(QPainter& painter, const RoomPicture& picture) const;

    QFont m_font;
};
