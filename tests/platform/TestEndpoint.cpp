/*
 * Tests CNamedEndpoint. Registering a title makes it findable with Exists and reachable with Post,
 * and each posted message comes back through the messageReceived signal once the event loop runs.
 * Inbox records those signals, and WaitFor spins the event loop until enough have arrived, so a
 * test registers first, posts, then waits before reading. Titles come from UniqueTitle so no two
 * tests share one. The cross-process tests start the peer program through Peer, using the same
 * titles in both directions, and read its stdout lines.
 */
#include "CNamedEndpoint.h"
#include "PlatformIds.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using Message = std::tuple<int, quint64, qint64>;

// Collects what an endpoint receives.
struct Inbox {
    // The connection uses the endpoint as its context, so it ends when the endpoint is destroyed.
    // Each message is stored as one (msg, wParam, lParam) tuple in arrival order.
    explicit Inbox(CNamedEndpoint& endpoint) {
        QObject::connect(&endpoint, &CNamedEndpoint::messageReceived, &endpoint,
                         [this](int m, quint64 w, qint64 l) { messages.emplace_back(m, w, l); });
    }
    // Returns false when fewer than count messages arrived within ms. qWaitFor keeps processing
    // events meanwhile, and that is what lets queued deliveries run at all.
    bool WaitFor(std::size_t count, int ms = 5000) {
        return QTest::qWaitFor([&] { return messages.size() >= count; }, ms);
    }
    std::vector<Message> messages;
};

QString UniqueTitle(const char* what) {
    static int serial = 0;
    // The process id keeps concurrent runs apart and the static serial keeps calls apart within a
    // run. UniqueTitle("find") might give "Test find 4242 1" and the next call ends in 2, so two
    // calls with the same word never return the same title.
    return QStringLiteral("Test %1 %2 %3").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid()).arg(++serial);
}

}  // namespace

TEST(NamedEndpoint, RegisterMakesTheTitleFindableAndUnregisterRemovesIt) {
    const QString title = UniqueTitle("find");
    EXPECT_FALSE(CNamedEndpoint::Exists(title));
    CNamedEndpoint endpoint;
    ASSERT_TRUE(endpoint.Register(title));
    EXPECT_TRUE(endpoint.IsRegistered());
    EXPECT_TRUE(CNamedEndpoint::Exists(title));
    endpoint.Unregister();
    // After Unregister both the lookup and the socket file at SocketPath must be gone, not just
    // the first.
    EXPECT_FALSE(CNamedEndpoint::Exists(title));
    EXPECT_FALSE(QFile::exists(CNamedEndpoint::SocketPath(title)));
}

TEST(NamedEndpoint, DestructionReleasesTheTitle) {
    const QString title = UniqueTitle("dtor");
    {
        CNamedEndpoint endpoint;
        ASSERT_TRUE(endpoint.Register(title));
    }
    // Leaving the scope runs the destructor, which must free the title just as Unregister does, or
    // the Register below would be refused.
    EXPECT_FALSE(CNamedEndpoint::Exists(title));
    CNamedEndpoint again;
    EXPECT_TRUE(again.Register(title));
}

TEST(NamedEndpoint, ASecondHolderOfTheSameTitleIsRefused) {
    const QString title = UniqueTitle("twice");
    CNamedEndpoint first, second;
    ASSERT_TRUE(first.Register(title));
    EXPECT_FALSE(second.Register(title));
    EXPECT_FALSE(second.IsRegistered());
    // The refusal leaves the first one intact.
    Inbox inbox(first);
    ASSERT_TRUE(CNamedEndpoint::Post(title, 1, 2, 3));
    ASSERT_TRUE(inbox.WaitFor(1));
}

TEST(NamedEndpoint, TitlesThatLookAlikeStayDistinct) {
    const QString base = UniqueTitle("alike");
    // Every Register below must succeed, so none of these titles may land on another's socket
    // path. That includes the two long ones that differ only in a trailing '!'.
    const QStringList titles = {base + QStringLiteral(" x"), base + QStringLiteral("_x"),
                                base + QStringLiteral("%20x"), base + QStringLiteral("/x"),
                                base + QString(200, QLatin1Char('L')), base + QString(200, QLatin1Char('L')) + QStringLiteral("!")};
    std::vector<std::unique_ptr<CNamedEndpoint>> endpoints;
    for (const QString& t : titles) {
        endpoints.push_back(std::make_unique<CNamedEndpoint>());
        EXPECT_TRUE(endpoints.back()->Register(t)) << t.toStdString();
    }
    // The endpoint registered under the title containing a slash must receive the post, with its
    // values unchanged.
    Inbox inbox(*endpoints[3]);
    ASSERT_TRUE(CNamedEndpoint::Post(titles[3], 77, 0, 0));
    ASSERT_TRUE(inbox.WaitFor(1));
    EXPECT_EQ(inbox.messages[0], Message(77, 0, 0));
}

