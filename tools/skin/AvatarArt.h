// The eight room characters, the room scene they sit in, and the pictures
// made from them (room frames, avatar-choice tiles, splash group).
#pragma once

#include <QPainter>
#include <QRectF>

enum class Facing { Front, Right, Left };
enum class Mouth { Closed, Open, Wide };

// One seated avatar: seat 1..4, male or female, pose.
struct SeatAvatar {
    int seat;
    bool female;
    Facing facing;
    Mouth mouth;
};

// The room (wall, floor, the four pod chairs) inside the main window's scene
// area, with at most one avatar sitting in its chair.
void DrawRoomScene(QPainter& p, const SeatAvatar* avatar);

// A character from the head down to `bottom`: character 0..3 are the men of
// seats 1..4, 4..7 the women.
void DrawCharacter(QPainter& p, int character, QPointF head, qreal r, Facing facing, Mouth mouth, qreal bottom);

// The four friends of the splash picture.
void DrawSplashFriends(QPainter& p, const QRectF& r);
