// The room view driven as the main window drives it, with a real loopback
// room server and a voice host stand-in: which requests reach the server,
// what the voice host is told, which light and status text show, which
// sounds play, and what happens to seats, timers, tooltips, dropped files
// and the room chat.
#include "CParloBitmapButton.h"
#include "CRoomView.h"
#include "CTalkButton.h"
#include "CTextChatDlg.h"
#include "CWaveSound.h"
#include "FakeRoomHost.h"
#include "RoomIds.h"
#include "RoomLink.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Texts in failure messages, readable.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using Texts = std::vector<std::string>;
using Posts = std::vector<int>;

// The three status texts a turn moves through, made into QStrings so they compare directly with
// the host's recorded status list.
const QString kSpeak = QString::fromLatin1(kStatusPressToSpeak);
const QString kWait = QString::fromLatin1(kStatusWaitForGreen);
const QString kYourTurn = QString::fromLatin1(kStatusWaitYourTurn);

// Each test gets a fresh host, window, view and loopback link. Members are built in declaration
// order, so host exists before view receives its address.
class RoomView : public ::testing::Test {
protected:
    void SetUp() override {
        // The played-sound log is static and outlives a single test, so it is emptied before
        // anything can play.
        CWaveSound::ClearPlayedLog();
        window.resize(574, 450);
        view.Attach(&window);
    }

    // The user sits down on avatar 6 (seat 2, female) and the room answers.
    void EnterAsAvatarSix() {
        // Stage 4 is the one in which the room acts on requests; with stage 1 the turn request is
        // not sent. The occupancy byte 0x21 sets seat 1 male (0x01) and seat 2 female (0x20); the
        // tests' own seat comments show the low nibble as male bits and the high nibble as female
        // bits.
        host.startupStage = 4;
        view.ShowAvatarChoiceSeats(0x01);
        view.AvatarChosen(6);
        view.SetSeatOccupancy(0x21);
        view.RoomEntered();
        host.voiceActive = true;
        // Sent() and VoicePosts() hand back what arrived since their last call and forget it.
        // Calling them here drops whatever entering produced, so each test sees only its own
        // traffic.
        link.Sent();
        link.VoicePosts();
        // Statuses and sounds from entering are dropped too, so the first step starts from empty
        // records.
        host.statuses.clear();
        CWaveSound::ClearPlayedLog();
    }

    // The status texts set since the last call.
    QStringList NewStatuses() {
        // Takes the list and empties it, so each step sees only the texts its own action set.
        QStringList out = host.statuses;
        host.statuses.clear();
        return out;
    }

    CFakeRoomHost host;
    QWidget window;
    CRoomView view{&host};
    CRoomLink link;
};

// One row of a table-driven test: an action, then everything it must have caused. sounds defaults
// to empty, so only rows that expect a sound name one.
struct Step {
    const char* what;
    std::function<void(CRoomView&)> act;
    Texts sent;
    Posts voice;
    LightState light;
    QStringList statuses;
    QStringList sounds = {};
};

void Down(CRoomView& v) { v.OnSpaceDown(); }
void Up(CRoomView& v) { v.OnSpaceUp(); }
std::function<void(CRoomView&)> Queue(TalkQueue q) {
    return [q](CRoomView& v) { v.UpdateTalkQueue(q); };
}
// Fire returns false when the timer is not running. The expectation therefore also checks that the
// turn timer was armed at that step.
void TurnTimer(CRoomView& v) { EXPECT_TRUE(v.Timers()->Fire(RoomTimer::Turn)); }

}  // namespace

