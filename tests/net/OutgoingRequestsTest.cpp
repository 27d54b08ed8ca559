// The request builders and the protocol host on real sockets: what reaches
// the servers, on which link, and what the voice host is told.
#include "CConnection.h"
#include "CIncomingDispatcher.h"
#include "CNamedEndpoint.h"
#include "CProtocolHost.h"
#include "CVoiceHostLink.h"
#include "LoopbackServer.h"
#include "MsgCodec.h"
#include "NetIds.h"
#include "OutgoingRequests.h"
#include "ProtocolState.h"
#include "RecordingEvents.h"
#include "RequestTexts.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Texts = std::vector<std::string>;

const QString kTestVoiceTitle = QStringLiteral("Quillo Test Voice Host");

// Address and RoomName stay default; the other fields appear in the expected login and
// avatar-choice texts.
UserRecord User(std::int32_t id) {
    UserRecord r;
    r.TalkId = id;
    SetRecordText(r.Name, "Ann Smith");
    SetRecordText(r.Nickname, "annie");
    SetRecordText(r.Email, "ann@example.org");
    SetRecordText(r.AgeGroup, "20-25");
    r.Gender = 1;
    SetRecordText(r.ZipCode, "12345");
    SetRecordText(r.Country, "Canada");
    return r;
}

// An address of this process's own in 127.0.0.0/8, for the fixed lobby port.
QHostAddress OwnLoopbackAddress(int offset) {
    // Builds 127.77.a.b from the process id so parallel test processes get different addresses for
    // the fixed lobby port. For pid 0x1234: a = 0x34 = 52 and b = 18*4+1 = 73. Steps of four leave
    // room for offsets, and the largest b is 63*4+1+1 = 254.
    const quint32 pid = static_cast<quint32>(::getpid());
    return QHostAddress((127u << 24) | (77u << 16) | ((pid & 0xFFu) << 8) | (((pid >> 8) & 0x3Fu) * 4 + 1 + offset));
}

// The voice host, as far as the client can tell: the endpoint and what it got.
struct VoiceHostStandIn {
    CNamedEndpoint endpoint;
    QSignalSpy spy{&endpoint, &CNamedEndpoint::messageReceived};
    // The endpoint registers under the test title before any test step can post to it.
    VoiceHostStandIn() { EXPECT_TRUE(endpoint.Register(kTestVoiceTitle)); }

    // Everything posted up to now, in order: a marker posted last shows that
    // nothing else is on its way.
    std::vector<std::pair<int, quint64>> Received() {
        // Posts arrive in order, so once the -1 marker is the last one seen, every earlier post is
        // already in spy. Markers are filtered out and spy is cleared, so each call reports only
        // new posts.
        EXPECT_TRUE(CNamedEndpoint::Post(kTestVoiceTitle, -1, 0, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !spy.isEmpty() && spy.last().at(0).toInt() == -1; }, 5000));
        std::vector<std::pair<int, quint64>> got;
        for (const QList<QVariant>& args : spy) {
            if (args.at(0).toInt() != -1) got.emplace_back(args.at(0).toInt(), args.at(1).toULongLong());
        }
        spy.clear();
        return got;
    }
};

class Requests : public ::testing::Test {
protected:
    void SetUp() override {
        CVoiceHostLink::Instance().SetTitle(kTestVoiceTitle);
        SetRefusedRequestReporter([this](const std::string& m) { refused.push_back(m); });
        g_nMyUserId = 0;
    }
    void TearDown() override {
        // Both links are process-wide, so a link left open would leak into the next test; the
        // reporter and protocol host are reset for the same reason.
        delete g_pLobbyConnection;
        g_pLobbyConnection = nullptr;
        delete g_pRoomConnection;
        g_pRoomConnection = nullptr;
        SetRefusedRequestReporter({});
        CProtocolHost::Install(nullptr, nullptr);
    }

    // Opens one of the two process-wide links to server.
    static bool Connect(CConnection*& global, CLoopbackServer& server) {
        // Open returns 1 on success. Waiting for the peer makes it index 0 on the server before
        // anything is sent; incoming texts are ignored.
        global = new CConnection([](const std::string&) {});
        return global->Open("127.0.0.1", server.PortBase()) == 1 && server.WaitForPeers(1);
    }

    std::vector<std::string> refused;
};

