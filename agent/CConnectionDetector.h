// The agent's probe and launch logic. Every 5 s it probes the probe address;
// an answer (connected or refused) means online, no answer within 20 s means
// offline. In each online period it starts the client once, hidden in the
// tray; it hides the agent's tray icon while the client runs and shows it
// again when the client is gone. Disabled, it only keeps the icon right.
//
// All of it runs on the detector's timers (a CTimerSet), so tests drive it
// by firing timers and moving the environment's clock.
#pragma once

#include "CTimerSet.h"
#include "IAgentEnvironment.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class CConnectionDetector : public QObject {
    Q_OBJECT
public:
    explicit CConnectionDetector(IAgentEnvironment& env, QObject* parent = nullptr);
    ~CConnectionDetector() override;

    // Creates the first probe socket and starts the probe cycle in 10 ms.
    void Start(const QString& address, int port);
    // Stops probing (on exit).
    void Stop();

    // "Launch Quillo" and the double click: starts the client without the
    // switch that keeps it hidden.
    void LaunchOnRequest();
    // Enabled: probing and launching; disabled: only the icon refresh.
    void ToggleEnabled();
    bool IsEnabled() const { return m_bEnabled; }

    CTimerSet& Timers() { return m_timers; }
    bool Launched() const { return m_bLaunched; }
    bool AutoLaunch() const { return m_bAutoLaunch; }
    QString ProbeAddress() const { return m_strAddress; }
    int ProbePort() const { return m_nPort; }
    // When, by the environment's clock, the detector last (re)started a
    // timer; -1 for one it never started. Lets tests play the timers in
    // time order.
    qint64 TimerStartedAt(int id) const;

private:
    void OnTimer(int id);
    void OnProbeCycle();
    void OnProbeEvaluation();
    void StartProbe();
    void StartClient();
    void UpdateTrayIcon();
    void SetTimer(int id, int ms);

    IAgentEnvironment& m_env;
    CTimerSet m_timers;
    std::map<int, qint64> m_timerStarts;
    bool m_bEnabled = true;
    bool m_bLaunched = false;
    bool m_bFirstRun = true;
    std::unique_ptr<IProbeSocket> m_pProbe;
    int m_nPort = 0;
    QString m_strAddress;
    qint64 m_nLastProbeMs = 0;
    bool m_bProbeStarted = false;
    bool m_bAutoLaunch = true;
};
