// The invitation controller: its reaction to each server event (62, 67,
// 70, 71, 72, 74, 39, 64) in each state, the answers of every popup kind,
// the two timers, the refusals; requests are read at a loopback lobby
// server reached through g_pLobbyConnection.
#include "CPopupDlg.h"
#include "CWaveSound.h"
#include "LobbyIds.h"
#include "LobbyTestSupport.h"
#include "PopupTexts.h"

#include <QLineEdit>

#include <cstring>
#include <memory>

namespace {

using Strings = std::vector<std::string>;

// These three box texts are compared whole against what the BoxCatcher collected, so any change to
// the wording the controller shows must be made here too.
const QString kBusyBox =
    QStringLiteral("User could not receive your request because he/she is busy with another request.\nPlease try again later");
const QString kNoRoomsBox = QStringLiteral("Sorry, no free conference rooms are available.\nPlease try again later.");
const QString kNoAnswerBox =
    QStringLiteral("The Parloer did not respond to your request.\n* You can send him\\her a private message.");

// These are the states the controller is put in before an event is raised. Enter builds each one
// on a freshly made main window.
enum class State { LobbyIdle, LobbyWaiting, LobbyOwnPopup, RoomIdle, RoomArrivedPopup };

// Gives each state a label for SCOPED_TRACE, so a failing table row names its state. The final
// return only covers a value outside the enum.
const char* StateName(State s) {
    switch (s) {
        case State::LobbyIdle: return "lobby";
        case State::LobbyWaiting: return "lobby, waiting for a reply";
        case State::LobbyOwnPopup: return "lobby, own invitation popup open";
        case State::RoomIdle: return "room";
        case State::RoomArrivedPopup: return "room, a join request shown";
    }
    return "";
}

// Each test gets its own fake main window, and ctl reaches its controller. lobby drains what the
// controller sent to the loopback server, and boxes drains the message-box texts shown.
class Controller : public ::testing::Test {
protected:
    LobbyLink lobby;
    BoxCatcher boxes;
    std::unique_ptr<CFakeMainWindow> main;
    // ctl points into *main, so it dangles as soon as main is replaced. Every place that makes a
    // new main window sets ctl again right after.
    CInvitationController* ctl = nullptr;

    void SetUp() override {
        NewMainWindow();
        CWaveSound::ClearPlayedLog();
        // g_szLastRoomName is a global that the room-invitation case writes into, so it is zeroed
        // before each test to keep a room name from one test out of the next.
        std::memset(g_szLastRoomName, 0, sizeof(g_szLastRoomName));
    }
    void TearDown() override {
        // The popup is closed while its controller still exists, before main and the controller
        // inside it are destroyed.
        ctl->ClosePopup();
        main.reset();
    }

    void NewMainWindow() {
        main = std::make_unique<CFakeMainWindow>();
        ctl = &main->controller;
        // Id 503 is the sender of InvitationDeclined, both in Raise and in
        // PopupsShowTheNamesOfListedUsers, whose declined popup is expected to show "erin". The
        // other sender ids those tests use (501, 502, 504, 77) are not added here.
        const UserRecord erin = MakeUser(503, "erin");  // a listed user
        main->online.AddUser(&erin);
    }

