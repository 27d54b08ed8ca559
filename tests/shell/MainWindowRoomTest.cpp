// The room inside the real main window: the room server's messages go
// through the dispatcher to the window, which hands them to its room view;
// the user's keys, the talk button, the banner and the other windows' space
// bar reach push-to-talk; requests arrive on a loopback room server behind
// g_pRoomConnection and voice-host commands on a stand-in endpoint.
#include "CBannerWindow.h"
#include "CIncomingDispatcher.h"
#include "CNamedEndpoint.h"
#include "CLobbyBridge.h"
#include "COnLineDlg.h"
#include "CPrivTextChatWnd.h"
#include "CQuilloVersionDlg.h"
#include "CMessageDlg.h"
#include "CParloBitmapButton.h"
#include "CSkin.h"
#include "CTalkButton.h"
#include "CTextChatDlg.h"
#include "CVoiceHostLink.h"
#include "ChatIds.h"
#include "MainWindowFixture.h"
#include "NetIds.h"
#include "RoomIds.h"
#include "ShellIds.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Posts = std::vector<int>;

// The voice host as the client meets it: an endpoint under a title of the
// test's own, recording the commands posted to it.
class CVoiceHostStandIn {
public:
    CVoiceHostStandIn()
        : m_strTitle(QStringLiteral("Quillo Main Window Test Voice Host %1").arg(QCoreApplication::applicationPid())),
          m_strOldTitle(CVoiceHostLink::Instance().Title()) {
        CVoiceHostLink::Instance().SetTitle(m_strTitle);
        EXPECT_TRUE(m_endpoint.Register(m_strTitle));
    }
    ~CVoiceHostStandIn() { CVoiceHostLink::Instance().SetTitle(m_strOldTitle); }

    // The commands posted since the last call (a marker closes the list).
    Posts Posted() {
        EXPECT_TRUE(CNamedEndpoint::Post(m_strTitle, -1, 0, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_spy.isEmpty() && m_spy.last().at(0).toInt() == -1; }, 5000));
        Posts out;
        for (const QList<QVariant>& args : m_spy)
            if (args.at(0).toInt() != -1) out.push_back(args.at(0).toInt());
        m_spy.clear();
        return out;
    }

private:
    QString m_strTitle;
    QString m_strOldTitle;
    CNamedEndpoint m_endpoint;
    QSignalSpy m_spy{&m_endpoint, &CNamedEndpoint::messageReceived};
};

class MainWindowRoomTest : public MainWindowTest {
protected:
    // Logs in, takes the room server's link and walks into the room as the
    // server would lead: the seats to choose from, our choice (seat 2: we
    // are a female user, so avatar 6), the seat map and the room's welcome.
    void EnterRoom() {
        ASSERT_TRUE(StartRegistered());
        ASSERT_TRUE(LobbyGot(kLogin1001));
        m_room = EnterRoomServer();
        ASSERT_TRUE(m_room && m_room->PeerCount() == 1);
        Sent();
        CQuilloClientDlg& dlg = *m_dlg;

        Dispatch("2^1^0^0^0^");
        ASSERT_EQ(dlg.StartupStage(), 4);
        ASSERT_TRUE(SendWindowMessage(&dlg, WM_CLIENT_AVATAR_CHOSEN, 2, 0));
        EXPECT_EQ(Sent(), Texts{"4^6^1001^ada^ada@example.org^20^1^"});
        Dispatch("11^1^6^0^0^bo^ada^^^127.0.0.3^127.0.0.2^^^");
        Dispatch("14^");
        ASSERT_TRUE(dlg.IsInRoom());
        dlg.activateWindow();
        dlg.setFocus();
    }

    // A message from the server, as a connection hands it on.
    static void Dispatch(const std::string& text) { DispatchMessageText(text); }

