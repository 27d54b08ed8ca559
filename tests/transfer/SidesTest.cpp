// The sending and receiving sides on real loopback sockets, each in its own
// thread, with a fake user: accept, refuse, cancel, early closes on either
// side, and the checks made before a send.
#include "TransferTestSupport.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transfer_test;
using namespace transfer;

namespace {

// Turns one of the Latin-1 text constants into a QString, so that ended texts and messages can be
// compared with it.
QString T(const char* text) { return QString::fromLatin1(text); }

// Each test gets a fresh temporary directory with an "in" folder, where receivers save, and an
// "out" folder, where senders' files are written; it all goes away with the fixture.
class TransferSides : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test before its body runs if the temporary directory could not
        // be made.
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("in"));
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_out = m_dir.filePath(QStringLiteral("out"));
    }
    // Writes bytes to name under the out folder and returns the full path, ready to hand to Send.
    QString Source(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(m_out).filePath(name);
        WriteFile(path, bytes);
        return path;
    }
    // Starts a send to kTestPort under the sender name "Ann Sender", which is the name the
    // receiver's question shows; the result only says whether the send was started, and the error
    // text is copied out even when empty.
    bool Send(Client& from, const QString& to, const QString& path, QString* error = nullptr) {
        QString text;
        const bool ok = from.transfer.StartSend(to.toStdString(), path, "Ann Sender", kTestPort, &text);
        if (error) *error = text;
        return ok;
    }

    QTemporaryDir m_dir;
    QString m_in, m_out;
};

TEST_F(TransferSides, AcceptedFileArrivesWhole) {
    const QString b = Address();
    Client sender(m_out), receiver(m_in);
    ASSERT_TRUE(receiver.Listen(b));
    // An odd size over a million bytes, so the file is not a round number of any buffer.
    const QByteArray bytes = RandomBytes(1000003);
    ASSERT_TRUE(Send(sender, b, Source(QStringLiteral("report.pdf"), bytes)));
    // Both sides must report an end before the lists are checked; each list then holds exactly one
    // text.
    ASSERT_TRUE(WaitUntil([&] { return !sender.ended.isEmpty() && !receiver.ended.isEmpty(); }));

    EXPECT_EQ(sender.ended, QStringList{T(text::kSent)});
    EXPECT_EQ(receiver.ended, QStringList{T(text::kReceived)});
    // The receiver's user is asked once, with the file name and the sender name given to Send.
    EXPECT_EQ(receiver.asker.questions,
              QStringList{QStringLiteral("A file: report.pdf\nFrom Ann Sender Is going to be sent to you.\n"
                                         "Would you like to accept it?")});
    EXPECT_EQ(ReadFile(QDir(m_in).filePath(QStringLiteral("report.pdf"))), bytes);
    // Only the one file is left in the in folder, with nothing partial beside it.
    EXPECT_EQ(FilesUnder(m_in), QStringList{QStringLiteral("report.pdf")});
    // The messages reach the user, and the progress views went away.
    ASSERT_TRUE(WaitUntil([&] { return !sender.asker.messages.isEmpty() && !receiver.asker.messages.isEmpty(); }));
    // The sender's view opened with the send caption, an empty file name and a total of 1, and its
    // last progress value is the whole file size.
    EXPECT_EQ(sender.asker.progress->captions.front(), T(text::kSendCaption));
    EXPECT_EQ(sender.asker.progress->files.front(), QString());
    EXPECT_EQ(sender.asker.progress->totals.front(), 1);
    EXPECT_EQ(receiver.asker.progress->captions.front(), T(text::kReceiveCaption));
    EXPECT_EQ(sender.asker.progress->progress.back(), bytes.size());
    // Each side's progress view was dismissed exactly once.
    EXPECT_EQ(sender.asker.progress->dismissed, 1);
    EXPECT_EQ(receiver.asker.progress->dismissed, 1);
    EXPECT_TRUE(sender.Idle() && receiver.Idle());
}

