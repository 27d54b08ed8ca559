// A real parlo-server process for one test: its own loopback address
// (127.x.y.z, unique per test process and server), a temporary data folder,
// started and stopped with the test.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class CServerProcess {
public:
    // extraArgs are added to --bind, --data and --notify-ready. dataDir
    // empty = a fresh temporary folder (kept for a restart with DataDir()).
    explicit CServerProcess(QStringList extraArgs = {}, QString dataDir = {});
    ~CServerProcess();

    // Starts the program and waits until it reports being ready.
    bool Start();
    // SIGTERM, then waits for the exit; returns the exit code (-1 on a crash
    // or a timeout).
    int Stop();
    bool IsRunning() const;

    // The address the server is bound to, and an address of its own for the
    // nth client (n >= 1) in the same range.
    QString Address() const { return m_strAddress; }
    QString ClientAddress(int n) const;
    QString DataDir() const { return m_strDataDir; }
    int PortOffset() const { return 0; }
    QStringList Arguments() const;
    QString StdErr();

    // Runs parlo-server once more with args (an operator command) and waits.
    struct RunResult {
        int exitCode = -1;
        QString out;
        QString err;
    };
    RunResult RunTool(const QStringList& args) const;

    static QString ProgramPath();

private:
    QStringList m_extraArgs;
    QString m_strAddress;
    QString m_strPrefix;
    QString m_strDataDir;
    std::unique_ptr<QTemporaryDir> m_pTempDir;
    std::unique_ptr<QProcess> m_pProcess;
    QByteArray m_stderr;
};