    // What the room server received since the last call.
    Texts Sent() {
        if (!g_pRoomConnection || !m_room) return {};
        g_pRoomConnection->SendText("marker^");
        const bool marked = QTest::qWaitFor(
            [&] {
                const Texts texts = m_room->Texts(0);
                return texts.size() > m_nSeen && texts.back() == "marker^";
            },
            5000);
        EXPECT_TRUE(marked) << "the room server never saw the marker";
        Texts out;
        const Texts texts = m_room->Texts(0);
        for (std::size_t i = m_nSeen; i < texts.size(); ++i)
            if (texts[i] != "marker^") out.push_back(texts[i]);
        m_nSeen = texts.size();
        return out;
    }

    QImage Grab() { return m_dlg->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage Picture(int id) { return CSkin::Pixmap(id).toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage LightOf(const QImage& shot) { return shot.copy(QRect(kLightPos, QSize(108, 47))); }

    void TearDown() override {
        m_room.reset();
        MainWindowTest::TearDown();
    }

    CVoiceHostStandIn m_voice;
    std::unique_ptr<CLoopbackServer> m_room;
    std::size_t m_nSeen = 0;
};

// Lets posted events (the talk button's keys, forwarded messages) arrive.
void Settle() { QCoreApplication::processEvents(); }

TEST_F(MainWindowRoomTest, ARoomVisitFromTheSeatsToTheLobby) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    CQuilloClientDlg& dlg = *m_dlg;
    CRoomView& room = dlg.Room();

    // The seats of the map; the entry is over.
    EXPECT_TRUE(room.Seats().Seat(1).occupied);
    EXPECT_EQ(room.Seats().Seat(1).kind, 0);
    EXPECT_EQ(room.Seats().Seat(2).kind, 1);
    EXPECT_EQ(room.Seats().Seat(2).nickname, "ada");
    EXPECT_FALSE(room.Seats().Seat(3).occupied);
    EXPECT_FALSE(dlg.IsEnteringRoom());
    EXPECT_TRUE(dlg.TalkButton()->isEnabled());
    EXPECT_TRUE(dlg.Button(RoomButton::BackToLobby)->isEnabled());
    EXPECT_EQ(dlg.StatusText(), kStatusPressToSpeak);
    EXPECT_EQ(LightOf(Grab()), Picture(RoomBitmap::LightIdle));

    // Space asks for a turn; our seat first in the queue: the green light.
    QTest::keyClick(&dlg, Qt::Key_Space);
    EXPECT_EQ(Sent(), Texts{"7^2^"});
    dlg.SetStatusText("marker");
    Dispatch("6^0^1^0^0^");
    EXPECT_TRUE(dlg.IsVoiceActive());
    EXPECT_EQ(room.Talk().Light(), LightState::Green);
    EXPECT_EQ(dlg.StatusText(), kStatusPressToSpeak);
    EXPECT_EQ(room.Timers()->Interval(RoomTimer::Turn), 8000);
    EXPECT_FALSE(dlg.Timers().IsActive(RoomTimer::Turn));  // run once, by the room view
    const QImage green = Grab();
    EXPECT_EQ(LightOf(green), Picture(RoomBitmap::LightGreen));
    // Our name label, green: we have the floor.
    EXPECT_EQ(green.pixelColor(kNameLabelPos[1] + QPoint(kLabelTextDx + 1, 1)), QColor::fromRgb(kSpeakerLabelRgb));

    // Held: talk on (8) with the voice host's 513, the mouth moves.
    QTest::keyPress(&dlg, Qt::Key_Space);
    EXPECT_EQ(Sent(), Texts{"8^6^"});
    EXPECT_EQ(m_voice.Posted(), Posts{513});
    EXPECT_TRUE(room.IsAnimating());
    EXPECT_EQ(room.SpeakingAvatar(), 6);
    EXPECT_FALSE(room.Timers()->IsActive(RoomTimer::Turn));
    // Seat 1 turns to us.
    EXPECT_EQ(room.Seats().Seat(1).frame, AvatarFrame::FacingRight);

    // Released: talk off (9) with 514.
    QTest::keyRelease(&dlg, Qt::Key_Space);
    EXPECT_EQ(Sent(), Texts{"9^6^"});
    EXPECT_EQ(m_voice.Posted(), Posts{514});
    EXPECT_FALSE(room.IsAnimating());

    // Somebody else speaks: we face them.
    Dispatch("8^1^");
    EXPECT_TRUE(room.IsAnimating());
    EXPECT_EQ(room.Seats().Seat(2).frame, AvatarFrame::FacingLeft);
    Dispatch("9^1^");
    EXPECT_FALSE(room.IsAnimating());

    // A chat line from the room opens the chat, docked below the window.
    Dispatch("13^bo : hello ada^");
    CTextChatDlg* chat = room.Chat();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(chat->pos(), dlg.pos() + QPoint(146, 425));
    EXPECT_EQ(dlg.Docking().Window(CDockingManager::TextChat), chat);
    EXPECT_TRUE(dlg.Docking().IsShown(CDockingManager::TextChat));
    EXPECT_EQ(chat->Display()->Queue()->Lines(), QStringList{"bo : hello ada"});
    EXPECT_TRUE(CWaveSound::PlayedLog().contains("popupSound"));

    // Our answer: Enter in the chat's input sends it as a room line.
    chat->activateWindow();
    chat->Input()->setFocus();
    QTest::keyClicks(chat->Input(), QStringLiteral("hi there"));
    QTest::keyClick(chat->Input(), Qt::Key_Return);
    EXPECT_EQ(Sent(), Texts{"13^ada : hi there^"});
    EXPECT_EQ(chat->Display()->Queue()->Lines(), QStringList({"bo : hello ada", "ada : hi there"}));
    EXPECT_EQ(chat->Input()->Text(), "");

    // Back to the lobby, yes: the room link says goodbye and closes, and
    // the room is gone from the window.
    QSignalSpy left(&dlg, &CQuilloClientDlg::roomLeft);
    m_boxes.QueueAnswer(true);
    ClickAt(&dlg, dlg.Button(RoomButton::BackToLobby)->geometry().center());
    ASSERT_TRUE(left.wait(5000));
    EXPECT_TRUE(Got(*m_room, "36^"));
    EXPECT_TRUE(m_room->WaitForClose(0));
    EXPECT_EQ(m_boxes.questions, QStringList{kAskBackToLobby});
    EXPECT_EQ(g_pRoomConnection, nullptr);
    EXPECT_FALSE(dlg.IsInRoom());
    EXPECT_FALSE(dlg.IsVoiceActive());
    EXPECT_EQ(room.Chat(), nullptr);
    EXPECT_EQ(dlg.Docking().Window(CDockingManager::TextChat), nullptr);
    EXPECT_FALSE(dlg.Docking().IsShown(CDockingManager::TextChat));
    EXPECT_FALSE(room.Seats().Seat(1).occupied);
    EXPECT_EQ(dlg.MyAvatar(), -1);
    EXPECT_FALSE(room.IsShown());
    EXPECT_FALSE(dlg.TalkButton()->isEnabled());
    EXPECT_FALSE(dlg.Button(RoomButton::BackToLobby)->isEnabled());
    const QRect sky(60, 120, 60, 30);  // where the lobby picture shows bare
    EXPECT_EQ(Grab().copy(sky), Picture(IDB_MAIN_LOBBY).copy(sky));
    EXPECT_FALSE(m_lobby->At(0).closed);
}

TEST_F(MainWindowRoomTest, EverySpaceBarDrivesTheTurn) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    CQuilloClientDlg& dlg = *m_dlg;
    CTalkButton* talk = dlg.TalkButton();
    CBannerWindow* banner = dlg.Banner();
    const struct {
        const char* source;
        std::function<void()> down, up;
    } sources[] = {
        {"the window's keys", [&] { QTest::keyPress(&dlg, Qt::Key_Space); },
         [&] { QTest::keyRelease(&dlg, Qt::Key_Space); }},
        {"the talk button", [&] { QTest::mousePress(talk, Qt::LeftButton, Qt::NoModifier, QPoint(2, 1)); },
         [&] { QTest::mouseRelease(talk, Qt::LeftButton, Qt::NoModifier, QPoint(2, 1)); }},
        {"the banner", [&] { QTest::keyPress(banner, Qt::Key_Space); },
         [&] { QTest::keyRelease(banner, Qt::Key_Space); }},
        {"another window (705/706)", [&] { PostWindowMessage(&dlg, WM_CLIENT_KEY_DOWN, 0, 0); },
         [&] { PostWindowMessage(&dlg, WM_CLIENT_KEY_UP, 12345, 0); }},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.source);
        // A press asks for the floor; the release does nothing more.
        s.down();
        s.up();
        Settle();
        EXPECT_EQ(Sent(), Texts{"7^2^"});
        Dispatch("6^0^1^0^0^");
        s.down();
        Settle();
        EXPECT_EQ(Sent(), Texts{"8^6^"});
        EXPECT_TRUE(dlg.Room().IsAnimating());
        s.up();
        Settle();
        EXPECT_EQ(Sent(), Texts{"9^6^"});
        EXPECT_FALSE(dlg.Room().IsAnimating());
        EXPECT_EQ(m_voice.Posted(), (Posts{513, 514}));
    }

    // The sound panel's own switch talks without the light or the mouth.
    SendWindowMessage(&dlg, WM_CLIENT_SOUND_TALK, 1, 0);
    EXPECT_EQ(Sent(), Texts{"8^6^"});
    EXPECT_FALSE(dlg.Room().IsAnimating());
    SendWindowMessage(&dlg, WM_CLIENT_SOUND_TALK, 0, 1);
    EXPECT_EQ(Sent(), Texts{"9^6^"});
    EXPECT_EQ(m_voice.Posted(), (Posts{513, 514}));
}

