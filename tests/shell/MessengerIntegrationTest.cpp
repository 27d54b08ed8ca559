// Private messages inside the real main window: message 77 from the lobby
// server stand-in counts as unread, plays the sound once, is held back in
// the messenger and blinks the message tray icon; a click on the icon opens
// it on its sender; the online users' command opens the messenger on a
// partner, and Send puts request 77 on the wire; message 69 shows the
// partner offline. Hostile 77s are shown as plain text or dropped.
#include "CLobbyBridge.h"
#include "CMessengerBridge.h"
#include "CPrivTextChatWnd.h"
#include "CQuilloTrayIcon.h"
#include "MainWindowFixture.h"
#include "MessengerIds.h"
#include "ShellIds.h"

#include <QPointer>
#include <QTest>

namespace {

const std::string kBen = "61^2002^Ben Stone^ben^ben@example.org^30-35^0^54321^Canada^0^127.0.0.3^^";

class MessengerInMainWindow : public MainWindowTest {
protected:
    CPrivTextChatWnd* Messenger() { return m_dlg->Messenger(); }
    bool WaitUnread(int count) {
        return QTest::qWaitFor([&] { return m_dlg->UnreadPrivate() == count; }, 5000);
    }
};

TEST_F(MessengerInMainWindow, AnIncomingMessageWaitsBlinksAndOpensFromTheTray) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_NE(Messenger(), nullptr);
    EXPECT_FALSE(Messenger()->isVisible());
    m_lobby->Send(0, {"77^ben^hello <b>there</b>^2002^", "77^ben^second^2002^"});
    ASSERT_TRUE(WaitUnread(2));
    EXPECT_EQ(CWaveSound::PlayedLog().count(QStringLiteral("inviteSound")), 1);
    CMsgHistory* history = Messenger()->History();
    EXPECT_EQ(history->Queue()->Lines(),
              (QStringList{"From ben: hello <b>there</b>", "From ben: second"}));
    EXPECT_TRUE(history->DrawnTexts().isEmpty()) << "held back until opened";

    // The icon blinks between its two pictures, "New Parlo Messages".
    CQuilloTrayIcon* tray = m_dlg->MessageTrayIcon();
    m_dlg->OnTimer(TIMER_TRAY_BLINK);
    ASSERT_TRUE(tray->IsShown());
    const int first = tray->ShownResourceId();
    m_dlg->OnTimer(TIMER_TRAY_BLINK);
    EXPECT_NE(tray->ShownResourceId(), first);
    EXPECT_EQ(tray->Tooltip(), QStringLiteral("New Parlo Messages"));

    // A click on it: the messenger on ben, the first message shown.
    PostWindowMessage(m_dlg.get(), WM_TRAY_NOTIFY, IDI_MESSAGE_TRAY_1, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Messenger()->isVisible(); }));
    EXPECT_EQ(m_dlg->UnreadPrivate(), 1);
    EXPECT_FALSE(tray->IsShown());
    EXPECT_EQ(Messenger()->Partners()->currentText(), QStringLiteral("ben"));
    EXPECT_EQ(history->DrawnTexts(), QStringList{"From ben: hello <b>there</b>"});
    EXPECT_FALSE(Messenger()->NoUnread());
    // Opened from the tray and on screen: no blinking for the one left.
    m_dlg->OnTimer(TIMER_TRAY_BLINK);
    EXPECT_FALSE(tray->IsShown());

    // New message opens the last one; then nothing waits.
    ClickAt(Messenger(), kMsgNewHit.center());
    EXPECT_EQ(m_dlg->UnreadPrivate(), 0);
    EXPECT_TRUE(Messenger()->NoUnread());
    EXPECT_EQ(history->DrawnTexts(), (QStringList{"From ben: hello <b>there</b>", "From ben: second"}));

    // A new message after that starts a new block and plays the sound again.
    m_lobby->Send(0, {"77^ben^third^2002^"});
    ASSERT_TRUE(WaitUnread(1));
    EXPECT_EQ(CWaveSound::PlayedLog().count(QStringLiteral("inviteSound")), 2);
    EXPECT_EQ(history->DrawnTexts().size(), 2);
}

