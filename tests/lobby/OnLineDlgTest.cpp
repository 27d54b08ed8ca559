// The online-users window on the offscreen platform: clicks on the hotspots
// and the list at their coordinates, the context menu opened by a right
// click with every command, the tooltips, the keys, the server's user
// events and the friends file.
#include "CHLinkCtrl.h"
#include "CPopupDlg.h"
#include "LobbyIds.h"
#include "LobbyTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>

namespace {

// Points of the window (client coordinates).
constexpr QPoint kShowAllAt(55, 22);
// Every point here sits in client coordinates of the online-users window;
// HotspotsSitWhereTheSkinDrawsThem maps each one to its hotspot, so a change of skin geometry
// shows up there first.
constexpr QPoint kShowFriendsAt(110, 22);
constexpr QPoint kInviteAt(60, 215);
constexpr QPoint kJoinAt(135, 215);
constexpr QPoint kScrollUpAt(100, 46);
constexpr QPoint kScrollDownAt(100, 201);
constexpr QPoint kStripAt(20, 100);
QPoint LinePoint(int line) { return QPoint(60, 50 + 12 * line + 6); }

// Builds file bytes from 32-bit words, each written as four bytes lowest first; the tests pass the
// count as the first word, so FriendsFile({2, 11, 15}) stands for two friends, 11 and 15.
QByteArray FriendsFile(std::vector<qint32> words) {
    QByteArray bytes;
    for (qint32 w : words)
        for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((static_cast<quint32>(w) >> (8 * i)) & 0xFF));
    return bytes;
}

