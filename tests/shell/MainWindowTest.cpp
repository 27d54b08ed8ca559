// The main window against a lobby server stand-in on its own loopback
// address (real sockets, the real dispatcher): start-up, the state machine,
// the timers that matter (driven by the test, never waited for), the exit
// question, back to the lobby, redirects and notices, the tray.
#include "CAccountSecretFile.h"
#include "CBannerWindow.h"
#include "CInputPrivateDataDlg.h"
#include "CParloBitmapButton.h"
#include "CQuilloTrayIcon.h"
#include "CQuilloVersionDlg.h"
#include "CTalkButton.h"
#include "CThankYouDlg.h"
#include "MainWindowFixture.h"
#include "PlatformIds.h"
#include "RoomIds.h"
#include "ShellIds.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A web server for the banner pages: "/banners/bannerN.htm" answers
// "<p>Banner N</p>"; "/big" more than the banner takes.
class CTinyWebServer {
public:
    // Listens on the lobby host's address with port 0, so the system picks a free port, which Base
    // then reports.
    CTinyWebServer() {
        m_server.listen(QHostAddress(kLobbyHost), 0);
        // Every pending connection is drained in one go, since several fetches can arrive before
        // the handler runs; each socket answers a single request and then closes.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, [s] {
                    const QByteArray request = s->readAll();
                    // The request line reads "GET /path HTTP/1.1", so the second space-separated
                    // token is the path; value() gives an empty array when the request has no
                    // space, which then falls through to 404.
                    const QByteArray path = request.split(' ').value(1);
                    QByteArray body;
                    QByteArray status = "200 OK";
                    // "/banners/banner" is 15 characters, so mid(15, 1) takes the one character
                    // after it: "/banners/banner6.htm" gives "<p>Banner 6</p>". Only that one
                    // character is read.
                    if (path.startsWith("/banners/banner"))
                        body = "<p>Banner " + path.mid(15, 1) + "</p>";
                    else if (path == "/big")
                        body = QByteArray(CBannerWindow::kMaxPageBytes + 10, 'x');
                    else
                        status = "404 Not Found";
                    // Content-Length always matches the body, 0 for the 404, and "Connection:
                    // close" tells the client not to wait for more on this socket.
                    s->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // disconnectFromHost waits for the written bytes to go out before closing, so
                    // the reply is not cut short.
                    s->disconnectFromHost();
                });
        });
    }
    // The port is the one the system chose in the constructor, so banner URLs built from this base
    // reach this server.
    QString Base() const { return QStringLiteral("http://%1:%2").arg(kLobbyHost).arg(m_server.serverPort()); }

private:
    // Sockets handed out by nextPendingConnection are children of this server, so they go when it
    // does.
    QTcpServer m_server;
};


// A stored registration lets the start-up skip the form: the login goes out at once and the window
// comes up in stage 1 with its timers armed.
TEST_F(MainWindowTest, StartsWithTheStoredRegistrationAndLogsIn) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    EXPECT_TRUE(LobbyGot(kLogin1001));
    EXPECT_EQ(g_nMyUserId, 1001);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), "Quillo");
    EXPECT_EQ(dlg.size(), QSize(712, 488));
    EXPECT_FALSE(dlg.mask().isEmpty());
    EXPECT_EQ(dlg.StartupStage(), 1);
    EXPECT_EQ(dlg.WorkingDirectory(), QDir::currentPath());
    // Each pair is a timer id and the interval it must be set to; the stage 3 timer is not armed
    // until stage 2 is reached.
    const std::pair<int, int> timers[] = {{TIMER_STAGE_2, 1500},   {TIMER_KEEP_ALIVE, 5000},
                                          {TIMER_STATUS_BLINK, 800}, {TIMER_BANNER, 120000},
                                          {TIMER_AFTER_START, 2500}, {TIMER_TRAY_BLINK, 1000}};
    for (auto [id, ms] : timers) EXPECT_EQ(dlg.Timers().Interval(id), ms) << "timer " << id;
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_STAGE_3));
    EXPECT_FALSE(dlg.Button(RoomButton::BackToLobby)->isEnabled());
    EXPECT_TRUE(dlg.Button(RoomButton::Users)->isEnabled());
    EXPECT_FALSE(dlg.TalkButton()->isEnabled());
    EXPECT_EQ(dlg.TalkButton()->geometry(), QRect(50, 361, 4, 3));
    EXPECT_EQ(dlg.Button(RoomButton::Help)->geometry(), QRect(497, 398, 29, 30));
    EXPECT_EQ(dlg.Button(RoomButton::BackToLobby)->toolTip(), "Back to lobby");
    EXPECT_EQ(dlg.Banner()->geometry(), QRect(44, 25, 492, 68));
    EXPECT_EQ(dlg.Banner()->ControlId(), 1111);
    // Before any rotation the banner shows page 1 of the fixture's web base, where nobody listens.
    EXPECT_EQ(dlg.Banner()->CurrentUrl().toString(), QStringLiteral("http://%1:9/banners/banner1.htm").arg(kNobodyHost));
    EXPECT_TRUE(m_boxes.messages.isEmpty());
}

