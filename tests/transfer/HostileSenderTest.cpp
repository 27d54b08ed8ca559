// Hostile senders against the client's listener: whatever they offer, no
// byte lands outside the folder the user chose, no ".part" file stays, and
// the listener keeps serving.
#include "TransferTestSupport.h"

#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using namespace transfer_test;
using namespace transfer;

namespace {

// The bytes are built by hand so that the listener also meets names BuildHeader would refuse; the
// size goes out least significant byte first through an unsigned cast, so -1 becomes four 0xFF
// bytes.
std::string RawHeader(std::int32_t size, const std::string& name, const std::string& sender) {
    std::string h(kBeginTag);
    const auto u = static_cast<std::uint32_t>(size);
    for (int shift = 0; shift < 32; shift += 8) h.push_back(static_cast<char>((u >> shift) & 0xFF));
    return h + name + '\0' + sender + '\0' + kEndTag;
}

struct Case {
    const char* what;
    std::string bytes;       // everything the sender writes at once
    bool asked;              // the user is asked
    QString savedAs;         // the file in the chosen folder ("" none)
    QByteArray contents;
    bool refused = false;    // six "x" come back
};

// The chosen folder sits inside a temporary root, so a file escaping it by one level still lands
// where the test can see it.
class HostileSender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("downloads"));
        m_in = m_root.filePath(QStringLiteral("downloads"));
    }
    QTemporaryDir m_root;
    QString m_in;
};

TEST_F(HostileSender, Table) {
    // This path points into the root, outside downloads, so an absolute name taken literally would
    // put the file there.
    const std::string abs = m_root.filePath(QStringLiteral("abs.txt")).toStdString();
    const Case cases[] = {
        {"parent folders", RawHeader(5, "../../evil.txt", "Eve") + "hello", true, "evil.txt", "hello"},
        {"absolute path", RawHeader(5, abs, "Eve") + "hello", true, "abs.txt", "hello"},
        {"windows path", RawHeader(5, "..\\..\\x.ini", "Eve") + "hello", true, "x.ini", "hello"},
        {"only dots", RawHeader(5, "..", "Eve") + "hello", true, "received-file", "hello"},
        {"control characters", RawHeader(5, "\x1b[31mred\n.txt", "E\nve") + "hello", true, "[31mred.txt", "hello"},
        {"NUL inside the name", RawHeader(5, "a\0../../b"s, "Eve") + "hello", false, "", ""},
        {"more bytes than announced", RawHeader(5, "x.txt", "Eve") + "helloWORLD", true, "x.txt", "hello"},
        {"size 0", RawHeader(0, "zero.txt", "Eve"), false, "", "", true},
        {"size -1", RawHeader(-1, "neg.txt", "Eve") + "hello", false, "", "", true},
        {"size 2^31-1, then gone", RawHeader(2147483647, "huge.bin", "Eve") + "hello", true, "", ""},
        {"no end tag", "_bTag_" + std::string(kBufferSize, 'z'), false, "", ""},
        {"end tag before begin tag", "_eTag_junk" + RawHeader(5, "ok.txt", "Eve") + "hello", true, "ok.txt", "hello"},
    };
    // One listener serves every case in turn, so each case also proves it recovered from the one
    // before.
    Client receiver(m_in);
    const QString address = Address();
    ASSERT_TRUE(receiver.Listen(address));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The records are cleared so that each case's expectations see only its own connection.
        receiver.ended.clear();
        receiver.asker.questions.clear();
        QTcpSocket raw;
        raw.connectToHost(address, kTestPort);
        ASSERT_TRUE(WaitUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }));
        raw.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        raw.flush();
        QByteArray answer;
        // The result is not checked: waiting stops when a full answer arrived, the receiver ended
        // the transfer, or 3 seconds passed.
        WaitUntil([&] {
            answer += raw.readAll();
            return answer.size() >= kAnswerLength || !receiver.ended.isEmpty();
        }, 3000);
        // Dropping the connection ends transfers still waiting for data, such as the one
        // announcing 2^31-1 bytes.
        raw.abort();
        // Files are only inspected once the transfer ended and the receiver is idle, so any
        // partial file has had its chance to be removed.
        ASSERT_TRUE(WaitUntil([&] { return !receiver.ended.isEmpty() && receiver.Idle(); }));
        EXPECT_EQ(receiver.asker.questions.size(), c.asked ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(answer.left(kAnswerLength), QByteArray(kRefuseAnswer));
        }
        // Nothing outside the chosen folder, no partial file anywhere.
        const QStringList everything = FilesUnder(m_root.path());
        for (const QString& f : everything) {
            EXPECT_TRUE(f.startsWith(QLatin1String("downloads/"))) << f.toStdString();
            EXPECT_FALSE(f.endsWith(QLatin1String(".part"))) << f.toStdString();
        }
        if (c.savedAs.isEmpty()) {
            EXPECT_TRUE(FilesUnder(m_in).isEmpty()) << FilesUnder(m_in).join(' ').toStdString();
        } else {
            EXPECT_EQ(FilesUnder(m_in), QStringList{c.savedAs});
            EXPECT_EQ(ReadFile(QDir(m_in).filePath(c.savedAs)), c.contents);
        }
        // Saved files are removed so the next case can expect exactly its own file.
        for (const QString& f : FilesUnder(m_in)) QFile::remove(QDir(m_in).filePath(f));
    }
    // Still serving: an honest sender gets its file through.
    Client sender(m_root.path());
    const QString source = m_root.filePath(QStringLiteral("honest.txt"));
    WriteFile(source, "honest bytes");
    QString error;
    ASSERT_TRUE(sender.transfer.StartSend(address.toStdString(), source, "Ann", kTestPort, &error));
    ASSERT_TRUE(WaitUntil([&] { return !sender.ended.isEmpty(); }));
    EXPECT_EQ(sender.ended, QStringList{QString::fromLatin1(text::kSent)});
    ASSERT_TRUE(WaitUntil([&] { return receiver.Idle(); }));
    EXPECT_EQ(ReadFile(QDir(m_in).filePath(QStringLiteral("honest.txt"))), QByteArray("honest bytes"));
}