    // Builds each state with the calls or flags the controller reacts to. Waiting sets the flag
    // and arms the request timer by hand. The own popup comes from InviteUser. The room popup
    // comes from a join request by user 600 while inRoom is set.
    void Enter(State s) {
        switch (s) {
            case State::LobbyIdle: break;
            case State::LobbyWaiting:
                main->waiting = true;
                ctl->Timers().Set(IDT_REQUEST_TIMEOUT, kRequestTimeoutMs);
                break;
            case State::LobbyOwnPopup: ctl->InviteUser(13, "cid"); break;
            case State::RoomIdle: main->inRoom = true; break;
            case State::RoomArrivedPopup:
                main->inRoom = true;
                ctl->JoinRequestReceived(600, "fay", "hey");
                break;
        }
        // What entering the state did is not what the row checks.
        lobby.Sent();
        CWaveSound::ClearPlayedLog();
        main->status.clear();
        boxes.Take();
    }
    // Returns -1 when no popup is up, which matches the popup column of the table; otherwise it
    // returns the popup kind's enum value as an int.
    int PopupKindNow() const { return ctl->Popup() ? static_cast<int>(ctl->Popup()->Kind()) : -1; }
    // Returns the sounds played since the last call and clears the log, so consecutive calls never
    // see the same sound twice.
    Strings Sounds() {
        Strings s;
        for (const QString& name : CWaveSound::PlayedLog()) s.push_back(name.toStdString());
        CWaveSound::ClearPlayedLog();
        return s;
    }
    // Types into the popup's message field and answers it by its button.
    void Answer(bool yes, const QString& reply) {
        CPopupDlg* popup = ctl->Popup();
        ASSERT_NE(popup, nullptr);
        // Text is typed only when the message field is visible; popups without one are answered
        // with no reply text.
        if (popup->MessageField()->isVisible()) TypeText(popup->MessageField(), reply);
        // Yes is clicked at (50,95) and no at (137,95). When button 0 is hidden, the popup is
        // clicked once at (97,95) whatever yes says.
        QPoint at = yes ? QPoint(50, 95) : QPoint(137, 95);
        if (!popup->Content().buttonVisible[0]) at = QPoint(97, 95);  // OK only
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, at);
        // Waits until the controller has let go of its popup, so every check after Answer sees the
        // state after the answer was handled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ctl->Popup() == nullptr; }));
    }
};

// The events of one row.
void Raise(CInvitationController& c, int event) {
    // Maps each event number of the table to one controller call with fixed senders. Event 70
    // comes from listed user 503, and event 74 from an unlisted one with an empty reply. A number
    // not listed raises nothing.
    switch (event) {
        case 62: c.InvitationReceived(501, "carol", "hi there"); break;
        case 67: c.JoinRequestReceived(502, "dave", "let me in"); break;
        case 70: c.InvitationDeclined(503, "sorry"); break;
        case 71: c.ConferenceFull(); break;
        case 72: c.RequestAnswered(); break;
        case 74: c.JoinRequestDeclined(504, ""); break;
        case 39: c.BusyNotice(); break;
        case 64: c.NoFreeRooms(); break;
    }
}

}  // namespace

