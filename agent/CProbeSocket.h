// The real probe: a TCP connect on Qt's event loop. Connected or refused
// (the far machine answered) is online; any other error is offline; no
// answer at all is left to the detector's 20 s limit.
#pragma once

#include "IAgentEnvironment.h"

#include <QObject>
#include <QTcpSocket>

class CProbeSocket : public QObject, public IProbeSocket {
    Q_OBJECT
public:
    explicit CProbeSocket(QObject* parent = nullptr);
    ~CProbeSocket() override;

    void Connect(const QString& host, quint16 port) override;
    bool ResultArrived() const override { return m_bResultArrived; }
    bool Online() const override { return m_bOnline; }

private:
    void Finish(bool online);

    QTcpSocket m_socket;
    bool m_bConnectIssued = false;
    bool m_bResultArrived = false;
    bool m_bOnline = false;
};
