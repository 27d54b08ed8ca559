#include "CConnectionDetector.h"

#include "AgentIds.h"

CConnectionDetector::CConnectionDetector(IAgentEnvironment& env, QObject* parent)
    : QObject(parent), m_env(env), m_timers([this](int id) { OnTimer(id); }, this) {}

CConnectionDetector::~CConnectionDetector() = default;

void CConnectionDetector::Start(const QString& address, int port) {
    m_strAddress = address;
    m_nPort = port;
    m_pProbe = m_env.CreateProbe();
    SetTimer(IDT_PROBE_CYCLE, kFirstProbeDelayMs);
}

void CConnectionDetector::Stop() {
    m_timers.Kill(IDT_PROBE_CYCLE);
    m_timers.Kill(IDT_PROBE_EVALUATION);
}

qint64 CConnectionDetector::TimerStartedAt(int id) const {
    auto it = m_timerStarts.find(id);
    return it == m_timerStarts.end() ? -1 : it->second;
}

void CConnectionDetector::SetTimer(int id, int ms) {
    m_timerStarts[id] = m_env.NowMs();
    m_timers.Set(id, ms);
}

void CConnectionDetector::OnTimer(int id) {
    switch (id) {
    case IDT_PROBE_CYCLE: OnProbeCycle(); break;
    case IDT_PROBE_EVALUATION: OnProbeEvaluation(); break;
    case IDT_DISABLED_REFRESH: UpdateTrayIcon(); break;
    default: break;
    }
}

// Each probe is a fresh socket; the old one, answered or not, goes. (Linux
// has no automatic dial-up that a probe could set off, so there is nothing
// to hold off while connecting.)
void CConnectionDetector::StartProbe() {
    m_pProbe = m_env.CreateProbe();
    m_pProbe->Connect(m_strAddress, static_cast<quint16>(m_nPort));
}

void CConnectionDetector::OnProbeCycle() {
    if (m_bFirstRun) m_timers.Kill(IDT_PROBE_CYCLE);
    const qint64 now = m_env.NowMs();
    const bool timedOut = now - m_nLastProbeMs > kProbeTimeoutMs;
    if (m_pProbe->ResultArrived() || timedOut) {
        StartProbe();
        // A probe that never answered ends the online period.
        if (timedOut && m_bProbeStarted) m_bLaunched = false;
        m_nLastProbeMs = now;
        m_bProbeStarted = true;
    }
    if (m_bFirstRun) {
        SetTimer(IDT_PROBE_CYCLE, kProbeCycleMs);
        m_bFirstRun = false;
        // Soon after the system started no probe is due yet: this connect
        // is the first one.
        m_pProbe->Connect(m_strAddress, static_cast<quint16>(m_nPort));
        m_nLastProbeMs = m_env.NowMs();
        m_bProbeStarted = true;
    }
    SetTimer(IDT_PROBE_EVALUATION, kProbeEvaluationMs);
}

void CConnectionDetector::OnProbeEvaluation() {
    if (m_pProbe->ResultArrived()) {
        if (m_pProbe->Online() && !m_bLaunched) {
            m_bLaunched = true;
            StartClient();
        } else if (!m_pProbe->Online()) {
            m_bLaunched = false;
        }
    }
    UpdateTrayIcon();
}

void CConnectionDetector::StartClient() {
    if (!m_env.WindowExists(QString::fromLatin1(kClientTitle))) {
        QStringList arguments;
        if (m_bAutoLaunch) arguments << QString::fromLatin1(kClientMinSwitch);
        m_env.StartClient(arguments);
        m_bAutoLaunch = true;
    }
    m_env.PostToAgentWindow(WM_AGENT_HIDE_ICON);
}

void CConnectionDetector::LaunchOnRequest() {
    m_bAutoLaunch = false;
    StartClient();
    m_bAutoLaunch = true;
}

void CConnectionDetector::UpdateTrayIcon() {
    if (!m_env.WindowExists(QString::fromLatin1(kAgentTitle))) return;
    m_env.PostToAgentWindow(m_env.WindowExists(QString::fromLatin1(kClientTitle)) ? WM_AGENT_HIDE_ICON
                                                                                  : WM_AGENT_SHOW_ICON);
}

void CConnectionDetector::ToggleEnabled() {
    if (m_bEnabled) {
        Stop();
        SetTimer(IDT_DISABLED_REFRESH, kDisabledRefreshMs);
    } else {
        m_timers.Kill(IDT_DISABLED_REFRESH);
        StartProbe();
        // As at start: the 10 ms first run puts the cycle back to 5 s.
        m_bFirstRun = true;
        SetTimer(IDT_PROBE_CYCLE, kFirstProbeDelayMs);
    }
    m_bEnabled = !m_bEnabled;
}
