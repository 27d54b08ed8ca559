// A connection against a real server socket on loopback.
#include "CConnection.h"
#include "MsgCodec.h"
#include "MsgTypes.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the bytes a server would send for one message whose text list is texts; appending two
// results gives two whole messages back to back in a single write.
std::string Wire(std::vector<std::string> texts) {
    CMsg msg;
    msg.m_lstTexts = std::move(texts);
    return msg.Serialize();
}

// Passes the length explicitly so the zero bytes inside serialized messages are kept; the plain
// char pointer constructor would stop at the first zero.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// A listening socket on loopback and the one client that connects to it.
class Server {
public:
    // Port 0 lets the system pick a free port; the test fails here if loopback listening does not
    // succeed.
    Server() { EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0)); }
    // The tests hand this base to Open and expect to reach the listening port, so Open dials the
    // base plus kPortOffset.
    int PortBase() const { return m_server.serverPort() - kPortOffset; }
    // Waits up to five seconds only when no client is queued yet, and returns null if none came;
    // the socket is kept in m_peer so it lives as long as the Server.
    QTcpSocket* Accept() {
        if (!m_server.hasPendingConnections()) m_server.waitForNewConnection(5000);
        m_peer.reset(m_server.nextPendingConnection());
        return m_peer.get();
    }
    // Needs a prior successful Accept, since m_peer is used unchecked; flush pushes the bytes out
    // now rather than on a later event-loop turn.
    void Send(const std::string& bytes) {
        m_peer->write(Bytes(bytes));
        m_peer->flush();
    }
    // Reads until n bytes arrived (or time runs out).
    QByteArray Receive(qsizetype n) {
        QByteArray got;
        // Bounded to 100 rounds of at most 50 ms, so about five seconds; readAll can overshoot n,
        // which lets a caller ask for one byte more than expected to catch extra bytes.
        for (int i = 0; i < 100 && got.size() < n; ++i) {
            if (m_peer->bytesAvailable() == 0) m_peer->waitForReadyRead(50);
            got += m_peer->readAll();
        }
        return got;
    }

private:
    QTcpServer m_server;
    // Declared after m_server so it is destroyed first; the socket from nextPendingConnection is a
    // child of the server.
    std::unique_ptr<QTcpSocket> m_peer;
};

// The handler captures this, so a Recorder must be declared before the connection that holds its
// handler and outlive it.
struct Recorder {
    std::vector<std::string> texts;
    CConnection::TextHandler Handler() {
        return [this](const std::string& t) { texts.push_back(t); };
    }
};

// Each 10 ms qWait runs the event loop so socket signals are processed; about ten seconds at most,
// and the last call reports whether the condition finally held.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) QTest::qWait(10);
    return done();
}

TEST(CConnection, TwoMessagesInOneSegmentAreDispatchedInOrder) {
    Server server;
    Recorder rec;
    CConnection conn(rec.Handler());
    ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    // Three texts in two messages sent in one write, so a single read may carry both messages.
    server.Send(Wire({"61^1^", "61^2^"}) + Wire({"69^1^"}));
    ASSERT_TRUE(WaitFor([&] { return rec.texts.size() == 3; }));
    EXPECT_EQ(rec.texts, (std::vector<std::string>{"61^1^", "61^2^", "69^1^"}));
}