// Twenty refused offers arrive together while each question stays up 30 ms with events running;
// maxAsking of 1 shows no second question opened inside the first one's event loop.
TEST_F(HostileSender, ManyOffersAtOnceMeetOneQuestionAtATime) {
    Client receiver(m_in);
    receiver.asker.accept = false;
    receiver.asker.askMs = 30;
    const QString address = Address();
    ASSERT_TRUE(receiver.Listen(address));
    const std::string offer = RawHeader(5, "spam.txt", "Eve");
    std::vector<std::unique_ptr<QTcpSocket>> raws;
    for (int i = 0; i < 20; ++i) {
        raws.push_back(std::make_unique<QTcpSocket>());
        raws.back()->connectToHost(address, kTestPort);
    }
    // Writing waits until no socket is still connecting, so each write goes to a settled socket.
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(raws.begin(), raws.end(),
                           [](const auto& s) { return s->state() != QAbstractSocket::ConnectingState; });
    }));
    for (auto& s : raws) s->write(offer.data(), static_cast<qint64>(offer.size()));
    // Every connection ends: answered with a refusal or closed at once.
    ASSERT_TRUE(WaitUntil([&] {
        for (auto& s : raws) s->readAll();
        return std::all_of(raws.begin(), raws.end(),
                           [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
    }));
    ASSERT_TRUE(WaitUntil([&] { return receiver.Idle(); }));
    EXPECT_EQ(receiver.asker.maxAsking, 1);
    // Fewer questions than connections are allowed, since some connections may be closed without
    // one, but never more than kMaxIncoming.
    EXPECT_LE(receiver.asker.questions.size(), kMaxIncoming);
    EXPECT_GE(receiver.asker.questions.size(), 1);
    EXPECT_TRUE(FilesUnder(m_in).isEmpty());
}

}  // namespace
