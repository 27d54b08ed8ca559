// The client's state files saved while the process is killed at random
// moments, a thousand times: each file always holds its old content or its
// new one, never nothing and never a mix.
#include "CAccountSecretFile.h"
#include "FriendsFile.h"
#include "StateFileContents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the file's raw bytes, or the text "(missing)" when it cannot be opened, so a missing
// file matches no expected content and counts as torn.
std::string Read(const QDir& dir, const char* name) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly)) return "(missing)";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Builds the exact bytes user.dat should hold for content 0 or 1 with the same serializer, so the
// check below is byte for byte.
std::string UserBytes(int which) {
    unsigned char block[kUserDataSize];
    SerializeUserData(StateFileContents::User(which), block);
    return std::string(reinterpret_cast<const char*>(block), kUserDataSize);
}

}  // namespace

TEST(StateFiles, AKillAtAnyMomentLeavesTheOldOrTheNewContent) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir dir(tmp.path());
    const std::string user[2] = {UserBytes(0), UserBytes(1)};
    const std::string friends[2] = {FriendsFileBytes(StateFileContents::Friends(0)),
                                    FriendsFileBytes(StateFileContents::Friends(1))};
    // A missing or empty file gives a first line that equals neither secret, so it fails.
    const auto secretOk = [](const std::string& s) {
        // The file is one line; allow the line end it is written with.
        std::string line = s.substr(0, s.find('\n'));
        return line == StateFileContents::Secret(0) || line == StateFileContents::Secret(1);
    };
    // QUILLO_KILL_RUNS sets the run count when it is a positive integer; zero, negative or
    // unreadable values fall back to 1000.
    const int runs = qEnvironmentVariableIntValue("QUILLO_KILL_RUNS") > 0
                         ? qEnvironmentVariableIntValue("QUILLO_KILL_RUNS")
                         : 1000;
    int torn = 0;
    // Stops after five torn runs rather than reporting every remaining failure.
    for (int run = 0; run < runs && torn < 5; ++run) {
        QProcess saver;
        saver.setWorkingDirectory(tmp.path());
        saver.start(QStringLiteral(STATE_FILE_SAVER_PATH), {});
        ASSERT_TRUE(saver.waitForStarted(10000));
        // The saver prints only after rounds 0 and 1, so every file already exists with a full
        // content before any kill can land.
        ASSERT_TRUE(saver.waitForReadyRead(10000)) << "the saver never started saving";
        // The kill lands somewhere in the next 0 to just under 4000 microseconds.
        QThread::usleep(QRandomGenerator::global()->bounded(4000));
        saver.kill();
        saver.waitForFinished(10000);

        const std::string u = Read(dir, "user.dat");
        const std::string f = Read(dir, "friends.dat");
        const std::string s = Read(dir, CAccountSecretFile::kFileName);
        // Each file is judged alone: user content 0 beside friends content 1 is fine, since the
        // kill can fall between two saves.
        const bool ok = (u == user[0] || u == user[1]) && (f == friends[0] || f == friends[1]) && secretOk(s);
        if (!ok) {
            ++torn;
            ADD_FAILURE() << "run " << run << ": user.dat " << u.size() << " bytes, friends.dat " << f.size()
                          << " bytes, user.key " << s.size() << " bytes";
        }
    }
    EXPECT_EQ(torn, 0);
}

// The QCoreApplication lives for the whole run, around every test.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