TEST_F(MainWindowRoomTest, OutsideTheRoomTheSpaceBarAsksNothing) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    m_room = EnterRoomServer();
    Sent();
    CQuilloClientDlg& dlg = *m_dlg;
    Dispatch("2^1^0^0^0^");
    SendWindowMessage(&dlg, WM_CLIENT_AVATAR_CHOSEN, 2, 0);
    Sent();
    // Choosing and entering: no turn yet, whatever the keys do.
    QTest::keyClick(&dlg, Qt::Key_Space);
    PostWindowMessage(&dlg, WM_CLIENT_KEY_DOWN, 0, 0);
    PostWindowMessage(&dlg, WM_CLIENT_KEY_UP, 0, 0);
    Settle();
    EXPECT_EQ(Sent(), Texts{});
    // While entering, a new seat map is not taken.
    Dispatch("2^1^2^0^0^");
    EXPECT_FALSE(dlg.Room().Seats().Seat(2).occupied);
}

TEST_F(MainWindowRoomTest, TheRoomChatOpensFromTheWindowOnceVoiceIsActive) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    CQuilloClientDlg& dlg = *m_dlg;
    CRoomView& room = dlg.Room();
    const QPoint textChatSpot(200, 437);

    // Before the first talk queue the chat stays shut.
    ClickAt(&dlg, textChatSpot);
    EXPECT_EQ(room.Chat(), nullptr);
    Dispatch("6^0^0^0^0^");
    ASSERT_TRUE(dlg.IsVoiceActive());
    ClickAt(&dlg, textChatSpot);
    CTextChatDlg* chat = room.Chat();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(dlg.Docking().IsShown(CDockingManager::TextChat));

    // Enter pressed on the main window sends what the chat's input holds.
    chat->Input()->SetText(QStringLiteral("from the window"));
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(Sent(), Texts{"13^ada : from the window^"});

    // Closed by its tab: the window forgets it, and it opens again by command.
    QPointer<CTextChatDlg> closing = chat;
    QTest::mouseClick(chat, Qt::LeftButton, Qt::NoModifier, kChatCloseHit.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }));
    EXPECT_EQ(room.Chat(), nullptr);
    EXPECT_EQ(dlg.Docking().Window(CDockingManager::TextChat), nullptr);
    EXPECT_FALSE(dlg.Docking().IsShown(CDockingManager::TextChat));
    dlg.OnCommand(ID_ROOM_TEXT_CHAT);
    ASSERT_NE(room.Chat(), nullptr);
    EXPECT_TRUE(room.Chat()->isVisible());
    EXPECT_EQ(room.Chat()->pos(), dlg.pos() + QPoint(146, 425));
}

