// Mouth-to-ear latency over loopback: Ann holds the floor and transmits;
// her sine "mouth" is unmuted at a random moment, and the benchmark records
// both her mouth's monitor (what her microphone hears) and Ben's speaker's
// monitor, in 5 ms fragments, each stamped on arrival with one clock. The
// latency is the time between the tone's onset in the two recordings (both
// recordings pass the same kind of monitor, so their own delay cancels).
// Twenty presses; median and worst. Then the CPU time of each VoiceHost
// while one transmits and the other receives, and the bit rate on the wire.
#include "VoiceRoomFixture.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

using Clock = CRecorder::Clock;

// CPU seconds a process has used so far.
double CpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(')').last().split(' ');
    // After the command: state is field 1; utime and stime are fields 12 and 13.
    return (fields.value(12).toDouble() + fields.value(13).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class VoiceLatency : public CVoiceRoomFixture {};

}  // namespace

TEST_F(VoiceLatency, MouthToEar) {
    StartServer();
    SeatAnnAndBenWithVoice();
    if (HasFatalFailure()) return;
    // Started, not waited for: the recordings go on being stamped meanwhile.
    auto mute = [](bool on) {
        QProcess::startDetached(QStringLiteral("pactl"), {QStringLiteral("set-sink-mute"), QStringLiteral("ann_mouth"),
                                                         on ? QStringLiteral("1") : QStringLiteral("0")});
    };
    mute(true);
    CRecorder mouth, ear;
    ASSERT_TRUE(mouth.Start(QStringLiteral("ann_mouth.monitor"), 5) && ear.Start(QStringLiteral("quillo_sink.monitor"), 5));
    // Waits ms while both recordings are stamped as they arrive.
    auto wait = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            mouth.Pump();
            ear.Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    };
    // A null sink takes a moment to switch to the small fragments asked for.
    for (int i = 0; i < 100 && (mouth.Samples().size() < kRate || ear.Samples().size() < kRate); ++i) wait(100);
    ASSERT_GE(mouth.Samples().size(), static_cast<std::size_t>(kRate));
    wait(500);

    std::vector<double> latencies, pressToEar;
    std::mt19937 dice(1);
    for (int press = 0; press < 20; ++press) {
        // Press: 513 and the talk request; then, a moment later, speak.
        m_pAnn->SendRoom("7^1^");
        for (CTestClient* u : {m_pAnn, m_pBen}) EXPECT_EQ(u->NextRoom(), "6^1^0^0^0^");
        ASSERT_TRUE(Post(0, VoiceHostMsg::StartTransmit));
        m_pAnn->SendRoom("8^1^");
        for (CTestClient* u : {m_pAnn, m_pBen}) EXPECT_EQ(u->NextRoom(), "8^1^");
        wait(200 + static_cast<int>(dice() % 100));
        const Clock::time_point spoke = Clock::now();
        mute(false);
        wait(400);
        auto a = mouth.Onset(spoke - std::chrono::milliseconds(50), 300);
        auto b = a ? ear.Onset(*a, 300) : std::nullopt;
        ASSERT_TRUE(a && b) << "press " << press << (a ? ": not at the ear" : ": not at the mouth");
        latencies.push_back(std::chrono::duration<double, std::milli>(*b - *a).count());
        // Release.
        ASSERT_TRUE(Post(0, VoiceHostMsg::StopTransmit));
        m_pAnn->SendRoom("9^1^");
        for (CTestClient* u : {m_pAnn, m_pBen}) {
            EXPECT_EQ(u->NextRoom(), "9^1^");
            EXPECT_EQ(u->NextRoom(), "6^0^0^0^0^");
        }
        wait(300);
        mute(true);
        wait(200);

        // Press with the tone already there: from the press to the ear.
        m_pAnn->SendRoom("7^1^");
        for (CTestClient* u : {m_pAnn, m_pBen}) EXPECT_EQ(u->NextRoom(), "6^1^0^0^0^");
        mute(false);
        wait(100);
        const Clock::time_point pressed = Clock::now();
        ASSERT_TRUE(Post(0, VoiceHostMsg::StartTransmit));
        m_pAnn->SendRoom("8^1^");
        wait(400);
        for (CTestClient* u : {m_pAnn, m_pBen}) EXPECT_EQ(u->NextRoom(), "8^1^");
        auto c = ear.Onset(pressed, 300);
        ASSERT_TRUE(c);
        pressToEar.push_back(std::chrono::duration<double, std::milli>(*c - pressed).count());
        ASSERT_TRUE(Post(0, VoiceHostMsg::StopTransmit));
        m_pAnn->SendRoom("9^1^");
        for (CTestClient* u : {m_pAnn, m_pBen}) {
            EXPECT_EQ(u->NextRoom(), "9^1^");
            EXPECT_EQ(u->NextRoom(), "6^0^0^0^0^");
        }
        mute(true);
        wait(300);
    }
    auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%s: median %.1f ms, best %.1f ms, worst %.1f ms (%zu presses)\n", what, v[v.size() / 2], v.front(),
                    v.back(), v.size());
    };
    report("mouth to ear", latencies);
    report("press to ear (tone already on)", pressToEar);

    // CPU: ten seconds of Ann transmitting to Ben.
    m_pAnn->SendRoom("7^1^");
    for (CTestClient* u : {m_pAnn, m_pBen}) EXPECT_EQ(u->NextRoom(), "6^1^0^0^0^");
    mute(false);
    ASSERT_TRUE(Post(0, VoiceHostMsg::StartTransmit));
    m_pAnn->SendRoom("8^1^");
    QTest::qWait(500);
    const double annBefore = CpuSeconds(m_hosts[0]->processId()), benBefore = CpuSeconds(m_hosts[1]->processId());
    QElapsedTimer t;
    t.start();
    QTest::qWait(8000);  // within the 9 s turn
    const double secs = t.elapsed() / 1000.0;
    std::printf("CPU: transmitting %.1f %%, receiving %.1f %% of one core\n",
                (CpuSeconds(m_hosts[0]->processId()) - annBefore) / secs * 100,
                (CpuSeconds(m_hosts[1]->processId()) - benBefore) / secs * 100);
    ASSERT_TRUE(Post(0, VoiceHostMsg::StopTransmit));
    for (std::size_t n : {0u, 1u}) {
        ASSERT_TRUE(Post(n, VoiceHostMsg::Close));
        EXPECT_TRUE(m_hosts[n]->waitForFinished(10000));
    }
    // Bit rate: the sender's own count of datagram bytes, per frame.
    const QString last = LogOf(0).section(QLatin1Char('\n'), -2, -2);
    QRegularExpressionMatch m = QRegularExpression(QStringLiteral("sent (\\d+) frames \\((\\d+) bytes")).match(last);
    if (m.hasMatch()) {
        const double perFrame = m.captured(2).toDouble() / m.captured(1).toDouble();
        std::printf("wire: %.1f bytes per 20 ms datagram = %.1f kbit/s of UDP payload, %.1f kbit/s with IPv4/UDP headers\n",
                    perFrame, perFrame * 50 * 8 / 1000, (perFrame + 28) * 50 * 8 / 1000);
    }
}
