/*
 * Binds what the detector needs to the real system: a monotonic clock, CProbeSocket probes, named
 * endpoints standing for windows, and detached starts of the client's program. The static helpers
 * give CAgentApp the client's path and its data folder before the frame exists.
 */
#include "CAgentEnvironment.h"

#include "AgentIds.h"
#include "CNamedEndpoint.h"
#include "CProbeSocket.h"
#include "WindowMessage.h"

#include <QDir>
#include <QProcess>

#include <chrono>

CAgentEnvironment::CAgentEnvironment(QObject* agentWindow, QString clientProgram, QString dataDir)
    : m_pAgentWindow(agentWindow), m_strClientProgram(std::move(clientProgram)), m_strDataDir(std::move(dataDir)) {}

qint64 CAgentEnvironment::NowMs() {
    // The monotonic clock counts from the system's start.
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<IProbeSocket> CAgentEnvironment::CreateProbe() { return std::make_unique<CProbeSocket>(); }

bool CAgentEnvironment::WindowExists(const QString& title) { return CNamedEndpoint::Exists(title); }

// Posts to the frame given at construction with wParam and lParam both 0; the frame's show and
// hide handling ignores both.
void CAgentEnvironment::PostToAgentWindow(int msg) { PostWindowMessage(m_pAgentWindow, msg, 0, 0); }

void CAgentEnvironment::StartClient(const QStringList& arguments) {
    // The client keeps its files in its current directory: give it the
    // user's data folder, never wherever the agent was started.
    QDir().mkpath(m_strDataDir);
    // Detached, so the client outlives the agent; a failed start only returns false, which is
    // dropped here.
    QProcess::startDetached(m_strClientProgram, arguments, m_strDataDir);
}

QString CAgentEnvironment::ClientProgramBeside(const QString& programDir) {
    return QDir(programDir).filePath(QString::fromLatin1(kClientProgram));
}

QString CAgentEnvironment::ClientDataDir() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require, and the home
    // folder's .local/share is used instead.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/quillo");
}