// A TalkQueue holds one place per seat, with 0 meaning not queued and 1 meaning front. Our seat is
// 2, so {1,3,0,0} puts us third (Waiting), {1,2,0,0} second, and {0,1,0,0} first, which gives the
// green light and the turn sound. A press while Waiting only shows Pressed with a red-light sound.
// A press on green sends the talk request with voice post 513. Release or the turn timer sends the
// stop request with 514.
TEST_F(RoomView, PushToTalkSendsTheTableRequestsAndShowsItsLightsAndTexts) {
    ASSERT_TRUE(link.Connected());
    EnterAsAvatarSix();
    const QStringList red{QString::fromLatin1(kRedLightSound)};
    const QStringList turn{QString::fromLatin1(kTurnSound)};
    const std::vector<Step> steps = {
        {"space asks for a turn", Down, {"7^2^"}, {}, LightState::Idle, {}},
        {"release: nothing", Up, {}, {}, LightState::Idle, {}},
        {"queued third", Queue({1, 3, 0, 0}), {}, {}, LightState::Waiting, {kWait}},
        {"space while waiting", Down, {}, {}, LightState::Pressed, {kYourTurn}, red},
        {"held", Down, {}, {}, LightState::Pressed, {}},
        {"released", Up, {}, {}, LightState::Waiting, {kWait}},
        {"queued second", Queue({1, 2, 0, 0}), {}, {}, LightState::Waiting, {kWait}},
        {"green light", Queue({0, 1, 0, 0}), {}, {}, LightState::Green, {kSpeak}, turn},
        {"talk", Down, {"8^6^"}, {513}, LightState::Green, {}},
        {"held while talking", Down, {}, {}, LightState::Green, {}},
        {"stop", Up, {"9^6^"}, {514}, LightState::Green, {kSpeak}},
        {"ask again", Down, {"7^2^"}, {}, LightState::Green, {}},
        {"green again", Queue({0, 1, 0, 0}), {}, {}, LightState::Green, {kSpeak}, turn},
        {"unused for 8 s", TurnTimer, {"9^6^"}, {514}, LightState::Green, {kSpeak}},
        {"the next press asks", Down, {"7^2^"}, {}, LightState::Green, {}},
        {"nobody queued", Queue({0, 0, 0, 0}), {}, {}, LightState::Idle, {kSpeak}},
    };
    // Every row checks all five outputs, so a step that wrongly sends, posts, recolours, sets a
    // text or plays is caught at that row. The sound log is cleared after each row because it
    // accumulates.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(view);
        EXPECT_EQ(link.Sent(), s.sent);
        EXPECT_EQ(link.VoicePosts(), s.voice);
        EXPECT_EQ(view.Talk().Light(), s.light);
        EXPECT_EQ(NewStatuses(), s.statuses);
        EXPECT_EQ(CWaveSound::PlayedLog(), s.sounds);
        CWaveSound::ClearPlayedLog();
    }
}

// Seats 1, 3 and 4 are occupied around us on seat 2. Seat 1, to our left, faces right, and seats 3
// and 4 face left, all towards the speaker.
TEST_F(RoomView, TalkingAnimatesOurSeatAndTurnsTheOthersTowardsUs) {
    EnterAsAvatarSix();
    view.SetSeatOccupancy(0x01 | 0x20 | 0x04 | 0x80);  // 1 m, 2 f (us), 3 m, 4 f
    view.OnSpaceDown();
    view.UpdateTalkQueue({0, 1, 0, 0});
    // Green arms the turn timer at kTurnMs. The press that starts talking stops it, so the turn
    // cannot expire mid-speech.
    EXPECT_TRUE(view.Timers()->IsActive(RoomTimer::Turn));
    EXPECT_EQ(view.Timers()->Interval(RoomTimer::Turn), RoomTimer::kTurnMs);

    view.OnSpaceDown();
    EXPECT_FALSE(view.Timers()->IsActive(RoomTimer::Turn));
    EXPECT_EQ(view.SpeakingAvatar(), 6);
    EXPECT_TRUE(view.IsAnimating());
    EXPECT_EQ(view.Timers()->Interval(RoomTimer::Speaking), RoomTimer::kSpeakingMs);
    EXPECT_EQ(view.Seats().Seat(1).frame, AvatarFrame::FacingRight);
    EXPECT_EQ(view.Seats().Seat(3).frame, AvatarFrame::FacingLeft);
    EXPECT_EQ(view.Seats().Seat(4).frame, AvatarFrame::FacingLeft);

    std::vector<int> steps;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(view.Timers()->Fire(RoomTimer::Speaking));
        steps.push_back(view.AnimationStep());
    }
    // The mouth animation cycles through three frames, 1, 2, 0, and then starts again at 1.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 0, 1}));

    // Someone else asks for the next turn while we speak: the queue comes
    // again, and the others still face us.
    view.UpdateTalkQueue({2, 1, 0, 0});
    EXPECT_EQ(view.Seats().Seat(1).frame, AvatarFrame::FacingRight);
    EXPECT_EQ(view.Seats().Seat(3).frame, AvatarFrame::FacingLeft);

    // Releasing ends the animation and puts every seat back to Neutral.
    view.OnSpaceUp();
    EXPECT_FALSE(view.IsAnimating());
    EXPECT_EQ(view.Seats().Seat(1).frame, AvatarFrame::Neutral);
    EXPECT_EQ(view.Seats().Seat(4).frame, AvatarFrame::Neutral);
}