TEST(NamedEndpoint, PostCarriesEveryValueUnchangedAndInOrder) {
    const QString title = UniqueTitle("values");
    CNamedEndpoint endpoint;
    ASSERT_TRUE(endpoint.Register(title));
    Inbox inbox(endpoint);
    // The cases cover both ends of each field's range, a wParam with every byte distinct and int's
    // minimum as the message. All must arrive bit for bit and in posting order.
    const std::vector<Message> cases = {
        {WM_CLOSE, 9999, 0},
        {513, 9999, 0},
        {0, 0, 0},
        {-1, std::numeric_limits<quint64>::max(), std::numeric_limits<qint64>::min()},
        {std::numeric_limits<int>::max(), 0x0102030405060708ULL, std::numeric_limits<qint64>::max()},
        {std::numeric_limits<int>::min(), 1, -1},
    };
    for (const auto& [m, w, l] : cases) ASSERT_TRUE(CNamedEndpoint::Post(title, m, w, l));
    ASSERT_TRUE(inbox.WaitFor(cases.size()));
    EXPECT_EQ(inbox.messages, cases);
}

TEST(NamedEndpoint, PostIsQueuedNotDeliveredInsideTheCall) {
    const QString title = UniqueTitle("queued");
    CNamedEndpoint endpoint;
    ASSERT_TRUE(endpoint.Register(title));
    Inbox inbox(endpoint);
    ASSERT_TRUE(CNamedEndpoint::Post(title, 600, 1, 0));
    // This is checked right after Post returns, before any event processing: delivery happens only
    // from the event loop, even within one process.
    EXPECT_TRUE(inbox.messages.empty());
    EXPECT_TRUE(inbox.WaitFor(1));
}

TEST(NamedEndpoint, PostToNobodyFails) {
    EXPECT_FALSE(CNamedEndpoint::Post(UniqueTitle("nobody"), 16, 9999, 0));
    // A new UniqueTitle call gives a different title from the line above, so this checks a second
    // never-registered name.
    EXPECT_FALSE(CNamedEndpoint::Exists(UniqueTitle("nobody")));
}

TEST(NamedEndpoint, AReceiverMayUnregisterFromInsideItsHandler) {
    const QString title = UniqueTitle("reentry");
    CNamedEndpoint endpoint;
    ASSERT_TRUE(endpoint.Register(title));
    int received = 0;
    QObject::connect(&endpoint, &CNamedEndpoint::messageReceived, &endpoint, [&](int, quint64, qint64) {
        ++received;
        // This unregisters while the signal for this very message is being emitted.
        endpoint.Unregister();
    });
    ASSERT_TRUE(CNamedEndpoint::Post(title, 16, 0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received == 1; }, 5000));
    EXPECT_FALSE(CNamedEndpoint::Exists(title));
    // Once unregistered, Post fails and the handler does not run again, so received stays 1.
    EXPECT_FALSE(CNamedEndpoint::Post(title, 16, 0, 0));
    EXPECT_EQ(received, 1);
}

TEST(NamedEndpoint, AStaleSocketFileIsTakenOver) {
    const QString title = UniqueTitle("stale");
    const QString path = CNamedEndpoint::SocketPath(title);
    {
        // A regular file where the socket should be, as a crashed process
        // can leave behind.
        QFile junk(path);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    }
    // A plain file answers nothing, so Exists must report false and Register must take the path
    // over rather than fail.
    EXPECT_FALSE(CNamedEndpoint::Exists(title));
    CNamedEndpoint endpoint;
    ASSERT_TRUE(endpoint.Register(title));
    EXPECT_TRUE(CNamedEndpoint::Exists(title));
}