TEST(CConnection, ALargeBatchIsHandedOnInSlicesInOrder) {
    Server server;
    std::vector<std::string> texts;
    bool loopRan = false;
    std::size_t seenWhenLoopRan = 0;
    CConnection conn([&](const std::string& t) {
        // A zero-delay timer can only fire once control returns to the event loop, so
        // seenWhenLoopRan records how many texts were handed on before dispatch gave the loop a
        // turn.
        if (texts.empty()) QTimer::singleShot(0, [&] {
            loopRan = true;
            seenWhenLoopRan = texts.size();
        });
        texts.push_back(t);
    });
    ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    std::vector<std::string> batch;
    for (int i = 0; i < 2500; ++i) batch.push_back("61^" + std::to_string(i) + "^");
    server.Send(Wire(batch));
    ASSERT_TRUE(WaitFor([&] { return texts.size() == batch.size(); }));
    EXPECT_EQ(texts, batch);
    // The window got its turn between slices, not only after the whole batch.
    ASSERT_TRUE(loopRan);
    EXPECT_LT(seenWhenLoopRan, batch.size());
    // At least kDispatchSlice shows a whole slice went out before yielding; fewer than the batch
    // shows the yield came mid-batch.
    EXPECT_GE(seenWhenLoopRan, CConnection::kDispatchSlice);
}

TEST(CConnection, MessageSplitAcrossSegmentsIsDispatchedOnceAfterTheRest) {
    Server server;
    Recorder rec;
    CConnection conn(rec.Handler());
    ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    std::string wire = Wire({"62^7^Ann^" + std::string(1000, 'h') + "^"});
    // The message is over 1000 bytes, so its first 600 cannot complete it and nothing may be
    // handed on yet.
    server.Send(wire.substr(0, 600));
    QTest::qWait(100);
    EXPECT_TRUE(rec.texts.empty());
    server.Send(wire.substr(600));
    ASSERT_TRUE(WaitFor([&] { return !rec.texts.empty(); }));
    // The extra wait gives a duplicate dispatch time to show up before the count is checked.
    QTest::qWait(50);
    ASSERT_EQ(rec.texts.size(), 1u);
    EXPECT_EQ(GetMsgField(rec.texts[0], 3), "Ann");
}

TEST(CConnection, SendTextWritesTheWireFormByteForByte) {
    Server server;
    CConnection conn;
    ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    EXPECT_EQ(conn.SendText("36^5^"), 1);
    // Asking for exactly ten bytes compares the whole write against the expected serialized form.
    EXPECT_EQ(server.Receive(10), QByteArray("\x00\x00\x05\x33\x36\x5E\x35\x5E\x00\x00", 10));
}

