// What the connection detector needs from the system: a clock, the probe
// socket, the windows of the agent and the client (named endpoints), and
// starting the client. The agent's program supplies the real one; tests a
// fake with a clock they move and a client they start and stop.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

// One probe: a non-blocking TCP connect whose outcome is read later.
class IProbeSocket {
public:
    virtual ~IProbeSocket() = default;
    // Starts the connect; does nothing when this socket already connects
    // or has its result.
    virtual void Connect(const QString& host, quint16 port) = 0;
    // The connect has an outcome.
    virtual bool ResultArrived() const = 0;
    // The outcome: connected, or refused (the far machine answered).
    virtual bool Online() const = 0;
};

class IAgentEnvironment {
public:
    virtual ~IAgentEnvironment() = default;
    // Milliseconds since the system started.
    virtual qint64 NowMs() = 0;
    virtual std::unique_ptr<IProbeSocket> CreateProbe() = 0;
    // Whether a window with this title (a named endpoint) exists.
    virtual bool WindowExists(const QString& title) = 0;
    // Posts a message to the agent's own frame.
    virtual void PostToAgentWindow(int msg) = 0;
    // Starts the client's program with these arguments; a failure is silent.
    virtual void StartClient(const QStringList& arguments) = 0;
};
