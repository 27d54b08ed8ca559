// The real client program against a hostile lobby server on loopback: huge
// counts, huge lengths, a message of 66 MB, 300,000 users, a malformed
// stream and a redirect loop. The client must survive each, stay below
// 300 MB at its peak (VmHWM from /proc) and come back near its idle size.
// QUILLO_HOSTILE_CLIENT names another client program to measure instead.
#include "CMsg.h"
#include "CMsgDecoder.h"
#include "MsgTypes.h"
#include "UserRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const std::string g_strNet = "127.63." + std::to_string(static_cast<int>(::getpid()) % 250) + ".";
const std::string g_strLobby = g_strNet + "1";
const std::string g_strProbe = g_strNet + "2";
constexpr quint16 kLobbyPort = 1702;
constexpr qint64 kPeakLimitKb = 300 * 1024;
// Under AddressSanitizer the client reserves terabytes of shadow memory and
// keeps freed blocks in quarantine: no address-space limit can be set, and
// its memory says nothing about ours. There the cases check survival only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasured = false;
#else
constexpr bool kMemoryIsMeasured = true;
#endif

std::string ListHeader(std::uint32_t count) {
    std::string out("\0\0\0", 3);  // code, empty text
    if (count < 0xFFFF) {
        out += static_cast<char>(count & 0xFF);
        out += static_cast<char>(count >> 8);
    } else {
        out += "\xFF\xFF";
        for (int i = 0; i < 4; ++i) out += static_cast<char>((count >> (8 * i)) & 0xFF);
    }
    return out;
}

std::string Wire(std::vector<std::string> texts) {
    CMsg msg;
    msg.m_lstTexts = std::move(texts);
    return msg.Serialize();
}

qint64 StatusKb(qint64 pid, const char* field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(static_cast<int>(std::strlen(field))).trimmed().split(' ').at(0).toLongLong();
    return -1;
}

// One accepted link and the texts it sent.
struct Link {
    std::unique_ptr<QTcpSocket> socket;
    CMsgDecoder decoder;
    std::vector<std::string> texts;
};

class Listener {
public:
    explicit Listener(const std::string& host) {
        m_bOk = m_server.listen(QHostAddress(QString::fromStdString(host)), kLobbyPort);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                auto link = std::make_unique<Link>();
                Link* l = link.get();
                l->socket.reset(s);
                QObject::connect(s, &QTcpSocket::readyRead, [l] {
                    const QByteArray b = l->socket->readAll();
                    l->decoder.Feed(std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
                    CMsg m;
                    while (l->decoder.Next(m)) l->texts.push_back(m.m_strText);
                });
                m_links.push_back(std::move(link));
                if (m_onLink) m_onLink(*m_links.back());
            }
        });
    }
    bool Ok() const { return m_bOk; }
    std::size_t Count() const { return m_links.size(); }
    Link& At(std::size_t i) { return *m_links.at(i); }
    bool LoggedIn(std::size_t i, int ms) {
        return QTest::qWaitFor([&] {
            if (m_links.size() <= i) return false;
            for (const std::string& t : m_links[i]->texts)
                if (t.rfind("30^", 0) == 0) return true;
            return false;
        }, ms);
    }
    std::function<void(Link&)> m_onLink;

private:
    QTcpServer m_server;
    bool m_bOk = false;
    std::vector<std::unique_ptr<Link>> m_links;
};

void SendAll(QTcpSocket& s, const std::string& bytes) {
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t pos = 0; pos < bytes.size(); pos += kChunk) {
        s.write(bytes.data() + pos, static_cast<qint64>(std::min(kChunk, bytes.size() - pos)));
        while (s.bytesToWrite() > static_cast<qint64>(4 * kChunk) && s.state() == QAbstractSocket::ConnectedState)
            s.waitForBytesWritten(1000);
    }
    QElapsedTimer t;
    t.start();
    while (s.bytesToWrite() > 0 && s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 120000)
        s.waitForBytesWritten(1000);
}

struct Case {
    const char* what;
    std::function<std::string()> payload;
    // Whether a redirect sent after the payload can show that the client read
    // everything (not after a stream that is cut or malformed).
    bool probe;
    // What the client may keep afterwards: a user list stays, a message goes.
    qint64 keepsKb = 50 * 1024;
};