// Garbage, short datagrams and floods are dropped; the endpoint keeps
// serving well-formed posts and delivers nothing made up.
TEST(NamedEndpoint, BadDatagramsAreDroppedAndTheEndpointKeepsWorking) {
    const QString title = UniqueTitle("hostile");
    const QString path = CNamedEndpoint::SocketPath(title);
    CNamedEndpoint endpoint;
    ASSERT_TRUE(endpoint.Register(title));
    Inbox inbox(endpoint);

    std::vector<std::unique_ptr<QLocalSocket>> clients;
    // Each raw client is kept in clients until the test ends, so all the connections stay open
    // together while the endpoint reads them. Their bytes go to the socket directly, not through
    // Post.
    auto sendRaw = [&](const QByteArray& bytes) {
        clients.push_back(std::make_unique<QLocalSocket>());
        QLocalSocket& socket = *clients.back();
        socket.connectToServer(path);
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.flush();
    };

    // A well-formed datagram built by hand: kDatagramSize zero bytes with the four-byte prefix
    // written below and byte 4 set to 42. The endpoint delivers it as Message(42, 0, 0).
    QByteArray valid(CNamedEndpoint::kDatagramSize, '\0');
    memcpy(valid.data(), "QWM1", 4);
    valid[4] = 42;
    // Garbage of a whole datagram's size.
    sendRaw(QByteArray(CNamedEndpoint::kDatagramSize, '\xff'));
    // A short datagram, then the sender goes away.
    sendRaw(valid.left(7));
    // The connection closes after 7 of kDatagramSize bytes, so the endpoint is left holding a
    // partial datagram that must never be delivered.
    clients.back()->disconnectFromServer();
    // A valid datagram behind garbage on the same connection is never read.
    sendRaw(QByteArray(30, 'x') + valid);
    // A flood of valid datagrams on one connection: only a bounded number count.
    QByteArray flood;
    // This sends 2000 copies back to back, far more than the 16 the check below lets through.
    for (int i = 0; i < 2000; ++i) flood += valid;
    sendRaw(flood);

    // The wait below ends only when this post is the latest delivered message, which gives the raw
    // clients time to be handled first.
    ASSERT_TRUE(CNamedEndpoint::Post(title, 999, 5, 6));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !inbox.messages.empty() && inbox.messages.back() == Message(999, 5, 6);
    }, 10000));
    std::size_t fromFlood = 0;
    // Anything not from the flood must be this post itself. A message made from garbage, the short
    // datagram or the bytes behind garbage would show up here.
    for (const auto& m : inbox.messages) {
        if (m == Message(42, 0, 0)) ++fromFlood;
        else EXPECT_EQ(m, Message(999, 5, 6));
    }
    // The flood may yield some 42s but at most 16, and the endpoint must still answer afterwards.
    EXPECT_LE(fromFlood, 16u);
    EXPECT_TRUE(CNamedEndpoint::Exists(title));
}

// ---- across processes -------------------------------------------------