// Without a web base in the options, the base is built from the server name and port 1780, and
// each banner page hangs below it as "/banners/bannerN.htm".
TEST_F(MainWindowTest, TheWebBaseDefaultsToTheServerOnPort1780) {
    CQuilloClientApp::Options options;
    options.m_strServer = "chat.example.org";
    CQuilloClientDlg dlg(options);
    EXPECT_EQ(dlg.WebBase(), "http://chat.example.org:1780");
    EXPECT_EQ(dlg.BannerUrl(6).toString(), "http://chat.example.org:1780/banners/banner6.htm");
}

TEST_F(MainWindowTest, StagesAdvanceByTheirTimersOrByClicks) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    // Fire runs the timer's handler at once and reports whether it was armed; firing stage 2 stops
    // its own timer and arms stage 3 at 1700 ms.
    ASSERT_TRUE(dlg.Timers().Fire(TIMER_STAGE_2));
    EXPECT_EQ(dlg.StartupStage(), 2);
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_STAGE_2));
    EXPECT_EQ(dlg.Timers().Interval(TIMER_STAGE_3), 1700);
    ASSERT_TRUE(dlg.Timers().Fire(TIMER_STAGE_3));
    EXPECT_EQ(dlg.StartupStage(), 3);
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_STAGE_3));
}

TEST_F(MainWindowTest, ClicksAdvanceOneStageEachButNotOnTheLight) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    // A click on the light gets only the default handling, so the stage stays at 1.
    ClickAt(&dlg, {100, 400});  // the light: default handling only
    EXPECT_EQ(dlg.StartupStage(), 1);
    // A click elsewhere does what the stage timer would: stage 2, with the stage 2 timer stopped
    // and stage 3 armed in its place.
    ClickAt(&dlg, {300, 250});
    EXPECT_EQ(dlg.StartupStage(), 2);
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_STAGE_2));
    EXPECT_TRUE(dlg.Timers().IsActive(TIMER_STAGE_3));
    ClickAt(&dlg, {300, 250});
    EXPECT_EQ(dlg.StartupStage(), 3);
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_STAGE_3));
    // Stage 3 is the last stage clicks can reach; one more click leaves it there.
    ClickAt(&dlg, {300, 250});
    EXPECT_EQ(dlg.StartupStage(), 3);
}

TEST_F(MainWindowTest, KeepAliveGoesOutAndEightFailedTicksEndTheClient) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));
    // One tick sends "35^" with our id, and a send that succeeds leaves the failure time at 0.
    ASSERT_TRUE(dlg.Timers().Fire(TIMER_KEEP_ALIVE));
    EXPECT_TRUE(LobbyGot("35^1001^"));
    EXPECT_EQ(dlg.KeepAlive().FailureMs(), 0);

    // The link goes silent: the client hears nothing of its end, and every
    // send fails.
    QObject::disconnect(g_pLobbyConnection->Socket(), nullptr, g_pLobbyConnection, nullptr);
    m_lobby->Drop(0);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return g_pLobbyConnection->Socket()->state() == QAbstractSocket::UnconnectedState; }));
    // Each failed tick adds the 5000 ms interval to the failure time, and seven ticks make 35000
    // without ending the client or showing a box.
    for (int tick = 1; tick <= 7; ++tick) {
        ASSERT_TRUE(dlg.Timers().Fire(TIMER_KEEP_ALIVE));
        EXPECT_FALSE(dlg.IsEnded()) << "tick " << tick;
    }
    EXPECT_EQ(dlg.KeepAlive().FailureMs(), 35000);
    EXPECT_TRUE(m_boxes.messages.isEmpty());
    // The eighth failed tick ends the client: the lost-link message, the decline sound, the
    // keep-alive stopped and its failure time back to 0.
    ASSERT_TRUE(dlg.Timers().Fire(TIMER_KEEP_ALIVE));
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(m_boxes.messages,
              QStringList{"The connection to the Parlo server was lost.\nPlease try again in a few minutes."});
    EXPECT_TRUE(CWaveSound::PlayedLog().contains("declineSound"));
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_KEEP_ALIVE));
    EXPECT_EQ(dlg.KeepAlive().FailureMs(), 0);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(MainWindowTest, ARedirectLogsOutAndLogsInAtTheNewAddress) {
    // The second lobby listens on its own address and port, so a login reaching it can only come
    // from the redirect.
    CLoopbackServer other(QHostAddress(kOtherLobbyHost), 1702);
    ASSERT_TRUE(other.IsListening());
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));

    // "75^" with an address is the redirect; the client only arms a 100 ms timer and connects
    // nowhere until it fires.
    m_lobby->Send(0, {std::string("75^") + kOtherLobbyHost + "^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.Timers().IsActive(TIMER_REDIRECT); }));
    EXPECT_EQ(dlg.Timers().Interval(TIMER_REDIRECT), 100);
    EXPECT_EQ(dlg.RedirectAddress(), kOtherLobbyHost);
    EXPECT_EQ(other.PeerCount(), 0u);  // nothing before the timer

    // The move happens in order: logout "36^" to the old lobby, the old link closed, then the same
    // login at the new address.
    ASSERT_TRUE(dlg.Timers().Fire(TIMER_REDIRECT));
    EXPECT_TRUE(LobbyGot("36^1001^"));
    EXPECT_TRUE(m_lobby->WaitForClose(0));
    EXPECT_TRUE(Got(other, kLogin1001));
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_REDIRECT));
    EXPECT_TRUE(m_boxes.messages.isEmpty());
}

