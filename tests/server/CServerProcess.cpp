/*
 * Runs the server program as a child process for one test, bound to its own loopback address and
 * data folder. Start() waits for the "READY" line on stdout. stderr is collected the whole time,
 * so failures and the destructor can report it. The destructor stops a running server with SIGTERM
 * and expects exit code 0. RunTool starts a second, short-lived invocation against the same
 * address.
 */
#include "CServerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// Servers started by this test process so far; each gets its own 16 addresses.
int g_nServers = 0;
}  // namespace

QString CServerProcess::ProgramPath() { return QStringLiteral(PARLO_SERVER_PATH); }

CServerProcess::CServerProcess(QStringList extraArgs, QString dataDir) : m_extraArgs(std::move(extraArgs)) {
    // Test processes run side by side: the process id picks a /24 of its own,
    // and each server of this process sixteen addresses inside it.
    int pid = static_cast<int>(::getpid());
    int k = g_nServers++ % 15;
    m_strPrefix = QStringLiteral("127.%1.%2.").arg(64 + pid % 128).arg((pid / 128) % 256);
    m_strAddress = m_strPrefix + QString::number(16 * k + 1);
    if (dataDir.isEmpty()) {
        m_pTempDir = std::make_unique<QTemporaryDir>();
        m_strDataDir = m_pTempDir->path();
    } else {
        m_strDataDir = dataDir;
    }
}

CServerProcess::~CServerProcess() {
    // A clean exit on SIGTERM is part of every test: a sanitizer report or a
    // crash inside the server shows up here.
    if (IsRunning()) {
        int code = Stop();
        EXPECT_EQ(code, 0) << "parlo-server did not stop cleanly:\n" << StdErr().toStdString();
    }
}

QString CServerProcess::ClientAddress(int n) const {
    // Section 3 is the last octet of the server address.
    int base = m_strAddress.section(QLatin1Char('.'), 3, 3).toInt();
    return m_strPrefix + QString::number(base + n);
}

QStringList CServerProcess::Arguments() const {
    return QStringList{QStringLiteral("--bind"), m_strAddress, QStringLiteral("--data"), m_strDataDir,
                       QStringLiteral("--notify-ready")} +
           m_extraArgs;
}

// stderr is hooked up before start() so that no early output is lost.
bool CServerProcess::Start() {
    m_pProcess = std::make_unique<QProcess>();
    m_pProcess->setProgram(ProgramPath());
    m_pProcess->setArguments(Arguments());
    QObject::connect(m_pProcess.get(), &QProcess::readyReadStandardError,
                     [this] { m_stderr += m_pProcess->readAllStandardError(); });
    m_pProcess->start();
    if (!m_pProcess->waitForStarted(10000)) return false;
    QSignalSpy ready(m_pProcess.get(), &QProcess::readyReadStandardOutput);
    QSignalSpy finished(m_pProcess.get(), &QProcess::finished);
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // The loop ends on the ready line, after 15 s, or when the process exits, so a server that
    // fails at startup returns false at once. It sleeps only while no stdout is buffered.
    while (!out.contains("READY\n") && clock.elapsed() < 15000 && finished.isEmpty()) {
        if (m_pProcess->bytesAvailable() == 0) ready.wait(200);
        out += m_pProcess->readAllStandardOutput();
    }
    return out.contains("READY\n");
}

bool CServerProcess::IsRunning() const { return m_pProcess && m_pProcess->state() == QProcess::Running; }

// Returns -1 when the process was never started. A process that has already finished skips the
// termination and still gets its exit code reported.
int CServerProcess::Stop() {
    if (!m_pProcess) return -1;
    if (m_pProcess->state() == QProcess::Running) {
        m_pProcess->terminate();
        if (!m_pProcess->waitForFinished(10000)) {
            // A server that ignores the termination request is killed and counts as a failure.
            m_pProcess->kill();
            m_pProcess->waitForFinished(5000);
            return -1;
        }
    }
    m_stderr += m_pProcess->readAllStandardError();
    return m_pProcess->exitStatus() == QProcess::NormalExit ? m_pProcess->exitCode() : -1;
}

QString CServerProcess::StdErr() {
    if (m_pProcess) m_stderr += m_pProcess->readAllStandardError();
    return QString::fromUtf8(m_stderr);
}

// Only --bind is passed, not --data or the extra arguments. After a 15 s timeout the tool is
// killed and the result keeps exitCode -1 with empty texts.
CServerProcess::RunResult CServerProcess::RunTool(const QStringList& args) const {
    QProcess tool;
    tool.start(ProgramPath(), QStringList{QStringLiteral("--bind"), m_strAddress} + args);
    RunResult r;
    if (!tool.waitForFinished(15000)) {
        tool.kill();
        tool.waitForFinished();
        return r;
    }
    r.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    r.out = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(tool.readAllStandardError()).trimmed();
    return r;
}
