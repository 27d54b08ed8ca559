// The voice host's command handling, apart from any audio.
#include "CVoiceHostCommands.h"
#include "CVoiceHostLog.h"
#include "IVoiceAudio.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the audio by recording each call as text, so a test can check both which calls
// came and their order; Open also keeps its two arguments exactly as given.
class CRecordingAudio : public IVoiceAudio {
public:
    std::vector<std::string> calls;
    void Open(const QString& a, const QString& b) override {
        calls.push_back("Open(" + a.toStdString() + "," + b.toStdString() + ")");
    }
    void StartTransmit() override { calls.push_back("StartTransmit"); }
    void StopTransmit() override { calls.push_back("StopTransmit"); }
    void Close() override { calls.push_back("Close"); }
};

class VoiceHostCommands : public ::testing::Test {
protected:
    // Reads the whole log back as lines. A missing or unreadable file gives an empty list, and the
    // empty entry left after the final newline is dropped so the last real line compares exactly.
    QStringList Lines() {
        QFile f(log.Path());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    QTemporaryDir dir;
    // Members are built in declaration order: the log needs dir, and commands needs both audio and
    // log, so moving one of these lines above what it uses would build it from an object not yet
    // constructed.
    CVoiceHostLog log{dir.filePath(QStringLiteral("voicehost.log"))};
    CRecordingAudio audio;
    CVoiceHostCommands commands{audio, log};
    // Counts quitRequested emissions from construction on, so quit.count() is the number of quits
    // in this test alone.
    QSignalSpy quit{&commands, &CVoiceHostCommands::quitRequested};
};

TEST_F(VoiceHostCommands, StartLogsBothArgumentsAndOpensTheAudio) {
    commands.Start(QStringLiteral("room voice"), QStringLiteral("go"));
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("start room voice go")});
    EXPECT_EQ(audio.calls, std::vector<std::string>{"Open(room voice,go)"});
}

TEST_F(VoiceHostCommands, TransmitOnOffAndQuit) {
    // Per these checks, message 513 with wParam 9999 turns transmitting on, 514 turns it off and
    // 16 quits; each handled message returns true and logs one line.
    EXPECT_TRUE(commands.OnMessage(513, 9999, 0));
    EXPECT_TRUE(commands.IsTransmitting());
    EXPECT_TRUE(commands.OnMessage(514, 9999, 0));
    EXPECT_FALSE(commands.IsTransmitting());
    EXPECT_TRUE(commands.OnMessage(16, 9999, 0));
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("transmit on"), QStringLiteral("transmit off"),
                                    QStringLiteral("quit")}));
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"StartTransmit", "StopTransmit", "Close"}));
}

// Quitting while transmitting must stop the transmission before the audio is closed, in that
// order.
TEST_F(VoiceHostCommands, QuitWhileTransmittingStopsFirst) {
    commands.OnMessage(513, 9999, 0);
    commands.OnMessage(16, 9999, 0);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"StartTransmit", "StopTransmit", "Close"}));
}

// Each row is either one of the three messages with a wParam other than 9999 (0, 9998, 10000) or
// an unknown message with 9999; none may log, touch the audio or ask to quit.
TEST_F(VoiceHostCommands, OnlyTheThreeCommandsWithTheirWParamCount) {
    const struct {
        int msg;
        quint64 wParam;
    } ignored[] = {{513, 0}, {514, 9998}, {16, 0}, {16, 10000}, {100, 9999}, {9999, 9999}, {0, 9999}};
    for (const auto& m : ignored) EXPECT_FALSE(commands.OnMessage(m.msg, m.wParam, 0)) << m.msg << " " << m.wParam;
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(quit.count(), 0);
}

// Once the quit message is handled, even the known commands return false and do nothing, and the
// quit signal is not raised again.
TEST_F(VoiceHostCommands, NothingCountsAfterTheCloseCommand) {
    commands.OnMessage(16, 9999, 0);
    EXPECT_FALSE(commands.OnMessage(513, 9999, 0));
    EXPECT_FALSE(commands.OnMessage(16, 9999, 0));
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("quit")});
}

// The log's directory does not exist, so every write fails, yet the command still returns true and
// reaches the audio.
TEST(VoiceHostLog, AnUnwritableLogDoesNotStopTheCommands) {
    CVoiceHostLog log(QStringLiteral("/nonexistent-dir/voicehost.log"));
    CRecordingAudio audio;
    CVoiceHostCommands commands(audio, log);
    EXPECT_TRUE(commands.OnMessage(513, 9999, 0));
    EXPECT_EQ(audio.calls, std::vector<std::string>{"StartTransmit"});
}

}  // namespace

TEST(VoiceHostLog, StaysBoundedKeepingThePreviousPart) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voicehost.log"));
    // The second argument caps the log at 1000 bytes. Per the checks below, older text moves to
    // the path plus ".1", each file stays within the cap, and the newest line ends the current
    // file.
    CVoiceHostLog small(path, 1000);
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(small.Append(QStringLiteral("line %1 of a long session").arg(i)));
    EXPECT_LE(QFileInfo(path).size(), 1000);
    EXPECT_LE(QFileInfo(path + QStringLiteral(".1")).size(), 1000);
    QFile last(path);
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    EXPECT_TRUE(last.readAll().endsWith("line 499 of a long session\n"));
    // A line longer than the whole limit is cut, not a reason to grow.
    ASSERT_TRUE(small.Append(QString(5000, QLatin1Char('x'))));
    EXPECT_LE(QFileInfo(path).size(), 1000);
}
