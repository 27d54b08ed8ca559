// The room in a window, driven by simulated input as a user drives it: the
// space bar on the window (its repeats included), the talk button under the
// mouse, the space bar forwarded by other windows (705/706), and the chat's
// input box with Return and a held space bar. The requests are checked on
// the loopback room server; the pictures on the window's own pixels.
#include "CRoomView.h"
#include "CSkin.h"
#include "CTalkButton.h"
#include "CTextChatDlg.h"
#include "RoomIds.h"
#include "RoomLink.h"
#include "StandInMainWindow.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;
using Posts = std::vector<int>;

class RoomWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        window.activateWindow();
        window.setFocus();
        host.startupStage = 4;
        view.ShowAvatarChoiceSeats(0x01);
        view.AvatarChosen(6);
        view.SetSeatOccupancy(0x21);
        view.SetSeatNicknames({"bo", "annie", "", ""});
        view.RoomEntered();
        host.voiceActive = true;
        link.Sent();
    }

    QImage Grab() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage Picture(int id) { return CSkin::Pixmap(id).toImage().convertToFormat(QImage::Format_RGB32); }

    CFakeRoomHost host;
    CStandInMainWindow window{&host};
    CRoomView& view = window.view;
    CRoomLink link;
};

// Lets posted events (the talk button's keys, forwarded messages) arrive.
void Settle() { QCoreApplication::processEvents(); }

QKeyEvent SpaceEvent(QEvent::Type type, bool autoRepeat) {
    return QKeyEvent(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
}

}  // namespace

TEST_F(RoomWindow, TheSpaceBarOnTheWindowRunsATurn) {
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(link.Sent(), Texts{"7^2^"});
    view.UpdateTalkQueue({0, 1, 0, 0});

    QTest::keyPress(&window, Qt::Key_Space);
    EXPECT_EQ(link.Sent(), Texts{"8^6^"});
    EXPECT_EQ(link.VoicePosts(), Posts{513});

    // Held: the window system repeats the key as release/press pairs; the
    // repeated release is no release.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent up = SpaceEvent(QEvent::KeyRelease, true);
        QKeyEvent down = SpaceEvent(QEvent::KeyPress, true);
        QApplication::sendEvent(&window, &up);
        QApplication::sendEvent(&window, &down);
    }
    EXPECT_EQ(link.Sent(), Texts{});
    EXPECT_TRUE(view.Talk().IsTalking());

    QTest::keyRelease(&window, Qt::Key_Space);
    EXPECT_EQ(link.Sent(), Texts{"9^6^"});
    EXPECT_EQ(link.VoicePosts(), Posts{514});
}

TEST_F(RoomWindow, HoldingTheTalkButtonIsHoldingTheSpaceBar) {
    CTalkButton* talk = view.TalkButton();
    ASSERT_TRUE(talk->isEnabled());
    QTest::mouseClick(talk, Qt::LeftButton, Qt::NoModifier, QPoint(2, 1));
    Settle();
    EXPECT_EQ(link.Sent(), Texts{"7^2^"});
    view.UpdateTalkQueue({0, 1, 0, 0});

    QTest::mousePress(talk, Qt::LeftButton, Qt::NoModifier, QPoint(2, 1));
    Settle();
    EXPECT_EQ(link.Sent(), Texts{"8^6^"});
    EXPECT_TRUE(view.IsAnimating());
    QTest::mouseRelease(talk, Qt::LeftButton, Qt::NoModifier, QPoint(2, 1));
    Settle();
    EXPECT_EQ(link.Sent(), Texts{"9^6^"});
    EXPECT_FALSE(view.IsAnimating());
}

