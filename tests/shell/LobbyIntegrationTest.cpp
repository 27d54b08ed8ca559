// The lobby inside the real main window: the lobby server stand-in (a
// loopback server behind g_pLobbyConnection, the real dispatcher) sends the
// user list, invitations and answers; the online-users window, the popups
// and the avatar choice show them, and clicks at their coordinates send the
// requests back.
#include "CAvatarsSelect.h"
#include "CInputPrivateDataDlg.h"
#include "CInvitePopupDlg.h"
#include "CLobbyBridge.h"
#include "COnLineDlg.h"
#include "CPopupDlg.h"
#include "LobbyIds.h"
#include "MainWindowFixture.h"
#include "PopupTexts.h"
#include "RoomIds.h"
#include "ShellIds.h"

#include <QLineEdit>
#include <QPointer>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Users as the lobby server announces them (message 61).
const std::string kBob = "61^1002^Bob Builder^bob^bob@example.org^30-35^0^54321^Canada^0^127.0.0.3^^";
const std::string kCy = "61^1003^Cy Young^cy^cy@example.org^20-25^0^11111^Chile^1^127.0.0.4^Jazz^";
const std::string kAda = "61^1001^Ada Lovelace^ada^ada@example.org^20-25^1^12345^Algeria^0^127.0.0.2^^";

// Points of the lobby windows, in their own coordinates.
constexpr QPoint kFirstLine(80, 56);      // line 0 of the user list
constexpr QPoint kInviteButton(60, 215);  // the Invite hotspot
constexpr QPoint kJoinButton(135, 215);   // the Join hotspot
constexpr QPoint kLeftStrip(30, 100);     // the strip that hides the window
constexpr QPoint kPopupButton1(50, 95);   // ACCEPT / SEND
constexpr QPoint kPopupButton2(97, 95);   // OK
constexpr QPoint kPopupButton3(140, 95);  // DECLINE / CANCEL
QPoint SeatPoint(int seat) { return kAvatarSeatAt[seat - 1] + QPoint(22, 29); }
constexpr QPoint kConfirmPoint(56, 73);

class LobbyIntegrationTest : public MainWindowTest {
protected:
    // A registered user logged in; the lobby server has the link.
    void LogIn() {
        ASSERT_TRUE(StartRegistered());
        ASSERT_TRUE(LobbyGot(kLogin1001));
        LobbySent();
    }

    CLobbyBridge& Lobby() { return m_dlg->Lobby(); }
    COnLineDlg* Online() { return Lobby().OnlineUsers(); }

    void FromLobby(std::vector<std::string> texts) { m_lobby->Send(0, std::move(texts)); }

    // Waits until the online-users window lists the user.
    bool Listed(std::int32_t id) {
        return QTest::qWaitFor([&] { return Online() && Online()->FindUserById(id) != nullptr; }, 5000);
    }

    // What the lobby server received since the last call; a keep-alive of a
    // marker id closes the list, so nothing is still on its way.
    Texts LobbySent() {
        const std::string marker = "35^-4242^";
        EXPECT_GE(g_pLobbyConnection->SendText(marker), 1);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const Texts texts = m_lobby->Texts(0);
                return texts.size() > m_nSeen && texts.back() == marker;
            },
            5000));
        Texts out;
        const Texts texts = m_lobby->Texts(0);
        for (std::size_t i = m_nSeen; i < texts.size(); ++i)
            if (texts[i] != marker && texts[i].rfind("35^", 0) != 0) out.push_back(texts[i]);
        m_nSeen = texts.size();
        return out;
    }

    // Shows the online-users window the way the start-up does (timer 107).
    void ShowOnline() {
        ASSERT_TRUE(m_dlg->Timers().Fire(TIMER_AFTER_START));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Online()->isVisible(); }));
    }

    CPopupDlg* WaitForPopup(PopupKind kind) {
        const bool up = QTest::qWaitFor(
            [&] { return Lobby().Popup() && Lobby().Popup()->Kind() == kind && Lobby().Popup()->isVisible(); }, 5000);
        return up ? Lobby().Popup() : nullptr;
    }

    std::size_t m_nSeen = 0;
};