// Each row gives one state and one event, and lists what must follow: the messages sent, the popup
// kind, the sounds, both timers, the waiting flag, the boxes and the status lines.
TEST_F(Controller, EveryServerEventInEveryState) {
    const Strings none;
    const Strings invite{"inviteSound"}, join{"joinSound"}, decline{"declineSound"};
    const QStringList noBox;
    const QStringList busy{kBusyBox}, noRooms{kNoRoomsBox};
    // Rows that expect blank saw the controller write exactly one status line, consisting of a
    // single space.
    const QStringList blank{QStringLiteral(" ")};
    const struct {
        State state;
        int event;
        Strings sent;
        int popup;  // kind shown afterwards, -1 none
        Strings sounds;
        // t108 is the state of IDT_REQUEST_TIMEOUT and t109 that of IDT_POPUP_TIMEOUT, both read
        // at the end of each loop pass.
        bool t108, t109, waiting;
        QStringList box, status;
    } cases[] = {
        // In the lobby, nothing going on.
        {State::LobbyIdle, 62, none, 0, invite, false, true, false, noBox, {}},
        {State::LobbyIdle, 67, none, -1, none, false, false, false, noBox, {}},  // nothing to join in the lobby
        {State::LobbyIdle, 70, none, 2, decline, false, false, false, noBox, blank},
        {State::LobbyIdle, 71, none, 5, none, false, false, false, noBox, {}},
        {State::LobbyIdle, 72, none, -1, none, false, false, false, noBox, {}},
        {State::LobbyIdle, 74, none, 4, none, false, false, false, noBox, {}},
        {State::LobbyIdle, 39, none, -1, none, false, false, false, busy, blank},
        {State::LobbyIdle, 64, none, -1, none, false, false, false, noRooms, {}},
        // Waiting for the answer to our request: others get "busy".
        {State::LobbyWaiting, 62, {"39^501^"}, -1, none, true, false, true, noBox, {}},
        {State::LobbyWaiting, 67, {"39^502^"}, -1, none, true, false, true, noBox, {}},
        {State::LobbyWaiting, 70, none, 2, decline, false, false, false, noBox, blank},
        {State::LobbyWaiting, 71, none, 5, none, true, false, false, noBox, {}},
        {State::LobbyWaiting, 72, none, -1, none, false, false, false, noBox, {}},
        {State::LobbyWaiting, 74, none, 4, none, true, false, false, noBox, {}},
        {State::LobbyWaiting, 39, none, -1, none, false, false, false, busy, blank},
        {State::LobbyWaiting, 64, none, -1, none, true, false, false, noRooms, {}},
        // Our own invitation popup is open.
        {State::LobbyOwnPopup, 62, {"39^501^"}, 6, none, true, false, false, noBox, {}},
        {State::LobbyOwnPopup, 67, {"39^502^"}, 6, none, true, false, false, noBox, {}},
        {State::LobbyOwnPopup, 70, none, 2, decline, false, false, false, noBox, blank},
        {State::LobbyOwnPopup, 71, none, 5, none, true, false, false, noBox, {}},
        {State::LobbyOwnPopup, 72, none, 6, none, false, false, false, noBox, {}},
        {State::LobbyOwnPopup, 74, none, 4, none, true, false, false, noBox, {}},
        {State::LobbyOwnPopup, 39, none, 6, none, false, false, false, busy, blank},
        {State::LobbyOwnPopup, 64, none, 6, none, true, false, false, noRooms, {}},
        // In a room: invitations are declined at once, join requests shown.
        {State::RoomIdle, 62, {"37^1000^NULL^501^"}, -1, none, false, false, false, noBox, {}},
        {State::RoomIdle, 67, none, 3, join, false, true, false, noBox, blank},
        {State::RoomIdle, 70, none, 2, decline, false, false, false, noBox, blank},
        {State::RoomIdle, 71, none, 5, none, false, false, false, noBox, {}},
        {State::RoomIdle, 72, none, -1, none, false, false, false, noBox, {}},
        {State::RoomIdle, 74, none, 4, none, false, false, false, noBox, {}},
        {State::RoomIdle, 39, none, -1, none, false, false, false, busy, blank},
        {State::RoomIdle, 64, none, -1, none, false, false, false, noRooms, {}},
        // In a room with a join request on the screen.
        {State::RoomArrivedPopup, 62, {"39^501^"}, 3, none, false, true, false, noBox, {}},
        {State::RoomArrivedPopup, 67, {"39^502^"}, 3, none, false, true, false, noBox, {}},
        {State::RoomArrivedPopup, 70, none, 2, decline, false, false, false, noBox, blank},
        {State::RoomArrivedPopup, 71, none, 5, none, false, false, false, noBox, {}},
        {State::RoomArrivedPopup, 72, none, 3, none, false, true, false, noBox, {}},
        {State::RoomArrivedPopup, 74, none, 4, none, false, false, false, noBox, {}},
        {State::RoomArrivedPopup, 39, none, 3, none, false, true, false, busy, blank},
        {State::RoomArrivedPopup, 64, none, 3, none, false, true, false, noRooms, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(StateName(c.state)) + ", message " + std::to_string(c.event));
        // Each row starts on a new main window, so a popup, timer or flag left by the previous row
        // cannot leak into it.
        NewMainWindow();
        Enter(c.state);
        Raise(*ctl, c.event);
        EXPECT_EQ(lobby.Sent(), c.sent);
        EXPECT_EQ(PopupKindNow(), c.popup);
        // The main window's popupOpen flag must agree with the controller: it is set exactly when
        // the row expects some popup kind.
        EXPECT_EQ(main->popupOpen, c.popup >= 0);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(ctl->Timers().IsActive(IDT_REQUEST_TIMEOUT), c.t108);
        EXPECT_EQ(ctl->Timers().IsActive(IDT_POPUP_TIMEOUT), c.t109);
        EXPECT_EQ(main->waiting, c.waiting);
        EXPECT_EQ(boxes.Take(), c.box);
        EXPECT_EQ(main->status, c.status);
        // The popup is closed before the next row replaces the main window that holds this
        // controller.
        ctl->ClosePopup();
    }
}