// With a room open, the redirect says goodbye to the room server before logging out of the lobby,
// and the window drops back to stage 1.
TEST_F(MainWindowTest, ARedirectInARoomLeavesTheRoomFirst) {
    CLoopbackServer other(QHostAddress(kOtherLobbyHost), 1702);
    ASSERT_TRUE(other.IsListening());
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    auto room = EnterRoomServer();
    // "14^" is the message after which the window counts as being in the room.
    room->Send(0, {"14^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsInRoom(); }));

    m_lobby->Send(0, {std::string("75^") + kOtherLobbyHost + "^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.Timers().IsActive(TIMER_REDIRECT); }));
    dlg.Timers().Fire(TIMER_REDIRECT);
    EXPECT_TRUE(Got(*room, "36^"));
    EXPECT_TRUE(room->WaitForClose(0));
    EXPECT_TRUE(LobbyGot("36^1001^"));
    EXPECT_TRUE(Got(other, kLogin1001));
    // The window shows the lobby again, not a room it has left.
    EXPECT_FALSE(dlg.IsInRoom());
    EXPECT_EQ(dlg.StartupStage(), 1);
    EXPECT_FALSE(dlg.Button(RoomButton::BackToLobby)->isEnabled());
}

TEST_F(MainWindowTest, ARedirectToNowhereEndsWithTheBusyMessage) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));
    // An all-zero address means no server is free: the client ends at once with the busy message
    // and arms no redirect timer.
    m_lobby->Send(0, {"75^0.0.0.0^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsEnded(); }));
    EXPECT_EQ(m_boxes.messages, QStringList{"Sorry, All of the Parlo servers are busy.\nPlease try again later."});
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_REDIRECT));
}

TEST_F(MainWindowTest, ARedirectToAServerThatIsNotThereEndsWithTheConnectMessage) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));
    // An address where nothing listens gets past the timer; the connect then fails, ending the
    // client with the connect message.
    m_lobby->Send(0, {std::string("75^") + kNobodyHost + "^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.Timers().IsActive(TIMER_REDIRECT); }));
    dlg.Timers().Fire(TIMER_REDIRECT);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(m_boxes.messages,
              QStringList{"Failed to connect to Parlo Server.\nPlease check your connection and try again."});
}

TEST_F(MainWindowTest, ANoticeIsShownAsItComes) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    // A "76^" notice is shown as it comes, markup and newline kept, and the client carries on.
    m_lobby->Send(0, {"76^Maintenance at <b>noon</b>\ntoday^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_boxes.messages.isEmpty(); }));
    EXPECT_EQ(m_boxes.messages, QStringList{"Maintenance at <b>noon</b>\ntoday"});
    EXPECT_FALSE(m_dlg->IsEnded());
}

TEST_F(MainWindowTest, TheSystemCloseAndTheExitRegionAskTheSameQuestion) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));

    // The answer is queued before close(), since the question is asked inside it; No keeps the
    // window up and the client running.
    m_boxes.QueueAnswer(false);
    dlg.close();
    EXPECT_EQ(m_boxes.questions, QStringList{"Are you sure you want to exit?"});
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_TRUE(dlg.isVisible());

    // The exit region (the close button of the skin): press and release inside.
    m_boxes.QueueAnswer(true);
    // The exit region is a painted spot of the skin, so the click goes to its position; Yes logs
    // out with "36^" and clears the lobby connection.
    ClickAt(&dlg, {525, 14});
    EXPECT_EQ(m_boxes.questions.size(), 2);
    EXPECT_EQ(m_boxes.questions.back(), "Are you sure you want to exit?");
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_TRUE(LobbyGot("36^1001^"));
    EXPECT_TRUE(m_lobby->WaitForClose(0));
    EXPECT_EQ(g_pLobbyConnection, nullptr);
}