// ---------------------------------------------------------------------------
// The user list

TEST_F(LobbyIntegrationTest, TheOnlineUsersWindowIsCreatedHiddenAndShownAfterStartUp) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_NE(Online(), nullptr);
    EXPECT_FALSE(Online()->isVisible());
    EXPECT_EQ(dlg.Docking().Window(CDockingManager::OnlineUsers), Online());
    EXPECT_TRUE(dlg.Timers().IsActive(TIMER_AFTER_START));

    CWaveSound::ClearPlayedLog();
    ASSERT_NO_FATAL_FAILURE(ShowOnline());
    EXPECT_TRUE(dlg.Docking().IsShown(CDockingManager::OnlineUsers));
    EXPECT_EQ(Online()->pos(), dlg.pos() + QPoint(-113, 89));
    EXPECT_EQ(CWaveSound::PlayedLog(), QStringList{"popupSound"});
}

// Docked at its place, the online-users window lies over the main window's
// left edge (it stays above it). It covers only the frame and the grip that
// opens it, and everything of its own lies inside its shape.
TEST_F(LobbyIntegrationTest, TheDockedOnlineUsersCoverOnlyTheMainWindowsFrame) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ShowOnline());
    const QRegion shape = Online()->mask();
    ASSERT_FALSE(shape.isEmpty());
    const QRegion onMain = shape.translated(Online()->pos() - m_dlg->pos());
    const struct {
        QRect rect;
        const char* what;
    } mainParts[] = {
        {QRect(QPoint(44, 25), QPoint(535, 92)), "banner"},
        {QRect(QPoint(62, 174), QPoint(524, 334)), "lobby steps"},
        {QRect(QPoint(78, 137), QPoint(494, 337)), "seats"},
        {QRect(QPoint(44, 380), QPoint(151, 426)), "talk light"},
    };
    for (const auto& part : mainParts) EXPECT_TRUE(onMain.intersected(part.rect).isEmpty()) << part.what;

    std::vector<QRect> own(std::begin(kOnlineHotRects) + 1, std::end(kOnlineHotRects));
    own.push_back(kOnlineSearchRect);
    own.push_back(QRect(QPoint(37, 50), QPoint(149, 193)));  // the list
    own.push_back(QRect(QPoint(2, 64), QPoint(62, 134)));    // the strip that tucks it away
    for (const QRect& r : own)
        EXPECT_TRUE(QRegion(r).subtracted(shape).isEmpty()) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