// Checks the text lines of the popups. A listed sender's nick is followed by " :", an unlisted
// sender shows "...", and an arrived invitation shows its own nick followed by ": ".
TEST_F(Controller, PopupsShowTheNamesOfListedUsers) {
    ctl->InvitationDeclined(503, "sorry");
    EXPECT_EQ(ctl->Popup()->Content().line2, QStringLiteral("erin :"));
    EXPECT_EQ(ctl->Popup()->Content().line3, QStringLiteral("sorry"));
    ctl->JoinRequestDeclined(77, "");  // not listed; no reply
    EXPECT_EQ(ctl->Popup()->Content().line2, QStringLiteral("..."));
    EXPECT_EQ(ctl->Popup()->Content().line3, QString());
    ctl->InvitationReceived(0, "", "");  // popup open: busy, nothing shown
    // The declined popup that was already up is still the one shown.
    EXPECT_EQ(ctl->Popup()->Kind(), PopupKind::JoinRequestDeclined);
    ctl->ClosePopup();
    ctl->InvitationReceived(501, "carol", "hi there");
    EXPECT_EQ(ctl->Popup()->Content().line2, QStringLiteral("carol: "));
    EXPECT_EQ(ctl->Popup()->Content().line3, QStringLiteral("hi there"));
    // The arrived invitation stores its sender in the main window's context. That same id 501
    // reappears in the reply sent in TheAnswerOfEveryKind.
    EXPECT_EQ(main->context.m_nInviterId, 501);
    EXPECT_EQ(main->context.m_szInviterNick, "carol");
}