// A speaker reported by the server animates locally only. Here both seat 1 and our own seat 2 turn
// right towards it, and no request or voice post results.
TEST_F(RoomView, OtherSpeakersFromTheServerAnimateWithoutSendingAnything) {
    EnterAsAvatarSix();
    view.SetSeatOccupancy(0x01 | 0x20 | 0x04);
    view.SetSpeaker(3, true);  // seat 3 speaks
    EXPECT_TRUE(view.IsAnimating());
    EXPECT_EQ(view.Seats().Seat(1).frame, AvatarFrame::FacingRight);
    EXPECT_EQ(view.Seats().Seat(2).frame, AvatarFrame::FacingRight);
    view.SetSpeaker(3, false);
    EXPECT_FALSE(view.IsAnimating());

    // Numbers that are no avatar are taken as the speaker but animate nothing.
    for (int avatar : {0, 9, 200}) {
        view.SetSpeaker(avatar, true);
        EXPECT_EQ(view.SpeakingAvatar(), avatar);
        EXPECT_FALSE(view.IsAnimating());
    }
    EXPECT_EQ(link.Sent(), Texts{});
    EXPECT_EQ(link.VoicePosts(), Posts{});
}

// With an avatar chosen but RoomEntered never called, space and Return neither send nor set a
// status.
TEST_F(RoomView, KeysOutsideTheRoomAreIgnored) {
    host.startupStage = 4;
    view.AvatarChosen(6);
    view.OnSpaceDown();
    view.OnSpaceUp();
    view.OnReturnKey();
    EXPECT_EQ(link.Sent(), Texts{});
    EXPECT_TRUE(host.statuses.isEmpty());
}

TEST_F(RoomView, TheSoundPanelTalksWithoutTouchingTheLight) {
    EnterAsAvatarSix();
    // SoundDialogTalk(1, 0) starts talking and (0, 1) stops it; (0, 0) sends nothing. None of them
    // change the light or start the animation, and the talk request goes out without a granted
    // turn.
    view.SoundDialogTalk(1, 0);
    EXPECT_EQ(link.Sent(), Texts{"8^6^"});
    EXPECT_EQ(link.VoicePosts(), Posts{513});
    view.SoundDialogTalk(0, 1);
    EXPECT_EQ(link.Sent(), Texts{"9^6^"});
    EXPECT_EQ(link.VoicePosts(), Posts{514});
    view.SoundDialogTalk(0, 0);
    EXPECT_EQ(link.Sent(), Texts{});
    EXPECT_EQ(view.Talk().Light(), LightState::Idle);
    EXPECT_FALSE(view.IsAnimating());
}

TEST_F(RoomView, TheLightsPillAsksForATurnOnlyInTheRoomStage) {
    EnterAsAvatarSix();
    view.SendTurnRequest();
    EXPECT_EQ(link.Sent(), Texts{"7^2^"});
    // After dropping back to stage 1, the same call sends nothing.
    host.startupStage = 1;
    view.SendTurnRequest();
    EXPECT_EQ(link.Sent(), Texts{});
}