TEST_F(MainWindowRoomTest, TheAskToTalkPillAsksForTheFloor) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    ClickAt(m_dlg.get(), {95, 370});
    EXPECT_EQ(Sent(), Texts{"7^2^"});
}

// Every way out of the client ends the voice host, as leaving the room does:
// with voice running, and with the voice host started but no turn yet.
TEST_F(MainWindowRoomTest, ALostLobbyLinkEndsTheVoiceHost) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    Dispatch("6^0^1^0^0^");
    m_voice.Posted();
    m_lobby->Drop(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->IsEnded(); }, 5000));
    EXPECT_EQ(m_voice.Posted(), Posts{VoiceHostMsg::Close});
}

TEST_F(MainWindowRoomTest, ALostRoomLinkEndsAVoiceHostThatHasNotSpokenYet) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    ASSERT_FALSE(m_dlg->IsVoiceActive());
    m_voice.Posted();
    m_room->Drop(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->IsEnded(); }, 5000));
    EXPECT_EQ(m_voice.Posted(), Posts{VoiceHostMsg::Close});
}

TEST_F(MainWindowRoomTest, AFailedRedirectEndsTheVoiceHost) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    Dispatch("6^0^1^0^0^");
    m_voice.Posted();
    m_lobby->Send(0, {std::string("75^") + kNobodyHost + "^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->Timers().IsActive(TIMER_REDIRECT); }));
    m_dlg->Timers().Fire(TIMER_REDIRECT);
    ASSERT_TRUE(m_dlg->IsEnded());
    const Posts posted = m_voice.Posted();
    EXPECT_FALSE(posted.empty());
    for (int msg : posted) EXPECT_EQ(msg, VoiceHostMsg::Close);
}

TEST_F(MainWindowRoomTest, TheEndStopsTheRoomsTimers) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    CQuilloClientDlg& dlg = *m_dlg;
    CTimerSet& timers = *dlg.Room().Timers();
    Dispatch("6^0^1^0^0^");
    Dispatch("8^1^");
    ASSERT_TRUE(timers.IsActive(RoomTimer::Turn));
    ASSERT_TRUE(timers.IsActive(RoomTimer::Speaking));
    m_boxes.QueueAnswer(true);
    dlg.ExitClient();
    EXPECT_TRUE(dlg.IsEnded());
    for (int id : {RoomTimer::Speaking, RoomTimer::VoiceFallback, RoomTimer::Turn})
        EXPECT_FALSE(timers.IsActive(id)) << "timer " << id;
}

