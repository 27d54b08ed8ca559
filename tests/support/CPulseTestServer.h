// A PulseAudio server of the test's own, for tests that need a real sound
// server: private runtime folder, a null sink "quillo_sink" (monitor
// "quillo_sink.monitor") and a 440 Hz sine source "quillo_tone". Start()
// points PULSE_SERVER of this process (and of the programs it starts) at it;
// the destructor ends it. Start() is false when pulseaudio is missing or
// does not come up; the test then skips.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

class CPulseTestServer {
public:
    ~CPulseTestServer() { Stop(); }

    bool Start(int toneHz = 440) {
        if (!m_dir.isValid()) return false;
        const QString socket = m_dir.path() + QStringLiteral("/native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("-F"), QStringLiteral("/dev/null"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                        QStringLiteral("--load=module-null-sink sink_name=quillo_sink rate=48000 channels=1"),
                        QStringLiteral("--load=module-sine-source source_name=quillo_tone rate=48000 frequency=") +
                            QString::number(toneHz),
                        QStringLiteral("--log-target=stderr")});
        if (!m_server.waitForStarted(5000)) return false;
        m_strServer = QStringLiteral("unix:") + socket;
        qputenv("PULSE_SERVER", m_strServer.toUtf8());
        for (int i = 0; i < 100; ++i) {
            if (Pactl({QStringLiteral("info")}).has_value()) return true;
            QThread::msleep(100);
        }
        return false;
    }

    void Stop() {
        if (m_server.state() == QProcess::NotRunning) return;
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) m_server.kill(), m_server.waitForFinished(3000);
    }

    // Runs pactl against this server; its output, or nothing when it failed.
    std::optional<QByteArray> Pactl(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), m_strServer);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }

    QString ServerAddress() const { return m_strServer; }
    QByteArray Log() { return m_server.readAll(); }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_strServer;
};