// For each popup kind, the popup is opened, "see you" is typed where a field exists, and it is
// answered yes or no. The test checks what was sent, the waiting flag, both timers and the status.
// A yes must restore the main window exactly once; a no must not restore it.
TEST_F(Controller, TheAnswerOfEveryKind) {
    const struct {
        const char* what;
        std::function<void()> open;
        bool yes;
        Strings sent;
        bool waiting;
        bool t108, t109;
        QStringList status;
    } cases[] = {
        {"accept an invitation", [&] { ctl->InvitationReceived(501, "carol", "hi"); }, true,
         {"32^1000^see you^501^"}, true, false, false, {}},
        {"decline an invitation", [&] { ctl->InvitationReceived(501, "carol", "hi"); }, false,
         {"37^1000^see you^501^"}, false, false, false, {}},
        {"accept a join request",
         [&] {
             // Join requests are shown only in a room (the LobbyIdle row for 67 shows nothing), so
             // inRoom is set before one is raised.
             main->inRoom = true;
             ctl->JoinRequestReceived(502, "dave", "in?");
         },
         true, {"34^1000^see you^502^"}, false, false, false, {QStringLiteral(" ")}},
        {"decline a join request",
         [&] {
             main->inRoom = true;
             ctl->JoinRequestReceived(502, "dave", "in?");
         },
         false, {"38^1000^see you^502^"}, false, false, false, {QStringLiteral(" ")}},
        {"OK on a declined invitation",
         [&] {
             ctl->InvitationDeclined(503, "no");
             // waiting is set only after the popup opened, so the row proves that pressing OK
             // itself clears it.
             main->waiting = true;
         },
         true, {}, false, false, false, {QStringLiteral(" ")}},
        {"OK on a full conference",
         [&] {
             ctl->ConferenceFull();
             main->waiting = true;
         },
         true, {}, false, false, false, {}},
        {"send an invitation from the lobby",
         [&] {
             ctl->InviteUser(13, "cid");
             // In the lobby, the room name is typed into the line edit named "5556"; its text,
             // here "Rock", becomes the last field of the 31 message.
             ctl->Popup()->findChild<QLineEdit*>(QStringLiteral("5556"))->setText(QStringLiteral("Rock"));
         },
         true, {"31^1000^me^see you^13^Rock^"}, true, true, false, {QStringLiteral("Waiting for a response")}},
        {"send an invitation from a room",
         [&] {
             main->inRoom = true;
             // From a room no name is typed, and the room name sent is "Ours", the one set in
             // g_szLastRoomName.
             std::strcpy(g_szLastRoomName, "Ours");
             ctl->InviteUser(13, "cid");
         },
         true, {"31^1000^me^see you^13^Ours^"}, true, true, false, {QStringLiteral("Waiting for a response")}},
        {"cancel an invitation", [&] { ctl->InviteUser(13, "cid"); }, false, {}, false, true, false, {}},
        {"send a join request", [&] { ctl->RequestJoin(14, "dan"); }, true, {"33^1000^me^see you^14^"}, true, true,
         false, {QStringLiteral("Waiting for a response")}},
        {"cancel a join request", [&] { ctl->RequestJoin(14, "dan"); }, false, {}, false, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The main window is replaced without NewMainWindow, so no user is listed in these rows.
        main = std::make_unique<CFakeMainWindow>();
        ctl = &main->controller;
        c.open();
        // restores is counted from after the popup opened, so only the restore caused by the
        // answer is compared.
        const int restores = main->restores;
        Answer(c.yes, QStringLiteral("see you"));
        EXPECT_EQ(lobby.Sent(), c.sent);
        EXPECT_EQ(main->waiting, c.waiting);
        EXPECT_EQ(ctl->Timers().IsActive(IDT_REQUEST_TIMEOUT), c.t108);
        EXPECT_EQ(ctl->Timers().IsActive(IDT_POPUP_TIMEOUT), c.t109);
        EXPECT_EQ(main->status, c.status);
        EXPECT_FALSE(main->popupOpen);
        EXPECT_GT(main->repaints, 0);
        EXPECT_EQ(main->restores, restores + (c.yes ? 1 : 0));
        EXPECT_TRUE(boxes.Take().isEmpty());
    }
}

TEST_F(Controller, OurRequestTimesOutAfterThirtySecondsOnlyWhileWaiting) {
    ctl->RequestJoin(14, "dan");
    // The request timer already has its 30000 ms (30 s) interval when the join popup opens, before
    // the popup is answered.
    EXPECT_EQ(ctl->Timers().Interval(IDT_REQUEST_TIMEOUT), 30000);
    EXPECT_EQ(main->context.m_nJoinTargetId, 14);
    Answer(true, QStringLiteral("hi"));
    lobby.Sent();
    main->status.clear();
    // Firing while the request is pending ends the wait. It plays the decline sound, shows the
    // no-answer box and blanks the status, and nothing goes to the server. Fire returns true here
    // because the timer was running, and the timer is stopped afterwards.
    EXPECT_TRUE(ctl->Timers().Fire(IDT_REQUEST_TIMEOUT));
    EXPECT_FALSE(ctl->Timers().IsActive(IDT_REQUEST_TIMEOUT));
    EXPECT_FALSE(main->waiting);
    EXPECT_EQ(Sounds(), Strings{"declineSound"});
    EXPECT_EQ(boxes.Take(), QStringList{kNoAnswerBox});
    EXPECT_EQ(main->status, QStringList{QStringLiteral(" ")});
    EXPECT_TRUE(lobby.Sent().empty());

    // Answered in time: the expiry says nothing.
    ctl->RequestJoin(14, "dan");
    Answer(true, QStringLiteral("hi"));
    // RequestAnswered ends the wait, so an expiry that still arrives afterwards must show no box
    // and play no sound.
    ctl->RequestAnswered();
    ctl->Timers().Set(IDT_REQUEST_TIMEOUT, 30000);  // as if it had still run
    // Drains the sounds from the answer, so the check below sees only what the expiry played.
    Sounds();
    ctl->Timers().Fire(IDT_REQUEST_TIMEOUT);
    EXPECT_TRUE(boxes.Take().isEmpty());
    EXPECT_TRUE(Sounds().empty());

    // A join that the server accepts (68) stops the timer.
    ctl->RequestJoin(14, "dan");
    Answer(true, QStringLiteral("hi"));
    ctl->StopRequestTimer();
    EXPECT_FALSE(ctl->Timers().IsActive(IDT_REQUEST_TIMEOUT));
}

// A request sent, then another one opened and cancelled: the first one's
// wait still ends when its time is up, so that the client does not go on
// answering every invitation with busy.
TEST_F(Controller, CancellingALaterRequestLeavesTheEarlierWaitToTimeOut) {
    // The case runs twice, with a second join request and with an invitation, each time on a new
    // main window.
    for (const bool join : {false, true}) {
        SCOPED_TRACE(join ? "join request" : "invitation");
        main = std::make_unique<CFakeMainWindow>();
        ctl = &main->controller;
        ctl->RequestJoin(14, "dan");
        Answer(true, QStringLiteral("hi"));
        ASSERT_TRUE(main->waiting);
        if (join)
            ctl->RequestJoin(15, "eve");
        else
            ctl->InviteUser(15, "eve");
        // The second popup is cancelled. The first request must still be waiting afterwards, with
        // its timer left running.
        Answer(false, QStringLiteral("x"));
        EXPECT_TRUE(main->waiting);
        // Fire must still find the request timer running. Only this expiry ends the first wait and
        // shows the no-answer box.
        ASSERT_TRUE(ctl->Timers().Fire(IDT_REQUEST_TIMEOUT));
        EXPECT_FALSE(main->waiting);
        EXPECT_EQ(boxes.Take(), QStringList{kNoAnswerBox});
        // Drains what this pass sent and played, so the next pass starts empty.
        lobby.Sent();
        Sounds();
    }
}

TEST_F(Controller, AnArrivedRequestLeftUnansweredClosesAfterTwentySeconds) {
    ctl->InvitationReceived(501, "carol", "hi");
    // An arrived invitation is given 20000 ms (20 s) to be answered.
    EXPECT_EQ(ctl->Timers().Interval(IDT_POPUP_TIMEOUT), 20000);
    Sounds();
    // The expiry closes the popup, clears popupOpen, stops its timer and plays the decline sound,
    // but sends no reply.
    EXPECT_TRUE(ctl->Timers().Fire(IDT_POPUP_TIMEOUT));
    EXPECT_EQ(ctl->Popup(), nullptr);
    EXPECT_FALSE(main->popupOpen);
    EXPECT_FALSE(ctl->Timers().IsActive(IDT_POPUP_TIMEOUT));
    EXPECT_EQ(Sounds(), Strings{"declineSound"});
    EXPECT_TRUE(lobby.Sent().empty());  // nothing goes to the server
    // The next invitation is shown again.
    ctl->InvitationReceived(505, "gil", "again");
    ASSERT_NE(ctl->Popup(), nullptr);
    // The new inviter replaced the old one in the context, so the expired popup did not leave the
    // controller refusing new invitations as busy.
    EXPECT_EQ(main->context.m_nInviterId, 505);
}

// Each refusal must show its box, open no popup, leave the request timer off and send nothing. The
// one allowed case, an invite from a room with a free seat, opens kind 6 instead.
TEST_F(Controller, RequestsThatCannotStartSayWhy) {
    const struct {
        const char* what;
        bool inRoom, roomFull, popup;
        bool join;
        QString box;
        int popupKind;
    } cases[] = {
        {"invite with a popup open", false, false, true, false,
         QStringLiteral("Please close the Invite/Join window before initiating another request."), -1},
        {"invite into a full room", true, true, false, false, QStringLiteral("Sorry, The room is full."), -1},
        {"invite from a room with a free seat", true, false, false, false, QString(), 6},
        {"join from a room", true, false, false, true, QStringLiteral("Sorry, you cannot join another room."), -1},
        {"join with a popup open", false, false, true, true,
         QStringLiteral("Please close the Invite/Join window before initiating another request"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main = std::make_unique<CFakeMainWindow>();
        ctl = &main->controller;
        main->inRoom = c.inRoom;
        main->roomFull = c.roomFull;
        // popupOpen is set directly with no real popup behind it, so the refusal is decided by
        // this flag alone.
        main->popupOpen = c.popup;
        if (c.join)
            ctl->RequestJoin(14, "dan");
        else
            ctl->InviteUser(13, "cid");
        // An empty text means no box at all; otherwise exactly one box with that exact text, down
        // to its final punctuation.
        EXPECT_EQ(boxes.Take(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        if (c.popupKind < 0) {
            EXPECT_EQ(ctl->Popup(), nullptr);
            EXPECT_FALSE(ctl->Timers().IsActive(IDT_REQUEST_TIMEOUT));
            // A refused request leaves popupOpen as it found it.
            EXPECT_EQ(main->popupOpen, c.popup);
        } else {
            ASSERT_NE(ctl->Popup(), nullptr);
            EXPECT_EQ(static_cast<int>(ctl->Popup()->Kind()), c.popupKind);
            // From a room the plain popup: no room name to type.
            EXPECT_EQ(ctl->Popup()->findChild<QLineEdit*>(QStringLiteral("5556")), nullptr);
            EXPECT_EQ(ctl->Popup()->Content().line2, QString());
            // The invitee is remembered in the context as soon as the popup opens, although
            // nothing is sent yet.
            EXPECT_EQ(main->context.m_nInviteeId, 13);
        }
        EXPECT_TRUE(lobby.Sent().empty());
    }
}

// Each popup has a serial. A yes posted with the first popup's serial must not answer the popup
// that replaced it.
TEST_F(Controller, AnAnswerOfAPopupThatIsGoneDoesNotAnswerTheNextOne) {
    ctl->InvitationReceived(501, "carol", "hi");
    CPopupDlg* first = ctl->Popup();
    const qint64 firstSerial = first->Serial();
    // Its timeout closes it while its "yes" is still on the way.
    PostWindowMessage(ctl, WM_CLIENT_POPUP_YES, 0, firstSerial);
    ctl->Timers().Fire(IDT_POPUP_TIMEOUT);
    ctl->InvitationReceived(505, "gil", "again");
    ASSERT_NE(ctl->Popup(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_NE(ctl->Popup(), nullptr);  // the new one is still up, unanswered
    EXPECT_TRUE(lobby.Sent().empty());
    // Its own answer works.
    Answer(true, QStringLiteral("ok"));
    EXPECT_EQ(lobby.Sent(), Strings{"32^1000^ok^505^"});
}

TEST_F(Controller, EventsArrivingWhileABoxWaitsAreHandledInTheBoxsLoop) {
    // A "no free rooms" box is up when an invitation arrives: the invitation
    // is taken as usual, and the request stays over when the box goes.
    main->waiting = true;
    // With the catcher paused, the box is not answered at once, and ctl->NoFreeRooms blocks in the
    // box's own event loop; the single-shot timer runs inside that loop.
    boxes.Pause(true);
    QString shown;
    QTimer::singleShot(0, [&] {
        ctl->InvitationReceived(501, "carol", "hi");
        shown = g_strShownMessage;
        // Answering the box ends its loop, so NoFreeRooms returns after the invitation popup has
        // been opened.
        g_pCurrentMessageBox->Answer();
    });
    ctl->NoFreeRooms();
    boxes.Pause(false);
    EXPECT_EQ(shown, kNoRoomsBox);
    ASSERT_NE(ctl->Popup(), nullptr);
    EXPECT_EQ(ctl->Popup()->Kind(), PopupKind::InvitationReceived);
    // The waiting flag is cleared by NoFreeRooms, as in the LobbyWaiting row for 64, even though
    // another popup opened while the box was up.
    EXPECT_FALSE(main->waiting);
    EXPECT_TRUE(lobby.Sent().empty());
}

TEST_F(Controller, AnswersComeThroughWindowMessages) {
    ctl->ConferenceFull();
    main->waiting = true;
    // A no arriving as a window message closes the ConferenceFull popup and clears waiting, just
    // as the OK click does in TheAnswerOfEveryKind.
    PostWindowMessage(ctl, WM_CLIENT_POPUP_NO, static_cast<quint64>(PopupKind::ConferenceFull), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctl->Popup() == nullptr; }));
    EXPECT_FALSE(main->waiting);
    // Without a popup an answer is ignored.
    main->waiting = true;
    // No popup is up now, so this yes must change neither the waiting flag nor the restore count.
    PostWindowMessage(ctl, WM_CLIENT_POPUP_YES, static_cast<quint64>(PopupKind::ConferenceFull), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->waiting);
    EXPECT_EQ(main->restores, 0);
}
