// The avatar choice: the pictures of each seat for each gender and state,
// picking and confirming with clicks at the seats' coordinates, message 600
// to the owner, seats taken while the window is open.
#include "CAvatarsSelect.h"
#include "CSkin.h"
#include "LobbyIds.h"
#include "LobbyTestSupport.h"

namespace {

// The middle of each seat picture and of the confirm button.
QPoint SeatPoint(int seat) { return kAvatarSeatAt[seat - 1] + QPoint(22, 29); }
// The confirm button's middle, in window coordinates.
constexpr QPoint kConfirmPoint(56, 73);
// A window point on no hotspot.
constexpr QPoint kBackgroundPoint(56, 140);

using Seats = CAvatarsSelect::SeatFlags;

// owner collects what the dialog posts; dlg is declared after it, so the dialog is destroyed
// first.
class Avatars : public ::testing::Test {
protected:
    CMessageSink owner;
    CAvatarsSelect dlg{&owner};

    void SetUp() override {
        // Shown and exposed first so mouse clicks and grab work on a mapped window.
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }
    void Click(QPoint p) { QTest::mouseClick(&dlg, Qt::LeftButton, Qt::NoModifier, p); }
    std::vector<CMessageSink::Msg> Posted() {
        // Delivers posted messages before they are taken, or Take would miss them.
        QCoreApplication::processEvents();
        return owner.Take();
    }
    // The colour the window shows in the middle of a seat, and the colour
    // the picture id has there.
    QColor Shown(int seat) { return dlg.grab().toImage().pixelColor(SeatPoint(seat)); }
    static QColor PictureAt(int id, int seat) {
        // Reads the picture's own pixel at the same spot within the seat, so comparing with Shown
        // tells which picture is drawn there.
        return CSkin::Pixmap(id).toImage().pixelColor(SeatPoint(seat) - kAvatarSeatAt[seat - 1]);
    }
};

}  // namespace