TEST_F(MainWindowTest, TheExitTrayCommandClosesAMessageBoxFirst) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));
    // Pausing the boxes keeps the notice's message box up, so the exit command arrives while it is
    // showing.
    m_boxes.Pause();
    QString shownWhenExitChosen;
    bool questionAfterBoxClosed = false;
    // 100 ms after the notice, the message shown is recorded, No is queued for the exit question,
    // and the exit command is sent; 50 ms later the check is that the message box is gone and the
    // yes/no box is up.
    QTimer::singleShot(100, [&] {
        shownWhenExitChosen = g_strShownMessage;
        QTimer::singleShot(50, [&] {
            questionAfterBoxClosed = g_pCurrentMessageBox == nullptr && g_pCurrentYesNoBox != nullptr;
            m_boxes.Resume();
        });
        m_boxes.QueueAnswer(false);
        dlg.OnWindowMessage(WM_COMMAND, ID_TRAY_EXIT, 0);
    });
    // The notice is what puts the message box up for the timer above to find.
    m_lobby->Send(0, {"76^Hello^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_boxes.questions.isEmpty(); }));
    EXPECT_EQ(shownWhenExitChosen, "Hello");
    EXPECT_TRUE(questionAfterBoxClosed);
    EXPECT_EQ(m_boxes.questions, QStringList{"Are you sure you want to exit?"});
    EXPECT_FALSE(dlg.IsEnded());
}

TEST_F(MainWindowTest, AnEndWhileTheExitQuestionIsUpTakesTheQuestionDown) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));
    // With the boxes paused, ExitClient's question stays up until the busy redirect arrives and
    // ends the client underneath it.
    m_boxes.Pause();
    QTimer::singleShot(100, [&] {
        // The question is up; now every server is busy.
        m_lobby->Send(0, {"75^0.0.0.0^"});
        QTimer::singleShot(100, [&] { m_boxes.Resume(); });
    });
    // ExitClient returns only once the question is gone; the yes/no box pointer being null
    // afterwards shows the end took the question down.
    dlg.ExitClient();  // returns once the question is gone
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(g_pCurrentYesNoBox, nullptr);
    EXPECT_EQ(m_boxes.messages, QStringList{"Sorry, All of the Parlo servers are busy.\nPlease try again later."});
}

TEST_F(MainWindowTest, BackToTheLobbyAsksAndLeavesTheRoom) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));
    auto room = EnterRoomServer();
    room->Send(0, {"14^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsInRoom(); }));
    CParloBitmapButton* back = dlg.Button(RoomButton::BackToLobby);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_TRUE(dlg.TalkButton()->isEnabled());
    EXPECT_EQ(dlg.StatusText(), "Press on the space bar to speak");

    // No: the button comes back, the talk button stays off. (The button's
    // click asks once the mouse handling is over.)
    m_boxes.QueueAnswer(false);
    // The button's click asks only after the mouse handling returns, so the wait covers both the
    // question and the button coming back on.
    ClickAt(&dlg, back->geometry().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_boxes.questions.isEmpty() && back->isEnabled(); }));
    EXPECT_EQ(m_boxes.questions, QStringList{"Are you sure you want to go back to the lobby?"});
    EXPECT_TRUE(back->isEnabled());
    // After No, the talk button stays off although the room is kept.
    EXPECT_FALSE(dlg.TalkButton()->isEnabled());
    EXPECT_TRUE(dlg.IsInRoom());

    // Yes: the room is left.
    QSignalSpy left(&dlg, &CQuilloClientDlg::roomLeft);
    m_boxes.QueueAnswer(true);
    // Yes: roomLeft fires once, the room server gets "36^" and its link closes, while the lobby
    // link stays open.
    ClickAt(&dlg, back->geometry().center());
    ASSERT_TRUE(left.wait(5000));
    EXPECT_TRUE(Got(*room, "36^"));
    EXPECT_TRUE(room->WaitForClose(0));
    EXPECT_EQ(g_pRoomConnection, nullptr);
    EXPECT_FALSE(dlg.IsInRoom());
    EXPECT_EQ(dlg.StartupStage(), 1);
    EXPECT_EQ(dlg.StatusText(), "");
    EXPECT_TRUE(dlg.StatusBlack());
    EXPECT_FALSE(back->isEnabled());
    EXPECT_EQ(left.count(), 1);
    EXPECT_FALSE(m_lobby->At(0).closed);  // still in the lobby
    EXPECT_FALSE(dlg.IsEnded());
}

