// What outlives a connection: Vore IDs across a restart of the server, the
// operator's notices and redirects through a second parlo-server process,
// and the built-in web pages.
#include "CLobbyFixture.h"

#include "CMsgText.h"
#include "CRateLimit.h"
#include "CServerOptions.h"
#include "MsgCodec.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>

namespace {

// An empty subclass, so the operator tests get their own suite name while using CLobbyFixture's
// StartServer, AddUser, AllGet, Synced and m_pServer.
class ServerOperator : public CLobbyFixture {};

// One HTTP request to the server's web port; returns the whole answer.
QByteArray Fetch(const QString& host, int port, const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    // An empty result on a failed connect makes every startsWith check below fail rather than
    // hang.
    if (!socket.waitForConnected(5000)) return {};
    socket.write(request);
    QByteArray answer;
    QDeadlineTimer deadline(5000);
    // The loop ends only when the server closes the link or after five seconds, so the whole
    // answer is collected only if the server closes after replying.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(100);
        answer += socket.readAll();
    }
    // Bytes that arrived together with the close are still buffered once the state has left
    // ConnectedState, so they are read once more here.
    return answer + socket.readAll();
}

}  // namespace

// Three server processes in turn share one data directory; ids and secrets must carry over from
// each to the next.
TEST(ServerStorage, VoreIdsAndSecretsSurviveARestartAndIdsAreNeverReused) {
    // The temporary directory outlives all three servers and holds the account store between them.
    QTemporaryDir data;
    std::string annSecret;
    {
        CServerProcess server({}, data.path());
        ASSERT_TRUE(server.Start()) << server.StdErr().toStdString();
        CTestClient ann(server, 1, "Ann");
        ASSERT_TRUE(ann.LoginAndWait(0));
        EXPECT_EQ(ann.Id(), 1001);
        annSecret = ann.Secret();
        CTestClient bob(server, 2, "Bob");
        ASSERT_TRUE(bob.LoginAndWait(0));
        EXPECT_EQ(bob.Id(), 1002);
        EXPECT_NE(bob.Secret(), annSecret);
        EXPECT_EQ(server.Stop(), 0) << server.StdErr().toStdString();
    }
    // The account store is the file the next server must read back.
    EXPECT_TRUE(QFile::exists(data.path() + QStringLiteral("/accounts.sqlite")));
    {
        CServerProcess server({}, data.path());
        ASSERT_TRUE(server.Start()) << server.StdErr().toStdString();
        // A known id with its secret logs in as itself: no new id, no new secret.
        CTestClient ann(server, 1, "Ann");
        // The stored secret is set before the login, so the login claims 1001 with it instead of
        // registering.
        ann.SetSecret(annSecret);
        ASSERT_TRUE(ann.Connect());
        ann.Login(1001);
        // SetId makes ExpectedInfo describe user 1001, the id claimed here.
        ann.SetId(1001);
        // No registration answer comes first; the first lobby line is already the user list.
        EXPECT_EQ(ann.NextLobby(), ann.ExpectedInfo());
        // A new user continues the sequence.
        CTestClient cid(server, 3, "Cid");
        ASSERT_TRUE(cid.LoginAndWait(0));
        EXPECT_EQ(cid.Id(), 1003);
        // Ids the server never gave out are refused, not created.
        for (auto [index, claimed] : {std::pair{4, 1004}, std::pair{6, 2147483647}}) {
            CTestClient old(server, index, "Old");
            ASSERT_TRUE(old.Connect());
            old.Login(claimed);
            // The refusal arrives as a 76 notice, and then the server closes the link.
            EXPECT_EQ(old.NextLobby(), "76^This Vore ID is not known here.\nPlease register again.^");
            EXPECT_TRUE(old.WaitLobbyClosed());
        }
        EXPECT_EQ(server.Stop(), 0) << server.StdErr().toStdString();
    }
    {
        CServerProcess server({}, data.path());
        ASSERT_TRUE(server.Start()) << server.StdErr().toStdString();
        CTestClient dee(server, 5, "Dee");
        ASSERT_TRUE(dee.LoginAndWait(0));
        // The refused claim of 1004 created no account, so the next new user still receives 1004.
        EXPECT_EQ(dee.Id(), 1004);
    }
}