TEST_F(Avatars, EachSeatShowsThePictureOfItsGenderAndState) {
    const struct {
        const char* what;
        Seats free;
        int gender;
        std::array<int, 4> ids;
    } cases[] = {
        {"male, all free", {true, true, true, true}, 0, {250, 255, 261, 265}},
        {"male, 1 and 4 taken", {false, true, true, false}, 0, {251, 255, 261, 266}},
        {"female, all free", {true, true, true, true}, 1, {270, 275, 281, 285}},
        {"female, 2 and 3 taken", {true, false, false, true}, 1, {270, 276, 282, 285}},
        {"any non-zero gender is female", {false, false, false, true}, 7, {271, 276, 282, 285}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg.Setup(c.free, c.gender);
        EXPECT_TRUE(dlg.IsReady());
        for (int seat = 1; seat <= 4; ++seat) {
            EXPECT_EQ(dlg.SeatPictureId(seat), c.ids[static_cast<std::size_t>(seat - 1)]) << "seat " << seat;
            EXPECT_EQ(dlg.IsEnabled(seat), c.free[static_cast<std::size_t>(seat - 1)]);
        }
        // Seat 0, the confirm button, stays enabled whatever seats are free.
        EXPECT_TRUE(dlg.IsEnabled(0));
    }
}

TEST_F(Avatars, HotspotsLieOnTheirPicturesAndOnlyFreeSeatsCount) {
    dlg.Setup({true, true, false, true}, 0);
    // HitTest gives 0 for confirm, the seat number for a free seat, and -1 for a taken seat or the
    // background.
    EXPECT_EQ(dlg.HitTest(kConfirmPoint), 0);
    EXPECT_EQ(dlg.HitTest(SeatPoint(1)), 1);
    EXPECT_EQ(dlg.HitTest(SeatPoint(2)), 2);
    EXPECT_EQ(dlg.HitTest(SeatPoint(3)), -1);  // taken
    EXPECT_EQ(dlg.HitTest(SeatPoint(4)), 4);
    EXPECT_EQ(dlg.HitTest(kBackgroundPoint), -1);
    EXPECT_EQ(dlg.size(), QSize(112, 148));
#ifdef QUILLO_HAVE_SKIN_DATA
    // A window mask exists only when skin data is built in.
    EXPECT_FALSE(dlg.mask().isEmpty());
#endif
}

TEST_F(Avatars, PickingAFreeSeatAndConfirmingTellsTheOwner) {
    dlg.Setup({true, true, true, true}, 1);
    Click(SeatPoint(3));
    EXPECT_EQ(dlg.Chosen(), 3);
    EXPECT_EQ(dlg.Pressed(), 3);
    // Picked seat 3 draws 283, against 281 for the free picture.
    EXPECT_EQ(dlg.SeatPictureId(3), 283);  // drawn picked
    EXPECT_EQ(Shown(3), PictureAt(283, 3));
    EXPECT_TRUE(Posted().empty());
    Click(SeatPoint(1));  // another one
    EXPECT_EQ(dlg.Chosen(), 1);
    // Picking seat 1 puts seat 3 back to its free picture.
    EXPECT_EQ(dlg.SeatPictureId(3), 281);
    Click(kConfirmPoint);
    // Only the confirm click posts, carrying the chosen seat 1.
    EXPECT_EQ(Posted(), (std::vector<CMessageSink::Msg>{{WM_CLIENT_AVATAR_CHOSEN, 1, 0}}));
    EXPECT_EQ(dlg.Pressed(), 0);
}

TEST_F(Avatars, APressReleasedElsewhereClearsTheChoice) {
    dlg.Setup({true, true, true, true}, 0);
    Click(SeatPoint(2));
    EXPECT_EQ(dlg.Chosen(), 2);
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, SeatPoint(4));
    EXPECT_EQ(dlg.Pressed(), 4);
    // Pressing on seat 4 and releasing on seat 1 clears both the earlier choice and the pressed
    // seat.
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, SeatPoint(1));
    EXPECT_EQ(dlg.Chosen(), 0);
    EXPECT_EQ(dlg.Pressed(), -1);
    EXPECT_EQ(dlg.SeatPictureId(2), 255);
    Click(kConfirmPoint);
    EXPECT_TRUE(Posted().empty());

    // A click on the background picks nothing either.
    Click(SeatPoint(2));
    // The background click clears the seat 2 pick made just before.
    Click(kBackgroundPoint);
    EXPECT_EQ(dlg.Chosen(), 0);
    Click(kConfirmPoint);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(Avatars, ATakenSeatCannotBePicked) {
    dlg.Setup({true, false, true, true}, 0);
    Click(SeatPoint(2));
    EXPECT_EQ(dlg.Chosen(), 0);
    // Seat 2 keeps its taken picture, 256.
    EXPECT_EQ(dlg.SeatPictureId(2), 256);
    Click(kConfirmPoint);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(Avatars, ASeatTakenWhileTheWindowIsOpenIsRedrawnTakenAtOnce) {
    dlg.Setup({true, true, true, true}, 0);
    Click(SeatPoint(4));
    EXPECT_EQ(Shown(4), PictureAt(267, 4));
    // The seat shown picked is redrawn as taken at once and stops answering hits.
    dlg.SetFreeSeats({true, true, true, false});
    EXPECT_EQ(dlg.SeatPictureId(4), 266);
    EXPECT_EQ(Shown(4), PictureAt(266, 4));
    EXPECT_EQ(dlg.HitTest(SeatPoint(4)), -1);
    dlg.SetFreeSeats({true, true, true, true});
    // Freed again, seat 4 shows the pick 267, so the choice survived being taken.
    EXPECT_EQ(Shown(4), PictureAt(267, 4));  // still the pick
}

TEST_F(Avatars, CloseReleasesThePicturesAndASecondSetupShowsThemAgain) {
    dlg.Setup({true, true, true, true}, 0);
    dlg.Close();
    EXPECT_FALSE(dlg.IsReady());
    EXPECT_FALSE(dlg.isVisible());
    dlg.Setup({true, false, true, true}, 1);
    dlg.show();
    EXPECT_TRUE(dlg.IsReady());
    EXPECT_EQ(dlg.SeatPictureId(2), 276);
    EXPECT_EQ(Shown(1), PictureAt(270, 1));
    // Escape leaves the choice to the mouse.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    // Escape leaves the window open.
    EXPECT_TRUE(dlg.isVisible());
}
