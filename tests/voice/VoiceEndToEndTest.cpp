// Two members in one room, each with a real VoiceHost on a sound server of
// the test's own. Ann's microphone is a 440 Hz sine; Ben's speaker
// is a null sink whose monitor the test records with parec. While Ann
// transmits Ben's speaker plays the tone; after her stop it is silent.
#include "CConnection.h"
#include "CLobbyFixture.h"
#include "CNamedEndpoint.h"
#include "CPulseTestServer.h"
#include "CVoiceHostLink.h"
#include "MsgCodec.h"
#include "NetIds.h"
#include "ToneAnalysis.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr double kToneHz = 440;
constexpr int kRate = 48000;

// parec on a monitor: every sample recorded so far.
class CRecorder {
public:
    bool Start(const QString& device) {
        m_process.start(QStringLiteral("parec"), {QStringLiteral("--device=") + device, QStringLiteral("--format=s16le"),
                                                  QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
                                                  QStringLiteral("--latency-msec=20")});
        return m_process.waitForStarted(5000);
    }
    ~CRecorder() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // Reads what has arrived; the number of samples so far.
    std::size_t Pump() {
        QByteArray bytes = m_pending + m_process.readAllStandardOutput();
        std::size_t whole = static_cast<std::size_t>(bytes.size()) / 2;
        const auto* p = reinterpret_cast<const std::int16_t*>(bytes.constData());
        m_samples.insert(m_samples.end(), p, p + whole);
        m_pending = bytes.mid(static_cast<qsizetype>(whole * 2));
        return m_samples.size();
    }
    // Waits until at least n samples are there (up to a generous limit).
    bool WaitFor(std::size_t n) {
        return QTest::qWaitFor([&] { return Pump() >= n; }, 20000);
    }
    const std::vector<std::int16_t>& Samples() const { return m_samples; }

private:
    QProcess m_process;
    QByteArray m_pending;
    std::vector<std::int16_t> m_samples;
};

class VoiceEndToEnd : public CLobbyFixture {
protected:
    void SetUp() override {
        // Ann's microphone: a sine played into a sink of its own, whose
        // monitor she captures (the sound server's sine source works in
        // two-second blocks, no microphone does that).
        auto load = [this](QStringList args) {
            return m_pulse.Pactl(QStringList{QStringLiteral("load-module")} + args).has_value();
        };
        if (!m_pulse.Start(static_cast<int>(kToneHz)) ||
            !load({QStringLiteral("module-null-sink"), QStringLiteral("sink_name=ann_sink"), QStringLiteral("rate=48000"),
                   QStringLiteral("channels=1")}) ||
            !load({QStringLiteral("module-null-sink"), QStringLiteral("sink_name=ann_mouth"),
                   QStringLiteral("rate=48000"), QStringLiteral("channels=1")}) ||
            !load({QStringLiteral("module-sine"), QStringLiteral("sink=ann_mouth"),
                   QStringLiteral("frequency=%1").arg(kToneHz)}))
            GTEST_SKIP() << "no PulseAudio for the test";
    }

    void TearDown() override {
        for (auto& host : m_hosts) {
            if (host->state() != QProcess::NotRunning) {
                host->terminate();
                if (!host->waitForFinished(5000)) host->kill(), host->waitForFinished(3000);
            }
        }
    }

