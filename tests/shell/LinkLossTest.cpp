// The main window when a server link goes away, turns unreadable, or sends
// the client round in redirects: the user is told at once, once, and the
// client ends; a redirect or a busy answer is not mistaken for a lost link.
#include "MainWindowFixture.h"
#include "ShellIds.h"

#include <QTest>

namespace {

const QString kLost = QStringLiteral("The connection to the Parlo server was lost.\nPlease try again in a few minutes.");
const QString kNoConnect = QStringLiteral("Failed to connect to Parlo Server.\nPlease check your connection and try again.");

}  // namespace

class LinkLossTest : public MainWindowTest {
protected:
    void ExpectEndedAsLost() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->IsEnded(); }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(m_boxes.messages, QStringList{kLost});
        EXPECT_TRUE(CWaveSound::PlayedLog().contains("declineSound"));
        EXPECT_FALSE(m_dlg->Timers().IsActive(TIMER_KEEP_ALIVE));
    }
};

TEST_F(LinkLossTest, ALobbyLinkTheServerClosesEndsTheClientAtOnce) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    m_lobby->Drop(0);
    ExpectEndedAsLost();
}

TEST_F(LinkLossTest, AnUnreadableLobbyStreamEndsTheClientAfterWhatCameWhole) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    m_lobby->Send(0, {"76^first^"});
    // A list count that no stream of this size can hold.
    const char bad[] = "\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF";
    m_lobby->At(0).socket->write(bad, sizeof bad - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->IsEnded(); }, 5000));
    EXPECT_EQ(m_boxes.messages, (QStringList{"first", kLost}));
}

TEST_F(LinkLossTest, ARoomLinkTheServerClosesEndsTheClientAtOnce) {
    ASSERT_TRUE(StartRegistered());
    auto room = EnterRoomServer();
    room->Drop(0);
    ExpectEndedAsLost();
}

TEST_F(LinkLossTest, TheOldServerClosingAfterARedirectIsNoLoss) {
    CLoopbackServer other(QHostAddress(kOtherLobbyHost), 1702);
    ASSERT_TRUE(other.IsListening());
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    m_lobby->Send(0, {std::string("75^") + kOtherLobbyHost + "^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->Timers().IsActive(TIMER_REDIRECT); }));
    m_lobby->Drop(0);
    EXPECT_TRUE(Got(other, kLogin1001));
    QTest::qWait(100);
    EXPECT_FALSE(m_dlg->IsEnded());
    EXPECT_TRUE(m_boxes.messages.isEmpty());
}

TEST_F(LinkLossTest, BusyThenClosedIsToldAsBusyOnly) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    m_lobby->Send(0, {"75^0.0.0.0^"});
    m_lobby->At(0).socket->flush();
    m_lobby->At(0).socket->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->IsEnded(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(m_boxes.messages, QStringList{"Sorry, All of the Parlo servers are busy.\nPlease try again later."});
}

// Two servers that send the client back and forth: a few redirects in a row
// are followed, then the client gives up as a failed connect. A user list in
// between counts them afresh.
TEST_F(LinkLossTest, RedirectsInARowAreFollowedOnlyAFewTimes) {
    CLoopbackServer other(QHostAddress(kOtherLobbyHost), 1702);
    ASSERT_TRUE(other.IsListening());
    ASSERT_TRUE(StartRegistered());
    CLoopbackServer* servers[2] = {m_lobby.get(), &other};
    const char* hosts[2] = {kLobbyHost, kOtherLobbyHost};
    std::size_t peer[2] = {0, 0};
    auto redirect = [&](int from) {
        ASSERT_TRUE(Got(*servers[from], kLogin1001, peer[from]));
        servers[from]->Send(peer[from], {std::string("75^") + hosts[1 - from] + "^"});
        ++peer[from];
    };
    // A user list first: the count starts afresh after it.
    ASSERT_TRUE(LobbyGot(kLogin1001));
    for (int i = 0; i < kMaxRedirectsInARow; ++i) {
        if (i == 1) servers[1]->Send(peer[1], {"61^7^Bob^bob^b@x^20-25^0^1^CA^0^127.0.0.7^NULL^"});
        redirect(i % 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->Timers().IsActive(TIMER_REDIRECT); }));
        m_dlg->Timers().Fire(TIMER_REDIRECT);
    }
    // The list from the second server made its redirect the first of a new row.
    for (int i = kMaxRedirectsInARow; i < 2 * kMaxRedirectsInARow && !m_dlg->IsEnded(); ++i) {
        redirect(i % 2);
        if (!QTest::qWaitFor([&] { return m_dlg->Timers().IsActive(TIMER_REDIRECT) || m_dlg->IsEnded(); })) break;
        if (m_dlg->IsEnded()) break;
        m_dlg->Timers().Fire(TIMER_REDIRECT);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->IsEnded(); }, 5000));
    EXPECT_EQ(m_boxes.messages, QStringList{kNoConnect});
}