TEST_F(RoomView, EnteringTheRoomEnablesTheButtonsAndStopsTheVoiceFallback) {
    // Before a room is entered, only the Users button works. BackToLobby and the talk button stay
    // off.
    EXPECT_FALSE(view.Button(RoomButton::BackToLobby)->isEnabled());
    EXPECT_TRUE(view.Button(RoomButton::Users)->isEnabled());
    EXPECT_FALSE(view.TalkButton()->isEnabled());
    host.startupStage = 4;
    view.AvatarChosen(6);
    // Choosing an avatar starts the voice fallback timer. RoomEntered must stop it, otherwise the
    // no-voice box would appear inside a working room.
    EXPECT_TRUE(view.Timers()->IsActive(RoomTimer::VoiceFallback));
    EXPECT_EQ(view.Timers()->Interval(RoomTimer::VoiceFallback), RoomTimer::kVoiceFallbackMs);

    view.RoomEntered();
    EXPECT_FALSE(view.Timers()->IsActive(RoomTimer::VoiceFallback));
    EXPECT_TRUE(host.inRoom);
    EXPECT_TRUE(view.Button(RoomButton::BackToLobby)->isEnabled());
    EXPECT_TRUE(view.TalkButton()->isEnabled());
    EXPECT_EQ(host.Status(), kSpeak);
    // NeedsRequest after entering means the first space press asks for a turn rather than talking.
    EXPECT_TRUE(view.Talk().NeedsRequest());
}

TEST_F(RoomView, WithoutVoiceAfter45SecondsOnlyTextChatRemains) {
    host.startupStage = 4;
    view.AvatarChosen(2);
    bool inRoomDuringBox = false;
    // The hook runs while the message box is up. It records whether the view had already marked
    // the host as in the room by then.
    host.whileBoxShown = [&] { inRoomDuringBox = host.inRoom; };
    ASSERT_TRUE(view.Timers()->Fire(RoomTimer::VoiceFallback));

    // The fallback timer fires once: after Fire it is no longer active.
    EXPECT_FALSE(view.Timers()->IsActive(RoomTimer::VoiceFallback));  // one-shot
    EXPECT_EQ(CWaveSound::PlayedLog(), QStringList{QString::fromLatin1(kDeclineSound)});
    EXPECT_TRUE(inRoomDuringBox);
    EXPECT_EQ(host.Status(), QString::fromLatin1(kStatusTextOnly));
    EXPECT_EQ(host.messages, QStringList{QString::fromLatin1(kMsgNoVoice)});
    EXPECT_TRUE(view.Button(RoomButton::BackToLobby)->isEnabled());
    // In text-only mode BackToLobby is enabled, but the talk button stays off and the light stays
    // Idle.
    EXPECT_FALSE(view.TalkButton()->isEnabled());
    EXPECT_EQ(view.Talk().Light(), LightState::Idle);

    // The space bar still asks for turns.
    view.OnSpaceDown();
    EXPECT_EQ(link.Sent(), Texts{"7^2^"});
}

TEST_F(RoomView, TheFallbackBoxOutlivedByTheRoomLeavesBackToLobbyDisabled) {
    host.startupStage = 4;
    view.AvatarChosen(2);
    // Leaving the room while the fallback box is open must win. After the box returns, BackToLobby
    // stays disabled instead of being switched on by the fallback path.
    host.whileBoxShown = [&] {
        host.inRoom = false;
        view.OnLeaveRoom();
    };
    ASSERT_TRUE(view.Timers()->Fire(RoomTimer::VoiceFallback));
    EXPECT_FALSE(view.Button(RoomButton::BackToLobby)->isEnabled());
}

