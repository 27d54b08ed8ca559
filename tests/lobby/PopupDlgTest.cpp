// The invitation popups on their own: the texts of every kind, the buttons
// at their coordinates, the keys, what an answer leaves behind and posts,
// and the room-name checks of the invitation popup.
#include "CInvitePopupDlg.h"
#include "CPopupDlg.h"
#include "CWireText.h"
#include "LobbyIds.h"
#include "LobbyTestSupport.h"
#include "PlatformIds.h"
#include "PopupTexts.h"

#include <QLineEdit>

#include <cstring>
#include <memory>

namespace {

constexpr QPoint kButton1(50, 95);
constexpr QPoint kButton2(97, 95);
constexpr QPoint kButton3(137, 95);

std::unique_ptr<CPopupDlg> MakePopup(PopupKind kind, QWidget* owner, QObject* target,
                                     const QString& nick = QStringLiteral("carol"),
                                     const QString& text = QStringLiteral("hi there")) {
    auto popup = std::make_unique<CPopupDlg>(kind, owner, target);
    popup->SetContent(CPopupDlg::ContentFor(kind, nick, text));
    popup->Create();
    return popup;
}

// Zeroes the whole global buffer, then copies at most size minus one bytes. The name is therefore
// always NUL-terminated, even when it is too long, and no tail of an earlier, longer name stays
// behind.
void SetLastRoomName(const char* name) {
    std::memset(g_szLastRoomName, 0, sizeof(g_szLastRoomName));
    std::strncpy(g_szLastRoomName, name, sizeof(g_szLastRoomName) - 1);
}

// Each test gets a fresh fixture. `boxes` gathers the texts of message boxes shown during the
// test, and `target` receives the messages the popups post.
class Popups : public ::testing::Test {
protected:
    BoxCatcher boxes;
    CMessageSink target;

    // The messages that reached the target once the posted ones are in.
    std::vector<CMessageSink::Msg> Posted() {
        // Pending events are processed twice. Anything posted while the first pass is handled is
        // then also delivered before the messages are taken.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return target.Take();
    }
};

}  // namespace