TEST_F(MainWindowRoomTest, TheRoomIsDrawnFromTheAvatarChoiceOn) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    const QRect sky(60, 120, 60, 30);  // part of the picture nothing covers
    EXPECT_EQ(Grab().copy(sky), Picture(IDB_MAIN_LOBBY).copy(sky));
    m_room = EnterRoomServer();
    Dispatch("2^1^0^0^0^");
    // The room picture sits where the lobby's did, on the same outline.
    EXPECT_TRUE(m_dlg->Room().IsShown());
    EXPECT_EQ(Grab().copy(sky), Picture(RoomBitmap::Background).copy(sky));
    const QRect leftEdge(0, 0, 1, 450);
    EXPECT_EQ(Grab().copy(leftEdge), Picture(RoomBitmap::Background).copy(leftEdge));
    // Seat 1's avatar, already seated.
    const QImage avatar = Picture(300);
    EXPECT_EQ(Grab().copy(QRect(kAvatarFramePos[0][0][0], avatar.size())), avatar);
}

TEST_F(MainWindowRoomTest, TheStatusTextsFitTheStatusLine) {
    ASSERT_TRUE(StartRegistered());
    const QFontMetrics metrics(m_dlg->StatusFont());
    const int room = CQuilloClientDlg::kStatusRect.right() - CQuilloClientDlg::kStatusPos.x();
    for (const char* text : {kStatusPressToSpeak, kStatusWaitForGreen, kStatusWaitYourTurn, kStatusTextOnly,
                             "Connecting to server.Please wait", "Please select your avatar"}) {
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(text)), room) << text;
    }
    // Still bold, and a line of its height fits.
    EXPECT_TRUE(m_dlg->StatusFont().bold());
    EXPECT_LE(metrics.height(), CQuilloClientDlg::kStatusRect.height());
}

}  // namespace