TEST_F(MainWindowTest, ChoosingAnAvatarEnteringAndTheVoiceFallback) {
    ASSERT_TRUE(StartRegistered());  // a female user
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));
    auto room = EnterRoomServer();

    // A "2^" seat map before entering puts the window into stage 4, where the user picks a seat.
    room->Send(0, {"2^1^0^0^0^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.StartupStage() == 4; }));
    EXPECT_EQ(dlg.StatusText(), "Please select your avatar");

    // Seat 3 as a female user is avatar 7.
    ASSERT_TRUE(SendWindowMessage(&dlg, WM_CLIENT_AVATAR_CHOSEN, 3, 0));
    EXPECT_EQ(dlg.MyAvatar(), 7);
    EXPECT_TRUE(dlg.IsEnteringRoom());
    EXPECT_EQ(dlg.Room().Timers()->Interval(RoomTimer::VoiceFallback), 45000);
    EXPECT_EQ(dlg.StatusText(), "Connecting to server.Please wait");
    EXPECT_TRUE(Got(*room, "4^7^1001^ada^ada@example.org^20^1^"));

    // Seat 0 changes nothing.
    SendWindowMessage(&dlg, WM_CLIENT_AVATAR_CHOSEN, 0, 0);
    EXPECT_EQ(dlg.MyAvatar(), 7);

    // A seat map while entering is dropped; the avatar taken ends entering.
    dlg.SetStatusText("marker");
    // The seat map is dropped while entering, so the status text keeps the marker; "5^" then says
    // the avatar is taken, which ends the entering with a message.
    room->Send(0, {"2^2^0^0^0^", "5^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.IsEnteringRoom(); }));
    EXPECT_EQ(dlg.StatusText(), "marker");
    EXPECT_EQ(m_boxes.messages,
              QStringList{"Sorry, the Avatar was selected by someone else.\nPlease select a different one."});

    // The "Ask to talk" region in stage 4 asks for a turn for our seat.
    ClickAt(&dlg, {95, 370});
    EXPECT_TRUE(Got(*room, "7^3^"));

    // No room entry within the time: text chat only, and the entry is no
    // longer outstanding.
    SendWindowMessage(&dlg, WM_CLIENT_AVATAR_CHOSEN, 3, 0);
    ASSERT_TRUE(dlg.IsEnteringRoom());
    // Firing the fallback stands in for 45 s with no entry: the room is entered for text chat
    // only, with the talk button off and the fallback timer stopped.
    ASSERT_TRUE(dlg.Room().Timers()->Fire(RoomTimer::VoiceFallback));
    EXPECT_TRUE(dlg.IsInRoom());
    EXPECT_FALSE(dlg.IsEnteringRoom());
    EXPECT_EQ(dlg.StatusText(), "You can only use text chat");
    EXPECT_EQ(m_boxes.messages.back(),
              "Connection to the audio server\nwas not established.\nPlease try again later.\n(You can still use the "
              "text chat.)");
    EXPECT_TRUE(dlg.Button(RoomButton::BackToLobby)->isEnabled());
    EXPECT_FALSE(dlg.TalkButton()->isEnabled());
    EXPECT_TRUE(CWaveSound::PlayedLog().contains("declineSound"));
    EXPECT_FALSE(dlg.Room().Timers()->IsActive(RoomTimer::VoiceFallback));
}

TEST_F(MainWindowTest, ANewUserRegistersWaitsAndIsThanked) {
    CInputPrivateDataDlg* formSeen = nullptr;
    // The form is modal, so it is filled from this handler while Start waits on it; the close
    // comes from a click on its OK rectangle.
    WhenModal<CInputPrivateDataDlg>([&](CInputPrivateDataDlg* form) {
        formSeen = form;
        QTest::keyClicks(form->NameEdit(), "Ada Lovelace");
        QTest::keyClicks(form->NicknameEdit(), "ada");
        QTest::keyClicks(form->EmailEdit(), "ada@example.org");
        // Four steps down the age box and three down the country box give the "20-25" and
        // "Algeria" that the login carries.
        for (int i = 0; i < 4; ++i) QTest::keyClick(form->AgeGroupBox(), Qt::Key_Down);
        form->FemaleButton()->click();
        QTest::keyClicks(form->ZipCodeEdit(), "12345");
        for (int i = 0; i < 3; ++i) QTest::keyClick(form->CountryBox(), Qt::Key_Down);
        ClickAt(form, CInputPrivateDataDlg::kOkRect.center());
    });
    ASSERT_TRUE(Start());
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_NE(formSeen, nullptr);

    // Stored at once, with no Vore ID yet.
    QFile stored(QDir::current().filePath("user.dat"));
    // The user file is written at once with a fixed size of 228 bytes, the same size it keeps
    // after the id is stored.
    EXPECT_EQ(stored.size(), 228);
    // A login with id 0 is the registration form; the window stays hidden while the waiting form
    // is up.
    const std::string newLogin = "30^0^Ada Lovelace^ada^ada@example.org^20-25^1^12345^Algeria^20^cpp";
    ASSERT_TRUE(LobbyGot(newLogin));
    EXPECT_TRUE(dlg.IsAwaitingVoreId());
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_NE(dlg.WaitingDialog(), nullptr);
    EXPECT_TRUE(dlg.WaitingDialog()->isVisible());
    EXPECT_EQ(dlg.WaitingDialog()->Form(), kWaitingForm);

    // The waiting form goes by itself; the main window stays out of sight.
    dlg.WaitingDialog()->Timers().Fire(TIMER_THANK_YOU);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.WaitingDialog() == nullptr; }));
    EXPECT_FALSE(dlg.isVisible());

    QString thankedNick;
    int thankedId = 0;
    int form = 0;
    // The thank-you box is modal too; its fields are read here before its timer closes it.
    WhenModal<CThankYouDlg>([&](CThankYouDlg* thanks) {
        thankedNick = thanks->Text();
        thankedId = thanks->Number();
        form = thanks->Form();
        thanks->Timers().Fire(TIMER_THANK_YOU);
    });
    const std::string secret = "5f1eda294765af63d28a630962dde143";
    // "60^" brings the new id and the account secret: the secret is stored, the thank-you shown,
    // and the window appears with the id saved in the user file.
    m_lobby->Send(0, {"60^4242^" + secret + "^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.isVisible(); }));
    EXPECT_EQ(CAccountSecretFile::Load(), secret);
    EXPECT_EQ(thankedNick, "ada");
    EXPECT_EQ(thankedId, 4242);
    EXPECT_EQ(form, kThankYouForm);
    EXPECT_FALSE(dlg.IsAwaitingVoreId());
    EXPECT_EQ(dlg.size(), QSize(712, 488));
    EXPECT_EQ(g_nMyUserId, 4242);

    UserRecord saved;
    ASSERT_EQ(CUserDataFile().LoadUserData(saved), 1);
    EXPECT_EQ(saved.TalkId, 4242);
    EXPECT_EQ(RecordText(saved.Nickname), "ada");
    EXPECT_EQ(RecordText(saved.Country), "Algeria");
    EXPECT_EQ(QFile(QDir::current().filePath("user.dat")).size(), 228);
    EXPECT_TRUE(m_boxes.messages.isEmpty());
}

TEST_F(MainWindowTest, AKnownAccountKeepsTheSecretItIsGivenAndSendsItFromThenOn) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));  // no secret yet: the plain login
    bool thanked = false;
    WhenModal<CThankYouDlg>([&](CThankYouDlg* thanks) {
        thanked = true;
        thanks->Timers().Fire(TIMER_THANK_YOU);
    });
    // The position is kept to show that a secret for the same id neither thanks nor moves the
    // window.
    const QPoint placed = m_dlg->pos();
    const std::string secret = "5f1eda294765af63d28a630962dde143";
    m_lobby->Send(0, {"60^1001^" + secret + "^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return CAccountSecretFile::Load() == secret; }));
    // A short wait gives a thank-you box time to appear if one were going to.
    QTest::qWait(100);
    // The same account: not a registration, so no thank-you and no move.
    EXPECT_FALSE(thanked);
    EXPECT_EQ(m_dlg->pos(), placed);
    UserRecord saved;
    ASSERT_EQ(CUserDataFile().LoadUserData(saved), 1);
    EXPECT_EQ(saved.TalkId, 1001);

    // The next run sends it after the login's tail.
    m_dlg.reset();
    delete g_pLobbyConnection;
    g_pLobbyConnection = nullptr;
    ASSERT_TRUE(Start());
    // The stored secret goes out appended to the plain login.
    EXPECT_TRUE(LobbyGot(kLogin1001 + "^" + secret + "^", 1));
    EXPECT_TRUE(m_boxes.messages.isEmpty());
}

TEST_F(MainWindowTest, ACancelledRegistrationEndsBeforeAnyLogin) {
    WhenModal<CInputPrivateDataDlg>([](CInputPrivateDataDlg* form) {
        // The form's close box ends the registration; press and release are both sent because the
        // close works on the pair.
        const QPoint closeBox = CInputPrivateDataDlg::kCloseBox.center();
        QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, closeBox);
        QTest::mouseRelease(form, Qt::LeftButton, Qt::NoModifier, closeBox);
    });
    EXPECT_FALSE(Start());
    EXPECT_TRUE(m_dlg->IsEnded());
    // The short wait would let a late connection show up; none comes and no user file is written.
    QTest::qWait(50);
    EXPECT_EQ(m_lobby->PeerCount(), 0u);
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("user.dat")));
    EXPECT_FALSE(m_dlg->isVisible());
}