TEST_F(Popups, EveryKindShowsItsTextsButtonsAndField) {
    const QString nick = QStringLiteral("carol");
    // The expected content for each kind. For the declined kinds the nick line depends on the
    // text. "busy now" gives line2 "carol :" and line3 "busy now", while an empty text gives just
    // "carol" and an empty line3. The received kinds use "carol: " instead.
    const struct {
        PopupKind kind;
        QString text;
        QString line1, line2, line3, label;
        std::array<QString, 3> buttons;
        std::array<bool, 3> visible;
        bool field;
    } cases[] = {
        {PopupKind::InvitationReceived, QStringLiteral("hi"), QStringLiteral("Received invitation to chat from"),
         QStringLiteral("carol: "), QStringLiteral("hi"), QStringLiteral("My reply message:"),
         {QStringLiteral(" ACCEPT"), QString(), QStringLiteral(" DECLINE")}, {true, false, true}, true},
        {PopupKind::InvitationDeclined, QStringLiteral("busy now"), QStringLiteral("Your invitation was declined by"),
         QStringLiteral("carol :"), QStringLiteral("busy now"), QString(),
         {QString(), QStringLiteral("       OK"), QString()}, {false, true, false}, false},
        {PopupKind::InvitationDeclined, QString(), QStringLiteral("Your invitation was declined by"),
         QStringLiteral("carol"), QString(), QString(), {QString(), QStringLiteral("       OK"), QString()},
         {false, true, false}, false},
        {PopupKind::JoinRequestReceived, QStringLiteral("let me in"), QStringLiteral("A request to join was recieved by"),
         QStringLiteral("carol :"), QStringLiteral("let me in"), QStringLiteral("My reply message:"),
         {QStringLiteral(" ACCEPT"), QString(), QStringLiteral(" DECLINE")}, {true, false, true}, true},
        {PopupKind::JoinRequestDeclined, QString(), QStringLiteral("Your request to join was declined by "),
         QStringLiteral("carol"), QString(), QString(), {QString(), QStringLiteral("       OK"), QString()},
         {false, true, false}, false},
        {PopupKind::JoinRequestDeclined, QStringLiteral("full"), QStringLiteral("Your request to join was declined by "),
         QStringLiteral("carol :"), QStringLiteral("full"), QString(), {QString(), QStringLiteral("       OK"), QString()},
         {false, true, false}, false},
        {PopupKind::ConferenceFull, QString(), QStringLiteral("Conference is full"), QString(), QString(), QString(),
         {QString(), QStringLiteral("       OK"), QString()}, {false, true, false}, false},
        {PopupKind::Inviting, QString(), QStringLiteral("Sending invitation to carol"), QString(), QString(),
         QStringLiteral("My message:"), {QStringLiteral("    SEND"), QString(), QStringLiteral("  CANCEL")},
         {true, false, true}, true},
        {PopupKind::RequestingJoin, QString(), QStringLiteral("Requesting to join"), QStringLiteral("carol"), QString(),
         QStringLiteral("My message:"), {QStringLiteral("    SEND"), QString(), QStringLiteral("  CANCEL")},
         {true, false, true}, true},
    };
    // Each case checks ContentFor on its own and then a built popup. The message field has length
    // 30 and the same geometry for every kind, and the popup is 197 by 109. Only the field's
    // visibility follows hasMessageField.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const PopupContent got = CPopupDlg::ContentFor(c.kind, nick, c.text);
        EXPECT_EQ(got.line1, c.line1);
        EXPECT_EQ(got.line2, c.line2);
        EXPECT_EQ(got.line3, c.line3);
        EXPECT_EQ(got.label, c.label);
        EXPECT_EQ(got.buttons, c.buttons);
        EXPECT_EQ(got.buttonVisible, c.visible);
        EXPECT_EQ(got.hasMessageField, c.field);

        auto popup = MakePopup(c.kind, nullptr, &target, nick, c.text);
        EXPECT_EQ(popup->MessageField()->isVisible(), c.field);
        EXPECT_EQ(popup->MessageField()->maxLength(), 30);
        EXPECT_EQ(popup->MessageField()->geometry(), LobbyRect(10, 65, 180, 80));
        EXPECT_EQ(popup->size(), QSize(197, 109));
    }
}

TEST_F(Popups, ButtonsAnswerAtTheirCoordinatesOnlyWhenShown) {
    // The hit tests trace the edges of button 1. (74,101) still hits it, while (25,95), (50,87)
    // and (50,102) miss. (100,95) posts nothing for InvitationReceived because that kind hides
    // button 2.
    const struct {
        PopupKind kind;
        QPoint at;
        int msg;  // 0: nothing
    } cases[] = {
        {PopupKind::InvitationReceived, kButton1, WM_CLIENT_POPUP_YES},
        {PopupKind::InvitationReceived, kButton3, WM_CLIENT_POPUP_NO},
        {PopupKind::InvitationReceived, QPoint(100, 95), 0},  // button 2 is not shown
        {PopupKind::InvitationReceived, QPoint(25, 95), 0},   // edges are outside
        {PopupKind::InvitationReceived, QPoint(50, 87), 0},
        {PopupKind::InvitationReceived, QPoint(50, 102), 0},
        {PopupKind::InvitationReceived, QPoint(74, 101), WM_CLIENT_POPUP_YES},
        {PopupKind::InvitationReceived, QPoint(164, 88), WM_CLIENT_POPUP_NO},
        {PopupKind::ConferenceFull, kButton2, WM_CLIENT_POPUP_YES},
        {PopupKind::ConferenceFull, QPoint(71, 95), WM_CLIENT_POPUP_YES},
        {PopupKind::ConferenceFull, kButton1 - QPoint(10, 0), 0},
        {PopupKind::ConferenceFull, kButton3 + QPoint(10, 0), 0},
        {PopupKind::RequestingJoin, kButton1, WM_CLIENT_POPUP_YES},
        {PopupKind::RequestingJoin, kButton3, WM_CLIENT_POPUP_NO},
        {PopupKind::RequestingJoin, QPoint(100, 40), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " at " + std::to_string(c.at.x()) + "," +
                     std::to_string(c.at.y()));
        auto popup = MakePopup(c.kind, nullptr, &target);
        // The posted message carries the popup kind as its second field and this serial, 7, as its
        // third. This lets the receiver tell which popup answered.
        popup->SetSerial(7);
        QTest::mouseClick(popup.get(), Qt::LeftButton, Qt::NoModifier, c.at);
        const auto got = Posted();
        // A hit posts exactly one message, ends the popup and hides it. A miss posts nothing and
        // leaves the popup open.
        if (c.msg) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], (CMessageSink::Msg{c.msg, static_cast<quint64>(c.kind), 7}));
            EXPECT_TRUE(popup->IsEnded());
            EXPECT_FALSE(popup->isVisible());
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_FALSE(popup->IsEnded());
        }
    }
}