TEST_F(TransferSides, RefusalSendsSixXAndEndsQuietlyAboutASecondLater) {
    struct Case { const char* what; bool accept; bool cancelSave; };
    // Two ways the receiver refuses, the user answering no or accepting and then cancelling the
    // save dialog; the sender must see the same refusal for both.
    for (const Case c : {Case{"no", false, false}, Case{"save dialog cancelled", true, true}}) {
        SCOPED_TRACE(c.what);
        const QString b = Address();
        Client sender(m_out), receiver(m_in);
        receiver.asker.accept = c.accept;
        receiver.asker.cancelSave = c.cancelSave;
        ASSERT_TRUE(receiver.Listen(b));
        ASSERT_TRUE(Send(sender, b, Source(QStringLiteral("a.bin"), RandomBytes(5000))));
        ASSERT_TRUE(WaitUntil([&] { return !sender.ended.isEmpty(); }));
        // Timed from when the sender has ended, so the check below measures how much longer the
        // receiver stays.
        QElapsedTimer sinceRefusal;
        sinceRefusal.start();
        EXPECT_EQ(sender.ended, QStringList{T(text::kRefused)});
        ASSERT_TRUE(WaitUntil([&] { return !receiver.ended.isEmpty(); }));
        // The receiver ends at least 700 ms after the sender heard the refusal, and with an empty
        // text, so no message is shown.
        EXPECT_GE(sinceRefusal.elapsed(), 700);
        EXPECT_EQ(receiver.ended, QStringList{QString()});
        // A short wait lets any late message reach the fake asker before checking that there is
        // none.
        QTest::qWait(20);
        EXPECT_TRUE(receiver.asker.messages.isEmpty());
        EXPECT_TRUE(FilesUnder(m_in).isEmpty());
    }
}

// A receiver that answers with given bytes, then reads (or not), then closes.
class RawReceiver {
public:
    // The same port the Client senders connect to, so a send started at this address reaches this
    // socket.
    bool Listen(const QString& address) { return m_server.listen(QHostAddress(address), kTestPort); }
    QTcpSocket* WaitForSender() {
        // Returns null if no sender connected within WaitUntil's 30-second default; the accepted
        // socket is owned by m_socket.
        if (!WaitUntil([&] { return m_server.hasPendingConnections(); })) return nullptr;
        m_socket.reset(m_server.nextPendingConnection());
        return m_socket.get();
    }
    QByteArray ReadHeader() {
        QByteArray header;
        // Gathers bytes until they end with kEndTag; if the tag never comes, whatever arrived is
        // returned once the wait times out.
        WaitUntil([&] {
            header += m_socket->readAll();
            return header.endsWith(kEndTag);
        });
        return header;
    }
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_socket;
};