TEST_F(Requests, KeepAliveGoesOnEveryConnectedLink) {
    CLoopbackServer lobby, room;
    ASSERT_TRUE(Connect(g_pLobbyConnection, lobby));
    EXPECT_TRUE(SendKeepAlive(7));
    ASSERT_TRUE(lobby.WaitForTexts(0, 1));

    ASSERT_TRUE(Connect(g_pRoomConnection, room));
    EXPECT_TRUE(SendKeepAlive(7));
    ASSERT_TRUE(lobby.WaitForTexts(0, 2));
    ASSERT_TRUE(room.WaitForTexts(0, 1));
    // A round trip on each link: nothing more is coming.
    g_pLobbyConnection->SendText("marker^");
    g_pRoomConnection->SendText("marker^");
    ASSERT_TRUE(lobby.WaitForTexts(0, 3));
    ASSERT_TRUE(room.WaitForTexts(0, 2));
    EXPECT_EQ(lobby.Texts(0), (Texts{"35^7^", "35^7^", "marker^"}));
    EXPECT_EQ(room.Texts(0), (Texts{"35^7^", "marker^"}));
}

TEST_F(Requests, KeepAliveFailsWhenALinkIsGone) {
    CLoopbackServer lobby, room;
    ASSERT_TRUE(Connect(g_pLobbyConnection, lobby));
    ASSERT_TRUE(Connect(g_pRoomConnection, room));
    room.Drop(0);
    // Waits until the client socket has noticed the drop. Keep-alive then fails but still reaches
    // the lobby.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return g_pRoomConnection->Socket()->state() != QAbstractSocket::ConnectedState; }, 5000));
    EXPECT_FALSE(SendKeepAlive(7));
    // The lobby still got its keep-alive.
    EXPECT_TRUE(lobby.WaitForTexts(0, 1));
}

TEST_F(Requests, KeepAliveWithoutLinksSendsNothing) {
    // With no link at all there is nothing to fail, so the result is true.
    EXPECT_TRUE(SendKeepAlive(7));
}

TEST_F(Requests, LeavingTwiceSendsOneLeaveAndClosesTheVoiceHostOnce) {
    CLoopbackServer room;
    VoiceHostStandIn voice;
    CRecordingEvents window;
    window.voiceActive = true;
    ASSERT_TRUE(Connect(g_pRoomConnection, room));

    // The first leave sends "36^", deletes the room link and clears voiceActive. It also posts one
    // close to the voice host, which the second call does not repeat.
    EXPECT_TRUE(SendLeaveRoom(&window));
    EXPECT_EQ(g_pRoomConnection, nullptr);
    EXPECT_FALSE(window.voiceActive);
    EXPECT_FALSE(SendLeaveRoom(&window));

    ASSERT_TRUE(room.WaitForClose(0));
    EXPECT_EQ(room.Texts(0), Texts{"36^"});
    EXPECT_EQ(voice.Received(), (std::vector<std::pair<int, quint64>>{{WM_CLOSE, 9999}}));
}

TEST_F(Requests, LeavingWithoutVoiceLeavesTheVoiceHostAlone) {
    CLoopbackServer room;
    VoiceHostStandIn voice;
    CRecordingEvents window;
    ASSERT_TRUE(Connect(g_pRoomConnection, room));
    // voiceActive is false here, so the voice host gets no post.
    EXPECT_TRUE(SendLeaveRoom(&window));
    ASSERT_TRUE(room.WaitForClose(0));
    EXPECT_EQ(room.Texts(0), Texts{"36^"});
    EXPECT_TRUE(voice.Received().empty());
}

TEST_F(Requests, QuitSaysGoodbyeOnBothLinksAndClosesThem) {
    CLoopbackServer lobby, room;
    VoiceHostStandIn voice;
    CRecordingEvents window;
    window.voiceActive = true;
    ASSERT_TRUE(Connect(g_pLobbyConnection, lobby));
    ASSERT_TRUE(Connect(g_pRoomConnection, room));

    SendQuit(4711, &window);
    EXPECT_EQ(g_pLobbyConnection, nullptr);
    EXPECT_EQ(g_pRoomConnection, nullptr);
    ASSERT_TRUE(lobby.WaitForClose(0));
    ASSERT_TRUE(room.WaitForClose(0));
    EXPECT_EQ(lobby.Texts(0), Texts{"36^4711^"});
    EXPECT_EQ(room.Texts(0), Texts{"36^"});
    EXPECT_EQ(voice.Received(), (std::vector<std::pair<int, quint64>>{{WM_CLOSE, 9999}}));
}