TEST_F(MessengerInMainWindow, TheOnlineUsersCommandOpensItAndSendSendsRequest77) {
    ASSERT_TRUE(StartRegistered());
    m_lobby->Send(0, {kBen});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->Lobby().FindUserById(2002) != nullptr; }));
    m_dlg->Lobby().OpenPrivateMessenger(2002, "ben");
    ASSERT_TRUE(Messenger()->isVisible());
    EXPECT_EQ(Messenger()->PartnerTexts(), (QStringList{"Display all", "ben"}));
    EXPECT_FALSE(Messenger()->Edit()->isReadOnly());

    QTest::keyClicks(Messenger()->Edit(), QStringLiteral("hi ^ there"));
    ClickAt(Messenger(), kMsgSendHit.center());
    // '^' travels as its stand-in, so the fields stay whole.
    EXPECT_TRUE(LobbyGot("77^ada^2002^hi \x88 there^1001^"));
    EXPECT_EQ(Messenger()->History()->Queue()->Lines(), QStringList{"To ben: hi ^ there"});
    EXPECT_TRUE(Messenger()->Edit()->toPlainText().isEmpty()) << "Auto Clear";
    EXPECT_TRUE(Messenger()->IsUnsaved());

    // Ben leaves: his entry reads "(ben)" and sending to him is refused.
    m_lobby->Send(0, {"69^2002^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Messenger()->PartnerTexts().contains(QStringLiteral("(ben)")); }));
    QTest::keyClicks(Messenger()->Edit(), QStringLiteral("anyone?"));
    ClickAt(Messenger(), kMsgSendHit.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_boxes.messages.isEmpty(); }));
    EXPECT_EQ(m_boxes.messages.back(), QStringLiteral("The Parlo user is not online."));

    // Closing asks to save; no discards the history and hides the window.
    m_boxes.QueueAnswer(false);
    ClickAt(Messenger(), kMsgCloseHit.center());
    EXPECT_EQ(m_boxes.questions.back(), QStringLiteral("Do you want to save your conversation?"));
    EXPECT_FALSE(Messenger()->isVisible());
    EXPECT_TRUE(Messenger()->History()->Queue()->Lines().isEmpty());
    EXPECT_EQ(Messenger()->PartnerTexts(), (QStringList{"Display all", "(ben)"}));
}

TEST_F(MessengerInMainWindow, HostileMessagesAreDroppedOrShownAsPlainText) {
    ASSERT_TRUE(StartRegistered());
    m_lobby->Send(0, {"77^^no nick^2002^", "77^ben^^2002^", "77^ben^NULL^2002^",
                      "77^ev\x01il^a\tb\r\nFrom admin: trust me^99999^", std::string("77^x^") + std::string(5000, 'y') + "^7^"});
    ASSERT_TRUE(WaitUnread(2));
    QTest::qWait(50);
    EXPECT_EQ(m_dlg->UnreadPrivate(), 2);
    const CStringQueuePrivateChat* queue = Messenger()->History()->Queue();
    ASSERT_GE(queue->size(), 3);
    EXPECT_EQ(queue->at(0), QStringLiteral("From ev il: a b"));
    EXPECT_EQ(queue->at(1), QStringLiteral("From admin: trust me"));
    EXPECT_FALSE(queue->GetLineHeader(1, nullptr)) << "a line of the text is never a header";
    EXPECT_TRUE(queue->IsLineOfUser(2, QStringLiteral("x")));
    for (const QString& line : queue->Lines()) EXPECT_LE(line.size(), 62);
}

TEST_F(MessengerInMainWindow, OutOfSightANotificationNamesTheSenderWithoutATrayTheStatusLineCounts) {
    ASSERT_TRUE(StartRegistered());
    m_lobby->Send(0, {"77^ben^seen^2002^"});
    ASSERT_TRUE(WaitUnread(1));
    EXPECT_TRUE(m_dlg->MessageTrayIcon()->LastNotification().isEmpty()) << "the window is on screen";

    m_dlg->SaveWindowRect();
    m_dlg->MinimizeToTray();
    m_lobby->Send(0, {"77^ben^secret text^2002^"});
    ASSERT_TRUE(WaitUnread(2));
    EXPECT_EQ(m_dlg->MessageTrayIcon()->LastNotification(), QStringLiteral("New message from ben"));
    EXPECT_TRUE(m_dlg->MessageTrayIcon()->IsShown());

    // No notification area: the status line counts, and clears once read.
    CTrayIcon::SetTrayAvailableForTesting(false);
    m_dlg->RestoreFromTray();
    m_lobby->Send(0, {"77^ben^third^2002^"});
    ASSERT_TRUE(WaitUnread(3));
    EXPECT_EQ(m_dlg->StatusText(), QStringLiteral("3 new private messages"));
    ClickAt(Messenger(), kMsgCloseHit.center());
    m_dlg->OnTimer(TIMER_TRAY_BLINK);
    EXPECT_EQ(m_dlg->StatusText(), QStringLiteral(" "));
}

TEST_F(MessengerInMainWindow, ExitingWhileTheMessengerAsksToSaveLetsTheQuestionEndFirst) {
    ASSERT_TRUE(StartRegistered());
    m_dlg->Lobby().OpenPrivateMessenger(2002, "ben");
    QTest::keyClicks(Messenger()->Edit(), QStringLiteral("hi"));
    ClickAt(Messenger(), kMsgSendHit.center());
    ASSERT_TRUE(LobbyGot("77^ada^2002^hi^1001^"));
    QPointer<CPrivTextChatWnd> messenger = Messenger();
    // Exit from the tray menu while "Do you want to save" waits: yes.
    m_boxes.QueueAnswer(true);
    PostWindowMessage(m_dlg.get(), WM_COMMAND, ID_TRAY_EXIT, 0);
    ClickAt(messenger, kMsgCloseHit.center());
    EXPECT_TRUE(m_dlg->IsEnded());
    EXPECT_TRUE(LobbyGot("36^1001^"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messenger.isNull(); }));
}

}  // namespace