// What a tooltip shows of the text it was given: rich text as rendered.
inline QString ShownText(const QString& tip) {
    // Plain text comes back as it is; only text Qt would treat as rich is rendered, because a
    // tooltip shows rich text rendered and the tests compare what the user reads, not the markup
    // that went in.
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// Each test gets its own temporary working directory, so the "friends.dat" that one test writes is
// never seen by another.
class OnLineWindow : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString m_oldDir;
    // Answers message boxes as they show and keeps their texts; Take() after an action gives the
    // boxes that action showed.
    BoxCatcher boxes;
    CFakeTransfer transfer;
    // Owns the fake main window, which owns the online-users window; dlg points into it and is
    // valid only until main is reset.
    std::unique_ptr<CFakeMainWindow> main;
    COnLineDlg* dlg = nullptr;
    // The window's clock reads this value through SetClock, so a test decides how much time passed
    // between arrivals instead of waiting.
    qint64 now = 0;

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        // The window reads and writes "friends.dat" in the working directory, so switching to the
        // temporary one before Open() gives it the test's own file.
        QDir::setCurrent(m_dir.path());
        Open();
    }
    void TearDown() override {
        // The windows are destroyed before the old working directory comes back.
        main.reset();
        QDir::setCurrent(m_oldDir);
        // Clears any URL opener a test installed, since such an opener can capture locals of that
        // test that no longer exist afterwards.
        CHLinkCtrl::SetOpener(nullptr);
    }

    // (Re)creates the main window and its online-users window, which reads
    // "friends.dat" as it starts.
    void Open(IFileTransferStarter* fileTransfer = nullptr, bool withTransfer = true) {
        // The old main window goes first, so a single online-users window exists at a time and the
        // new one reads the friends file as it is now.
        main.reset();
        // Three cases: withTransfer false gives the window no listener, a given listener is used
        // as is, and nullptr falls back to the fixture's own recorder.
        main = std::make_unique<CFakeMainWindow>(withTransfer ? (fileTransfer ? fileTransfer : &transfer) : nullptr);
        dlg = &main->online;
        dlg->SetClock([this] { return now; });
        dlg->move(100, 100);
        dlg->show();
        // Waits until the window is exposed so that the mouse and key events sent below reach a
        // shown window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    }

    // Feeds a user to the window as the server would announce one.
    void Add(const UserRecord& u) { dlg->AddUser(&u); }
    void WriteFriends(const QByteArray& bytes) {
        QFile f(QStringLiteral("friends.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns "missing" when the file cannot be opened, so a comparison with expected contents
    // fails instead of matching an empty result.
    QByteArray ReadFriends() {
        QFile f(QStringLiteral("friends.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
    // Clicks go to the dialog at client coordinates; the dialog itself works out which hotspot or
    // line lies under the point.
    void Click(QPoint p) { QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier, p); }
    // Selects the user in the shown list by a click on its line.
    void SelectLine(int line) { Click(LinePoint(line)); }

    // A lobby of five other users and the local one; ann and eve are friends.
    void FillLobby() {
        // Count 2 with IDs 11 and 15 makes ann and eve friends; the file is written before Open()
        // because the window reads it as it starts.
        WriteFriends(FriendsFile({2, 11, 15}));
        Open();
        Add(MakeUser(11, "ann", 0, "", "10.0.0.11"));
        Add(MakeUser(12, "bob", 1, "Jazz", "10.0.0.12"));
        Add(MakeUser(13, "cid", 0, "", ""));
        Add(MakeUser(14, "dan", 1, "Blues", "10.0.0.14"));
        Add(MakeUser(15, "eve", 1, "Folk", "10.0.0.15"));
        Add(main->own);  // the server lists the local user too
        now = 20000;     // later arrivals no longer switch the view
        // Sorting by name fixes the line of each user: bob, cid, dan and me in All Users.
        dlg->OnCommand(ID_SORT_BY_NAME);
        // The friends arrived while the clock still read 0, within the span in which a friend's
        // arrival switches to My Friends, so the view is put back to All Users here.
        if (dlg->View() != 0) Click(kShowAllAt);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Hotspots and the list

TEST_F(OnLineWindow, HotspotsSitWhereTheSkinDrawsThem) {
    // The table also probes the edges of the Show All hotspot: (74, 29) still belongs to it and
    // (75, 29) is body, while (0, 0) lies outside any hotspot and gives -1.
    const struct {
        QPoint p;
        int hotspot;
    } cases[] = {
        {kShowAllAt, kHotShowAll},   {kShowFriendsAt, kHotShowFriends}, {kInviteAt, kHotInvite},
        {kJoinAt, kHotJoin},         {kScrollUpAt, kHotScrollUp},       {kScrollDownAt, kHotScrollDown},
        {QPoint(40, 15), kHotShowAll}, {QPoint(74, 29), kHotShowAll},   {QPoint(75, 29), kHotBody},
        {LinePoint(3), kHotBody},    {QPoint(0, 0), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x()) + "," + std::to_string(c.p.y()));
        // HotspotAt is pure hit-testing; no click is made.
        EXPECT_EQ(dlg->HotspotAt(c.p), c.hotspot);
    }
}

TEST_F(OnLineWindow, TheViewHotspotsSwitchViewsAndClearTheNewViewsSelection) {
    FillLobby();
    SelectLine(1);
    EXPECT_EQ(dlg->AllUsers().Selected(), 2);
    Click(kShowFriendsAt);
    EXPECT_EQ(dlg->View(), 1);
    // Only ann and eve are friends, so the friends list holds two users.
    EXPECT_EQ(dlg->Friends().Count(), 2);
    SelectLine(0);
    EXPECT_EQ(dlg->Friends().Selected(), 1);
    Click(kShowAllAt);
    EXPECT_EQ(dlg->View(), 0);
    // Coming back to All Users clears its selection, while My Friends keeps index 1 until it is
    // shown again.
    EXPECT_EQ(dlg->AllUsers().Selected(), 0);
    EXPECT_EQ(dlg->Friends().Selected(), 1);  // the hidden view keeps its own
    Click(kShowFriendsAt);
    EXPECT_EQ(dlg->Friends().Selected(), 0);
    // Pressed() is -1 once a click completes, so no hotspot stays drawn pressed.
    EXPECT_EQ(dlg->Pressed(), -1);
}

TEST_F(OnLineWindow, ClickingALineSelectsItsUser) {
    // Twenty users fill more than the twelve visible lines, so the top index can move.
    for (int i = 0; i < 20; ++i) Add(MakeUser(100 + i, "user" + std::to_string(10 + i)));
    const struct {
        const char* what;
        int top;
        int before;
        QPoint at;
        int after;
    } cases[] = {
        {"first line", 1, 0, LinePoint(0), 1},
        {"fourth line", 1, 0, LinePoint(3), 4},
        {"fourth line, scrolled by two", 3, 0, LinePoint(3), 6},
        {"last line of the page", 9, 2, LinePoint(11), 20},
        {"the list's left edge is outside", 1, 5, QPoint(37, 80), 5},
        {"the list's right edge is outside", 1, 5, QPoint(149, 80), 5},
    };
    // The cases at x 37 and x 149 lie just outside the list, so the earlier selection 5 is kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->AllUsers().SetTopIndex(c.top);
        dlg->AllUsers().SetSelected(c.before);
        Click(c.at);
        EXPECT_EQ(dlg->AllUsers().Selected(), c.after);
    }
}

TEST_F(OnLineWindow, ClickingBelowTheLastUserKeepsThePreviousSelection) {
    Add(MakeUser(1, "a"));
    Add(MakeUser(2, "b"));
    Add(MakeUser(3, "c"));
    SelectLine(1);
    SelectLine(7);
    EXPECT_EQ(dlg->AllUsers().Selected(), 2);

    // In My Friends without a selection such a click clears the other
    // list's selection as well.
    Click(kShowFriendsAt);
    // The All Users selection is set directly, so the click below in My Friends, which holds
    // nobody, is the only thing that can clear it.
    dlg->AllUsers().SetSelected(2);
    SelectLine(7);
    EXPECT_EQ(dlg->Friends().Selected(), 0);
    EXPECT_EQ(dlg->AllUsers().Selected(), 0);
}

TEST_F(OnLineWindow, TheLeftStripHidesTheWindowAndTellsTheMainWindow) {
    Click(kStripAt);
    EXPECT_FALSE(dlg->isVisible());
    // The main window learns of the close by the window message WM_CLIENT_USERS_CLOSED with both
    // parameters zero; Take() also empties the sink.
    EXPECT_EQ(main->Take(), (std::vector<CMessageSink::Msg>{{WM_CLIENT_USERS_CLOSED, 0, 0}}));
}

TEST_F(OnLineWindow, TheArrowsScrollWhileHeldByLineOrByPage) {
    // Forty users give several pages of twelve lines.
    for (int i = 0; i < 40; ++i) Add(MakeUser(i + 1, "user" + std::to_string(10 + i)));
    CUserList& all = dlg->AllUsers();
    QTest::mousePress(dlg, Qt::LeftButton, Qt::NoModifier, kScrollUpAt);
    EXPECT_TRUE(dlg->ScrollUpHeld());
    EXPECT_EQ(dlg->Pressed(), kHotScrollUp);
    EXPECT_TRUE(dlg->Timers().Fire(IDT_ONLINE_SCROLL));
    // Already at top index 1, a step up changes nothing.
    EXPECT_EQ(all.TopIndex(), 1);  // already at the top
    QTest::mouseRelease(dlg, Qt::LeftButton, Qt::NoModifier, kScrollUpAt);
    EXPECT_FALSE(dlg->ScrollUpHeld());
    EXPECT_EQ(dlg->Pressed(), -1);

    QTest::mousePress(dlg, Qt::LeftButton, Qt::NoModifier, kScrollDownAt);
    EXPECT_TRUE(dlg->ScrollDownHeld());
    dlg->Timers().Fire(IDT_ONLINE_SCROLL);
    dlg->Timers().Fire(IDT_ONLINE_SCROLL);
    // Two timer steps by line move the top from 1 to 3.
    EXPECT_EQ(all.TopIndex(), 3);
    // Released elsewhere: the arrow lets go all the same.
    QTest::mouseRelease(dlg, Qt::LeftButton, Qt::NoModifier, LinePoint(4));
    EXPECT_FALSE(dlg->ScrollDownHeld());
    dlg->Timers().Fire(IDT_ONLINE_SCROLL);
    // After the release a timer tick no longer scrolls.
    EXPECT_EQ(all.TopIndex(), 3);

    dlg->OnCommand(ID_SCROLL_BY_PAGE);
    EXPECT_FALSE(dlg->ScrollByLine());
    QTest::mousePress(dlg, Qt::LeftButton, Qt::NoModifier, kScrollDownAt);
    dlg->Timers().Fire(IDT_ONLINE_SCROLL);
    // A page step moves eleven lines, from 3 to 14.
    EXPECT_EQ(all.TopIndex(), 14);
    dlg->Timers().Fire(IDT_ONLINE_SCROLL);
    dlg->Timers().Fire(IDT_ONLINE_SCROLL);
    // With forty users and twelve lines the last page starts at 40 - 12 + 1 = 29, so the third
    // step stops there instead of reaching 36.
    EXPECT_EQ(all.TopIndex(), 29);  // the last page, and no further
    QTest::mouseRelease(dlg, Qt::LeftButton, Qt::NoModifier, kScrollDownAt);
    dlg->OnCommand(ID_SCROLL_BY_LINE);
    EXPECT_TRUE(dlg->ScrollByLine());
    // After the release and the switch back to line steps, the test expects the scroll timer
    // active at kOnlineScrollMs.
    EXPECT_TRUE(dlg->Timers().IsActive(IDT_ONLINE_SCROLL));
    EXPECT_EQ(dlg->Timers().Interval(IDT_ONLINE_SCROLL), kOnlineScrollMs);
}

// ---------------------------------------------------------------------------
// Invite and Join

TEST_F(OnLineWindow, InviteAndJoinRefuseWithTheirMessagesOrStartTheRequest) {
    FillLobby();
    // Listed by name: ann(friend, not here) bob cid dan me; friends: ann eve.
    const auto lineOf = [&](int id) { return dlg->AllUsers().IndexOfId(id) - dlg->AllUsers().TopIndex(); };
    const struct {
        const char* what;
        bool inRoom;
        int selectId;  // 0: no selection
        QPoint button;
        const char* box;
        const char* call;
    } cases[] = {
        {"invite without a selection", false, 0, kInviteAt, "Please select a Parlo user first.", nullptr},
        {"invite oneself", false, 1000, kInviteAt, "You can not invite yourself!!", nullptr},
        {"invite a user in a room", false, 12, kInviteAt, "You can only invite a user who is in the Lobby", nullptr},
        {"invite a lobby user", false, 13, kInviteAt, nullptr, "InviteUser(13,cid)"},
        {"join from a room", true, 12, kJoinAt, "You must exit to the Lobby first in order to join another room.",
         nullptr},
        {"join without a selection", false, 0, kJoinAt, "Please select a Parlo user first.", nullptr},
        {"join oneself", false, 1000, kJoinAt, "You cannot join your own room!!", nullptr},
        {"join a lobby user", false, 13, kJoinAt, "You can only join a user who is already in a Room.", nullptr},
        {"join a room user", false, 14, kJoinAt, nullptr, "RequestJoin(14,dan)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // inRoom feeds IsInRoom() of the fake host, which decides the refusal to join from inside
        // a room.
        main->inRoom = c.inRoom;
        main->calls.clear();
        // Each case starts with no selection, so a case with selectId 0 tests the empty selection
        // and not one left over from the case before.
        dlg->AllUsers().SetSelected(0);
        if (c.selectId) SelectLine(lineOf(c.selectId));
        Click(c.button);
        // The box catcher answers each box as it shows, so the click returns and the texts can be
        // compared here.
        const QStringList shown = boxes.Take();
        if (c.box)
            EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.box)});
        else
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
        if (c.call)
            EXPECT_EQ(main->calls, std::vector<std::string>{c.call});
        else
            EXPECT_TRUE(main->calls.empty());
        // A successful request opens a popup in the controller; closing it keeps the next case
        // from starting with a popup still open.
        main->controller.ClosePopup();
    }
}

TEST_F(OnLineWindow, InviteTakesTheFriendsSelectionWhenAllUsersHasNone) {
    FillLobby();
    Click(kShowFriendsAt);
    // Switching back to All Users clears its selection, yet the invite below reaches ann (11):
    // Invite falls back to the My Friends selection.
    SelectLine(0);  // ann, in the lobby
    Click(kShowAllAt);
    Click(kInviteAt);
    EXPECT_EQ(main->calls, std::vector<std::string>{"InviteUser(11,ann)"});
    main->controller.ClosePopup();
}

TEST_F(OnLineWindow, AButtonReleasedElsewhereDoesNothing) {
    FillLobby();
    // IndexOfId less one is the line while the list starts at top index 1, as it does after
    // FillLobby.
    SelectLine(dlg->AllUsers().IndexOfId(13) - 1);
    QTest::mousePress(dlg, Qt::LeftButton, Qt::NoModifier, kInviteAt);
    EXPECT_EQ(dlg->Pressed(), kHotInvite);
    // Pressed on Invite and released on Join: neither button acts, and the pressed state is
    // dropped.
    QTest::mouseRelease(dlg, Qt::LeftButton, Qt::NoModifier, kJoinAt);
    EXPECT_TRUE(main->calls.empty());
    EXPECT_EQ(dlg->Pressed(), -1);
}

TEST_F(OnLineWindow, InvitingFromTheWindowSendsTheInvitationToTheServer) {
    // Sets up the loopback server and g_pLobbyConnection, so the request sent on SEND reaches a
    // server the test can read.
    LobbyLink lobby;
    FillLobby();
    SelectLine(dlg->AllUsers().IndexOfId(13) - 1);
    Click(kInviteAt);
    CPopupDlg* popup = main->controller.Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Kind(), PopupKind::Inviting);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // The room field is found by its control ID used as object name; it is cleared so the typed
    // text is the whole room name.
    auto* room = popup->findChild<QLineEdit*>(QString::number(kPopupRoomNameCtrlId));
    ASSERT_NE(room, nullptr);
    room->clear();
    TypeText(room, QStringLiteral("Rock"));
    TypeText(popup->MessageField(), QStringLiteral("come along"));
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(50, 95));  // SEND
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->controller.Popup() == nullptr; }));
    // Sent() returns the requests since its last call; between the ^ separators stand the own ID
    // 1000, nickname me, the typed message, the invitee 13 and the room Rock.
    EXPECT_EQ(lobby.Sent(), std::vector<std::string>{"31^1000^me^come along^13^Rock^"});
    EXPECT_TRUE(main->waiting);
    EXPECT_EQ(main->status.last(), QStringLiteral("Waiting for a response"));
    // After sending, the controller waits for a reply: the host flag is set, the status line says
    // so and the request timeout timer runs.
    EXPECT_TRUE(main->controller.Timers().IsActive(IDT_REQUEST_TIMEOUT));
}