TEST_F(LobbyIntegrationTest, UsersComeGoAndMoveBetweenRoomsInTheOnlineUsersWindow) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_NO_FATAL_FAILURE(ShowOnline());

    FromLobby({kAda, kBob, kCy});
    ASSERT_TRUE(Listed(1001) && Listed(1002) && Listed(1003));
    CUserList& all = Online()->AllUsers();
    EXPECT_EQ(all.Count(), 3);
    EXPECT_EQ(RecordText(Online()->FindUserById(1002)->Nickname), "bob");
    EXPECT_EQ(RecordText(Online()->FindUserById(1003)->RoomName), "Jazz");
    EXPECT_EQ(Online()->TooltipText(0).left(15), QStringLiteral("Nickname: ada  "));
    // The seat tooltips find the users of the list.
    const auto bob = dlg.FindUserByAddressAndNick(QStringLiteral("127.0.0.3"), QStringLiteral("bob"));
    ASSERT_TRUE(bob.has_value());
    EXPECT_EQ(bob->TalkId, 1002);
    EXPECT_FALSE(dlg.FindUserByAddressAndNick(QStringLiteral("127.0.0.4"), QStringLiteral("bob")).has_value());

    // A room for bob, the lobby again for cy, and our own room: its name is
    // kept, cut to 19 characters.
    FromLobby({"65^1002^Rock^", "66^1003^", "65^1001^A very long room name^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.MyRoomName().isEmpty(); }));
    EXPECT_EQ(dlg.MyRoomName(), QStringLiteral("A very long room na"));
    EXPECT_EQ(Online()->FindUserById(1002)->InRoom, 1);
    EXPECT_EQ(RecordText(Online()->FindUserById(1002)->RoomName), "Rock");
    EXPECT_EQ(Online()->FindUserById(1003)->InRoom, 0);

    // bob leaves.
    FromLobby({"69^1002^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Online()->FindUserById(1002) == nullptr; }));
    EXPECT_EQ(all.Count(), 2);
    EXPECT_FALSE(dlg.FindUserByAddressAndNick(QStringLiteral("127.0.0.3"), QStringLiteral("bob")).has_value());
}

TEST_F(LobbyIntegrationTest, TheStripHidesTheWindowAndTheButtonShowsItInPlace) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_NO_FATAL_FAILURE(ShowOnline());
    const QPoint placed = Online()->pos();

    ClickAt(Online(), kLeftStrip);
    EXPECT_FALSE(Online()->isVisible());
    EXPECT_FALSE(dlg.Docking().IsShown(CDockingManager::OnlineUsers));

    // The "Parloers" button toggles it; it comes back where it was.
    dlg.OnCommand(RoomButton::Users);
    EXPECT_TRUE(Online()->isVisible());
    EXPECT_TRUE(dlg.Docking().IsShown(CDockingManager::OnlineUsers));
    EXPECT_EQ(Online()->pos(), placed);
    dlg.OnCommand(RoomButton::Users);
    EXPECT_FALSE(Online()->isVisible());
}

TEST_F(LobbyIntegrationTest, TheDockedWindowsAndThePopupFollowTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_NO_FATAL_FAILURE(ShowOnline());
    FromLobby({kBob, "62^1002^bob^hello^"});
    CPopupDlg* popup = WaitForPopup(PopupKind::InvitationReceived);
    ASSERT_NE(popup, nullptr);
    const QPoint online = Online()->pos();
    const QPoint popupAt = popup->pos();
    EXPECT_EQ(popupAt, dlg.frameGeometry().topLeft() + kPopupOffset);

    dlg.move(dlg.pos() + QPoint(30, -20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Online()->pos() == online + QPoint(30, -20); }));
    EXPECT_EQ(popup->pos(), popupAt + QPoint(30, -20));
}

TEST_F(LobbyIntegrationTest, PropertiesShowTheUsersProfileInViewMode) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ShowOnline());
    FromLobby({kBob});
    ASSERT_TRUE(Listed(1002));

    QString location;
    int talkId = 0;
    bool viewOnly = false;
    WhenModal<CInputPrivateDataDlg>([&](CInputPrivateDataDlg* form) {
        location = form->LocationText();
        talkId = form->TalkId();
        viewOnly = form->IsViewOnly();
        form->OnOK();
    });
    // The first click of the two selects the line.
    ClickAt(Online(), kFirstLine);
    QTest::mouseDClick(Online(), Qt::LeftButton, Qt::NoModifier, kFirstLine);
    EXPECT_TRUE(viewOnly);
    EXPECT_EQ(location, QStringLiteral("LOBBY"));
    EXPECT_EQ(talkId, 1002);
}

// ---------------------------------------------------------------------------
// Invitations