TEST_F(RoomView, BackToLobbyAsksAndLeavesOnYesOnly) {
    EnterAsAvatarSix();
    view.AvatarChosen(6);  // a fallback timer that must not survive the leaving

    // On "no" the question is asked once and leaveRoomCalls stays 0. The second AvatarChosen
    // leaves the talk button off even though the room was entered.
    host.answerYes = false;
    view.BackToLobby();
    EXPECT_EQ(host.questions, QStringList{QString::fromLatin1(kAskBackToLobby)});
    EXPECT_EQ(host.leaveRoomCalls, 0);
    EXPECT_TRUE(view.Button(RoomButton::BackToLobby)->isEnabled());
    EXPECT_FALSE(view.TalkButton()->isEnabled());  // stays off; the space bar still works
    view.OnSpaceDown();
    EXPECT_EQ(link.Sent(), Texts{"7^2^"});

    host.answerYes = true;
    // The hook plays the main window's part, calling back into OnLeaveRoom. It clears the avatar,
    // frees seat 2, stops the restarted fallback timer and hides the view.
    host.onLeaveRoom = [&] { view.OnLeaveRoom(); };
    view.BackToLobby();
    EXPECT_EQ(host.leaveRoomCalls, 1);
    EXPECT_FALSE(view.Timers()->IsActive(RoomTimer::VoiceFallback));
    EXPECT_FALSE(view.Button(RoomButton::BackToLobby)->isEnabled());
    EXPECT_EQ(view.MyAvatar(), -1);
    EXPECT_FALSE(view.Seats().Seat(2).occupied);
    EXPECT_FALSE(view.IsShown());
}

TEST_F(RoomView, ClickingTheButtonRowRunsItsCommands) {
    window.show();
    // Answering no keeps the BackToLobby click from leaving, so all four clicks run against the
    // entered room.
    host.answerYes = false;
    EnterAsAvatarSix();
    for (int id : {RoomButton::Users, RoomButton::Sound, RoomButton::Help, RoomButton::BackToLobby}) {
        QTest::mouseClick(view.Button(id), Qt::LeftButton);
    }
    // The question may arrive only through the event loop, so QTRY_COMPARE waits for it.
    // BackToLobby goes to the question, not to host.commands, which is why only three commands are
    // listed.
    QTRY_COMPARE(host.questions.size(), 1);
    EXPECT_EQ(host.commands, (std::vector<int>{RoomButton::Users, RoomButton::Sound, RoomButton::Help}));
}

TEST_F(RoomView, TheButtonRowSitsWhereTheSkinSaysWithItsTooltips) {
    // The buttons sit 34 pixels apart at y 398, each 29 by 30: 395, 429, 463, 497.
    const std::vector<std::pair<int, int>> xs = {
        {RoomButton::BackToLobby, 395}, {RoomButton::Users, 429}, {RoomButton::Sound, 463}, {RoomButton::Help, 497}};
    for (const auto& [id, x] : xs) {
        SCOPED_TRACE(id);
        EXPECT_EQ(view.Button(id)->geometry(), QRect(x, 398, 29, 30));
        EXPECT_EQ(view.Button(id)->ControlId(), id);
    }
    EXPECT_EQ(view.Button(RoomButton::BackToLobby)->toolTip(), QStringLiteral("Back to lobby"));
    EXPECT_EQ(view.Button(RoomButton::Users)->toolTip(), QStringLiteral("Parloers dialog"));
    EXPECT_EQ(view.Button(RoomButton::Sound)->toolTip(), QStringLiteral("Sound dialog"));
    EXPECT_EQ(view.Button(RoomButton::Help)->toolTip(), QStringLiteral("Help"));
    EXPECT_EQ(view.TalkButton()->geometry(), QRect(50, 361, 4, 3));
    EXPECT_EQ(view.TalkButton()->toolTip(), QStringLiteral("Microphone"));
}

