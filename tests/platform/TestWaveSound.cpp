/*
 * Tests CWaveSound's record of play requests. PlayWave appends each name to PlayedLog and passes
 * it to the hook set with SetPlayHook, whatever the name and whether or not output is enabled. The
 * log is shared, so each test clears it first. SetOutputEnabled is a global switch, and the tests
 * that change it set it back to true.
 */
#include "CWaveSound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QThread>

// Sounds are recorded for tests whether or not anything can be heard, and
// playing never fails or blocks: not without an audio device, not for a
// missing sound, not from a worker thread.
TEST(WaveSound, RequestsAreRecordedInOrder) {
    CWaveSound::ClearPlayedLog();
    QStringList hooked;
    CWaveSound::SetPlayHook([&](const QString& name) { hooked << name; });
    CWaveSound::PlayWave(QStringLiteral("inviteSound"));
    CWaveSound::PlayWave(QStringLiteral("noSuchSound"));
    // A name with parent-directory steps is logged as given, just like a missing name.
    CWaveSound::PlayWave(QStringLiteral("../../etc/passwd"));
    CWaveSound::PlayWave(QStringLiteral("inviteSound"));
    // The hook is cleared before the check so the lambda, which refers to this test's local list,
    // cannot run later.
    CWaveSound::SetPlayHook(nullptr);
    const QStringList expected = {QStringLiteral("inviteSound"), QStringLiteral("noSuchSound"),
                                  QStringLiteral("../../etc/passwd"), QStringLiteral("inviteSound")};
    EXPECT_EQ(CWaveSound::PlayedLog(), expected);
    EXPECT_EQ(hooked, expected);
    CWaveSound::ClearPlayedLog();
    EXPECT_TRUE(CWaveSound::PlayedLog().isEmpty());
}

TEST(WaveSound, APresentSoundPlaysOrStaysSilentWithoutBlocking) {
    if (!QFile::exists(CWaveSound::ResourcePath(QStringLiteral("inviteSound"))))
        GTEST_SKIP() << "the skin's sounds are not built in";
    CWaveSound::SetOutputEnabled(true);
    CWaveSound::ClearPlayedLog();
    for (int i = 0; i < 5; ++i) {
        CWaveSound::PlayWave(QStringLiteral("inviteSound"));
        CWaveSound::PlayWave(QStringLiteral("joinSound"));
    }
    // Ten back-to-back requests for present sounds must all be logged after one pass of the event
    // loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(CWaveSound::PlayedLog().size(), 10);
}

TEST(WaveSound, WorkerThreadsMayPlay) {
    CWaveSound::ClearPlayedLog();
    QThread* worker = QThread::create([] { CWaveSound::PlayWave(QStringLiteral("inviteSound")); });
    worker->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 5000));
    worker->wait();
    delete worker;
    // The worker's request must be in the log once the worker has finished and pending events have
    // run.
    QCoreApplication::processEvents();
    EXPECT_EQ(CWaveSound::PlayedLog(), QStringList{QStringLiteral("inviteSound")});
}

TEST(WaveSound, DisabledOutputStillRecords) {
    CWaveSound::SetOutputEnabled(false);
    CWaveSound::ClearPlayedLog();
    CWaveSound::PlayWave(QStringLiteral("inviteSound"));
    EXPECT_EQ(CWaveSound::PlayedLog(), QStringList{QStringLiteral("inviteSound")});
    CWaveSound::SetOutputEnabled(true);
}