TEST_F(TransferSides, SenderAnswersTable) {
    // Each case writes an answer or none, may then close, and names the text the sender must end
    // with.
    struct Case { const char* what; QByteArray answer; bool closeAfter; const char* expected; };
    const Case cases[] = {
        {"accept with a byte more", "_Acpt_x", false, text::kRefused},
        {"a different answer", "_Acpx_", false, text::kRefused},
        {"closed without an answer", "", true, text::kReceiverLost},
        {"half an answer, then closed", "_Ac", true, text::kReceiverLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString b = Address();
        RawReceiver raw;
        ASSERT_TRUE(raw.Listen(b));
        Client sender(m_out);
        ASSERT_TRUE(Send(sender, b, Source(QStringLiteral("a.bin"), RandomBytes(3000))));
        ASSERT_TRUE(raw.WaitForSender());
        const QByteArray header = raw.ReadHeader();
        EXPECT_TRUE(header.startsWith(kBeginTag));
        // For this file and sender name the header must be 18 + 5 + 10 = 33 bytes long.
        EXPECT_EQ(header.size(), 18 + 5 + 10);
        // An empty answer writes nothing, so the "closed without an answer" case only closes.
        if (!c.answer.isEmpty()) raw.m_socket->write(c.answer);
        raw.m_socket->flush();
        if (c.closeAfter) raw.m_socket->disconnectFromHost();
        ASSERT_TRUE(WaitUntil([&] { return !sender.ended.isEmpty(); }));
        EXPECT_EQ(sender.ended, QStringList{T(c.expected)});
    }
}

// A file of size bytes from sender, accepted by a raw receiver.
bool AcceptedBy(RawReceiver& raw, Client& sender, qint64 size, const QString& dir) {
    // Writes size random bytes as big.bin in dir, starts a send to a fresh address and accepts it
    // with kAcceptAnswer; false if listening, starting or accepting the connection fails.
    const QString b = Address();
    const QString path = QDir(dir).filePath(QStringLiteral("big.bin"));
    WriteFile(path, RandomBytes(size));
    if (!raw.Listen(b) || !sender.transfer.StartSend(b.toStdString(), path, "Ann", kTestPort, nullptr) ||
        !raw.WaitForSender())
        return false;
    raw.ReadHeader();
    raw.m_socket->write(kAcceptAnswer, kAnswerLength);
    // True once the answer has been flushed or nothing is left to write.
    return raw.m_socket->flush() || raw.m_socket->bytesToWrite() == 0;
}

TEST_F(TransferSides, CancelDuringSendingEndsWithoutMessage) {
    // The receiver accepts and then stops reading, so the sender is midway.
    RawReceiver raw;
    Client sender(m_out);
    // 30 million bytes is far more than the socket buffers hold, so the sender is still writing
    // when reading stops.
    ASSERT_TRUE(AcceptedBy(raw, sender, 30 * 1000 * 1000, m_out));
    // A one-byte read buffer makes Qt stop reading from the socket, so the sender's writes back
    // up.
    raw.m_socket->setReadBufferSize(1);
    ASSERT_TRUE(WaitUntil([&] { return !sender.asker.progress->progress.empty(); }));
    // The fake progress view must have been given a cancel callback before it can be called.
    ASSERT_TRUE(sender.asker.progress->cancel);
    sender.asker.progress->cancel();
    ASSERT_TRUE(WaitUntil([&] { return !sender.ended.isEmpty(); }));
    EXPECT_EQ(sender.ended, QStringList{QString()});
    // The last progress reported is below the file size, so the cancel came midway.
    EXPECT_LT(sender.asker.progress->progress.back(), 30 * 1000 * 1000);
    QTest::qWait(20);
    EXPECT_TRUE(sender.asker.messages.isEmpty());
    // The receiving end sees the connection go.
    raw.m_socket->setReadBufferSize(0);
    EXPECT_TRUE(WaitUntil([&] {
        // Data still in flight is read off so the socket can reach the unconnected state.
        raw.m_socket->readAll();
        return raw.m_socket->state() == QAbstractSocket::UnconnectedState;
    }));
}

TEST_F(TransferSides, ReceiverClosingMidwayIsALostReceiver) {
    RawReceiver raw;
    Client sender(m_out);
    ASSERT_TRUE(AcceptedBy(raw, sender, 20 * 1000 * 1000, m_out));
    // Waits for the first data bytes, so the sender is past the answer when the abort comes.
    ASSERT_TRUE(WaitUntil([&] { return raw.m_socket->readAll().size() > 0; }));
    raw.m_socket->abort();
    ASSERT_TRUE(WaitUntil([&] { return !sender.ended.isEmpty(); }));
    // Either end text passes; the one seen is printed if neither matches.
    EXPECT_TRUE(sender.ended.front() == T(text::kReceiverLost) || sender.ended.front() == T(text::kDataSendFailed))
        << sender.ended.front().toStdString();
}

TEST_F(TransferSides, SenderCancelledWhileAskedLeavesTheReceiverNothing) {
    const QString b = Address();
    Client sender(m_out), receiver(m_in);
    ASSERT_TRUE(receiver.Listen(b));
    // The sender's user cancels while the receiver's user picks a place.
    receiver.asker.whileChoosing = [&] {
        sender.asker.progress->cancel();
        WaitUntil([&] { return !sender.ended.isEmpty(); });
    };
    ASSERT_TRUE(Send(sender, b, Source(QStringLiteral("a.bin"), RandomBytes(100000))));
    ASSERT_TRUE(WaitUntil([&] { return !sender.ended.isEmpty() && !receiver.ended.isEmpty(); }));
    EXPECT_EQ(sender.ended, QStringList{QString()});
    // The receiver then ends with kSenderLost and saves nothing.
    EXPECT_EQ(receiver.ended, QStringList{T(text::kSenderLost)});
    EXPECT_TRUE(FilesUnder(m_in).isEmpty());
}

TEST_F(TransferSides, SenderClosingEarlyTable) {
    // What a sender sends before it goes, and how the receiver ends.
    struct Case { const char* what; int dataBytes; bool header; QString ended; int questions; };
    const Case cases[] = {
        {"before the header is whole", 0, false, QString(), 0},
        {"midway through the data", 400, true, T(text::kSenderLost), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString b = Address();
        Client receiver(m_in);
        ASSERT_TRUE(receiver.Listen(b));
        QTcpSocket raw;
        raw.connectToHost(b, kTestPort);
        ASSERT_TRUE(WaitUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }));
        // The header promises 1000 bytes, so the 400 sent in the second case leave the transfer
        // short.
        const std::string header = *TransferFraming::BuildHeader(1000, "part.bin", "Eve");
        raw.write(header.data(), c.header ? static_cast<qint64>(header.size()) : 9);
        if (c.header) {
            // With a whole header the fake user accepts, so the receiver must reply with
            // kAcceptAnswer.
            ASSERT_TRUE(WaitUntil([&] { return raw.bytesAvailable() >= kAnswerLength; }));
            EXPECT_EQ(raw.read(kAnswerLength), QByteArray(kAcceptAnswer));
            raw.write(RandomBytes(c.dataBytes));
        }
        raw.flush();
        // Gives the receiver time to take the bytes before the close.
        QTest::qWait(50);
        raw.disconnectFromHost();
        ASSERT_TRUE(WaitUntil([&] { return !receiver.ended.isEmpty(); }));
        // A partial header ends with an empty text and no question, while short data ends with
        // kSenderLost.
        EXPECT_EQ(receiver.ended, QStringList{c.ended});
        EXPECT_EQ(receiver.asker.questions.size(), c.questions);
        EXPECT_TRUE(FilesUnder(m_in).isEmpty());
    }
}