TEST_F(Popups, AHeldButtonFollowsThePointerAndEveryReleaseClearsIt) {
    auto popup = MakePopup(PopupKind::InvitationReceived, nullptr, &target);
    // The move event is built by hand so that it reports the left button as held while the pointer
    // moves. A held button depends on that state.
    const auto move = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, popup->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(popup.get(), &e);
    };
    // The pressed look tracks the pointer. It appears over the pressed button, clears when the
    // pointer leaves and returns when the pointer comes back. Another button never takes the press
    // over, and releasing away from the button posts nothing.
    QTest::mousePress(popup.get(), Qt::LeftButton, Qt::NoModifier, kButton1);
    EXPECT_TRUE(popup->IsButtonPressed(0));
    move(QPoint(100, 40));
    EXPECT_FALSE(popup->IsButtonPressed(0));
    move(kButton1 + QPoint(5, 0));
    EXPECT_TRUE(popup->IsButtonPressed(0));
    move(kButton3);  // another button does not take over
    EXPECT_FALSE(popup->IsButtonPressed(0));
    EXPECT_FALSE(popup->IsButtonPressed(2));
    QTest::mouseRelease(popup.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    EXPECT_FALSE(popup->IsButtonPressed(0));
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(popup->IsEnded());
}

TEST_F(Popups, KeysAnswerAndTheMessageIsLeftBehind) {
    const struct {
        const char* what;
        std::function<void(CPopupDlg&)> answer;
        int msg;
    } cases[] = {
        {"Enter in the field", [](CPopupDlg& p) { QTest::keyClick(p.MessageField(), Qt::Key_Return); },
         WM_CLIENT_POPUP_YES},
        {"keypad Enter", [](CPopupDlg& p) { QTest::keyClick(p.MessageField(), Qt::Key_Enter); }, WM_CLIENT_POPUP_YES},
        {"Escape", [](CPopupDlg& p) { QTest::keyClick(p.MessageField(), Qt::Key_Escape); }, WM_CLIENT_POPUP_NO},
        {"DECLINE", [](CPopupDlg& p) { QTest::mouseClick(&p, Qt::LeftButton, Qt::NoModifier, kButton3); },
         WM_CLIENT_POPUP_NO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The global is filled with 'x' first, so the check below fails unless the answer
        // overwrote it with the typed message.
        std::memset(g_szPopupText, 'x', sizeof(g_szPopupText) - 1);
        auto popup = MakePopup(PopupKind::InvitationReceived, nullptr, &target);
        TypeText(popup->MessageField(), QStringLiteral("Caf\u00e9 at eight"));
        c.answer(*popup);
        const auto got = Posted();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].msg, c.msg);
        // The e-acute typed into the field is stored as the single Latin-1 byte 0xE9, not as
        // UTF-8.
        EXPECT_STREQ(g_szPopupText, "Caf\xE9 at eight");  // wire bytes
        // A second answer is not another message.
        popup->OnOK();
        popup->OnCancel();
        EXPECT_TRUE(Posted().empty());
    }
}

TEST_F(Popups, TheMessageFieldTakesThirtyCharactersAndAnEmptyOneLeavesNothing) {
    auto popup = MakePopup(PopupKind::RequestingJoin, nullptr, &target);
    // 45 characters are typed, but the field's maximum length of 30 stops the rest. Only 30 'm'
    // bytes reach the global.
    TypeText(popup->MessageField(), QString(45, QLatin1Char('m')));
    popup->OnOK();
    EXPECT_EQ(std::string(g_szPopupText), std::string(30, 'm'));

    // ConferenceFull has no visible message field, so OK writes an empty string into the global.
    auto ok = MakePopup(PopupKind::ConferenceFull, nullptr, &target);
    ok->OnOK();
    EXPECT_STREQ(g_szPopupText, "");
    // Drains the answers both popups posted.
    Posted();
}