    // A voice host for user, as the client starts it: its two arguments and
    // --bind with the user's address; its endpoint folder and sound devices
    // its own.
    QProcess* StartVoiceHost(const CTestClient& user, const std::string& assignment, const QString& source,
                             const QString& sink) {
        auto dir = std::make_unique<QTemporaryDir>();
        CConnection::SetLocalAddress(QHostAddress(QString::fromStdString(user.Address())));
        const QStringList args = CVoiceHostLink::StartArguments(GetMsgField(assignment, 4), VoiceArg(user));
        CConnection::SetLocalAddress(QHostAddress());
        EXPECT_TRUE(args.contains(QStringLiteral("--bind")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLO_ENDPOINT_DIR"), dir->path());
        env.insert(QStringLiteral("PULSE_SOURCE"), source);
        env.insert(QStringLiteral("PULSE_SINK"), sink);
        auto host = std::make_unique<QProcess>();
        host->setProcessEnvironment(env);
        host->setWorkingDirectory(dir->path());
        host->setProcessChannelMode(QProcess::ForwardedChannels);
        host->start(QStringLiteral(VOICEHOST_PROGRAM), args);
        EXPECT_TRUE(host->waitForStarted(5000));
        m_dirs.push_back(std::move(dir));
        m_hosts.push_back(std::move(host));
        return m_hosts.back().get();
    }

    QString LogOf(std::size_t n) const {
        QFile f(QDir(m_dirs[n]->path()).filePath(QString::fromLatin1(kVoiceHostLogName)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Posts msg to the nth voice host's endpoint, as the client does.
    bool Post(std::size_t n, int msg) {
        qputenv("QUILLO_ENDPOINT_DIR", m_dirs[n]->path().toUtf8());
        CVoiceHostLink link;
        bool ok = link.PostToVoiceHost(msg);
        qunsetenv("QUILLO_ENDPOINT_DIR");
        return ok;
    }

    // Ann speaks to Ben; checks the tone at Ben's speaker and the silence after.
    void AnnSpeaksToBen(double minCoverage) {
        CTestClient& ann = AddUser("Ann");
        CTestClient& ben = AddUser("Ben");
        std::string room = MakeRoom(ann, ben, "Voice");
        TakeSeat(ann, room, 1, {}, "2^0^0^0^0^");
        TakeSeat(ben, room, 2, {&ann}, "2^1^0^0^0^");

        StartVoiceHost(ann, room, QStringLiteral("ann_mouth.monitor"), QStringLiteral("ann_sink"));
        StartVoiceHost(ben, room, QStringLiteral("ann_sink.monitor"), QStringLiteral("quillo_sink"));
        for (std::size_t n : {0u, 1u})
            ASSERT_TRUE(QTest::qWaitFor([&] { return LogOf(n).contains(QLatin1String("audio: playing to")) &&
                                                     LogOf(n).contains(QLatin1String("audio: capturing from")); },
                                        20000))
                << LogOf(n).toStdString();
        EXPECT_TRUE(LogOf(1).contains(QLatin1String("playing to quillo_sink"))) << LogOf(1).toStdString();

        CRecorder speaker;
        ASSERT_TRUE(speaker.Start(QStringLiteral("quillo_sink.monitor")));
        ASSERT_TRUE(speaker.WaitFor(kRate / 2));
        // Before anyone speaks: silence.
        std::size_t at = speaker.Pump();
        EXPECT_LT(ReadTone(speaker.Samples().data() + at - kRate / 4, kRate / 4, kToneHz).rms, 30);

        // Ann takes the floor and holds the space bar: 513 to her voice host,
        // then the talk start to the room.
        ann.SendRoom("7^1^");
        for (CTestClient* u : {&ann, &ben}) EXPECT_EQ(u->NextRoom(), "6^1^0^0^0^");
        ASSERT_TRUE(Post(0, VoiceHostMsg::StartTransmit));
        ann.SendRoom("8^1^");
        const std::size_t pressed = speaker.Pump();
        // The tone reaches Ben's speaker (well within the wait on a busy machine).
        std::size_t onset = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::size_t n = speaker.Pump();
                for (std::size_t w = std::max(pressed, onset); w + kRate / 10 <= n; w += kRate / 100) {
                    ToneReading r = ReadTone(speaker.Samples().data() + w, kRate / 10, kToneHz);
                    if (r.share > 0.5 && r.rms > 300) {
                        onset = w;
                        return true;
                    }
                    onset = w;
                }
                return false;
            },
            20000))
            << LogOf(0).toStdString() << LogOf(1).toStdString();
        // And stays for the two seconds Ann speaks.
        ASSERT_TRUE(speaker.WaitFor(onset + 2 * kRate));
        const double coverage = ToneCoverage(speaker.Samples().data() + onset, 2 * kRate, kToneHz, 300);
        EXPECT_GE(coverage, minCoverage);
        std::printf("the tone in %.0f %% of the 100 ms windows\n", coverage * 100);

        // She lets go: 514, talk stop. The speaker falls silent.
        ASSERT_TRUE(Post(0, VoiceHostMsg::StopTransmit));
        ann.SendRoom("9^1^");
        const std::size_t released = speaker.Pump();
        ASSERT_TRUE(speaker.WaitFor(released + kRate));  // what was on its way plays out
        const std::size_t quiet = speaker.Pump();
        ASSERT_TRUE(speaker.WaitFor(quiet + kRate));
        EXPECT_LT(ReadTone(speaker.Samples().data() + quiet, kRate, kToneHz).rms, 30);

        // Both close on 16 and say what went over the wire.
        for (std::size_t n : {0u, 1u}) {
            ASSERT_TRUE(Post(n, VoiceHostMsg::Close));
            EXPECT_TRUE(m_hosts[n]->waitForFinished(10000));
            EXPECT_EQ(m_hosts[n]->exitCode(), 0);
        }
        std::printf("Ann: %s\nBen: %s\n", LogOf(0).section(QLatin1Char('\n'), -2, -2).toUtf8().constData(),
                    LogOf(1).section(QLatin1Char('\n'), -2, -2).toUtf8().constData());
        EXPECT_TRUE(LogOf(0).contains(QRegularExpression(QStringLiteral("voice: sent [1-9][0-9]+ frames"))));
    }

    CPulseTestServer m_pulse;
    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
    std::vector<std::unique_ptr<QProcess>> m_hosts;
};

}  // namespace

TEST_F(VoiceEndToEnd, TheToneReachesTheOtherMemberOnlyWhileTransmitting) {
    StartServer();
    AnnSpeaksToBen(0.95);
}

TEST_F(VoiceEndToEnd, TheToneSurvivesATenthOfTheDatagramsLostAtTheRelay) {
    StartServer({QStringLiteral("--voice-drop-percent"), QStringLiteral("10")});
    AnnSpeaksToBen(0.8);
}