TEST_F(MainWindowTest, AFailedLoginTellsTheUserAndEnds) {
    WriteUserData(1001);
    // With the server set to an address where nothing listens, Start fails, shows the connect
    // message and leaves the keep-alive off.
    EXPECT_FALSE(Start([](CQuilloClientApp::Options& o) { o.m_strServer = kNobodyHost; }));
    EXPECT_TRUE(m_dlg->IsEnded());
    EXPECT_EQ(m_boxes.messages,
              QStringList{"Failed to connect to Parlo Server.\nPlease check your connection and try again."});
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_EQ(m_dlg->Timers().IsActive(TIMER_KEEP_ALIVE), false);
}

TEST_F(MainWindowTest, StartedMinimisedItWaitsBehindTheTrayIcon) {
    WriteUserData(1001);
    ASSERT_TRUE(Start([](CQuilloClientApp::Options& o) { o.m_bMinimized = true; }));
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(LobbyGot(kLogin1001));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.MainTrayIcon()->IsShown());

    // Started minimised, the window stays hidden and shows its tray icon only once the after-start
    // timer fires.
    ASSERT_TRUE(dlg.Timers().Fire(TIMER_AFTER_START));
    EXPECT_FALSE(dlg.Timers().IsActive(TIMER_AFTER_START));
    EXPECT_TRUE(dlg.IsHiddenInTray());
    EXPECT_TRUE(dlg.MainTrayIcon()->IsShown());
    EXPECT_EQ(dlg.MainTrayIcon()->ShownResourceId(), IDI_MAIN_TRAY);
    EXPECT_FALSE(dlg.isVisible());

    // A double click on the tray icon brings it back where it belongs.
    PostWindowMessage(&dlg, WM_TRAY_NOTIFY, IDI_MAIN_TRAY, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.isVisible(); }));
    EXPECT_FALSE(dlg.IsHiddenInTray());
    EXPECT_FALSE(dlg.MainTrayIcon()->IsShown());
    EXPECT_EQ(dlg.geometry(), dlg.SavedWindowRect());
}