TEST_F(Popups, APopupSitsAtTheMainWindowsCornerOrAtTheScreensWhenItIsDown) {
    QWidget mainWindow;
    mainWindow.setWindowFlags(Qt::FramelessWindowHint);
    // With the window at (300,200), the popup below should land at (487,518). That is the frame's
    // top-left corner plus the fixed offset (187,318).
    mainWindow.setGeometry(300, 200, 574, 450);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    auto popup = MakePopup(PopupKind::ConferenceFull, &mainWindow, &target);
    EXPECT_EQ(popup->pos(), mainWindow.frameGeometry().topLeft() + QPoint(187, 318));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
    mainWindow.hide();
    // With the owner hidden, the same offset is measured from the screen origin instead of from
    // the owner.
    auto other = MakePopup(PopupKind::ConferenceFull, &mainWindow, &target);
    EXPECT_EQ(other->pos(), QPoint(187, 318));
#ifdef QUILLO_HAVE_SKIN_DATA
    EXPECT_FALSE(popup->mask().isEmpty());
    EXPECT_TRUE(popup->mask().contains(QPoint(98, 54)));
#endif
}

TEST_F(Popups, TheWindowThatHadTheFocusIsToldOfArrivedPopupsOnly) {
    CMessageSink focused;
    focused.setFocusPolicy(Qt::StrongFocus);
    focused.show();
    focused.activateWindow();
    focused.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&focused));
    ASSERT_EQ(QApplication::focusWidget(), &focused);
    // Every kind except the two that send an invitation or join request tells the focused widget.
    // It gets one WM_BRING_TO_FRONT whose wParam is the popup's address. Inviting and
    // RequestingJoin tell it nothing.
    for (PopupKind kind : {PopupKind::InvitationReceived, PopupKind::InvitationDeclined, PopupKind::JoinRequestReceived,
                           PopupKind::JoinRequestDeclined, PopupKind::ConferenceFull, PopupKind::Inviting,
                           PopupKind::RequestingJoin}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Focus is put back and awaited each round, so every kind starts with the same widget
        // holding the focus.
        focused.activateWindow();
        focused.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &focused; }));
        auto popup = MakePopup(kind, nullptr, &target);
        // A single pass is enough here because the notice is expected to be queued as the popup is
        // created.
        QCoreApplication::processEvents();
        const auto got = focused.Take();
        if (kind == PopupKind::Inviting || kind == PopupKind::RequestingJoin) {
            EXPECT_TRUE(got.empty());
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].msg, WM_BRING_TO_FRONT);
            EXPECT_EQ(got[0].wParam, static_cast<quint64>(reinterpret_cast<quintptr>(popup.get())));
        }
    }
}

// ---------------------------------------------------------------------------
// The invitation popup

namespace {

std::unique_ptr<CInvitePopupDlg> MakeInvite(QObject* target, std::vector<std::string>* asked,
                                            std::vector<std::string> rooms = {"Jazz"}) {
    // The lambda is the room-exists check the popup calls. It records every name it is asked about
    // when `asked` is given, and reports a name as taken only on an exact match in `rooms`, which
    // by default is just "Jazz".
    auto popup = std::make_unique<CInvitePopupDlg>(nullptr, target, [asked, rooms](const std::string& room) {
        if (asked) asked->push_back(room);
        return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
    });
    PopupContent content = CPopupDlg::ContentFor(PopupKind::Inviting, QStringLiteral("dan"), QString());
    // The Inviting content is reused with its second line replaced by the room-name label above
    // the room field.
    content.line2 = QStringLiteral("New room name:");
    popup->SetContent(content);
    popup->Create();
    return popup;
}

}  // namespace