// ---------------------------------------------------------------------------
// Assistive tools: every element that can be acted on has a name.

namespace {

bool IsControl(QAccessibleInterface* a) {
    if (a->actionInterface() && !a->actionInterface()->actionNames().isEmpty()) return true;
    switch (a->role()) {
    case QAccessible::PushButton:
    case QAccessible::PageTab:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::List:
        return true;
    default:
        return false;
    }
}

// Walks the tree under root; returns the names of the controls found and
// adds a line for each control without a name.
QStringList WalkControls(QAccessibleInterface* root, QStringList& unnamed) {
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child || child->state().invisible) continue;
        if (IsControl(child)) {
            const QString name = child->text(QAccessible::Name).trimmed();
            if (name.isEmpty())
                unnamed << QStringLiteral("%1 (role %2) at %3,%4")
                               .arg(child->object() ? child->object()->metaObject()->className() : "?")
                               .arg(child->role())
                               .arg(child->rect().x())
                               .arg(child->rect().y());
            else
                names << name;
        }
        names += WalkControls(child, unnamed);
    }
    return names;
}

QStringList NamedControls(QWidget* window) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    EXPECT_NE(root, nullptr);
    if (!root) return {};
    EXPECT_FALSE(root->text(QAccessible::Name).isEmpty()) << window->metaObject()->className();
    QStringList unnamed;
    const QStringList names = WalkControls(root, unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral("; ")).toStdString();
    return names;
}

// The element named name under root, or null.
QAccessibleInterface* FindNamed(QAccessibleInterface* root, const QString& name) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child) continue;
        if (child->text(QAccessible::Name) == name) return child;
        if (QAccessibleInterface* found = FindNamed(child, name)) return found;
    }
    return nullptr;
}

// Does what an assistive tool's "press" on the element named name does;
// false when there is no such element.
bool PressNamed(QAccessibleInterface* root, const QString& name) {
    QAccessibleInterface* element = FindNamed(root, name);
    if (!element || !element->actionInterface()) return false;
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

}  // namespace