TEST(CConnection, UnreachablePeerFailsQuietly) {
    quint16 port;
    {
        // The probe only obtains a free port and is destroyed at the brace, so nothing listens
        // there and the connect is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    int reports = 0;
    CConnection::SetErrorReporter([&](const std::string&) { ++reports; });
    CConnection conn;
    EXPECT_EQ(conn.Open("127.0.0.1", port - kPortOffset), 0);
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_EQ(conn.Socket(), nullptr);
    EXPECT_EQ(conn.SendText("35^1^"), 0);
    // A refused peer gives no report, unlike the socket failure in the next test.
    EXPECT_EQ(reports, 0);
    // The reporter is shared by all connections; clearing it keeps later tests from calling into
    // this test's gone locals.
    CConnection::SetErrorReporter({});
}

TEST(CConnection, UnusableLocalAddressIsReportedAsSocketFailure) {
    std::vector<std::string> reports;
    CConnection::SetErrorReporter([&](const std::string& t) { reports.push_back(t); });
    CConnection::SetLocalAddress(QHostAddress("192.0.2.1"));  // not an address of this machine
    CConnection conn;
    EXPECT_EQ(conn.Open("127.0.0.1", 1), 0);
    // Both shared settings are reset before the ASSERT, since a failing ASSERT returns at once and
    // would leave them set.
    CConnection::SetLocalAddress(QHostAddress());
    CConnection::SetErrorReporter({});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Failed to create a socket.\nTry restarting your computer, or contact Parlo support.");
}

TEST(CConnection, BindsToTheChosenLocalAddress) {
    QTcpServer server;
    // Listening on all IPv4 addresses lets the server accept a connection coming from 127.0.0.7.
    ASSERT_TRUE(server.listen(QHostAddress::AnyIPv4, 0));
    CConnection::SetLocalAddress(QHostAddress("127.0.0.7"));
    CConnection conn;
    int ok = conn.Open("127.0.0.1", server.serverPort() - kPortOffset);
    CConnection::SetLocalAddress(QHostAddress());
    ASSERT_EQ(ok, 1);
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    EXPECT_EQ(peer->peerAddress().toString(), "127.0.0.7");
}

// Fails its first `failures` writes, then writes for real.
class FlakyConnection : public CConnection {
public:
    int failures = 0;
    int tries = 0;

protected:
    // Counts every attempt in tries and fails while failures remains, so a test can see how many
    // attempts SendText made.
    bool WriteOnce(const std::string& bytes) override {
        ++tries;
        if (failures > 0) {
            --failures;
            return false;
        }
        return CConnection::WriteOnce(bytes);
    }
};

TEST(CConnection, ThreeWriteErrorsFailTheSend) {
    Server server;
    FlakyConnection conn;
    ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    conn.failures = 3;
    EXPECT_EQ(conn.SendText("35^1^"), 0);
    // Three failed attempts give up with 0 and no fourth try.
    EXPECT_EQ(conn.tries, 3);
}

TEST(CConnection, AWriteErrorThenSuccessSendsTheTextOnce) {
    Server server;
    FlakyConnection conn;
    ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    conn.failures = 1;
    EXPECT_EQ(conn.SendText("35^1^"), 1);
    EXPECT_EQ(conn.tries, 2);
    QByteArray expected = Bytes(CMsg{0, "35^1^", {}}.Serialize());
    // Asking for one byte beyond the expected message catches a second copy written by the retry.
    EXPECT_EQ(server.Receive(expected.size() + 1), expected);
}

TEST(CConnection, SendFailsAfterThePeerClosed) {
    Server server;
    CConnection conn;
    ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
    QTcpSocket* peer = server.Accept();
    ASSERT_NE(peer, nullptr);
    peer->close();
    // Waits until the client socket itself has seen the close before sending.
    ASSERT_TRUE(WaitFor([&] { return conn.Socket()->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(conn.SendText("35^1^"), 0);
}

TEST(CConnection, MalformedStreamStopsReadingButKeepsWhatCameBefore) {
    Server server;
    Recorder rec;
    CConnection conn(rec.Handler());
    ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    // A valid message followed by bytes the decoder rejects.
    server.Send(Wire({"a^"}) + std::string("\0\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 9));
    ASSERT_TRUE(WaitFor([&] { return !conn.IsReading(); }));
    // Sent after reading stopped, so it must never be handed on.
    server.Send(Wire({"b^"}));
    QTest::qWait(100);
    EXPECT_EQ(rec.texts, std::vector<std::string>{"a^"});
}

// Who hears of a lost link, and when: once, after every text that came whole
// before the loss.
TEST(CConnection, ALostLinkIsReportedOnceAfterWhatCameBefore) {
    const struct {
        const char* what;
        std::string bytes;
        bool close;
        std::vector<std::string> texts;
    } cases[] = {
        {"closed by the server", "", true, {}},
        {"texts, then closed", Wire({"13^a^", "13^b^"}), true, {"13^a^", "13^b^"}},
        {"closed in the middle of a message", Wire({"13^a^"}) + Wire({"13^b^"}).substr(0, 6), true, {"13^a^"}},
        {"a malformed stream, left open", Wire({"13^a^"}) + std::string("\0\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 9), false,
         {"13^a^"}},
        {"more texts than one pass, then closed", Wire(std::vector<std::string>(2500, "66^1^")), true,
         std::vector<std::string>(2500, "66^1^")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Server server;
        Recorder rec;
        CConnection conn(rec.Handler());
        std::vector<std::size_t> lostAfter;
        // The lost handler is shared by all connections; recording the text count at report time
        // shows the report came after every whole text, and one entry shows it came once.
        CConnection::SetLostHandler([&](CConnection* link) {
            EXPECT_EQ(link, &conn);
            lostAfter.push_back(rec.texts.size());
        });
        ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
        QTcpSocket* peer = server.Accept();
        ASSERT_NE(peer, nullptr);
        if (!c.bytes.empty()) server.Send(c.bytes);
        // In the malformed case the server leaves the link open, yet a loss is still expected.
        if (c.close) peer->disconnectFromHost();
        EXPECT_TRUE(WaitFor([&] { return !lostAfter.empty(); }));
        // Gives a second report time to arrive before the list is compared.
        QTest::qWait(50);
        EXPECT_EQ(lostAfter, std::vector<std::size_t>{c.texts.size()});
        EXPECT_EQ(rec.texts, c.texts);
        EXPECT_FALSE(conn.IsConnected());
        // Cleared each round so the next case's handler does not refer to this round's locals.
        CConnection::SetLostHandler({});
    }
}

TEST(CConnection, ALinkTheClientClosesIsNotReportedLost) {
    Server server;
    int lost = 0;
    CConnection::SetLostHandler([&](CConnection*) { ++lost; });
    auto* conn = new CConnection;
    ASSERT_EQ(conn->Open("127.0.0.1", server.PortBase()), 1);
    QTcpSocket* peer = server.Accept();
    ASSERT_NE(peer, nullptr);
    conn->SendText("36^");
    // Deleting the connection closes the link from the client side; the server's later close must
    // not count as a loss.
    delete conn;
    peer->disconnectFromHost();
    QTest::qWait(100);
    EXPECT_EQ(lost, 0);
    CConnection::SetLostHandler({});
}

// A list of empty texts costs the bytes it came in, not a string each: the
// texts are made one at a time as they are handed on.
TEST(CConnection, ManyEmptyTextsAreHandedOnOneByOne) {
    Server server;
    std::size_t count = 0;
    CConnection conn([&](const std::string& t) { count += t.empty(); });
    ASSERT_EQ(conn.Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    constexpr std::size_t kTexts = 200000;
    // One message holding 200000 empty texts.
    server.Send(Wire(std::vector<std::string>(kTexts)));
    EXPECT_TRUE(WaitFor([&] { return count == kTexts; }));
}

TEST(CConnection, HandlerMayDeleteTheConnection) {
    Server server;
    CConnection* conn = nullptr;
    std::vector<std::string> seen;
    // Deletes the connection while it is handing on the first text; the second text, "13^late^",
    // must then never arrive.
    conn = new CConnection([&](const std::string& t) {
        seen.push_back(t);
        delete conn;  // a handler that leaves the room
        conn = nullptr;
    });
    // QPointer becomes null when the connection object is destroyed, which tells the wait that the
    // deletion happened.
    QPointer<CConnection> watch(conn);
    ASSERT_EQ(conn->Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    server.Send(Wire({"14^", "13^late^"}));
    ASSERT_TRUE(WaitFor([&] { return watch.isNull(); }));
    // Gives any dispatch after the deletion time to show up.
    QTest::qWait(50);
    EXPECT_EQ(seen, std::vector<std::string>{"14^"});
}

TEST(CConnection, FarewellSentJustBeforeDeletionArrives) {
    Server server;
    auto* conn = new CConnection;
    ASSERT_EQ(conn->Open("127.0.0.1", server.PortBase()), 1);
    ASSERT_NE(server.Accept(), nullptr);
    conn->SendText("36^");
    // Deleting right after SendText must not drop bytes already queued for writing.
    delete conn;
    QByteArray expected = Bytes(CMsg{0, "36^", {}}.Serialize());
    EXPECT_EQ(server.Receive(expected.size()), expected);
}

}  // namespace

int main(int argc, char** argv) {
    // Sockets, timers and qWait need a QCoreApplication, so this main creates one before running
    // the tests.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