TEST_F(RoomView, TheQueueShowsEachSeatsPlaceAndOurOwn) {
    EnterAsAvatarSix();
    view.SetSeatOccupancy(0x01 | 0x20 | 0x04 | 0x80);
    // Seat positions come straight from the queue: seat 1 first, seat 3 second, and our seat 2
    // third.
    view.UpdateTalkQueue({1, 3, 2, 0});
    EXPECT_EQ(view.Seats().Seat(1).queuePosition, 1);
    EXPECT_EQ(view.Seats().Seat(2).queuePosition, 3);
    EXPECT_EQ(view.Seats().Seat(3).queuePosition, 2);
    EXPECT_EQ(view.Talk().Light(), LightState::Waiting);  // ours is seat 2: third
    // The badge shows the position minus one, padded with three spaces before and one after:
    // position 3 gives "   2 ". A label gets one leading space.
    EXPECT_EQ(CRoomPainter::BadgeText(3), QStringLiteral("   2 "));
    EXPECT_EQ(CRoomPainter::BadgeText(2), QStringLiteral("   1 "));
    EXPECT_EQ(CRoomPainter::LabelText(QStringLiteral("annie")), QStringLiteral(" annie"));

    // A screen width change resets every seat's queue position to -1.
    view.OnScreenWidthChanged();
    EXPECT_EQ(view.Seats().Seat(1).queuePosition, -1);
}

TEST_F(RoomView, SeatTooltipsComeFromTheOnlineUsers) {
    EnterAsAvatarSix();
    UserRecord bo;
    bo.TalkId = 4711;
    SetRecordText(bo.Nickname, "bo");
    SetRecordText(bo.AgeGroup, "20-25");
    SetRecordText(bo.Country, "Canada");
    // Online users are keyed by address and nickname together. A seat's tooltip appears only when
    // both match a record.
    host.users[{QStringLiteral("127.0.0.3"), QStringLiteral("bo")}] = bo;

    view.SetSeatOccupancy(0x21);
    view.SetSeatNicknames({"bo", "annie", "", ""});
    view.SetSeatAddresses({"127.0.0.3", "127.0.0.2", "", ""});
    view.UpdateSeatTooltips();

    EXPECT_EQ(view.ToolTipAt(QPoint(100, 200)),
              QStringLiteral("Nickname: bo   Vore ID: 4711   Age: 20-25   Country: Canada"));
    // Hit testing includes the seat's top-left corner at (80,161) but excludes x 190, its right
    // edge.
    EXPECT_EQ(view.ToolTipAt(QPoint(80, 161)), view.ToolTipAt(QPoint(100, 200)));  // the corner counts
    EXPECT_EQ(view.ToolTipAt(QPoint(190, 200)), QString());                         // the right edge does not
    EXPECT_EQ(view.ToolTipAt(QPoint(240, 200)), QString());  // annie is not in the list: inactive
    host.inRoom = false;
    // Once the host is out of the room, no seat shows a tooltip.
    EXPECT_EQ(view.ToolTipAt(QPoint(100, 200)), QString());
}