TEST_F(MainWindowRoomTest, EveryActionableElementHasANameForAssistiveTools) {
    EnterRoom();
    // The room: the button row, the talk button, the seats and the light;
    // the frame: minimise, exit, the grips and the text chat tab.
    const QStringList main = NamedControls(m_dlg.get());
    for (const char* expected : {"Back to lobby", "Parloers dialog", "Sound dialog", "Help", "Microphone", "Ask to talk",
                                 "Minimise", "Exit", "Online users", "Sound panel", "Text chat"})
        EXPECT_TRUE(main.contains(QString::fromLatin1(expected))) << expected << " in " << main.join(", ").toStdString();
    // The painted exit answers its press as a click: it asks (answered No).
    ASSERT_TRUE(PressNamed(QAccessible::queryAccessibleInterface(m_dlg.get()), QStringLiteral("Exit")));
    EXPECT_EQ(m_boxes.questions, QStringList{QStringLiteral("Are you sure you want to exit?")});
    EXPECT_TRUE(m_dlg->IsInRoom());
    // The text chat tab works in a room with voice only, and reads so.
    QAccessibleInterface* textChat = FindNamed(QAccessible::queryAccessibleInterface(m_dlg.get()), QStringLiteral("Text chat"));
    ASSERT_NE(textChat, nullptr);
    m_dlg->SetVoiceActive(false);
    EXPECT_TRUE(textChat->state().disabled);
    m_dlg->SetVoiceActive(true);
    EXPECT_FALSE(textChat->state().disabled);
    ASSERT_TRUE(PressNamed(QAccessible::queryAccessibleInterface(m_dlg.get()), QStringLiteral("Text chat")));
    EXPECT_TRUE(m_dlg->Docking().IsShown(CDockingManager::TextChat));

    // The lobby's online users, with their painted buttons.
    COnLineDlg* online = m_dlg->Lobby().OnlineUsers();
    ASSERT_NE(online, nullptr);
    online->show();
    const QStringList users = NamedControls(online);
    for (const char* expected : {"All users", "My Friends", "Invite", "Join", "Scroll up", "Scroll down"})
        EXPECT_TRUE(users.contains(QString::fromLatin1(expected))) << expected;
    // Pressing the painted Invite through its accessible action answers as a click.
    ASSERT_TRUE(PressNamed(QAccessible::queryAccessibleInterface(online), QStringLiteral("Invite")));
    EXPECT_EQ(m_boxes.messages, QStringList{QStringLiteral("Please select a Parlo user first.")});

    // A message box, looked at while it is up: its text and its button.
    m_boxes.Pause();
    QStringList boxNames;
    QString boxText;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return g_pCurrentMessageBox && g_pCurrentMessageBox->IsShowing(); }, 5000)) return;
        QAccessibleInterface* boxRoot = QAccessible::queryAccessibleInterface(g_pCurrentMessageBox);
        if (boxRoot) boxText = boxRoot->text(QAccessible::Description);
        boxNames = NamedControls(g_pCurrentMessageBox);
        g_pCurrentMessageBox->Answer();
    });
    CMessageDlg box(QStringLiteral("Connection to the audio server\nwas not established."), m_dlg.get());
    box.Show();
    m_boxes.Resume();
    EXPECT_EQ(boxText, QStringLiteral("Connection to the audio server\nwas not established."));
    EXPECT_TRUE(boxNames.contains(QStringLiteral("OK"))) << boxNames.join(", ").toStdString();

    // The private messenger: its painted buttons, the input, the history and the options.
    CPrivTextChatWnd* messenger = m_dlg->Messenger();
    ASSERT_NE(messenger, nullptr);
    messenger->BringToFront();
    const QStringList messengerNames = NamedControls(messenger);
    for (const char* expected : {"Close", "Save conversation", "Remove partner", "Send file", "Open next unread message",
                                 "Send", "Clear", "Message", "Conversation history", "Auto Clear", "Send on Enter"})
        EXPECT_TRUE(messengerNames.contains(QString::fromLatin1(expected)))
            << expected << " in " << messengerNames.join(", ").toStdString();
    messenger->CloseMessenger();

    // The About box: a picture under an empty caption, named for the reader.
    CQuilloVersionDlg about(m_dlg.get());
    about.show();
    EXPECT_TRUE(NamedControls(&about).isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&about)->text(QAccessible::Name), QStringLiteral("About Quillo"));
}

// The main actions have keys (none of them the space bar).
TEST_F(MainWindowRoomTest, TheMainActionsHaveKeys) {
    EnterRoom();
    COnLineDlg* online = m_dlg->Lobby().OnlineUsers();
    ASSERT_NE(online, nullptr);
    QTest::keyClick(m_dlg.get(), Qt::Key_F2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return online->isVisible(); }, 5000));
    QTest::keyClick(m_dlg.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_boxes.messages.contains(QStringLiteral("Please select a Parlo user first.")); }, 5000));
    m_dlg->activateWindow();  // the box gave the keyboard back
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    QTest::keyClick(m_dlg.get(), Qt::Key_L, Qt::ControlModifier);  // asked, answered No
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_boxes.questions.contains(QString::fromLatin1(kAskBackToLobby)); }, 5000));
    EXPECT_TRUE(m_dlg->IsInRoom());
}