TEST_F(RoomWindow, TheSpaceBarForwardedByOtherWindowsCounts) {
    PostWindowMessage(&window, CStandInMainWindow::kKeyDown, 0, 0);
    PostWindowMessage(&window, CStandInMainWindow::kKeyUp, 12345, 0);  // whatever wParam holds
    Settle();
    EXPECT_EQ(link.Sent(), Texts{"7^2^"});
    view.UpdateTalkQueue({0, 1, 0, 0});
    PostWindowMessage(&window, CStandInMainWindow::kKeyDown, 0, 0);
    Settle();
    EXPECT_EQ(link.Sent(), Texts{"8^6^"});
    PostWindowMessage(&window, CStandInMainWindow::kKeyUp, 0, 0);
    Settle();
    EXPECT_EQ(link.Sent(), Texts{"9^6^"});
}

TEST_F(RoomWindow, TheLightShowsTheTurnOnTheWindow) {
    const QRect light(kLightPos, QSize(108, 47));
    const struct {
        TalkQueue queue;
        int bitmap;
    } cases[] = {{{0, 0, 0, 0}, RoomBitmap::LightIdle},
                 {{1, 2, 0, 0}, RoomBitmap::LightWaiting},
                 {{0, 1, 0, 0}, RoomBitmap::LightGreen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitmap);
        view.UpdateTalkQueue(c.queue);
        EXPECT_EQ(Grab().copy(light), Picture(c.bitmap));
    }
    view.UpdateTalkQueue({1, 2, 0, 0});
    QTest::keyPress(&window, Qt::Key_Space);
    EXPECT_EQ(Grab().copy(light), Picture(RoomBitmap::LightPressed));
    QTest::keyRelease(&window, Qt::Key_Space);
    EXPECT_EQ(Grab().copy(light), Picture(RoomBitmap::LightWaiting));
}

TEST_F(RoomWindow, TheSpeakersMouthMovesOnItsSeat) {
    // Seat 2 holds avatar 6: its speaking frames are bitmaps 316 and 317.
    const QPoint mouth1 = kAvatarFramePos[1][1][1];
    const QPoint mouth2 = kAvatarFramePos[1][1][2];
    const QImage frame1 = Picture(316), frame2 = Picture(317);
    view.SetSpeaker(6, true);
    ASSERT_TRUE(view.Timers()->Fire(RoomTimer::Speaking));
    EXPECT_EQ(Grab().copy(QRect(mouth1, frame1.size())), frame1);
    ASSERT_TRUE(view.Timers()->Fire(RoomTimer::Speaking));
    EXPECT_EQ(Grab().copy(QRect(mouth2, frame2.size())), frame2);
    // Seat 1 faces the speaker, right.
    const QImage facingRight = Picture(303);
    EXPECT_EQ(Grab().copy(QRect(kAvatarFramePos[0][0][0], facingRight.size())), facingRight);
}

TEST_F(RoomWindow, TheNameLabelsShowTheSpeakerAndTheQueue) {
    view.UpdateTalkQueue({1, 2, 0, 0});
    const QImage shot = Grab();
    // The speaker's label, green, just right of seat 1's label point.
    EXPECT_EQ(shot.pixelColor(kNameLabelPos[0] + QPoint(kLabelTextDx + 1, 1)), QColor::fromRgb(kSpeakerLabelRgb));
    // The waiting one: the orange badge, then the yellow name.
    EXPECT_EQ(shot.pixelColor(kNameLabelPos[1] + QPoint(kBadgeDx + 1, 1)), QColor::fromRgb(kBadgeRgb));
    EXPECT_EQ(shot.pixelColor(kNameLabelPos[1] + QPoint(kLabelTextDx + 1, 1)), QColor::fromRgb(kWaitingLabelRgb));
    // Nobody queued on seat 3: the background shows.
    view.UpdateTalkQueue({0, 0, 0, 0});
    const QImage after = Grab();
    EXPECT_NE(after.pixelColor(kNameLabelPos[0] + QPoint(kLabelTextDx + 1, 1)), QColor::fromRgb(kSpeakerLabelRgb));
}