namespace {

class Peer {
public:
    // Runs the peer executable whose path the build supplies in QUILLO_ENDPOINT_PEER. Its stderr
    // goes to the test's own stderr, while stdout is kept for ReadLine.
    explicit Peer(const QStringList& args) {
        m_process.setProgram(QStringLiteral(QUILLO_ENDPOINT_PEER));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Peer() {
        // A peer still running when the test ends is killed, so a failed assertion does not leave
        // a process holding a title.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits for one whole output line.
    QString ReadLine(int ms = 10000) {
        (void)QTest::qWaitFor([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, ms);
        // Returns an empty string when the peer exited or time ran out without a full line, so the
        // caller's comparison fails instead of hanging.
        if (!m_process.canReadLine()) return QString();
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    int WaitExit(int ms = 10000) {
        // Gives -1 when the peer is still running after ms, -2 when it did not exit normally (for
        // example when killed), and its exit code otherwise.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(ms)) return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
};

}  // namespace

TEST(NamedEndpointAcrossProcesses, AnotherProcessFindsAndPostsToUs) {
    const QString title = UniqueTitle("xproc");
    CNamedEndpoint endpoint;
    ASSERT_TRUE(endpoint.Register(title));
    Inbox inbox(endpoint);

    Peer finder({QStringLiteral("exists"), title});
    // The exists mode exits 0 when the title answers.
    EXPECT_EQ(finder.WaitExit(), 0);
    Peer poster({QStringLiteral("post"), title, QStringLiteral("514"), QStringLiteral("9999"), QStringLiteral("-7")});
    // The post mode exits 0 once the message is handed over, so it may still be on its way here;
    // WaitFor covers that.
    EXPECT_EQ(poster.WaitExit(), 0);
    ASSERT_TRUE(inbox.WaitFor(1));
    EXPECT_EQ(inbox.messages[0], Message(514, 9999, -7));

    Peer late({QStringLiteral("post"), UniqueTitle("absent"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // Posting to a title nobody holds makes the peer exit 1.
    EXPECT_EQ(late.WaitExit(), 1);
}

TEST(NamedEndpointAcrossProcesses, WePostToAnotherProcessAndCloseIt) {
    const QString title = UniqueTitle("holder");
    Peer holder({QStringLiteral("hold"), title});
    // Without "ready" the holder never registered and the rest would test nothing, hence ASSERT.
    ASSERT_EQ(holder.ReadLine(), QStringLiteral("ready"));

    EXPECT_TRUE(CNamedEndpoint::Exists(title));
    CNamedEndpoint rival;
    EXPECT_FALSE(rival.Register(title));  // a live process holds it

    ASSERT_TRUE(CNamedEndpoint::Post(title, 513, 9999, 0));
    // The holder prints each message as "msg wParam lParam". WM_CLOSE comes out as 16 and makes
    // the holder quit with code 0.
    EXPECT_EQ(holder.ReadLine(), QStringLiteral("513 9999 0"));
    ASSERT_TRUE(CNamedEndpoint::Post(title, WM_CLOSE, 9999, 0));
    EXPECT_EQ(holder.ReadLine(), QStringLiteral("16 9999 0"));
    EXPECT_EQ(holder.WaitExit(), 0);
    // A normal exit releases the title, so the rival that was refused earlier can now register.
    EXPECT_FALSE(CNamedEndpoint::Exists(title));
    EXPECT_TRUE(rival.Register(title));
}

TEST(NamedEndpointAcrossProcesses, ASecondProcessIsRefusedWhileWeHoldTheTitle) {
    const QString title = UniqueTitle("single");
    CNamedEndpoint endpoint;
    ASSERT_TRUE(endpoint.Register(title));
    Peer second({QStringLiteral("hold"), title});
    // The hold mode prints "taken" and exits 2 when Register fails.
    EXPECT_EQ(second.ReadLine(), QStringLiteral("taken"));
    EXPECT_EQ(second.WaitExit(), 2);
}

// Another process holding many silent connections cannot lock us up for
// good: silent connections are cut off after a while and posts get through.
TEST(NamedEndpointAcrossProcesses, ConnectionsThatSayNothingAreCutOff) {
    const QString title = UniqueTitle("hog");
    CNamedEndpoint endpoint;
    ASSERT_TRUE(endpoint.Register(title));
    Inbox inbox(endpoint);
    // The peer opens up to 200 connections that stay silent, every odd-numbered one after sending
    // six bytes, fewer than a whole datagram. It then reports how many connected.
    Peer hog({QStringLiteral("hog"), title, QStringLiteral("200")});
    const QString line = hog.ReadLine(30000);
    ASSERT_TRUE(line.startsWith(QStringLiteral("hogging "))) << line.toStdString();
    // Until the silent ones are cut off, a post may be turned away (as from
    // a full queue); it must get through soon after.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto& m : inbox.messages)
            if (m == Message(999, 5, 6)) return true;
        // The result is ignored and the post is retried on every poll, so a copy arrives as soon
        // as the endpoint serves posts again. Several copies may arrive.
        CNamedEndpoint::Post(title, 999, 5, 6);
        return false;
    }, 15000));
    // Every delivered message must be one of these posts; none may be made from the hog's partial
    // datagrams.
    for (const auto& m : inbox.messages) EXPECT_EQ(m, Message(999, 5, 6));
}

TEST(NamedEndpointAcrossProcesses, TheTitleOfAKilledProcessCanBeTakenOver) {
    const QString title = UniqueTitle("killed");
    Peer holder({QStringLiteral("hold"), title});
    ASSERT_EQ(holder.ReadLine(), QStringLiteral("ready"));
    holder.Process().kill();  // no chance to clean up its socket file
    ASSERT_TRUE(holder.Process().waitForFinished(5000));
    // The socket file is still there but nobody answers on it, so Exists and Post must both fail.
    EXPECT_TRUE(QFile::exists(CNamedEndpoint::SocketPath(title)));
    EXPECT_FALSE(CNamedEndpoint::Exists(title));
    EXPECT_FALSE(CNamedEndpoint::Post(title, 16, 0, 0));

    CNamedEndpoint endpoint;
    // Register must take over the leftover file, and a post to the new holder must be delivered.
    ASSERT_TRUE(endpoint.Register(title));
    Inbox inbox(endpoint);
    ASSERT_TRUE(CNamedEndpoint::Post(title, 9999, 1, 2));
    ASSERT_TRUE(inbox.WaitFor(1));
}