TEST_F(LobbyIntegrationTest, AnInvitationShowsItsPopupAndAcceptSendsTheAnswer) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    CWaveSound::ClearPlayedLog();
    FromLobby({kBob, "62^1002^bob^come and talk^"});
    CPopupDlg* popup = WaitForPopup(PopupKind::InvitationReceived);
    ASSERT_NE(popup, nullptr);
    const PopupContent& c = popup->Content();
    EXPECT_EQ(c.line1, QStringLiteral("Received invitation to chat from"));
    EXPECT_EQ(c.line2, QStringLiteral("bob: "));
    EXPECT_EQ(c.line3, QStringLiteral("come and talk"));
    EXPECT_EQ(c.label, QStringLiteral("My reply message:"));
    EXPECT_EQ(c.buttons[0], QStringLiteral(" ACCEPT"));
    EXPECT_EQ(c.buttons[2], QStringLiteral(" DECLINE"));
    EXPECT_TRUE(dlg.IsPopupOpen());
    EXPECT_TRUE(CWaveSound::PlayedLog().contains(QStringLiteral("inviteSound")));
    // The answer's deadline is the controller's; the main window has no
    // timer of its own for it.
    EXPECT_TRUE(Lobby().Controller().Timers().IsActive(IDT_POPUP_TIMEOUT));
    EXPECT_FALSE(dlg.Timers().IsActive(IDT_POPUP_TIMEOUT));

    QTest::keyClicks(popup->MessageField(), QStringLiteral("gladly"));
    ClickAt(popup, kPopupButton1);
    // The answer is posted to the controller, which sends it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().Popup() == nullptr; }));
    EXPECT_EQ(LobbySent(), Texts{"32^1001^gladly^1002^"});
    EXPECT_FALSE(dlg.IsPopupOpen());
    EXPECT_TRUE(dlg.IsWaitingForReply());
    EXPECT_FALSE(Lobby().Controller().Timers().IsActive(IDT_POPUP_TIMEOUT));

    // While a request is outstanding, another invitation is answered busy.
    FromLobby({"62^1003^cy^me too^"});
    ASSERT_TRUE(LobbyGot("39^1003^"));
    EXPECT_EQ(LobbySent(), Texts{"39^1003^"});
    EXPECT_EQ(Lobby().Popup(), nullptr);
}

TEST_F(LobbyIntegrationTest, DecliningAnInvitationSendsTheReply) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    FromLobby({kBob, "62^1002^bob^hi^"});
    CPopupDlg* popup = WaitForPopup(PopupKind::InvitationReceived);
    ASSERT_NE(popup, nullptr);
    QTest::keyClicks(popup->MessageField(), QStringLiteral("busy now"));
    ClickAt(popup, kPopupButton3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().Popup() == nullptr; }));
    EXPECT_EQ(LobbySent(), Texts{"37^1001^busy now^1002^"});
    EXPECT_FALSE(m_dlg->IsWaitingForReply());
}

TEST_F(LobbyIntegrationTest, ADeclinedInvitationShowsTheDeclinePopup) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    dlg.SetWaitingForReply(true);
    CWaveSound::ClearPlayedLog();
    FromLobby({kBob, "70^not tonight^1002^"});
    CPopupDlg* popup = WaitForPopup(PopupKind::InvitationDeclined);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Content().line1, QStringLiteral("Your invitation was declined by"));
    EXPECT_EQ(popup->Content().line2, QStringLiteral("bob :"));
    EXPECT_EQ(popup->Content().line3, QStringLiteral("not tonight"));
    EXPECT_EQ(popup->Content().buttons[1], QStringLiteral("       OK"));
    EXPECT_FALSE(dlg.IsWaitingForReply());
    EXPECT_TRUE(CWaveSound::PlayedLog().contains(QStringLiteral("declineSound")));

    ClickAt(popup, kPopupButton2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().Popup() == nullptr; }));
    EXPECT_FALSE(dlg.IsPopupOpen());
    EXPECT_EQ(LobbySent(), Texts{});

    // A decliner who is not listed, without a reply.
    FromLobby({"70^^1009^"});
    popup = WaitForPopup(PopupKind::InvitationDeclined);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Content().line2, QStringLiteral("..."));
    // The main window's ClosePopup closes the controller's popup.
    dlg.ClosePopup();
    EXPECT_EQ(Lobby().Popup(), nullptr);
    EXPECT_FALSE(dlg.IsPopupOpen());
}