TEST_F(ServerOperator, NoticesAndRedirectsReachOneUserOrAll) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");

    // RunTool runs a second server process as the operator tool; "ok N" reports how many users the
    // notice reached, here both.
    auto r = m_pServer->RunTool({QStringLiteral("--admin-notice"), QStringLiteral("Maintenance at noon")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("ok 2"));
    AllGet("76^Maintenance at noon^");

    r = m_pServer->RunTool({QStringLiteral("--admin-notice"), QStringLiteral("Just you"), QStringLiteral("--to"),
                            QString::number(bob.Id())});
    EXPECT_EQ(r.out, QStringLiteral("ok 1"));
    EXPECT_EQ(bob.NextLobby(), "76^Just you^");

    // A '^' from the operator cannot break the message apart.
    r = m_pServer->RunTool({QStringLiteral("--admin-notice"), QStringLiteral("a^b")});
    // The tool's text goes through the separator cleaning, so "a^b" arrives as one field, "a b".
    AllGet("76^a b^");

    r = m_pServer->RunTool({QStringLiteral("--admin-redirect"), QStringLiteral("127.0.0.9"), QStringLiteral("--to"),
                            QString::number(ann.Id())});
    EXPECT_EQ(r.out, QStringLiteral("ok 1"));
    // A redirect reaches the user as message 75 with the address.
    EXPECT_EQ(ann.NextLobby(), "75^127.0.0.9^");

    // Nobody with that id; an address that is not dotted; no server there.
    r = m_pServer->RunTool({QStringLiteral("--admin-notice"), QStringLiteral("x"), QStringLiteral("--to"),
                            QStringLiteral("4242")});
    // An id with nobody online is not an error: exit 0 and "ok 0".
    EXPECT_EQ(r.out, QStringLiteral("ok 0"));
    r = m_pServer->RunTool({QStringLiteral("--admin-redirect"), QStringLiteral("example.org")});
    // A name instead of a dotted address is refused with exit code 2.
    EXPECT_EQ(r.exitCode, 2);
    // With offset 7 no server listens where the tool looks, so it exits with 1 and explains why on
    // stderr.
    r = m_pServer->RunTool({QStringLiteral("--admin-notice"), QStringLiteral("x"), QStringLiteral("--port-offset"),
                            QStringLiteral("7")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    // Synced checks that neither user received anything beyond the lines taken above.
    Synced();
}

TEST(ServerWeb, BannerAndHelpPagesAreServed) {
    CServerProcess server;
    ASSERT_TRUE(server.Start()) << server.StdErr().toStdString();
    for (int n = 1; n <= 6; ++n) {
        // Port 1780 is the web port at offset 0; banners 1 to 6 exist.
        QByteArray page = Fetch(server.Address(), 1780,
                                "GET /banners/banner" + QByteArray::number(n) + ".htm HTTP/1.1\r\nHost: x\r\n\r\n");
        // Even an HTTP/1.1 request is answered as HTTP/1.0.
        EXPECT_TRUE(page.startsWith("HTTP/1.0 200 OK\r\n")) << n;
        EXPECT_TRUE(page.contains("Content-Type: text/html")) << n;
        EXPECT_TRUE(page.contains("<h1>")) << n;
    }
    QByteArray help = Fetch(server.Address(), 1780, "GET /help/index.htm HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(help.startsWith("HTTP/1.0 200 OK\r\n"));
    EXPECT_TRUE(help.contains("Quillo help"));
    // Banner 7 is past the last banner and must not be found.
    EXPECT_TRUE(Fetch(server.Address(), 1780, "GET /banners/banner7.htm HTTP/1.0\r\n\r\n").startsWith("HTTP/1.0 404"));
    // A path that climbs out of the page tree is answered 404, not served.
    EXPECT_TRUE(Fetch(server.Address(), 1780, "GET /../etc/passwd HTTP/1.0\r\n\r\n").startsWith("HTTP/1.0 404"));
    // Only reading methods are accepted; POST gets 405.
    EXPECT_TRUE(Fetch(server.Address(), 1780, "POST /help/index.htm HTTP/1.0\r\n\r\n").startsWith("HTTP/1.0 405"));
    // 9000 bytes with no line end are refused as a bad request.
    EXPECT_TRUE(Fetch(server.Address(), 1780, QByteArray(9000, 'G')).startsWith("HTTP/1.0 400"));
    QByteArray head = Fetch(server.Address(), 1780, "HEAD /banners/banner2.htm HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(head.startsWith("HTTP/1.0 200 OK\r\n"));
    // A HEAD answer stops after the blank line that ends the headers.
    EXPECT_TRUE(head.endsWith("\r\n\r\n"));
}

TEST(ServerWeb, NoWebMeansNoListener) {
    CServerProcess server({QStringLiteral("--no-web")});
    ASSERT_TRUE(server.Start()) << server.StdErr().toStdString();
    QTcpSocket socket;
    socket.connectToHost(server.Address(), 1780);
    // With --no-web nothing listens on the web port.
    EXPECT_FALSE(socket.waitForConnected(3000));
}

TEST(ServerStartup, RoomServersAndPortOffsetShiftEveryPort) {
    CServerProcess server({QStringLiteral("--port-offset"), QStringLiteral("40"), QStringLiteral("--room-servers"),
                           QStringLiteral("3")});
    ASSERT_TRUE(server.Start()) << server.StdErr().toStdString();
    // With offset 40: lobby 1702+40=1742, room servers 1710+40+0..2 = 1750, 1751, 1752, web
    // 1780+40=1820.
    for (int port : {1742, 1750, 1751, 1752, 1820}) {
        QTcpSocket socket;
        socket.connectToHost(server.Address(), static_cast<quint16>(port));
        EXPECT_TRUE(socket.waitForConnected(3000)) << port;
    }
    // The admin endpoint moved with the lobby port.
    auto r = server.RunTool({QStringLiteral("--port-offset"), QStringLiteral("40"), QStringLiteral("--admin-notice"),
                             QStringLiteral("hello")});
    EXPECT_EQ(r.out, QStringLiteral("ok 0"));
}

TEST(ServerStartup, SecondServerOnTheSamePortsFailsClearly) {
    CServerProcess first;
    ASSERT_TRUE(first.Start());
    QProcess second;
    // The second process binds the same address and data directory as the first, so its ports are
    // taken.
    second.start(CServerProcess::ProgramPath(),
                 {QStringLiteral("--bind"), first.Address(), QStringLiteral("--data"), first.DataDir()});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    // The failure must be a clean exit code 1 with "cannot listen" on stderr.
    EXPECT_TRUE(second.readAllStandardError().contains("cannot listen"));
}

// The pieces the messages are made of.
struct CleanCase {
    const char* text;
    // A width of 0 means no cut; otherwise the result is at most this many bytes.
    std::size_t width;
    // When set, CR, LF, tab and DEL also become spaces; when clear, line breaks stay.
    bool singleLine;
    const char* expected;
};

// Example: "ab^def" with width 3 gives "ab^", then the '^' becomes a space: "ab ". Bytes above
// 0x7F, as in "caf\xe9", are kept.
TEST(ServerMsgText, CleanReplacesSeparatorsAndCuts) {
    const CleanCase cases[] = {
        {"plain", 0, false, "plain"},
        {"a^b^c", 0, false, "a b c"},
        {"abcdef", 4, false, "abcd"},
        {"ab^def", 3, false, "ab "},
        {"two\r\nlines", 0, false, "two\r\nlines"},
        {"two\r\nlines", 0, true, "two  lines"},
        {"tab\there", 0, true, "tab here"},
        {"\x7f", 0, true, " "},
        {"caf\xe9", 0, true, "caf\xe9"},
    };
    for (const CleanCase& c : cases)
        EXPECT_EQ(CMsgText::Clean(c.text, c.width, c.singleLine), c.expected) << c.text;
    // An embedded NUL byte is replaced like a separator.
    EXPECT_EQ(CMsgText::Clean(std::string("a\0b", 3), 0), "a b");
    // Each field is followed by '^'; an empty text becomes NULL and "x^y" cut to 2 bytes becomes
    // "x ".
    EXPECT_EQ(CMsgText(61).Number(-3).Text("").Text("x^y", 2).Str(), "61^-3^NULL^x ^");
}

TEST(ServerOptions, ParsesAndRejects) {
    struct Case {
        QStringList args;
        bool ok;
    };
    const Case cases[] = {
        {{}, true},
        {{"--bind", "127.0.0.5", "--port-offset", "10", "--room-servers", "4"}, true},
        {{"--bind", "not-an-address"}, false},
        {{"--port-offset"}, false},
        {{"--port-offset", "x"}, false},
        {{"--room-servers", "0"}, false},
        {{"--room-servers", "61"}, false},
        {{"--port-offset", "63900"}, false},
        {{"--to", "5"}, false},
        {{"--admin-notice", "hi", "--to", "5"}, true},
        {{"--admin-notice", "hi", "--admin-redirect", "1.2.3.4"}, false},
        {{"--admin-redirect", "1.2.3"}, false},
        {{"--admin-redirect", "1.2.3.256"}, false},
        {{"--admin-redirect", "0.0.0.0"}, true},
        {{"--frobnicate"}, false},
        {{"--rate-private", "5/2", "--rate-chat", "0", "--login-timeout-ms", "500", "--max-per-address", "3"}, true},
        {{"--rate-private", "5"}, false},
        {{"--rate-private", "0/10"}, false},
        {{"--rate-invitations", "5/0"}, false},
        {{"--rate-join-requests", "-1/5"}, false},
        {{"--rate-registrations", "3/x"}, false},
        {{"--rate-chat", "/5"}, false},
        {{"--rate-talk", "0"}, true},
        {{"--rate-talk", "60/5"}, true},
        {{"--rate-talk", "60"}, false},
        {{"--max-per-address", "0"}, false},
        {{"--login-timeout-ms", "10"}, false},
    };
    for (const Case& c : cases) {
        CServerOptions options;
        QString error;
        // The program name is put in front, as in a real argument list.
        EXPECT_EQ(options.Parse(QStringList{"parlo-server"} + c.args, &error), c.ok)
            << c.args.join(' ').toStdString() << ": " << error.toStdString();
    }
    CServerOptions options;
    QString error;
    ASSERT_TRUE(options.Parse({"parlo-server", "--port-offset", "10", "--room-servers", "2"}, &error));
    // Offset 10 gives lobby 1702+10=1712, room field 10+1=11 and room port 1710+11=1721, web
    // 1780+10=1790.
    EXPECT_EQ(options.LobbyPort(), 1712);
    EXPECT_EQ(options.RoomPort(1), 1721);
    EXPECT_EQ(options.RoomPortField(1), 11);
    EXPECT_EQ(options.WebPort(), 1790);
    // Every limit has its default, and --help names it.
    EXPECT_EQ(options.m_privateMessages.Text(), "20/10");
    EXPECT_EQ(options.m_registrations.Text(), "3/60");
    EXPECT_EQ(options.m_talkRequests.Text(), "30/10");
    EXPECT_EQ(options.m_nLoginTimeoutMs, 15000);
    const QString help = CServerOptions::UsageText();
    // Each default must appear in the --help text exactly as written here.
    for (const char* line : {"--max-per-address N     connections per source address and listener (default 16)",
                             "(default 15000)", "invitations per user (default 5/60)",
                             "join requests per user (default 5/60)", "private messages per user (default 20/10)",
                             "room chat lines per user (default 20/10)", "new accounts per source address (default 3/60)",
                             "turn requests, talk starts and stops per user (default 30/10)"})
        EXPECT_TRUE(help.contains(QLatin1String(line))) << line;
}

TEST(ServerRateLimit, DropsOverTheRateAndClosesASenderWhoGoesOn) {
    using V = CRateLimit::Verdict;
    const auto t0 = CRateLimit::Clock::now();
    // Times are built as offsets from t0, so Take is fed exact instants and the cases run without
    // sleeping.
    auto at = [&](double s) { return t0 + std::chrono::duration_cast<CRateLimit::Clock::duration>(std::chrono::duration<double>(s)); };
    struct Step {
        double when;  // seconds
        V expected;
    };
    struct Case {
        const char* what;
        RateLimit limit;
        std::vector<Step> steps;
    } cases[] = {
        {"no limit", {0, 1}, {{0, V::Pass}, {0, V::Pass}, {0, V::Pass}}},
        {"burst, then drops, then the close",
         {2, 10},
         {{0, V::Pass}, {0, V::Pass}, {0, V::Drop}, {0, V::Drop}, {0, V::Close}}},
        {"the rate refills", {2, 10}, {{0, V::Pass}, {0, V::Pass}, {0, V::Drop}, {10.1, V::Pass}, {10.1, V::Drop}}},
        {"a pause pays the debt back",
         {2, 10},
         {{0, V::Pass}, {0, V::Pass}, {0, V::Drop}, {0, V::Drop}, {25, V::Pass}, {25, V::Pass}}},
        {"steady at the rate passes", {2, 10}, {{0, V::Pass}, {5, V::Pass}, {10, V::Pass}, {15, V::Pass}, {20, V::Pass}}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh limiter so no debt carries over from the case before.
        CRateLimit fresh(c.limit);
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(fresh.Take(at(c.steps[i].when)), c.steps[i].expected) << c.what << " step " << i;
    }
    RateLimit parsed;
    // Parse and Text round-trip the same count/seconds form.
    EXPECT_TRUE(RateLimit::Parse("7/3", &parsed));
    EXPECT_EQ(parsed.Text(), "7/3");
}
