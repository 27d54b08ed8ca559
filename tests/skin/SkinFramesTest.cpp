// The room view copies avatar frames opaquely over background 400 at fixed
// positions, the talk light over it at (44,380): the pictures must make
// that look seamless.

#include "SkinTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct SeatLayout {
    int firstId;       // frames 0..4
    QPoint pos[3];     // drawing positions of frames 0, 1, 2
};

// Where the room view draws each seat's frames (seat 1..4 men, then women).
const SeatLayout kSeats[8] = {
    {300, {{78, 158}, {118, 184}, {123, 184}}}, {310, {{209, 137}, {244, 156}, {244, 156}}},
    {320, {{297, 159}, {350, 184}, {350, 183}}}, {330, {{385, 172}, {435, 198}, {435, 198}}},
    {305, {{78, 160}, {120, 183}, {117, 184}}}, {315, {{212, 135}, {245, 157}, {245, 157}}},
    {325, {{297, 161}, {352, 187}, {350, 186}}}, {335, {{392, 174}, {439, 201}, {436, 174}}},
};

QImage Room()
{
    return SkinPicture(400);
}

// Draws frames in the order given, as the animation timer does.
QImage Draw(const SeatLayout& s, std::initializer_list<int> frames)
{
    QImage room = Room();
    QPainter p(&room);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int f : frames)
        p.drawImage(f >= 3 ? s.pos[0] : s.pos[f], SkinPicture(s.firstId + f));
    return room;
}

QRect FrameRect(const SeatLayout& s, int f)
{
    return QRect(f >= 3 ? s.pos[0] : s.pos[f], SkinPicture(s.firstId + f).size());
}

// Speaking: frames 1 and 2 alternate over frame 0 in any order; whatever
// came before, the result is the same as drawing the last one on frame 0.
TEST(AvatarFrames, SpeakingFramesLeaveNothingBehind)
{
    for (const SeatLayout& s : kSeats) {
        SCOPED_TRACE(s.firstId);
        EXPECT_TRUE(SamePixels(Draw(s, {0, 2, 1}), Draw(s, {0, 1})));
        EXPECT_TRUE(SamePixels(Draw(s, {0, 1, 2}), Draw(s, {0, 2})));
        EXPECT_TRUE(SamePixels(Draw(s, {0, 1, 2, 0}), Draw(s, {0})));
        // and a speaking frame really changes the picture
        EXPECT_FALSE(SamePixels(Draw(s, {0, 1}), Draw(s, {0})));
        EXPECT_FALSE(SamePixels(Draw(s, {0, 2}), Draw(s, {0, 1})));
    }
}

// The speaking patches lie within the neutral frame, and so do frames 3, 4.
TEST(AvatarFrames, PatchesLieWithinTheSeat)
{
    for (const SeatLayout& s : kSeats) {
        SCOPED_TRACE(s.firstId);
        const QRect whole = FrameRect(s, 0);
        EXPECT_TRUE(whole.contains(FrameRect(s, 1)));
        EXPECT_TRUE(whole.contains(FrameRect(s, 2)));
        EXPECT_EQ(FrameRect(s, 3), whole);
        EXPECT_EQ(FrameRect(s, 4), whole);
    }
}

// A seat's whole frames are copied without a mask, so their edges must be
// the room itself: no avatar pixel touches the border of its frame.
TEST(AvatarFrames, WholeFramesBlendIntoTheRoom)
{
    const QImage room = Room();
    for (const SeatLayout& s : kSeats) {
        for (int f : {0, 3, 4}) {
            SCOPED_TRACE(s.firstId + f);
            const QImage frame = SkinPicture(s.firstId + f);
            const QPoint at = s.pos[0];
            int differing = 0;
            QPoint first(-1, -1);
            auto check = [&](int x, int y) {
                if (frame.pixel(x, y) == room.pixel(at.x() + x, at.y() + y))
                    return;
                if (differing++ == 0)
                    first = QPoint(x, y);
            };
            for (int x = 0; x < frame.width(); ++x) {
                check(x, 0);
                check(x, frame.height() - 1);
            }
            for (int y = 0; y < frame.height(); ++y) {
                check(0, y);
                check(frame.width() - 1, y);
            }
            EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
            // the avatar itself shows up inside the drop area (80 x 120 from the frame's corner)
            int inDrop = 0;
            for (int y = 0; y < std::min(120, frame.height()); ++y)
                for (int x = 0; x < std::min(80, frame.width()); ++x)
                    inDrop += frame.pixel(x, y) != room.pixel(at.x() + x, at.y() + y);
            EXPECT_GT(inDrop, 600);
        }
    }
}

// Four people fit in the room: no seat's frames overlap another seat's,
// whichever gender sits where.
TEST(AvatarFrames, SeatsDoNotOverlap)
{
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b) {
            if (a % 4 == b % 4)
                continue;
            for (int fa : {0, 1, 2})
                for (int fb : {0, 1, 2})
                    EXPECT_FALSE(FrameRect(kSeats[a], fa).intersects(FrameRect(kSeats[b], fb)))
                        << kSeats[a].firstId + fa << " and " << kSeats[b].firstId + fb;
        }
}

// The talk light and the talk button are copied over the background: their
// borders are the background's pixels.
TEST(MainWindowPictures, LightsAndTalkButtonBlendIn)
{
    const QImage room = Room();
    const QImage lobby = SkinPicture(426);
    for (int id : {296, 297, 298, 299, 382}) {
        SCOPED_TRACE(id);
        const QPoint at = id == 382 ? QPoint(50, 361) : QPoint(44, 380);
        const QImage pic = SkinPicture(id);
        for (int x = 0; x < pic.width(); ++x)
            for (int y = 0; y < pic.height(); ++y) {
                const bool border = x == 0 || y == 0 || x == pic.width() - 1 || y == pic.height() - 1;
                if (!border)
                    continue;
                EXPECT_EQ(pic.pixel(x, y), room.pixel(at.x() + x, at.y() + y)) << x << "," << y;
                EXPECT_EQ(pic.pixel(x, y), lobby.pixel(at.x() + x, at.y() + y)) << x << "," << y;
            }
    }
    // the lights differ from each other where the lamp is
    EXPECT_NE(SkinPicture(298).pixel(24, 24), SkinPicture(299).pixel(24, 24));
    EXPECT_NE(SkinPicture(296).pixel(24, 24), SkinPicture(299).pixel(24, 24));
}

}  // namespace