TEST_F(LobbyIntegrationTest, InvitingFromTheOnlineUsersWindowSendsTheRoomName) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_NO_FATAL_FAILURE(ShowOnline());
    FromLobby({kBob, kCy});
    ASSERT_TRUE(Listed(1002) && Listed(1003));

    // bob is first by name and by ID; a click selects him, Invite invites him.
    ClickAt(Online(), kFirstLine);
    ASSERT_EQ(Online()->AllUsers().Selected(), 1);
    ClickAt(Online(), kInviteButton);
    CPopupDlg* popup = WaitForPopup(PopupKind::Inviting);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(qobject_cast<CInvitePopupDlg*>(popup), nullptr);
    EXPECT_EQ(popup->Content().line1, QStringLiteral("Sending invitation to bob"));
    EXPECT_EQ(popup->Content().line2, QStringLiteral("New room name:"));
    EXPECT_TRUE(Lobby().Controller().Timers().IsActive(IDT_REQUEST_TIMEOUT));
    EXPECT_FALSE(dlg.Timers().IsActive(IDT_REQUEST_TIMEOUT));

    // cy's room's name is taken; another one goes.
    auto* room = popup->findChild<QLineEdit*>(QStringLiteral("5556"));
    ASSERT_NE(room, nullptr);
    room->clear();
    QTest::keyClicks(room, QStringLiteral("Jazz"));
    QTest::keyClicks(popup->MessageField(), QStringLiteral("join me"));
    ClickAt(popup, kPopupButton1);
    EXPECT_EQ(m_boxes.messages, QStringList{"The chosen room name already exists.\nPlease type other name."});
    ASSERT_EQ(Lobby().Popup(), popup);
    room->clear();
    QTest::keyClicks(room, QStringLiteral("Rock"));
    ClickAt(popup, kPopupButton1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().Popup() == nullptr; }));
    EXPECT_EQ(LobbySent(), Texts{"31^1001^ada^join me^1002^Rock^"});
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("Waiting for a response"));
    EXPECT_TRUE(dlg.IsWaitingForReply());
    EXPECT_STREQ(g_szLastRoomName, "Rock");

    // The server answers; leaving the room forgets the room name.
    FromLobby({"72^^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.IsWaitingForReply(); }));
    EXPECT_FALSE(Lobby().Controller().Timers().IsActive(IDT_REQUEST_TIMEOUT));
    dlg.LeaveRoom();
    EXPECT_STREQ(g_szLastRoomName, "");
}

TEST_F(LobbyIntegrationTest, AskingToJoinAndBeingAskedToJoin) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_NO_FATAL_FAILURE(ShowOnline());
    FromLobby({kCy});
    ASSERT_TRUE(Listed(1003));

    // cy is in a room: Join asks him.
    ClickAt(Online(), kFirstLine);
    ClickAt(Online(), kJoinButton);
    CPopupDlg* popup = WaitForPopup(PopupKind::RequestingJoin);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Content().line1, QStringLiteral("Requesting to join"));
    EXPECT_EQ(popup->Content().line2, QStringLiteral("cy"));
    QTest::keyClicks(popup->MessageField(), QStringLiteral("let me in"));
    ClickAt(popup, kPopupButton1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().Popup() == nullptr; }));
    EXPECT_EQ(LobbySent(), Texts{"33^1001^ada^let me in^1003^"});
    EXPECT_TRUE(dlg.IsWaitingForReply());

    // He says no, without a sound.
    CWaveSound::ClearPlayedLog();
    FromLobby({"74^room is private^1003^"});
    popup = WaitForPopup(PopupKind::JoinRequestDeclined);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Content().line1, QStringLiteral("Your request to join was declined by "));
    EXPECT_EQ(popup->Content().line2, QStringLiteral("cy :"));
    EXPECT_EQ(popup->Content().line3, QStringLiteral("room is private"));
    EXPECT_FALSE(dlg.IsWaitingForReply());
    EXPECT_TRUE(CWaveSound::PlayedLog().isEmpty());
    ClickAt(popup, kPopupButton2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().Popup() == nullptr; }));

    // In a room of our own, cy asks to join us; we let him.
    dlg.SetInRoom(true);
    FromLobby({"67^1003^cy^may I?^"});
    popup = WaitForPopup(PopupKind::JoinRequestReceived);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Content().line1, QStringLiteral("A request to join was recieved by"));
    EXPECT_EQ(popup->Content().line2, QStringLiteral("cy :"));
    EXPECT_EQ(popup->Content().line3, QStringLiteral("may I?"));
    EXPECT_EQ(dlg.StatusText(), QStringLiteral(" "));
    QTest::keyClicks(popup->MessageField(), QStringLiteral("welcome"));
    ClickAt(popup, kPopupButton1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().Popup() == nullptr; }));
    EXPECT_EQ(LobbySent(), Texts{"34^1001^welcome^1003^"});
}