TEST_F(OnLineWindow, AskingToJoinFromTheWindowSendsTheRequestToTheServer) {
    LobbyLink lobby;
    FillLobby();
    SelectLine(dlg->AllUsers().IndexOfId(12) - 1);
    Click(kJoinAt);
    CPopupDlg* popup = main->controller.Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Kind(), PopupKind::RequestingJoin);
    // line2 of the popup content names the user asked, bob.
    EXPECT_EQ(popup->Content().line2, QStringLiteral("bob"));
    TypeText(popup->MessageField(), QStringLiteral("may I?"));
    // Return in the message field sends like the SEND button.
    QTest::keyClick(popup->MessageField(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->controller.Popup() == nullptr; }));
    // A join request carries no room field; it ends with bob's ID 12.
    EXPECT_EQ(lobby.Sent(), std::vector<std::string>{"33^1000^me^may I?^12^"});
}

// ---------------------------------------------------------------------------
// The context menu

TEST_F(OnLineWindow, WithoutASelectionFriendAndPropertiesAreDisabled) {
    FillLobby();
    // Index 99 is beyond the list, so no user is there to act on although Selected() is not 0.
    dlg->AllUsers().SetSelected(99);  // past the end: no user
    WithContextMenu(dlg, LinePoint(2), [&](QMenu* menu) {
        EXPECT_FALSE(dlg->MenuAction(ID_FRIEND_ADD_DELETE)->isEnabled());
        EXPECT_FALSE(dlg->MenuAction(ID_PROPERTIES)->isEnabled());
        EXPECT_TRUE(dlg->MenuAction(ID_SEND_EMAIL)->isEnabled());
        EXPECT_EQ(dlg->MenuAction(ID_FRIEND_ADD_DELETE)->text(), QStringLiteral("&Add to my friends"));
        menu->close();
    });
    EXPECT_EQ(dlg->AllUsers().Selected(), 0);
}