TEST_F(Popups, TheInvitationPopupStartsWithTheLastRoomNameAndTheCaretAtItsEnd) {
    SetLastRoomName("Blues");
    auto popup = MakeInvite(&target, nullptr);
    QLineEdit* room = popup->RoomNameField();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->text(), QStringLiteral("Blues"));
    // The caret sits at 5, the length of "Blues", so typing goes on after the prefilled name.
    EXPECT_EQ(room->cursorPosition(), 5);
    EXPECT_EQ(room->maxLength(), 19);
    EXPECT_EQ(room->geometry(), LobbyRect(10, 35, 180, 50));
    EXPECT_EQ(room->objectName(), QStringLiteral("5556"));
    EXPECT_TRUE(popup->MessageField()->isVisible());

    SetLastRoomName("Blues");
    // The room check is empty here. SetPrefill(false) must come before Create for the field to
    // start empty even though a last room name is set.
    CInvitePopupDlg plain(nullptr, &target, {});
    plain.SetPrefill(false);
    plain.SetContent(CPopupDlg::ContentFor(PopupKind::Inviting, QStringLiteral("dan"), QString()));
    plain.Create();
    EXPECT_EQ(plain.RoomNameField()->text(), QString());
}

TEST_F(Popups, TheInvitationPopupRefusesBlankAndTakenRoomNames) {
    const struct {
        const char* what;
        QString typed;
        QString box;  // empty: accepted
        std::vector<std::string> asked;
    } cases[] = {
        {"nothing", QString(), QStringLiteral("Please type a vaild room name."), {}},
        {"only blanks", QStringLiteral("    "), QStringLiteral("Please type a vaild room name."), {}},
        {"taken", QStringLiteral("Jazz"), QStringLiteral("The chosen room name already exists.\nPlease type other name."),
         {"Jazz"}},
        {"taken in another case is free", QStringLiteral("jazz"), QString(), {"jazz"}},
        {"blanks around a taken name are typed as they are", QStringLiteral(" Jazz "), QString(), {" Jazz "}},
        {"free", QStringLiteral("Caf\u00e9"), QString(), {"Caf\xE9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastRoomName("");
        std::vector<std::string> asked;
        auto popup = MakeInvite(&target, &asked);
        popup->SetSerial(3);
        TypeText(popup->RoomNameField(), c.typed);
        TypeText(popup->MessageField(), QStringLiteral("come"));
        QTest::mouseClick(popup.get(), Qt::LeftButton, Qt::NoModifier, kButton1);
        EXPECT_EQ(boxes.Take(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(asked, c.asked);
        // The typed name is written to the last-room global and the message to the popup-text
        // global on every try. This happens even when the name is refused.
        EXPECT_EQ(CWireText::FromField(g_szLastRoomName, sizeof(g_szLastRoomName)), c.typed);
        EXPECT_STREQ(g_szPopupText, "come");
        const auto got = Posted();
        if (c.box.isEmpty()) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], (CMessageSink::Msg{WM_CLIENT_POPUP_YES, 6, 3}));
            EXPECT_FALSE(popup->isVisible());
        } else {
            EXPECT_TRUE(got.empty());
            // A refused name shows exactly one box and posts nothing. The popup stays visible and
            // not ended, so another name can be tried.
            EXPECT_TRUE(popup->isVisible());  // stays open for another try
            EXPECT_FALSE(popup->IsEnded());
        }
    }
}

TEST_F(Popups, EnterInTheRoomFieldSendsAndCancelNeedsNoRoom) {
    SetLastRoomName("");
    auto popup = MakeInvite(&target, nullptr);
    TypeText(popup->RoomNameField(), QStringLiteral("Rock"));
    // Return in the room field answers like SEND: the name "Rock" passes the check and a YES is
    // posted.
    QTest::keyClick(popup->RoomNameField(), Qt::Key_Return);
    auto got = Posted();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, WM_CLIENT_POPUP_YES);

    auto cancelled = MakeInvite(&target, nullptr);
    // The room field is emptied before CANCEL. Cancel skips the room-name checks, so it shows no
    // box and still posts a NO.
    cancelled->RoomNameField()->clear();
    QTest::mouseClick(cancelled.get(), Qt::LeftButton, Qt::NoModifier, kButton3);
    EXPECT_TRUE(boxes.Take().isEmpty());
    got = Posted();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, WM_CLIENT_POPUP_NO);
}