TEST_F(RoomView, ADroppedFileGoesToTheAvatarItLandsOn) {
    EnterAsAvatarSix();
    view.SetSeatOccupancy(0x01 | 0x20 | 0x08);  // seats 1 m, 2 f, 4 m
    view.SetSeatNicknames({"bo", "annie", "", "cy"});
    view.SetSeatAddresses({"127.0.0.3", "127.0.0.2", "", ""});
    const QString file = QStringLiteral("/home/annie/a file.txt");
    const QString onAvatar = QString::fromLatin1(kMsgDropOnAvatar);

    struct Case {
        const char* what;
        QPoint at;
        QStringList messages;
        int transfers;
    };
    // Each drop point yields at most one outcome. It is either a transfer to the seat's address or
    // a message; a seat with a nickname but no address gets neither. Here x 78 misses seat 1 even
    // though the seat's tooltip area starts at x 80.
    const Case cases[] = {
        {"on seat 1", QPoint(100, 200), {}, 1},
        {"on seat 1's edge", QPoint(78, 200), {onAvatar}, 0},  // x must be strictly inside
        {"on the empty seat 3", QPoint(320, 200), {onAvatar}, 0},
        {"on nobody", QPoint(20, 20), {onAvatar}, 0},
        {"on ourselves", QPoint(230, 170), {QString::fromLatin1(kMsgNotToYourself)}, 0},
        {"on seat 4 without address", QPoint(400, 200), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        host.transfers.clear();
        view.OnFileDropped(file, c.at);
        EXPECT_EQ(host.messages, c.messages);
        ASSERT_EQ(static_cast<int>(host.transfers.size()), c.transfers);
        if (c.transfers) {
            EXPECT_EQ(host.transfers[0], std::make_pair(QStringLiteral("127.0.0.3"), file));
        }
    }

    host.messages.clear();
    // A failure text from the host is shown as it is. An exception is replaced by the fixed
    // transfer-error message.
    host.transferFailure = QStringLiteral("Connection refused by bo.");
    view.OnFileDropped(file, QPoint(100, 200));
    EXPECT_EQ(host.messages, QStringList{host.transferFailure});

    host.messages.clear();
    host.transferThrows = true;
    view.OnFileDropped(file, QPoint(100, 200));
    EXPECT_EQ(host.messages, QStringList{QString::fromLatin1(kMsgFileTransferError)});

    host.messages.clear();
    // When the host is not listening, even a drop on nobody shows no message.
    host.listening = false;
    view.OnFileDropped(file, QPoint(20, 20));
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(RoomView, TheRoomChatOpensOnlyWithVoiceButAnIncomingLineAlwaysOpensIt) {
    EnterAsAvatarSix();
    host.voiceActive = false;
    // With voice inactive, the open command creates no dialog.
    view.OpenRoomChat();
    EXPECT_EQ(view.Chat(), nullptr);

    // An incoming line opens the chat regardless of voice. It asks the host to place the dialog,
    // plays the popup sound and shows the line.
    view.ShowRoomChatLine(std::string("bo : hi there"));
    ASSERT_NE(view.Chat(), nullptr);
    EXPECT_EQ(host.placedChats, std::vector<QWidget*>{view.Chat()});
    EXPECT_EQ(CWaveSound::PlayedLog(), QStringList{QString::fromLatin1(kPopupSound)});
    EXPECT_EQ(view.Chat()->Display()->Queue()->Lines(), QStringList{QStringLiteral("bo : hi there")});

    // Open already: a second command changes nothing.
    host.voiceActive = true;
    // With a dialog already open, the command does not place a second one.
    view.OpenRoomChat();
    EXPECT_EQ(host.placedChats.size(), 1u);
}

TEST_F(RoomView, ALineTypedInTheChatGoesToTheRoomWithOurNickname) {
    EnterAsAvatarSix();
    view.OpenRoomChat();
    CTextChatDlg* chat = view.Chat();
    ASSERT_NE(chat, nullptr);

    chat->Input()->SetText(QStringLiteral("hello ^ room"));
    QTest::keyClick(chat->Input(), Qt::Key_Return);
    // The requests end each field with ^, and the typed ^ goes out as a different byte. The local
    // display keeps the ^, the line gets our nickname and " : " in front, and the input is
    // emptied.
    EXPECT_EQ(link.Sent(), Texts{"13^annie : hello \x88 room^"});
    EXPECT_EQ(chat->Display()->Queue()->Lines(), QStringList{QStringLiteral("annie : hello ^ room")});
    EXPECT_TRUE(chat->Input()->Text().isEmpty());

    // Outside the room Return sends nothing.
    host.inRoom = false;
    chat->Input()->SetText(QStringLiteral("not sent"));
    QTest::keyClick(chat->Input(), Qt::Key_Return);
    EXPECT_EQ(link.Sent(), Texts{});
}

TEST_F(RoomView, ClosingTheChatDestroysItAndTellsTheMainWindow) {
    EnterAsAvatarSix();
    view.OpenRoomChat();
    // QPointer turns null once the dialog is deleted. Closing deletes it through the event loop,
    // hence QTRY_VERIFY.
    QPointer<CTextChatDlg> chat = view.Chat();
    ASSERT_TRUE(chat);
    chat->Close();
    QTRY_VERIFY(!chat);
    EXPECT_EQ(view.Chat(), nullptr);
    EXPECT_EQ(host.chatClosedCalls, 1);

    // Closed, and a line arrives before the closing message: a new dialog
    // takes the line and the late message leaves it alone.
    view.OpenRoomChat();
    QPointer<CTextChatDlg> first = view.Chat();
    // Here the first dialog is gone and a new one takes the line before the close message is
    // processed. The view must recognise that the late message concerns the old dialog and keep
    // the new one.
    first->Close();
    view.ShowRoomChatLine(QStringLiteral("bo : still here?"));
    QPointer<CTextChatDlg> second = view.Chat();
    ASSERT_TRUE(second);
    EXPECT_FALSE(first);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.Chat(), second.data());
    EXPECT_EQ(second->Display()->Queue()->Lines(), QStringList{QStringLiteral("bo : still here?")});
}

TEST_F(RoomView, LeavingTheRoomForgetsSeatsTurnAndChat) {
    EnterAsAvatarSix();
    view.OpenRoomChat();
    QPointer<CTextChatDlg> chat = view.Chat();
    view.SetSeatNicknames({"bo", "annie", "", ""});
    view.UpdateTalkQueue({0, 1, 0, 0});
    view.SetSpeaker(1, true);

    // Leaving destroys the chat at once, without the event loop. It also stops the turn timer and
    // the animation, and resets the light, avatar, nicknames, seats and talk button.
    view.OnLeaveRoom();
    EXPECT_FALSE(chat);
    EXPECT_FALSE(view.Timers()->IsActive(RoomTimer::Turn));
    EXPECT_FALSE(view.IsAnimating());
    EXPECT_EQ(view.Talk().Light(), LightState::Idle);
    EXPECT_EQ(view.MyAvatar(), -1);
    EXPECT_TRUE(view.Seats().Seat(1).nickname.isEmpty());
    EXPECT_EQ(view.FreeSeats(), (std::array<bool, kSeatCount>{true, true, true, true}));
    EXPECT_FALSE(view.TalkButton()->isEnabled());
}

TEST_F(RoomView, WithoutARoomConnectionNothingIsSentAndNothingBreaks) {
    EnterAsAvatarSix();
    // The global room connection is removed. The view must check it for null on every path that
    // would send.
    delete g_pRoomConnection;
    g_pRoomConnection = nullptr;
    view.OnSpaceDown();
    view.UpdateTalkQueue({0, 1, 0, 0});
    view.OnSpaceDown();
    view.OnSpaceUp();
    // Without the connection the turn still runs to its end, but neither voice post is made.
    EXPECT_EQ(view.Talk().TurnState(), Turn::Ended);
    EXPECT_EQ(link.VoicePosts(), Posts{});  // no 513/514 without the room
}

namespace {

// What a tooltip shows of the text it was given: rich text as rendered.
inline QString ShownText(const QString& tip) {
    // Plain text passes through unchanged. Anything Qt would take as rich text is rendered, so the
    // comparison is with what the user actually reads.
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

TEST_F(RoomView, ASeatTooltipShowsMarkupAsPlainText) {
    EnterAsAvatarSix();
    UserRecord bo;
    bo.TalkId = 4711;
    SetRecordText(bo.Nickname, "<b>bo</b>");
    SetRecordText(bo.Country, "<i>Can</i>");
    host.users[{QStringLiteral("127.0.0.3"), QStringLiteral("<b>bo</b>")}] = bo;
    view.SetSeatOccupancy(0x01);
    view.SetSeatNicknames({"<b>bo</b>", "", "", ""});
    view.SetSeatAddresses({"127.0.0.3", "", "", ""});
    view.UpdateSeatTooltips();
    // The tooltip text itself carries the raw tags. The check below requires that the shown
    // tooltip displays them literally instead of as formatting.
    const QString expected = view.ToolTipAt(QPoint(100, 200));
    ASSERT_TRUE(expected.contains(QStringLiteral("<b>bo</b>")));

    window.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(100, 200), window.mapToGlobal(QPoint(100, 200)));
    QApplication::sendEvent(&window, &help);
    // Tooltips appear through the event loop, so the test waits up to 3000 ms for one to become
    // visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(ShownText(QToolTip::text()), expected) << QToolTip::text().toStdString();
}

}  // namespace