TEST_F(OnLineWindow, TheMenuOpensAtTheCursorOrFromTheKeyboardNearTheCorner) {
    FillLobby();
    QPoint at;
    WithContextMenu(dlg, LinePoint(2), [&](QMenu* menu) {
        at = menu->pos();
        menu->close();
    });
    // A right click opens the menu with its corner at the pointer, in global coordinates.
    EXPECT_EQ(at, dlg->mapToGlobal(LinePoint(2)));

    bool up = false;
    // The timer is armed before the event because the menu runs its own event loop inside
    // sendEvent; the timer fires in that loop and closes the menu, and sendEvent returns after.
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            up = true;
            at = menu->pos();
            menu->close();
        }
    });
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), dlg->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(dlg, &key);
    EXPECT_TRUE(up);
    // From the keyboard the menu opens at kOnlineKeyboardMenuAt in the window, not at the event's
    // position.
    EXPECT_EQ(at, dlg->mapToGlobal(kOnlineKeyboardMenuAt));
}

TEST_F(OnLineWindow, AddingAndDeletingAFriendMovesTheUserAndRewritesTheFile) {
    FillLobby();
    EXPECT_EQ(ReadFriends(), FriendsFile({2, 11, 15}));
    const int cid = dlg->AllUsers().IndexOfId(13);
    SelectLine(cid - 1);
    WithContextMenu(dlg, LinePoint(cid - 1), [&](QMenu* menu) {
        EXPECT_EQ(dlg->MenuAction(ID_FRIEND_ADD_DELETE)->text(), QStringLiteral("Add to my friends"));
        ClickMenuItem(menu, QStringLiteral("Add to my friends"));
    });
    // The new friend leaves All Users, where IndexOfId gives 0, and joins My Friends.
    EXPECT_EQ(dlg->AllUsers().IndexOfId(13), 0);
    EXPECT_NE(dlg->Friends().IndexOfId(13), 0);
    EXPECT_TRUE(dlg->IsFriend(13));
    // The count goes to 3 and the new ID follows the existing ones.
    EXPECT_EQ(ReadFriends(), FriendsFile({3, 11, 15, 13}));

    Click(kShowFriendsAt);
    const int line = dlg->Friends().IndexOfId(13) - 1;
    SelectLine(line);
    WithContextMenu(dlg, LinePoint(line), [&](QMenu* menu) {
        ClickMenuItem(menu, QStringLiteral("Delete from my friends"));
    });
    EXPECT_EQ(dlg->Friends().IndexOfId(13), 0);
    EXPECT_NE(dlg->AllUsers().IndexOfId(13), 0);
    // Deleting removes ID 13 and writes count 2 again, with the others in their order.
    EXPECT_EQ(ReadFriends(), FriendsFile({2, 11, 15}));
    // The file was replaced whole; nothing is left beside it.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{QStringLiteral("friends.dat")});
}

TEST_F(OnLineWindow, TheLocalUserCannotBeAddedOrDeleted) {
    FillLobby();
    SelectLine(dlg->AllUsers().IndexOfId(1000) - 1);
    // OnCommand runs the menu command directly, without opening a menu.
    dlg->OnCommand(ID_FRIEND_ADD_DELETE);
    EXPECT_EQ(boxes.Take(), QStringList{QStringLiteral("You cannot add yourself to My Friends.")});
    // Listed as a friend (as an old file may say): not deletable either.
    UserRecord me = main->own;
    // Inserted straight into the list, where a friends file naming the local user would put it.
    dlg->Friends().Insert(&me);
    Click(kShowFriendsAt);
    SelectLine(dlg->Friends().IndexOfId(1000) - 1);
    dlg->OnCommand(ID_FRIEND_ADD_DELETE);
    EXPECT_EQ(boxes.Take(), QStringList{QStringLiteral("You cannot delete yourself from your own My Friends list")});
}