TEST_F(Requests, TalkingPostsToTheVoiceHostAndSendsTheAvatar) {
    CLoopbackServer room;
    VoiceHostStandIn voice;
    ASSERT_TRUE(Connect(g_pRoomConnection, room));

    // The turn request sends the seat, not the avatar: avatar 6 is seat 2, giving "7^2^". Start
    // and stop send the avatar and post one message each to the voice host.
    EXPECT_TRUE(SendRequestTurn(6));
    EXPECT_TRUE(SendTalkStart(6));
    EXPECT_TRUE(SendTalkStop(6));
    ASSERT_TRUE(room.WaitForTexts(0, 3));
    EXPECT_EQ(room.Texts(0), (Texts{"7^2^", "8^6^", "9^6^"}));
    EXPECT_EQ(voice.Received(), (std::vector<std::pair<int, quint64>>{{513, 9999}, {514, 9999}}));
}

TEST_F(Requests, WithoutARoomTalkNeitherSendsNorPosts) {
    CLoopbackServer lobby;
    VoiceHostStandIn voice;
    ASSERT_TRUE(Connect(g_pLobbyConnection, lobby));
    // None of these fall back to the lobby link: only the marker arrives there.
    EXPECT_FALSE(SendTalkStart(6));
    EXPECT_FALSE(SendTalkStop(6));
    EXPECT_FALSE(SendRequestTurn(6));
    EXPECT_FALSE(SendRoomChat("annie : hi"));
    EXPECT_TRUE(voice.Received().empty());
    g_pLobbyConnection->SendText("marker^");
    ASSERT_TRUE(lobby.WaitForTexts(0, 1));
    EXPECT_EQ(lobby.Texts(0), Texts{"marker^"});
}

TEST_F(Requests, LobbyRequestsTravelOnTheLobbyLink) {
    CLoopbackServer lobby, room;
    ASSERT_TRUE(Connect(g_pLobbyConnection, lobby));
    ASSERT_TRUE(Connect(g_pRoomConnection, room));
    // Empty texts go out as NULL, as in "34^4711^NULL^13^". Avatar choice and room chat go on the
    // room link; everything else goes on the lobby link.
    EXPECT_TRUE(SendInvite(4711, "annie", "come in", 12, "Lounge"));
    EXPECT_TRUE(SendAcceptInvite(4711, "yes", 12));
    EXPECT_TRUE(SendRequestJoin(4711, "annie", "may I", 13));
    EXPECT_TRUE(SendAcceptJoin(4711, "", 13));
    EXPECT_TRUE(SendDeclineInvite(4711, "", 12));
    EXPECT_TRUE(SendDeclineJoin(4711, "no", 13));
    EXPECT_TRUE(SendBusy(12));
    EXPECT_TRUE(SendPrivateMessage("annie", 12, "hello", 4711));
    EXPECT_TRUE(SendChooseAvatar(7, User(4711)));
    EXPECT_TRUE(SendRoomChat("annie : hi"));
    ASSERT_TRUE(lobby.WaitForTexts(0, 8));
    ASSERT_TRUE(room.WaitForTexts(0, 2));
    EXPECT_EQ(lobby.Texts(0), (Texts{"31^4711^annie^come in^12^Lounge^", "32^4711^yes^12^", "33^4711^annie^may I^13^",
                                     "34^4711^NULL^13^", "37^4711^NULL^12^", "38^4711^no^13^", "39^12^",
                                     "77^annie^12^hello^4711^"}));
    EXPECT_EQ(room.Texts(0), (Texts{"4^7^4711^annie^ann@example.org^20^1^", "13^annie : hi^"}));
}

TEST_F(Requests, APrivateMessageThatDoesNotFitIsRefusedNotCut) {
    CLoopbackServer lobby;
    ASSERT_TRUE(Connect(g_pLobbyConnection, lobby));
    const std::string nick = "abcdefghijklmn";
    // With a 14-character nickname and 6-digit ids, 499 characters make a 532-byte text. It is
    // refused and reported with its number, not shortened.
    EXPECT_FALSE(SendPrivateMessage(nick, 123456, std::string(499, 'm'), 654321));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("request 77"), std::string::npos) << refused[0];

    // The longest text the window allows goes out whole.
    const std::size_t max = MaxPrivateMessageText(nick, 123456, 654321);
    EXPECT_TRUE(SendPrivateMessage(nick, 123456, std::string(max, 'm'), 654321));
    ASSERT_TRUE(lobby.WaitForTexts(0, 1));
    const Texts got = lobby.Texts(0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "77^" + nick + "^123456^" + std::string(max, 'm') + "^654321^");
    EXPECT_EQ(got[0].size(), kMsgBufferSize - 1);
    EXPECT_EQ(refused.size(), 1u);
}