TEST_F(MainWindowTest, WithoutANotificationAreaMinimisingIsOrdinary) {
    CTrayIcon::SetTrayAvailableForTesting(false);
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    // With no notification area the minimise spot does an ordinary minimise and shows no icon.
    ClickAt(&dlg, {497, 17});  // the minimise spot
    EXPECT_FALSE(dlg.IsHiddenInTray());
    EXPECT_TRUE(dlg.isMinimized());
    EXPECT_FALSE(dlg.MainTrayIcon()->IsShown());
}

TEST_F(MainWindowTest, TheMinimiseSpotTheTrayMenuAndAnotherStart) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    const QRect before = dlg.geometry();
    // The minimise spot hides the window in the tray, after saving its rectangle.
    ClickAt(&dlg, {497, 17});
    EXPECT_TRUE(dlg.IsHiddenInTray());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.SavedWindowRect(), before);

    // Right click on the tray icon: the menu; "Restore" brings the window back.
    PostWindowMessage(&dlg, WM_TRAY_NOTIFY, IDI_MAIN_TRAY, WM_RBUTTONUP);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.MainTrayIcon()->OpenMenu() != nullptr; }));
    QMenu* menu = dlg.MainTrayIcon()->OpenMenu();
    // The menu's first action restores the window to the rectangle it had before.
    menu->actions().front()->trigger();
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.isVisible(); }));
    EXPECT_EQ(dlg.geometry(), before);

    // The message tray icon's events open no menu.
    PostWindowMessage(&dlg, WM_TRAY_NOTIFY, IDI_MESSAGE_TRAY_1, WM_RBUTTONUP);
    // The posted message needs a moment to arrive; the message tray icon's events still open no
    // menu.
    QTest::qWait(20);
    EXPECT_EQ(dlg.MainTrayIcon()->OpenMenu(), nullptr);

    // Another start of the client asks this one to come forward.
    ClickAt(&dlg, {497, 17});
    ASSERT_FALSE(dlg.isVisible());
    // A second start reaches this one with WM_BRING_TO_FRONT, which brings the window out of the
    // tray.
    dlg.OnEndpointMessage(WM_BRING_TO_FRONT);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.MainTrayIcon()->IsShown());
}