TEST_F(RoomWindow, ReturnInTheChatSendsTheLineAndAHeldSpaceBarTalks) {
    view.OpenRoomChat();
    CTextChatDlg* chat = view.Chat();
    ASSERT_NE(chat, nullptr);
    chat->activateWindow();
    chat->Input()->setFocus();

    QTest::keyClicks(chat->Input(), QStringLiteral("good"));
    QTest::keyClick(chat->Input(), Qt::Key_Return);
    EXPECT_EQ(link.Sent(), Texts{"13^annie : good^"});

    // Typing "ok" and then holding the space bar: the fourth key-down hands
    // the keyboard to the main window, whose repeats then ask for a turn.
    QTest::keyClicks(chat->Input(), QStringLiteral("ok"));
    for (int i = 0; i < 4; ++i) QTest::keyPress(chat->Input(), Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(chat->HasHandedOverSpace());
    EXPECT_EQ(chat->Input()->Text(), QStringLiteral("ok"));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &window);
    QKeyEvent repeat = SpaceEvent(QEvent::KeyPress, true);
    QApplication::sendEvent(&window, &repeat);
    EXPECT_EQ(link.Sent(), Texts{"7^2^"});

    // Released in the main window: the input has the keyboard again.
    QTest::keyRelease(&window, Qt::Key_Space);
    EXPECT_FALSE(chat->HasHandedOverSpace());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(chat->Input()));
    QTest::keyClicks(chat->Input(), QStringLiteral("!"));
    EXPECT_EQ(chat->Input()->Text(), QStringLiteral("ok!"));
}

// Another window or program taking the keyboard while the user talks: the
// space bar's release would never come here, so talking stops at once.
TEST_F(RoomWindow, LosingTheKeyboardWhileTalkingStopsTalking) {
    QTest::keyClick(&window, Qt::Key_Space);
    view.UpdateTalkQueue({0, 1, 0, 0});
    QTest::keyPress(&window, Qt::Key_Space);
    ASSERT_EQ(link.Sent(), (Texts{"7^2^", "8^6^"}));
    ASSERT_EQ(link.VoicePosts(), Posts{513});

    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_EQ(link.Sent(), Texts{"9^6^"});
    EXPECT_EQ(link.VoicePosts(), Posts{514});
    EXPECT_FALSE(view.Talk().IsTalking());
    EXPECT_EQ(host.Status(), QString::fromLatin1(kStatusPressToSpeak));

    // The release arriving later after all sends nothing more.
    QTest::keyRelease(&window, Qt::Key_Space);
    EXPECT_EQ(link.Sent(), Texts{});
}

TEST_F(RoomWindow, TheQueueLineBesideTheLightSaysWhereWeAre) {
    const QPoint inside = kQueueLineRect.topLeft() + QPoint(4, kQueueLineRect.height() / 2);
    const QColor before = Grab().pixelColor(inside);
    QTest::keyClick(&window, Qt::Key_Space);
    view.UpdateTalkQueue({2, 4, 3, 0});
    EXPECT_EQ(view.QueueLine(), QStringLiteral("3rd in line"));
    view.UpdateTalkQueue({3, 2, 0, 0});
    EXPECT_EQ(view.QueueLine(), QStringLiteral("You're next"));
    EXPECT_EQ(Grab().pixelColor(inside), QColor::fromRgb(kWaitingLabelRgb));
    view.UpdateTalkQueue({0, 1, 0, 0});
    EXPECT_EQ(view.QueueLine(), QStringLiteral("Your turn: 8 s left"));
    EXPECT_EQ(Grab().pixelColor(inside), QColor::fromRgb(kSpeakerLabelRgb));
    EXPECT_TRUE(view.Timers()->IsActive(RoomTimer::TurnCountdown));
    QTest::keyPress(&window, Qt::Key_Space);
    EXPECT_EQ(view.QueueLine(), QStringLiteral("You're speaking"));
    EXPECT_FALSE(view.Timers()->IsActive(RoomTimer::TurnCountdown));
    QTest::keyRelease(&window, Qt::Key_Space);
    view.UpdateTalkQueue({0, 0, 0, 0});
    EXPECT_EQ(view.QueueLine(), QString());
    EXPECT_EQ(Grab().pixelColor(inside), before);
}