TEST_F(Requests, SendComposedRefusesAnOverflowedBuffer) {
    CLoopbackServer lobby;
    ASSERT_TRUE(Connect(g_pLobbyConnection, lobby));
    // Appends 600 characters through the low-level builder to overflow the buffer; SendComposed
    // then sends nothing and reports once.
    ResetMsgBuffer();
    AppendMsgNumber(13);
    AppendMsgSeparator();
    AppendMsgText(std::string(600, 'x'));
    EXPECT_EQ(SendComposed(g_pLobbyConnection), 0);
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_EQ(SendComposed(nullptr), 0);
}

TEST_F(Requests, LoginOpensTheLobbyOnItsPortAndSendsTheRecord) {
    const QHostAddress address = OwnLoopbackAddress(0);
    // The lobby port is fixed, so an address owned by this process avoids clashes with other test
    // runs.
    CLoopbackServer lobby(address, kPortOffset + kLobbyPortBase);
    ASSERT_TRUE(lobby.IsListening()) << address.toString().toStdString();
    g_nMyUserId = 99;
    // SendLogin takes the user id from the record, replacing the 99.
    ASSERT_TRUE(SendLogin(address.toString().toStdString(), User(4711)));
    EXPECT_EQ(g_nMyUserId, 4711);
    ASSERT_NE(g_pLobbyConnection, nullptr);
    EXPECT_TRUE(g_pLobbyConnection->IsConnected());
    ASSERT_TRUE(lobby.WaitForTexts(0, 1));
    EXPECT_EQ(lobby.Texts(0),
              Texts{"30^4711^Ann Smith^annie^ann@example.org^20-25^1^12345^Canada^20^cpp"});
}

TEST_F(Requests, AFailedLoginLeavesNoLobbyLink) {
    const QHostAddress address = OwnLoopbackAddress(1);  // nobody listens there
    EXPECT_FALSE(SendLogin(address.toString().toStdString(), User(4711)));
    EXPECT_EQ(g_pLobbyConnection, nullptr);
}

// A 63 dispatched through the installed host opens the room link to the server's port. The link
// logs in with the current user id ("1^4711^"), and replies reach the window after
// ClearWaitingForReply.
TEST_F(Requests, RoomAssignmentOpensTheRoomLinkAndLogsIn) {
    CLoopbackServer room;
    CRecordingEvents window;
    CProtocolHost host;
    CProtocolHost::Install(&window, &host);
    g_nMyUserId = 4711;

    const std::string assign = "63^127.0.0.1^" + std::to_string(room.RoomPortField()) + "^voice-1^";
    DispatchMessageText(assign);
    ASSERT_NE(g_pRoomConnection, nullptr);
    EXPECT_TRUE(g_pRoomConnection->IsConnected());
    ASSERT_TRUE(room.WaitForTexts(0, 1));
    EXPECT_EQ(room.Texts(0), Texts{"1^4711^"});
    EXPECT_STREQ(g_szRoomVoiceArg, "voice-1");

    // The room server's messages reach the main window.
    room.Send(0, {"14^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.calls.size() >= 2; }, 5000));
    EXPECT_EQ(window.calls, (Texts{"ClearWaitingForReply()", "RoomEntered()"}));

    // A second assignment opens nothing and keeps the voice argument.
    CConnection* first = g_pRoomConnection;
    DispatchMessageText("68^127.0.0.1^" + std::to_string(room.RoomPortField()) + "^voice-2^");
    EXPECT_EQ(g_pRoomConnection, first);
    EXPECT_STREQ(g_szRoomVoiceArg, "voice-1");
    // The keep-alive arrives as the second text on peer 0, and PeerCount stays 1, so the second
    // assignment opened no new link.
    SendKeepAlive(4711);
    ASSERT_TRUE(room.WaitForTexts(0, 2));
    EXPECT_EQ(room.PeerCount(), 1u);
}

TEST_F(Requests, AFailedRoomConnectLeavesNoLinkSoTheNextAssignmentCanTry) {
    quint16 deadPort;
    {
        CLoopbackServer gone;
        deadPort = gone.Port();
    }
    CRecordingEvents window;
    CProtocolHost host;
    CProtocolHost::Install(&window, &host);
    // Converts the port back into a room port field, so the first open fails and leaves no link
    // behind.
    DispatchMessageText("63^127.0.0.1^" + std::to_string(deadPort - kPortOffset - kRoomPortBaseAdd) + "^v^");
    EXPECT_EQ(g_pRoomConnection, nullptr);

    CLoopbackServer room;
    DispatchMessageText("68^127.0.0.1^" + std::to_string(room.RoomPortField()) + "^v2^");
    ASSERT_NE(g_pRoomConnection, nullptr);
    EXPECT_TRUE(room.WaitForTexts(0, 1));
    EXPECT_STREQ(g_szRoomVoiceArg, "v2");
}

}  // namespace
