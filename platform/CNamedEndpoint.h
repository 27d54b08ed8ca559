// A per-user named endpoint that other processes of the same user can find
// and post small messages to. It is how one of our programs finds another's
// top-level window by its title ("Quillo", "Parlo Voice Host", "Parlo Agent")
// and posts it a window message.
//
// The endpoint is a local (Unix domain) socket named from the title and the
// user id. Finding = a connection succeeds; posting = one fixed-size datagram
// (message number, wParam, lParam) on a fresh connection. Received datagrams
// arrive through messageReceived() on the owner's event loop, so posting is
// asynchronous like a queued window message.
//
// The socket lives in $QUILLO_ENDPOINT_DIR when set (tests isolate themselves
// with it), else in $XDG_RUNTIME_DIR, else in the temporary directory.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class CNamedEndpoint : public QObject {
    Q_OBJECT
public:
    explicit CNamedEndpoint(QObject* parent = nullptr);
    ~CNamedEndpoint() override;

    // Claims the title for this process. False when a live process already
    // holds it; a socket left behind by a dead process is removed and taken.
    bool Register(const QString& title);
    void Unregister();
    bool IsRegistered() const;
    QString Title() const { return m_strTitle; }

    // True when an endpoint with this title answers.
    static bool Exists(const QString& title);

    // Sends one message to the endpoint with this title. False when nobody
    // is there or the datagram could not be handed over. Like a posted window
    // message it may still be lost when the receiver is swamped (it serves a
    // bounded number of connections at once and cuts off silent ones).
    static bool Post(const QString& title, int msg, quint64 wParam, qint64 lParam);

    // The full socket path used for a title (for diagnostics and tests).
    static QString SocketPath(const QString& title);

    // Wire size of one datagram.
    static constexpr int kDatagramSize = 24;

signals:
    void messageReceived(int msg, quint64 wParam, qint64 lParam);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    QLocalServer* m_pServer = nullptr;
    QString m_strTitle;
    int m_nOpenConnections = 0;
};