class HostileServer : public ::testing::TestWithParam<int> {};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"a 66 MB message of empty texts", [] { return ListHeader(66000000) + std::string(66000000, '\0'); }, true},
        {"a count far beyond the bytes", [] { return ListHeader(60000000) + std::string(1 << 20, '\0'); }, false},
        {"a count beyond any message", [] { return ListHeader(0xFFFFFFF0u) + std::string(64, '\0'); }, false},
        {"a length far beyond the bytes",
         [] { return std::string("\0\0\xFF\xFF\xFF\x00\x00\x00\x03", 9) + std::string(1 << 20, 'x'); }, false},
        {"a length beyond any message", [] { return std::string("\0\0\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 9) + "ab"; }, false},
        {"300,000 users",
         [] {
             std::string out;
             std::vector<std::string> texts;
             for (int i = 1; i <= 300000; ++i) {
                 texts.push_back("61^" + std::to_string(100000 + i) + "^Name " + std::to_string(i) + "^u" +
                                 std::to_string(i) + "^u" + std::to_string(i) +
                                 "@example.org^20-25^0^12345^Canada^0^10.1.2.3^NULL^");
                 if (texts.size() == 10000) out += Wire(std::move(texts)), texts.clear();
             }
             return out;
         },
         true, 200 * 1024},
        {"a malformed stream", [] { return Wire({"66^5^"}) + std::string("\0\0\0\xFF\xFF\x01\x00\x00\x00\xFF\xFE\xFF\xFF\xFE", 14); },
         false},
    };
    return cases;
}

class ClientRun {
public:
    ClientRun() {
        EXPECT_TRUE(m_dir.isValid());
        UserRecord r;
        r.TalkId = 1001;
        SetRecordText(r.Name, "Ada Lovelace");
        SetRecordText(r.Nickname, "ada");
        SetRecordText(r.Email, "ada@example.org");
        SetRecordText(r.AgeGroup, "20-25");
        SetRecordText(r.Country, "Algeria");
        unsigned char block[kUserDataSize];
        SerializeUserData(r, block);
        QFile f(m_dir.filePath(QStringLiteral("user.dat")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(block), kUserDataSize);
    }
    ~ClientRun() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool Start() {
        QString program = qEnvironmentVariable("QUILLO_HOSTILE_CLIENT", QStringLiteral(QUILLO_CLIENT_PATH));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUILLO_NO_SOUND"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUILLO_ENDPOINT_DIR"), m_dir.path());
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir.path());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A client that does not bound its memory fails here, not the machine.
        if (kMemoryIsMeasured) m_process.setChildProcessModifier([] {
            rlimit limit{8ull << 30, 8ull << 30};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        // An address of its own also keeps its file-transfer listener (port
        // 1905) clear of clients running beside the test.
        m_process.start(program, {QStringLiteral("--server"), QString::fromStdString(g_strLobby),
                                  QStringLiteral("--bind"), QString::fromStdString(g_strNet + "7")});
        return m_process.waitForStarted(10000);
    }
    qint64 Pid() const { return m_process.processId(); }
    bool Running() const { return m_process.state() == QProcess::Running; }
    // The peak so far, sampled while we wait (the process may die).
    void Sample() {
        if (!Running()) return;
        const qint64 hwm = StatusKb(Pid(), "VmHWM:");
        if (hwm > m_nPeakKb) m_nPeakKb = hwm;
    }
    qint64 PeakKb() const { return m_nPeakKb; }
    bool WaitSampling(const std::function<bool()>& done, int ms) {
        return QTest::qWaitFor([&] {
            Sample();
            return done() || !Running();
        }, ms) && Running();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    qint64 m_nPeakKb = 0;
};

TEST_P(HostileServer, TheClientSurvivesWithBoundedMemory) {
    const Case& c = Cases().at(static_cast<std::size_t>(GetParam()));
    SCOPED_TRACE(c.what);
    Listener lobby(g_strLobby);
    Listener probe(g_strProbe);
    ASSERT_TRUE(lobby.Ok() && probe.Ok()) << "another program holds " << g_strLobby << ":1702";
    const std::string payload = c.payload();

    ClientRun client;
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(lobby.LoggedIn(0, 60000));
    // Idle: logged in, the first user list shown.
    lobby.At(0).socket->write(QByteArray::fromStdString(Wire({"61^7^Bob^bob^b@x^20-25^0^1^CA^0^10.0.0.7^NULL^"})));
    QTest::qWait(1500);
    const qint64 idleKb = StatusKb(client.Pid(), "VmRSS:");

    SendAll(*lobby.At(0).socket, payload);
    if (c.probe) {
        // A redirect after the payload: the client logs in at the probe only
        // once it has handled everything before it.
        lobby.At(0).socket->write(QByteArray::fromStdString(Wire({"75^" + g_strProbe + "^"})));
        EXPECT_TRUE(client.WaitSampling([&] { return probe.Count() > 0; }, 300000)) << "never got past the payload";
    } else {
        client.WaitSampling([] { return false; }, 2000);
    }
    client.Sample();
    ASSERT_TRUE(client.Running()) << "the client died";
    client.WaitSampling([] { return false; }, 1000);
    const qint64 afterKb = StatusKb(client.Pid(), "VmRSS:");
    std::printf("[ figures ] %-34s idle %6lld kB  peak %7lld kB  after %6lld kB\n", c.what,
                static_cast<long long>(idleKb), static_cast<long long>(client.PeakKb()),
                static_cast<long long>(afterKb));
    if (kMemoryIsMeasured) {
        EXPECT_LT(client.PeakKb(), kPeakLimitKb);
        EXPECT_LT(afterKb, idleKb + c.keepsKb) << "not back near its idle size";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileServer, ::testing::Range(0, 7));

// Servers that send the client back and forth: it follows a few redirects
// in a row, then stops reconnecting.
TEST(HostileServerLoop, ARedirectLoopIsFollowedOnlyAFewTimes) {
    Listener lobby(g_strLobby);
    ASSERT_TRUE(lobby.Ok());
    std::size_t logins = 0;
    QTimer redirector;
    QObject::connect(&redirector, &QTimer::timeout, [&] {
        for (std::size_t i = logins; i < lobby.Count(); ++i) {
            Link& l = lobby.At(i);
            if (l.texts.empty()) return;
            l.socket->write(QByteArray::fromStdString(Wire({"75^" + g_strLobby + "^"})));
            ++logins;
        }
    });
    redirector.start(20);
    ClientRun client;
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(lobby.LoggedIn(0, 60000));
    // Wait until the count stays put for a while.
    std::size_t seen = 0;
    QElapsedTimer still;
    still.start();
    QElapsedTimer total;
    total.start();
    while (still.elapsed() < 3000 && total.elapsed() < 60000) {
        QTest::qWait(100);
        if (lobby.Count() != seen) {
            seen = lobby.Count();
            still.restart();
        }
    }
    std::printf("[ figures ] redirect loop: %zu logins\n", lobby.Count());
    EXPECT_LE(lobby.Count(), 4u);  // the first login and three redirects
    EXPECT_GE(lobby.Count(), 2u);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
