// A room with two seated members, Ann and Ben, each with a real VoiceHost
// started with the arguments the client gives it, on a sound server of the
// test's own: Ann's microphone is a 440 Hz sine played into a sink of its
// own ("ann_mouth", captured through its monitor), Ben's speaker is the
// null sink "quillo_sink", which CRecorder records through its monitor.
// Shared by the end-to-end tests and the latency benchmark.
#pragma once

#include "CConnection.h"
#include "CLobbyFixture.h"
#include "CNamedEndpoint.h"
#include "CPulseTestServer.h"
#include "CVoiceHostLink.h"
#include "MsgCodec.h"
#include "NetIds.h"
#include "ToneAnalysis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>


constexpr double kToneHz = 440;
constexpr int kRate = 48000;

// parec on a monitor: every sample recorded so far, each batch stamped with
// the time it arrived (when Pump() is called often, that is when it was heard).
class CRecorder {
public:
    using Clock = std::chrono::steady_clock;

    bool Start(const QString& device, int latencyMs = 20) {
        m_process.start(QStringLiteral("parec"), {QStringLiteral("--device=") + device, QStringLiteral("--format=s16le"),
                                                  QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
                                                  QStringLiteral("--latency-msec=%1").arg(latencyMs)});
        return m_process.waitForStarted(5000);
    }
    ~CRecorder() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // Reads what has arrived; the number of samples so far.
    std::size_t Pump() {
        QByteArray bytes = m_pending + m_process.readAllStandardOutput();
        const std::size_t whole = static_cast<std::size_t>(bytes.size()) / 2;
        const auto* p = reinterpret_cast<const std::int16_t*>(bytes.constData());
        m_samples.insert(m_samples.end(), p, p + whole);
        m_pending = bytes.mid(static_cast<qsizetype>(whole * 2));
        if (whole) m_stamps.push_back({m_samples.size(), Clock::now()});
        return m_samples.size();
    }
    // Waits until at least n samples are there (up to a generous limit).
    bool WaitFor(std::size_t n) {
        return QTest::qWaitFor([&] { return Pump() >= n; }, 20000);
    }
    const std::vector<std::int16_t>& Samples() const { return m_samples; }

    // When the first sample louder than threshold in a batch that arrived
    // after since was heard.
    std::optional<Clock::time_point> Onset(Clock::time_point since, int threshold) const {
        std::size_t begin = 0;
        for (const Stamp& s : m_stamps) {
            for (std::size_t i = begin; s.at >= since && i < s.end; ++i)
                if (std::abs(m_samples[i]) > threshold)
                    return s.at - std::chrono::microseconds(static_cast<long long>(s.end - i) * 1000000LL / kRate);
            begin = s.end;
        }
        return std::nullopt;
    }

private:
    struct Stamp {
        std::size_t end;  // samples recorded when the batch arrived
        Clock::time_point at;
    };
    QProcess m_process;
    QByteArray m_pending;
    std::vector<std::int16_t> m_samples;
    std::vector<Stamp> m_stamps;
};

class CVoiceRoomFixture : public CLobbyFixture {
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

    // Ann and Ben seated in a new room, each with a voice host whose audio
    // streams are running.
    void SeatAnnAndBenWithVoice() {
        m_pAnn = &AddUser("Ann");
        m_pBen = &AddUser("Ben");
        CTestClient& ann = *m_pAnn;
        CTestClient& ben = *m_pBen;
        const std::string room = MakeRoom(ann, ben, "Voice");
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
    }

    CTestClient* m_pAnn = nullptr;
    CTestClient* m_pBen = nullptr;
    CPulseTestServer m_pulse;
    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
    std::vector<std::unique_ptr<QProcess>> m_hosts;
};