TEST_F(TransferSides, UnreachableDestination) {
    Client sender(m_out);
    // Nothing listens on a fresh address, so the connection cannot be made.
    ASSERT_TRUE(Send(sender, Address(), Source(QStringLiteral("a.bin"), RandomBytes(10))));
    ASSERT_TRUE(WaitUntil([&] { return !sender.ended.isEmpty(); }));
    EXPECT_EQ(sender.ended, QStringList{T(text::kUnreachable)});
}

TEST_F(TransferSides, ChecksBeforeSending) {
    Client sender(m_out);
    struct Case { QString path; const char* text; };
    // Each path must make StartSend fail at once with its text: an empty file, a missing file, a
    // directory, and the name bad_eTag_name.bin.
    const Case cases[] = {
        {Source(QStringLiteral("empty.bin"), QByteArray()), text::kEmptyFile},
        {QDir(m_out).filePath(QStringLiteral("missing.bin")), text::kCannotOpen},
        {m_out, text::kCannotOpen},
        {Source(QStringLiteral("bad_eTag_name.bin"), "x"), text::kBadName},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(Send(sender, Address(), c.path, &error)) << c.path.toStdString();
        EXPECT_EQ(error, T(c.text));
    }
    // No failed check leaves a transfer running.
    EXPECT_TRUE(sender.Idle());
}

}  // namespace