// ---------------------------------------------------------------------------
// The avatar choice

TEST_F(LobbyIntegrationTest, TheAvatarChoiceOpensDockedAndItsConfirmEntersTheRoom) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    auto room = EnterRoomServer();
    CWaveSound::ClearPlayedLog();

    // Avatar 1 taken: seat 1 is not to be had. We are a female user.
    room->Send(0, {"2^1^0^0^0^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().AvatarChoice() != nullptr; }));
    QPointer<CAvatarsSelect> choice = Lobby().AvatarChoice();
    EXPECT_TRUE(choice->isVisible());
    EXPECT_EQ(choice->pos(), dlg.pos() + QPoint(531, 260));
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("Please select your avatar"));
    EXPECT_EQ(CWaveSound::PlayedLog(), QStringList{"popupSound"});
    EXPECT_TRUE(dlg.Timers().IsActive(TIMER_AVATAR_DEADLINE));
    EXPECT_FALSE(choice->IsEnabled(1));
    EXPECT_TRUE(choice->IsEnabled(2));
    EXPECT_EQ(choice->SeatPictureId(2), kAvatarSeatBitmapsFemale[1][1]);

    // A new seat map while it is open: seat 2 is taken now; no second window.
    room->Send(0, {"2^1^6^0^0^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !choice->IsEnabled(2); }));
    EXPECT_EQ(Lobby().AvatarChoice(), choice.data());
    EXPECT_EQ(choice->SeatPictureId(2), kAvatarSeatBitmapsFemale[1][0]);

    // The window follows the main window.
    const QPoint at = choice->pos();
    dlg.move(dlg.pos() + QPoint(-10, 15));
    ASSERT_TRUE(QTest::qWaitFor([&] { return choice->pos() == at + QPoint(-10, 15); }));

    // Seat 3 and the confirm button: avatar 7 goes to the room server.
    ClickAt(choice, SeatPoint(3));
    EXPECT_EQ(choice->Chosen(), 3);
    ClickAt(choice, kConfirmPoint);
    EXPECT_TRUE(Got(*room, "4^7^1001^ada^ada@example.org^20^1^"));
    EXPECT_TRUE(dlg.IsEnteringRoom());
    EXPECT_EQ(dlg.MyAvatar(), 7);
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("Connecting to server.Please wait"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return choice.isNull(); }));
    EXPECT_EQ(Lobby().AvatarChoice(), nullptr);
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_AVATAR_DEADLINE));
}

TEST_F(LobbyIntegrationTest, LeavingTheRoomClosesTheAvatarChoiceAndALateChoiceIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    auto room = EnterRoomServer();
    room->Send(0, {"2^0^0^0^0^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().AvatarChoice() != nullptr; }));
    QPointer<CAvatarsSelect> choice = Lobby().AvatarChoice();
    ClickAt(choice, SeatPoint(2));
    // The confirmation is on its way (posted) when the room is left.
    ClickAt(choice, kConfirmPoint);
    dlg.LeaveRoom();
    EXPECT_EQ(Lobby().AvatarChoice(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return choice.isNull(); }));
    EXPECT_FALSE(dlg.IsEnteringRoom());
    EXPECT_EQ(dlg.MyAvatar(), -1);
    EXPECT_EQ(dlg.StartupStage(), 1);
}

TEST_F(LobbyIntegrationTest, TheAvatarDeadlineClosesTheChoiceAndLeaves) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CQuilloClientDlg& dlg = *m_dlg;
    auto room = EnterRoomServer();
    room->Send(0, {"2^0^0^0^0^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().AvatarChoice() != nullptr; }));
    QPointer<CAvatarsSelect> choice = Lobby().AvatarChoice();
    ASSERT_TRUE(dlg.Timers().Fire(TIMER_AVATAR_DEADLINE));
    EXPECT_EQ(Lobby().AvatarChoice(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return choice.isNull(); }));
    EXPECT_EQ(m_boxes.messages,
              QStringList{"You must select your Avatar within 30 seconds!\nYou have not entered the room."});
    EXPECT_EQ(dlg.StartupStage(), 1);
}

}  // namespace
