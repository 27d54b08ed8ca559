// The real VoiceHost program, commanded the way the client commands it.
#include "CNamedEndpoint.h"
#include "CVoiceHostLink.h"
#include "NetIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The name the running host is found by; every Exists and Post in these tests goes through it, so
// only one host at a time can answer.
const QString kTitle = QString::fromLatin1(kVoiceHostTitle);
// Path of the program under test, taken from the VOICEHOST_PROGRAM macro.
const QString kProgram = QStringLiteral(VOICEHOST_PROGRAM);

// The host writes its log in the working directory it was started in, which Start sets to work. A
// missing file gives an empty list, so pollers simply see no match until the host has written.
QStringList AllLogLines(const QString& dir) {
    QFile f(QDir(dir).filePath(QString::fromLatin1(kVoiceHostLogName)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The commands the voice host logged (the audio's own lines aside).
QStringList LogLines(const QString& dir) {
    // Keeps lines starting with "start " or "transmit " and lines that are exactly "quit", so the
    // audio's own lines in between do not break exact list comparisons.
    QStringList lines;
    for (const QString& line : AllLogLines(dir))
        if (line.startsWith(QLatin1String("start ")) || line.startsWith(QLatin1String("transmit ")) ||
            line == QLatin1String("quit"))
            lines << line;
    return lines;
}

bool WaitForLog(const QString& dir, const QStringList& expected, int ms = 10000) {
    // Polls while processing Qt events until the filtered log equals expected or ms pass; a log
    // that has gone past expected with extra commands counts as a failure too.
    return QTest::qWaitFor([&] { return LogLines(dir) == expected; }, ms);
}

// waitForFinished() answers false for a process already seen to end.
bool Finished(QProcess* p, int ms = 10000) {
    return p->state() == QProcess::NotRunning || p->waitForFinished(ms);
}

// Sends to whichever process holds kTitle, with 0 as the last argument; the wParam defaults to the
// value the host takes as a command, and tests pass others to check that they are ignored.
bool Post(int msg, quint64 wParam = kVoiceHostWParam) { return CNamedEndpoint::Post(kTitle, msg, wParam, 0); }

class VoiceHostProgram : public ::testing::Test {
protected:
    // Up to 20 rounds of Close, each waiting at most 500 ms for the title to vanish, so the next
    // test starts with no host holding the title; a started process still running after 5 s is
    // then killed.
    void TearDown() override {
        // Whatever is still there is ours: close it, and make sure.
        for (int i = 0; i < 20 && CNamedEndpoint::Exists(kTitle); ++i) {
            Post(VoiceHostMsg::Close);
            (void)QTest::qWaitFor([] { return !CNamedEndpoint::Exists(kTitle); }, 500);
        }
        for (auto& p : processes) {
            if (!Finished(p.get(), 5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    // Each host runs with work as its working directory, so its log lands there, and
    // ForwardedChannels sends its output to the test's own. The unique_ptr in processes owns it,
    // so the returned pointer stays valid until the fixture is destroyed.
    QProcess* Start(const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setWorkingDirectory(work.path());
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(kProgram, args);
        EXPECT_TRUE(p->waitForStarted(5000));
        processes.push_back(std::move(p));
        return processes.back().get();
    }

    // Declared before processes, so the processes are destroyed before the temporary directory is
    // removed.
    QTemporaryDir work;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(VoiceHostProgram, LogsWhatItWasToldAndEndsOnClose) {
    QProcess* host = Start({QStringLiteral("voice-arg"), QStringLiteral("start-arg")});
    ASSERT_TRUE(WaitForLog(work.path(), {QStringLiteral("start voice-arg start-arg")}));
    EXPECT_TRUE(CNamedEndpoint::Exists(kTitle));

    ASSERT_TRUE(Post(VoiceHostMsg::StartTransmit));
    ASSERT_TRUE(Post(VoiceHostMsg::StopTransmit));
    ASSERT_TRUE(Post(VoiceHostMsg::Close));
    ASSERT_TRUE(Finished(host));
    EXPECT_EQ(host->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host->exitCode(), 0);
    EXPECT_EQ(LogLines(work.path()), (QStringList{QStringLiteral("start voice-arg start-arg"),
                                                  QStringLiteral("transmit on"), QStringLiteral("transmit off"),
                                                  QStringLiteral("quit")}));
    EXPECT_FALSE(CNamedEndpoint::Exists(kTitle));
}

// PULSE_SERVER is set only around Start so the child inherits it; it names a socket path in work
// that does not exist. This host gets an endpoint and a speaker argument plus --bind.
TEST_F(VoiceHostProgram, WithoutASoundServerItSaysSoOnceAndStillTakesCommands) {
    qputenv("PULSE_SERVER", "unix:" + work.filePath(QStringLiteral("no-such-socket")).toUtf8());
    QProcess* host = Start({QStringLiteral("127.0.0.1:9"), QStringLiteral("1.1.1001.key"),
                            QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    qunsetenv("PULSE_SERVER");
    // The start line alone is not waited for here: at least two log lines must exist before the
    // commands go out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllLogLines(work.path()).size() >= 2; }, 10000));
    ASSERT_TRUE(Post(VoiceHostMsg::StartTransmit));
    ASSERT_TRUE(Post(VoiceHostMsg::StopTransmit));
    ASSERT_TRUE(Post(VoiceHostMsg::Close));
    ASSERT_TRUE(Finished(host));
    EXPECT_EQ(host->exitCode(), 0);
    const QStringList lines = AllLogLines(work.path());
    // The missing-server message must appear exactly once even though transmitting was started and
    // stopped.
    EXPECT_EQ(lines.filter(QStringLiteral("no sound server")).size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LogLines(work.path()), (QStringList{QStringLiteral("start 127.0.0.1:9 1.1.1001.key"),
                                                  QStringLiteral("transmit on"), QStringLiteral("transmit off"),
                                                  QStringLiteral("quit")}));
}

// Close with wParam 0, StartTransmit with 1 and the unknown message 600 must all be ignored; only
// StopTransmit with the command wParam is logged, and the host is still running after the ignored
// Close.
TEST_F(VoiceHostProgram, IgnoresMessagesWithoutTheCommandWParam) {
    QProcess* host = Start({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(WaitForLog(work.path(), {QStringLiteral("start a b")}));
    ASSERT_TRUE(Post(VoiceHostMsg::Close, 0));
    ASSERT_TRUE(Post(VoiceHostMsg::StartTransmit, 1));
    ASSERT_TRUE(Post(600));
    ASSERT_TRUE(Post(VoiceHostMsg::StopTransmit));
    ASSERT_TRUE(WaitForLog(work.path(), {QStringLiteral("start a b"), QStringLiteral("transmit off")}));
    EXPECT_EQ(host->state(), QProcess::Running);
}

// A second host exits with code 1 while the first holds the title, and the first goes on taking
// commands.
TEST_F(VoiceHostProgram, ASecondCopyLeavesTheFirstInCharge) {
    QProcess* first = Start({QStringLiteral("one"), QStringLiteral("x")});
    ASSERT_TRUE(WaitForLog(work.path(), {QStringLiteral("start one x")}));
    QProcess* second = Start({QStringLiteral("two"), QStringLiteral("y")});
    // A longer wait than the default ten seconds is allowed for the second copy to give up.
    ASSERT_TRUE(Finished(second, 20000));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_EQ(first->state(), QProcess::Running);
    ASSERT_TRUE(Post(VoiceHostMsg::StartTransmit));
    EXPECT_TRUE(WaitForLog(work.path(), {QStringLiteral("start one x"), QStringLiteral("transmit on")}));
}

// Close is only posted, not awaited, before the second host starts; the log must show the first
// one's quit before the second's start line.
TEST_F(VoiceHostProgram, AReplacementTakesOverOnceTheOldOneClosed) {
    QProcess* first = Start({QStringLiteral("one"), QStringLiteral("x")});
    ASSERT_TRUE(WaitForLog(work.path(), {QStringLiteral("start one x")}));
    // As the client does: close the running one and start the next at once.
    ASSERT_TRUE(Post(VoiceHostMsg::Close));
    QProcess* second = Start({QStringLiteral("two"), QStringLiteral("y")});
    ASSERT_TRUE(WaitForLog(work.path(), {QStringLiteral("start one x"), QStringLiteral("quit"),
                                         QStringLiteral("start two y")}));
    EXPECT_TRUE(Finished(first));
    EXPECT_EQ(second->state(), QProcess::Running);
}

// The link starts the host in the current directory, so each test switches to work and switches
// back only after the base TearDown has closed any host still running.
class VoiceHostLinkTest : public VoiceHostProgram {
protected:
    void SetUp() override {
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(work.path());  // the client's data folder
        link.SetProgramDir(QFileInfo(kProgram).absolutePath());
    }
    void TearDown() override {
        VoiceHostProgram::TearDown();
        QDir::setCurrent(m_oldDir);
    }
    // Polls for up to 10 s until no process holds the title.
    bool WaitGone() { return QTest::qWaitFor([] { return !CNamedEndpoint::Exists(kTitle); }, 10000); }

    // SetUp points it at the directory that holds the program under test.
    CVoiceHostLink link;

private:
    QString m_oldDir;
};

TEST_F(VoiceHostLinkTest, StartsTheProgramBesideTheClientInTheDataFolder) {
    link.Start("room voice", "go");
    ASSERT_TRUE(WaitForLog(work.path(), {QStringLiteral("start room voice go")}));
    EXPECT_TRUE(link.PostToVoiceHost(VoiceHostMsg::StartTransmit));
    EXPECT_TRUE(link.PostToVoiceHost(VoiceHostMsg::StopTransmit));
    EXPECT_TRUE(link.PostToVoiceHost(VoiceHostMsg::Close));
    EXPECT_TRUE(WaitGone());
    EXPECT_EQ(LogLines(work.path()), (QStringList{QStringLiteral("start room voice go"),
                                                  QStringLiteral("transmit on"), QStringLiteral("transmit off"),
                                                  QStringLiteral("quit")}));
}

// Start while a host runs must close it first: the log shows the first host's quit before the
// second's start line.
TEST_F(VoiceHostLinkTest, StartingAgainClosesTheRunningOneFirst) {
    link.Start("v1", "a");
    ASSERT_TRUE(WaitForLog(work.path(), {QStringLiteral("start v1 a")}));
    link.Start("v2", "b");
    ASSERT_TRUE(WaitForLog(work.path(), {QStringLiteral("start v1 a"), QStringLiteral("quit"),
                                         QStringLiteral("start v2 b")}));
    EXPECT_TRUE(link.PostToVoiceHost(VoiceHostMsg::Close));
    EXPECT_TRUE(WaitGone());
}

// With no host running, posting fails; with the program directory pointing nowhere, Start starts
// nothing and no log is written.
TEST_F(VoiceHostLinkTest, WithoutAVoiceHostEverythingFailsSilently) {
    EXPECT_FALSE(link.PostToVoiceHost(VoiceHostMsg::StartTransmit));
    link.SetProgramDir(work.filePath(QStringLiteral("no-such-dir")));
    link.Start("v", "a");
    EXPECT_FALSE(CNamedEndpoint::Exists(kTitle));
    EXPECT_TRUE(LogLines(work.path()).isEmpty());
}

// CommandLine joins the program directory, the program name and both arguments with spaces;
// Arguments converts each argument on its own from 8-bit text.
TEST(VoiceHostCommandLine, IsTheProgramDirectoryAndBothArguments) {
    CVoiceHostLink link;
    link.SetProgramDir(QStringLiteral("/opt/quillo/bin"));
    EXPECT_EQ(link.CommandLine("voice", "field"), QStringLiteral("/opt/quillo/bin/VoiceHost voice field"));
    EXPECT_EQ(link.ProgramPath(), QStringLiteral("/opt/quillo/bin/VoiceHost"));
    // The arguments travel as they are, an empty one included.
    EXPECT_EQ(CVoiceHostLink::Arguments("", "a b"), (QStringList{QString(), QStringLiteral("a b")}));
    // Wire text is Windows-1252.
    EXPECT_EQ(CVoiceHostLink::Arguments("caf\xE9", "x").first(), QStringLiteral("caf\u00E9"));
}

}  // namespace