TEST_F(OnLineWindow, MessengerMailAndPropertiesFromTheMenu) {
    FillLobby();
    std::vector<QUrl> opened;
    // The opener records the URL instead of launching a mail program; TearDown removes it again.
    CHLinkCtrl::SetOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // These are lines, not indices: each case selects by clicking the line while the top index is
    // 1.
    const int bob = dlg->AllUsers().IndexOfId(12) - 1;
    const int me = dlg->AllUsers().IndexOfId(1000) - 1;
    // Properties reports ROOM for bob, who is in a room, and LOBBY for cid, who is not.
    const struct {
        const char* what;
        int line;  // -1: none selected
        const char* item;
        const char* box;
        const char* call;
        const char* url;
    } cases[] = {
        {"messenger", bob, "Pri&vate messenger", nullptr, "OpenPrivateMessenger(12,bob)", nullptr},
        {"messenger to oneself", me, "Pri&vate messenger", "Please select a valid Parloer user to send a message to.",
         nullptr, nullptr},
        {"messenger without a selection", -1, "Pri&vate messenger",
         "Please select a valid Parloer user to send a message to.", nullptr, nullptr},
        {"mail", bob, "Send e&mail", nullptr, nullptr, "mailto:bob@example.org"},
        {"mail to oneself", me, "Send e&mail", "You cannot send mail to yourself.", nullptr, nullptr},
        {"mail without a selection", -1, "Send e&mail", "Please click on a Parlo user first.", nullptr, nullptr},
        {"profile of a room user", bob, "&Properties", nullptr, "ShowUserProfile(12,ROOM)", nullptr},
        {"profile of a lobby user", dlg->AllUsers().IndexOfId(13) - 1, "&Properties", nullptr,
         "ShowUserProfile(13,LOBBY)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main->calls.clear();
        opened.clear();
        dlg->AllUsers().SetSelected(0);
        if (c.line >= 0) SelectLine(c.line);
        WithContextMenu(dlg, LinePoint(2), [&](QMenu* menu) { ClickMenuItem(menu, QString::fromLatin1(c.item)); });
        const QStringList shown = boxes.Take();
        EXPECT_EQ(shown, c.box ? QStringList{QString::fromLatin1(c.box)} : QStringList());
        EXPECT_EQ(main->calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>());
        if (c.url) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].toString(), QString::fromLatin1(c.url));
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(OnLineWindow, ADoubleClickShowsTheProfile) {
    FillLobby();
    // dan is in the room Blues, so the profile says ROOM.
    SelectLine(dlg->AllUsers().IndexOfId(14) - 1);
    // Anywhere: here on the body between the header and the list.
    QTest::mouseDClick(dlg, Qt::LeftButton, Qt::NoModifier, QPoint(100, 36));
    EXPECT_EQ(main->calls, std::vector<std::string>{"ShowUserProfile(14,ROOM)"});
    main->calls.clear();
    dlg->AllUsers().SetSelected(0);
    dlg->Friends().SetSelected(0);
    // With neither list holding a selection, a double click calls nothing.
    QTest::mouseDClick(dlg, Qt::LeftButton, Qt::NoModifier, QPoint(100, 36));
    EXPECT_TRUE(main->calls.empty());
}

TEST_F(OnLineWindow, SendingAFile) {
    FillLobby();
    QString chosen = QStringLiteral("/tmp/song.ogg");
    // The chooser stands in for the file dialog; an empty path acts as Cancel.
    dlg->SetFileChooser([&](QWidget*) { return chosen; });
    const int bob = dlg->AllUsers().IndexOfId(12) - 1;
    const int cid = dlg->AllUsers().IndexOfId(13) - 1;  // no address
    const int me = dlg->AllUsers().IndexOfId(1000) - 1;
    // When the listener starts but fails, the box shows the listener's error text, or a fixed text
    // when it gave none.
    const struct {
        const char* what;
        int line;
        QString path;
        bool succeed;
        QString error;
        QString box;
        bool started;
    } cases[] = {
        {"to a user", bob, chosen, true, {}, {}, true},
        {"to oneself", me, chosen, true, {}, QStringLiteral("You cannot send a file to yourself."), false},
        {"without a selection", -1, chosen, true, {}, QStringLiteral("Please click on a Parlo user first."), false},
        {"to a user without an address", cid, chosen, true, {}, QStringLiteral("Please click on a Parlo user first."),
         false},
        {"cancelled in the file dialog", bob, QString(), true, {}, {}, false},
        {"refused with a reason", bob, chosen, false, QStringLiteral("File is empty."), QStringLiteral("File is empty."),
         true},
        {"failed without a reason", bob, chosen, false, {}, QStringLiteral("File transfer error.\nOperation aborted."),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        transfer.calls.clear();
        transfer.succeed = c.succeed;
        transfer.error = c.error;
        // chosen is captured by reference, so this sets what the chooser returns for this case.
        chosen = c.path;
        dlg->AllUsers().SetSelected(0);
        if (c.line >= 0) SelectLine(c.line);
        WithContextMenu(dlg, LinePoint(2), [&](QMenu* menu) { ClickMenuItem(menu, QStringLiteral("Send &File")); });
        EXPECT_EQ(boxes.Take(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        // ASSERT stops at a case with the wrong number of sends, before calls[0] is read.
        ASSERT_EQ(transfer.calls.size(), c.started ? 1u : 0u);
        if (c.started) {
            // Each started case sends to bob: his address, the chosen path, the Name field of the
            // local record and port 1905.
            EXPECT_EQ(transfer.calls[0].address, "10.0.0.12");
            EXPECT_EQ(transfer.calls[0].path, QStringLiteral("/tmp/song.ogg"));
            EXPECT_EQ(transfer.calls[0].sender, "Name of me");
            EXPECT_EQ(transfer.calls[0].port, 1905);
        }
    }
}

TEST_F(OnLineWindow, SendingAFileWithoutAListener) {
    // No listener: the window is built with a null file-transfer starter.
    Open(nullptr, false);
    Add(MakeUser(12, "bob", 0, "", "10.0.0.12"));
    SelectLine(0);
    dlg->OnCommand(ID_SEND_FILE);
    EXPECT_EQ(boxes.Take(), QStringList{QStringLiteral("The file transfer option is not available.")});
}

TEST_F(OnLineWindow, SortingFromTheMenu) {
    FillLobby();
    // Zed, capitalised, ID 3, in the Lobby; By Name puts it after me, so names compare without
    // regard to case.
    Add(MakeUser(3, "Zed"));
    // Collects the talk IDs of All Users in shown order; items are 1-based.
    const auto ids = [&] {
        std::vector<int> v;
        for (int i = 1; i <= dlg->AllUsers().Count(); ++i) v.push_back(dlg->AllUsers().GetItem(i)->TalkId);
        return v;
    };
    // By Location, the lobby users cid, me and Zed come first, then bob in Jazz and dan in Blues,
    // each group by name.
    const struct {
        const char* item;
        int order;
        std::vector<int> ids;
    } cases[] = {
        {"by ID", kSortById, {3, 12, 13, 14, 1000}},
        {"by Name", kSortByName, {12, 13, 14, 1000, 3}},
        {"by Location", kSortByLocation, {13, 1000, 3, 12, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        WithContextMenu(dlg, LinePoint(0),
                        [&](QMenu* menu) { ClickMenuItem(menu, QStringLiteral("&Sort"), QString::fromLatin1(c.item)); });
        EXPECT_EQ(dlg->SortOrder(), c.order);
        EXPECT_EQ(ids(), c.ids);
    }
    // The Scroll by sub-menu switches between page and line steps, as ID_SCROLL_BY_PAGE and
    // ID_SCROLL_BY_LINE do.
    WithContextMenu(dlg, LinePoint(0),
                    [&](QMenu* menu) { ClickMenuItem(menu, QStringLiteral("Scroll by"), QStringLiteral("Page")); });
    EXPECT_FALSE(dlg->ScrollByLine());
    WithContextMenu(dlg, LinePoint(0),
                    [&](QMenu* menu) { ClickMenuItem(menu, QStringLiteral("Scroll by"), QStringLiteral("Line")); });
    EXPECT_TRUE(dlg->ScrollByLine());
}

// ---------------------------------------------------------------------------
// Tooltips and keys

TEST_F(OnLineWindow, EachLineHasTheTooltipOfItsUser) {
    FillLobby();
    const int bob = dlg->AllUsers().IndexOfId(12) - 1;
    // A room user's tooltip shows the room name as location; cid's below shows Lobby.
    EXPECT_EQ(dlg->TooltipText(bob),
              QStringLiteral("Nickname: bob   Vore ID: 12   Age: 20-25   Country: Canada   Location: Jazz"));
    EXPECT_EQ(dlg->TooltipText(dlg->AllUsers().IndexOfId(13) - 1),
              QStringLiteral("Nickname: cid   Vore ID: 13   Age: 20-25   Country: Canada   Location: Lobby"));
    EXPECT_EQ(dlg->TooltipText(9), QString());  // no user on that line
    // LineRect(11) spans x 37 to 149 and y 182 to 194, the twelfth 12-pixel line below y 50.
    EXPECT_EQ(COnLineDlg::LineRect(11), LobbyRect(37, 182, 149, 194));

    QTest::mouseMove(dlg, QPoint(100, 36));  // off the lines first: a move to where the pointer is is no move
    QTest::mouseMove(dlg, LinePoint(bob));
    // Waits because a tooltip appears after a delay, and compares it as rendered text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownText(QToolTip::text()) == dlg->TooltipText(bob); }, 3000))
        << QToolTip::text().toStdString();
    // Scrolled, the same line tells of another user.
    for (int i = 0; i < 20; ++i) Add(MakeUser(200 + i, "zz" + std::to_string(i)));
    dlg->AllUsers().SetTopIndex(1 + dlg->AllUsers().IndexOfId(13) - 1 - bob);
    EXPECT_EQ(dlg->TooltipText(bob).left(13), QStringLiteral("Nickname: cid"));
}

TEST_F(OnLineWindow, TheSpaceBarIsForwardedToTheMainWindow) {
    QTest::keyPress(dlg, Qt::Key_Space);
    QTest::keyRelease(dlg, Qt::Key_Space);
    // The window messages may arrive after the key events, so the test waits for both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->got.size() >= 2; }));
    EXPECT_EQ(main->got.size(), 2u);
    EXPECT_EQ(main->got[0].msg, WM_CLIENT_KEY_DOWN);
    EXPECT_EQ(main->got[0].wParam, 1u);
    EXPECT_EQ(main->got[1].msg, WM_CLIENT_KEY_UP);
    // Held down: repeated key-downs, one key-up.
    main->got.clear();
    QTest::keyPress(dlg, Qt::Key_Space);
    // An auto-repeat press: the last argument marks it as repeated.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(dlg, &repeat);
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(dlg, &repeatUp);
    QTest::keyRelease(dlg, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->got.size() >= 3; }));
    // Three messages, not four: the repeated press is passed on, flagged with
    // kKeyFlagPreviousDown, while the auto-repeat release is not.
    EXPECT_EQ(main->got.size(), 3u);
    EXPECT_EQ(main->got[1].msg, WM_CLIENT_KEY_DOWN);
    EXPECT_EQ(main->got[1].lParam, kKeyFlagPreviousDown);
    EXPECT_EQ(main->got[2].msg, WM_CLIENT_KEY_UP);
    // Escape does not close the window.
    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
}

// ---------------------------------------------------------------------------
// Server events

TEST_F(OnLineWindow, FriendsOnlineAtLoginAreShownFirst) {
    // Count 1 with ID 7: pal is the only friend.
    WriteFriends(FriendsFile({1, 7}));
    Open();
    now = 5000;
    Add(MakeUser(3, "x"));  // the first user: the clock starts
    EXPECT_EQ(dlg->View(), 0);
    now = 14999;
    dlg->Friends().SetSelected(1);
    // 9999 ms after the first arrival, a friend's arrival switches to My Friends and clears its
    // selection; the second part shows that at 10000 ms it no longer does.
    Add(MakeUser(7, "pal"));
    EXPECT_EQ(dlg->View(), 1);
    EXPECT_EQ(dlg->Friends().Selected(), 0);
    EXPECT_EQ(dlg->Friends().Count(), 1);
    Add(MakeUser(7, "pal"));  // already listed
    EXPECT_EQ(dlg->Friends().Count(), 1);

    // Later ones do not switch the view.
    WriteFriends(FriendsFile({1, 7}));
    Open();
    now = 0;
    Add(MakeUser(3, "x"));
    now = 10000;
    Add(MakeUser(7, "pal"));
    EXPECT_EQ(dlg->View(), 0);
    // The friend goes to My Friends and the other user to All Users whichever view is shown.
    EXPECT_EQ(dlg->AllUsers().Count(), 1);
    EXPECT_EQ(dlg->Friends().Count(), 1);
}

TEST_F(OnLineWindow, ArrivalsComeByNameAndTheIdOrderReturnsASecondLater) {
    // Arrivals are placed by name, so amy (30) comes first though its ID is the largest.
    Add(MakeUser(30, "amy"));
    Add(MakeUser(10, "zed"));
    Add(MakeUser(20, "kim"));
    Add(MakeUser(20, "kim"));  // listed already
    CUserList& all = dlg->AllUsers();
    EXPECT_EQ(all.Count(), 3);
    EXPECT_EQ(all.GetItem(1)->TalkId, 30);
    // The re-sort timer is armed at kOnlineResortMs; firing it restores ID order, and it does not
    // start again by itself.
    EXPECT_EQ(dlg->Timers().Interval(IDT_ONLINE_RESORT), kOnlineResortMs);
    EXPECT_TRUE(dlg->Timers().Fire(IDT_ONLINE_RESORT));
    EXPECT_FALSE(dlg->Timers().IsActive(IDT_ONLINE_RESORT));
    EXPECT_EQ(all.GetItem(1)->TalkId, 10);
    EXPECT_EQ(all.GetItem(3)->TalkId, 30);

    // By name: no re-sort.
    dlg->OnCommand(ID_SORT_BY_NAME);
    // By Name, bea goes straight to index 2 between amy and kim, and the timer leaves the order as
    // it is.
    Add(MakeUser(5, "bea"));
    dlg->Timers().Fire(IDT_ONLINE_RESORT);
    EXPECT_EQ(RecordText(all.GetItem(2)->Nickname), "bea");
    EXPECT_EQ(all.GetItem(1)->TalkId, 30);
}

TEST_F(OnLineWindow, AUserLeavingAboveTheSelectionLeavesTheSameUserSelected) {
    // Count 3 with IDs 1 to 3: f1, f2 and f3 go to My Friends, u11 to u13 to All Users.
    WriteFriends(FriendsFile({3, 1, 2, 3}));
    Open();
    for (int id : {1, 2, 3}) Add(MakeUser(id, "f" + std::to_string(id)));
    for (int id : {11, 12, 13}) Add(MakeUser(id, "u" + std::to_string(id)));
    dlg->AllUsers().SetSelected(3);  // u13
    dlg->Friends().SetSelected(2);   // f2
    // u11 sat above u13, so the index drops from 3 to 2 and still names u13.
    dlg->RemoveUser(11);
    EXPECT_EQ(dlg->AllUsers().GetItem(dlg->AllUsers().Selected())->TalkId, 13);
    dlg->RemoveUser(1);
    EXPECT_EQ(dlg->Friends().GetItem(dlg->Friends().Selected())->TalkId, 2);
    dlg->RemoveUser(13);  // the selected user himself: nobody else is selected in his place
    EXPECT_EQ(dlg->AllUsers().Selected(), 0);
    dlg->RemoveUser(99);  // unknown: nothing
    // Only u12 is left in All Users.
    EXPECT_EQ(dlg->AllUsers().Count(), 1);
    // A friend leaving keeps the whole list in the file.
    EXPECT_EQ(ReadFriends(), FriendsFile({3, 1, 2, 3}));
}

TEST_F(OnLineWindow, LocationChangesAndTheLocalUsersRoom) {
    WriteFriends(FriendsFile({1, 5}));
    Open();
    Add(MakeUser(5, "pal"));
    Add(MakeUser(6, "other"));
    Add(main->own);
    // With 1 and a name the user's RoomName is set; with 2 and null, further down, InRoom goes
    // back to 0 and the name is no longer in use.
    dlg->SetUserLocation(1, 5, "Friends Room");
    dlg->SetUserLocation(1, 6, "Other Room");
    EXPECT_EQ(RecordText(dlg->Friends().FindById(5)->RoomName), "Friends Room");
    EXPECT_EQ(RecordText(dlg->AllUsers().FindById(6)->RoomName), "Other Room");
    EXPECT_TRUE(dlg->RoomNameInUse("Friends Room"));
    EXPECT_TRUE(dlg->RoomNameInUse("Other Room"));
    // Room names compare with case.
    EXPECT_FALSE(dlg->RoomNameInUse("other room"));
    // Other users' moves cause no call on the host.
    EXPECT_TRUE(main->calls.empty());
    dlg->SetUserLocation(1, 1000, "A very long room name here");
    // For the local user (1000) the host gets the room name cut to 19 characters.
    EXPECT_EQ(main->calls, std::vector<std::string>{"SetCurrentRoomName(A very long room na)"});
    main->calls.clear();
    // Leaving a room causes no host call for the local user.
    dlg->SetUserLocation(2, 1000, nullptr);
    EXPECT_TRUE(main->calls.empty());
    dlg->SetUserLocation(2, 5, nullptr);
    EXPECT_EQ(dlg->Friends().FindById(5)->InRoom, 0);
    EXPECT_FALSE(dlg->RoomNameInUse("Friends Room"));
}

TEST_F(OnLineWindow, LookupsPreferTheirList) {
    WriteFriends(FriendsFile({1, 5}));
    Open();
    Add(MakeUser(5, "same", 0, "", "10.0.0.9"));
    UserRecord twin = MakeUser(5, "same", 0, "", "10.0.0.9");
    SetRecordText(twin.Country, "Elsewhere");
    dlg->AllUsers().Insert(&twin);  // the same user in both lists
    // By ID, My Friends is searched before All Users.
    EXPECT_EQ(RecordText(dlg->FindUserById(5)->Country), "Canada");  // friends first
    // By address and nickname, the All Users copy is found, the one whose country was changed.
    EXPECT_EQ(RecordText(dlg->FindUserByAddressAndNick("10.0.0.9", "same")->Country), "Elsewhere");
    EXPECT_EQ(dlg->FindUserById(6), nullptr);
}

// ---------------------------------------------------------------------------
// "friends.dat"

TEST_F(OnLineWindow, DamagedFriendsFilesGiveWhatTheyHoldAndNoMore) {
    const struct {
        const char* what;
        QByteArray bytes;
        bool write;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"missing", {}, false, {}},
        {"empty", {}, true, {}},
        {"shorter than its count field", QByteArray("\x02\x00\x00", 3), true, {}},
        {"count 0", FriendsFile({0, 5}), true, {}},
        {"negative count", FriendsFile({-3, 5, 6, 7}), true, {}},
        {"as written", FriendsFile({2, 5, -6}), true, {5, -6}},
        {"count larger than the file", FriendsFile({5, 5, 6}), true, {5, 6}},
        {"huge count", FriendsFile({0x7FFFFFFF, 9}), true, {9}},
        {"a torn last ID", FriendsFile({3, 5, 6}) + QByteArray("\x07\x00", 2), true, {5, 6}},
        {"bytes after the list", FriendsFile({1, 5, 6, 7}), true, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file, writes the bytes if asked and reopens, since the window
        // reads the file as it starts.
        QFile::remove(QStringLiteral("friends.dat"));
        if (c.write) WriteFriends(c.bytes);
        Open();
        // A count of 0 or less gives no friends; a count past the data gives the whole IDs
        // present; a torn last ID and bytes past the count are dropped; negative IDs such as -6
        // are kept.
        EXPECT_EQ(dlg->FriendIds(), c.ids);
        for (std::int32_t id : c.ids) EXPECT_TRUE(dlg->IsFriend(id));
    }
}

TEST_F(OnLineWindow, TheFriendsFileIsLittleEndianCountThenIds) {
    // The four bytes of this ID all differ, so the file shows their order: count 1, then the ID
    // lowest byte first.
    Add(MakeUser(0x01020304, "a"));
    SelectLine(0);
    dlg->OnCommand(ID_FRIEND_ADD_DELETE);
    EXPECT_EQ(ReadFriends(), QByteArray("\x01\x00\x00\x00\x04\x03\x02\x01", 8));
    // Reopening reads the written file back into the same ID.
    Open();
    EXPECT_EQ(dlg->FriendIds(), std::vector<std::int32_t>{0x01020304});
}

// ---------------------------------------------------------------------------
// Search, keys and wheel

TEST_F(OnLineWindow, TypingSearchesAndEscapeShowsEveryoneAgain) {
    FillLobby();
    // The window takes focus so that typed keys reach it and open the search field.
    dlg->activateWindow();
    dlg->setFocus();
    QLineEdit* search = dlg->SearchField();
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->isVisible());
    const int everyone = dlg->AllUsers().Count();

    // Everyone here lives in Canada: "da" finds all of them, "dan" one.
    QTest::keyClicks(dlg, QStringLiteral("d"));  // the first letter opens the field
    ASSERT_TRUE(search->isVisible());
    QTest::keyClicks(search, QStringLiteral("A"));
    // The field keeps the case as typed.
    EXPECT_EQ(search->text(), QStringLiteral("dA"));
    // "dA" still matches everyone, since Canada contains "da": matching ignores case.
    EXPECT_EQ(dlg->AllUsers().Count(), everyone);
    QTest::keyClicks(search, QStringLiteral("n"));
    // "dAn" leaves dan alone; ASSERT because GetItem(1) is read next.
    ASSERT_EQ(dlg->AllUsers().Count(), 1);
    EXPECT_EQ(dlg->AllUsers().GetItem(1)->TalkId, 14);
    // The arrows select among what was found; Invite reaches that user.
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(dlg->AllUsers().GetItem(dlg->AllUsers().Selected())->TalkId, 14);

    // The space bar stays push-to-talk, even in the field.
    main->got.clear();
    QTest::keyPress(search, Qt::Key_Space);
    QTest::keyRelease(search, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->got.size() >= 2; }));
    EXPECT_EQ(main->got[0].msg, WM_CLIENT_KEY_DOWN);
    // The space reached the host as push-to-talk and did not enter the text.
    EXPECT_EQ(search->text(), QStringLiteral("dAn"));

    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(dlg->AllUsers().Count(), everyone);
    // Escape hides the field and brings back the full list, with dan still selected.
    EXPECT_EQ(dlg->AllUsers().GetItem(dlg->AllUsers().Selected())->TalkId, 14);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(OnLineWindow, ArrowsMoveTheSelectionAndTheWheelScrolls) {
    // Forty users u100 to u139; sorted by name they stand in ID order.
    for (int i = 0; i < 40; ++i) Add(MakeUser(100 + i, "u" + std::to_string(100 + i)));
    dlg->OnCommand(ID_SORT_BY_NAME);
    CUserList& all = dlg->AllUsers();
    dlg->setFocus();
    QTest::keyClick(dlg, Qt::Key_Down);  // nobody selected: the first line
    EXPECT_EQ(all.Selected(), 1);
    for (int i = 0; i < 12; ++i) QTest::keyClick(dlg, Qt::Key_Down);
    EXPECT_EQ(all.Selected(), 13);
    // Item 13 is the last of twelve lines below top 2, the least scroll that keeps it in view: 13
    // - 12 + 1 = 2.
    EXPECT_EQ(all.TopIndex(), 2);  // the selection stays in view
    QTest::keyClick(dlg, Qt::Key_End);
    EXPECT_EQ(all.Selected(), 40);
    QTest::keyClick(dlg, Qt::Key_Home);
    EXPECT_EQ(all.Selected(), 1);
    EXPECT_EQ(all.TopIndex(), 1);

    const auto wheel = [&](int delta) {
        // The delta is in eighths of a degree, 120 being one wheel notch; negative values scroll
        // down.
        QWheelEvent e(QPointF(80, 100), dlg->mapToGlobal(QPointF(80, 100)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(dlg, &e);
    };
    wheel(-120);
    EXPECT_EQ(all.TopIndex(), 1 + kOnlineWheelLines);
    wheel(-60);  // half a notch, twice: one notch
    wheel(-60);
    EXPECT_EQ(all.TopIndex(), 1 + 2 * kOnlineWheelLines);
    wheel(120);
    EXPECT_EQ(all.TopIndex(), 1 + kOnlineWheelLines);
    EXPECT_EQ(all.Selected(), 1);  // scrolling never moves the selection
}

// A re-sort, an arrival or a departure never puts the highlight on somebody
// else, so that Invite reaches the user the highlight was on.
TEST_F(OnLineWindow, TheSelectionStaysWithItsUserThroughSortsArrivalsAndDepartures) {
    FillLobby();
    SelectLine(1);  // cid, by name (ann and eve are friends)
    CUserList& all = dlg->AllUsers();
    // ASSERT because the checks below read the selected item.
    ASSERT_EQ(all.GetItem(all.Selected())->TalkId, 13);
    dlg->OnCommand(ID_SORT_BY_LOCATION);
    EXPECT_EQ(all.GetItem(all.Selected())->TalkId, 13);
    // aaa joins while sorted by location and the re-sort timer then runs; cid stays selected
    // through both.
    Add(MakeUser(20, "aaa"));
    dlg->Timers().Fire(IDT_ONLINE_RESORT);
    EXPECT_EQ(all.GetItem(all.Selected())->TalkId, 13);
    dlg->RemoveUser(12);
    EXPECT_EQ(all.GetItem(all.Selected())->TalkId, 13);
    main->calls.clear();
    Click(kInviteAt);
    // Invite acts on the selected user, cid.
    EXPECT_EQ(main->calls, (std::vector<std::string>{"InviteUser(13,cid)"}));
}
namespace {

TEST_F(OnLineWindow, TheListStopsGrowingAtItsBoundWithOneLineToTheLog) {
    // The window logs to stderr; capturing it lets the test count the lines.
    testing::internal::CaptureStderr();
    UserRecord u = MakeUser(0, "x");
    // Adds a hundred users past the bound, reusing one record with a new ID and nickname each
    // time.
    for (int i = 1; i <= kMaxListedUsers + 100; ++i) {
        u.TalkId = i;
        // snprintf bounds the nickname to the size of the field.
        std::snprintf(u.Nickname, sizeof u.Nickname, "u%d", i);
        Add(u);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Both lists together hold kMaxListedUsers; later arrivals are dropped, and ID kMaxListedUsers
    // is the last one kept.
    EXPECT_EQ(dlg->AllUsers().Count() + dlg->Friends().Count(), kMaxListedUsers);
    EXPECT_EQ(dlg->FindUserById(kMaxListedUsers + 1), nullptr);
    EXPECT_NE(dlg->FindUserById(kMaxListedUsers), nullptr);
    // One log line for all hundred refused users, naming COnLineDlg::AddUser.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("COnLineDlg::AddUser"), std::string::npos);
}

}  // namespace

namespace {


// Nicknames, countries and room names come from the server: markup in them
// is shown as the characters it is.
TEST_F(OnLineWindow, ALineTooltipShowsMarkupAsPlainText) {
    // The nickname and the room name carry tags.
    Add(MakeUser(31, "<b>zed</b>", 1, "<i>r</i>", "10.0.0.31"));
    const int line = dlg->AllUsers().IndexOfId(31) - 1;
    // TooltipText keeps the characters as given.
    const QString expected = dlg->TooltipText(line);
    ASSERT_TRUE(expected.contains(QStringLiteral("<b>zed</b>")));
    QTest::mouseMove(dlg, QPoint(100, 36));
    QTest::mouseMove(dlg, LinePoint(line));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 3000));
    // ShownText renders rich text, so the result equals the raw characters only if the tooltip
    // keeps the tags from being interpreted and shows them as typed.
    EXPECT_EQ(ShownText(QToolTip::text()), expected) << QToolTip::text().toStdString();
}

}  // namespace
