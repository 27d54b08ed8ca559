// The agent's real surroundings: the monotonic clock, TCP probes, named
// endpoints for the windows of the agent and the client, and the client's
// program beside the agent's own, started in the user's data folder (where
// the client keeps "user.dat" and "friends.dat").
#pragma once

#include "IAgentEnvironment.h"

#include <QPointer>

class QObject;

class CAgentEnvironment : public IAgentEnvironment {
public:
    CAgentEnvironment(QObject* agentWindow, QString clientProgram, QString dataDir);

    qint64 NowMs() override;
    std::unique_ptr<IProbeSocket> CreateProbe() override;
    bool WindowExists(const QString& title) override;
    void PostToAgentWindow(int msg) override;
    void StartClient(const QStringList& arguments) override;

    // The client's program beside this one.
    static QString ClientProgramBeside(const QString& programDir);
    // $XDG_DATA_HOME/quillo (~/.local/share/quillo by default).
    static QString ClientDataDir();

private:
    QPointer<QObject> m_pAgentWindow;
    QString m_strClientProgram;
    QString m_strDataDir;
};
