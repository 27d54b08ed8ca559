/*
 * Wraps one QTcpSocket per probe: Connect issues a single connect, and the first connected or
 * error signal fixes the result through Finish.
 */
#include "CProbeSocket.h"

CProbeSocket::CProbeSocket(QObject* parent) : QObject(parent) {
    connect(&m_socket, &QTcpSocket::connected, this, [this] { Finish(true); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        Finish(error == QAbstractSocket::ConnectionRefusedError);
    });
}

CProbeSocket::~CProbeSocket() {
    // Disconnected first, so the abort below reaches no handler of this object.
    m_socket.disconnect(this);
    m_socket.abort();
}

void CProbeSocket::Connect(const QString& host, quint16 port) {
    if (m_bConnectIssued) return;
    m_bConnectIssued = true;
    m_socket.connectToHost(host, port);
}

void CProbeSocket::Finish(bool online) {
    // Later signals leave the first result standing.
    if (m_bResultArrived) return;
    m_bResultArrived = true;
    m_bOnline = online;
    m_socket.abort();
}