TEST_F(MainWindowTest, AboutFromTheTrayMenu) {
    ASSERT_TRUE(StartRegistered());
    bool shown = false;
    WhenModal<CQuilloVersionDlg>([&](CQuilloVersionDlg* about) {
        shown = about->isVisible();
        about->reject();
    });
    // The about command is posted, so the box runs modally from the event loop, where the handler
    // rejects it.
    PostWindowMessage(m_dlg.get(), WM_COMMAND, ID_APP_ABOUT, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CQuilloVersionDlg::Current() == nullptr; }));
}

TEST_F(MainWindowTest, TheStatusLineBlinksAndIgnoresEmptyText) {
    ASSERT_TRUE(StartRegistered());
    CQuilloClientDlg& dlg = *m_dlg;
    dlg.SetStatusText("Waiting for a response");
    // An empty text is ignored, so the last non-empty text stays on the status line.
    dlg.SetStatusText("");
    EXPECT_EQ(dlg.StatusText(), "Waiting for a response");
    EXPECT_TRUE(dlg.StatusBlack());
    // Each blink tick flips the text colour between black and not black; the text itself stays.
    dlg.Timers().Fire(TIMER_STATUS_BLINK);
    EXPECT_FALSE(dlg.StatusBlack());
    dlg.Timers().Fire(TIMER_STATUS_BLINK);
    EXPECT_TRUE(dlg.StatusBlack());
    EXPECT_EQ(dlg.StatusText(), "Waiting for a response");
}

TEST_F(MainWindowTest, TheOwnRoomNameIsKept) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    // Only the "65^" for our own id 1001 is kept, cut to 19 characters: "A room name longer " ends
    // with the space that is its 19th character.
    m_lobby->Send(0, {"65^77^Someone else's room^", "65^1001^A room name longer than nineteen^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dlg->MyRoomName().isEmpty(); }));
    EXPECT_EQ(m_dlg->MyRoomName(), "A room name longer ");
}

// ---- the banner -------------------------------------------------------------

TEST_F(MainWindowTest, TheBannerRotatesThroughSixPagesEveryTwoMinutes) {
    CTinyWebServer web;
    WriteUserData(1001);
    // The web base points at the local server, so the banner's pages really load.
    ASSERT_TRUE(Start([&](CQuilloClientApp::Options& o) { o.m_strWebBase = web.Base(); }));
    CQuilloClientDlg& dlg = *m_dlg;
    CBannerWindow* banner = dlg.Banner();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->toPlainText() == "Banner 1"; }));
    QStringList shown;
    for (int step = 0; step < 6; ++step) {
        QSignalSpy finished(banner, &CBannerWindow::pageFinished);
        // Each banner tick moves one page on; after the six ticks the rotation passes page 6 and
        // is back on 1, with the timer still armed.
        ASSERT_TRUE(dlg.Timers().Fire(TIMER_BANNER));
        ASSERT_TRUE(finished.wait(5000));
        shown << banner->toPlainText();
    }
    // After twelve minutes it is back on page 1.
    EXPECT_EQ(shown, QStringList({"Banner 2", "Banner 3", "Banner 4", "Banner 5", "Banner 6", "Banner 1"}));
    EXPECT_EQ(dlg.BannerPage(), 1);
    EXPECT_TRUE(dlg.Timers().IsActive(TIMER_BANNER));
    // Loading a page must not take the keyboard from the window or the talk button.
    EXPECT_TRUE(dlg.hasFocus() || dlg.TalkButton()->hasFocus() || !QApplication::focusWidget());
}

TEST_F(MainWindowTest, TheBannerStaysBlankWithoutItsServerOrForAnOversizePage) {
    ASSERT_TRUE(StartRegistered());  // web base: nobody listens
    CBannerWindow* banner = m_dlg->Banner();
    QSignalSpy finished(banner, &CBannerWindow::pageFinished);
    // The refused fetch may have ended while the login waited for its link.
    if (banner->IsLoading()) {
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_FALSE(finished[0][1].toBool());
    }
    EXPECT_FALSE(banner->IsLoading());
    EXPECT_EQ(banner->toPlainText(), "");

    CTinyWebServer web;
    // A page longer than the banner's limit fails and leaves the banner blank, as a 404 fails too.
    banner->Navigate(QUrl(web.Base() + "/big"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(finished.back()[1].toBool());
    EXPECT_EQ(banner->toPlainText(), "");
    banner->Navigate(QUrl(web.Base() + "/nothing-here"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(finished.back()[1].toBool());
}

}  // namespace
