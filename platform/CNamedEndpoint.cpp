#include "CNamedEndpoint.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <unistd.h>

namespace {

// "QWM1": version tag of the datagram layout below.
constexpr char kMagic[4] = {'Q', 'W', 'M', '1'};

// A local client that talks nonsense or floods is cut off; these bound the
// work one endpoint does for everybody else.
constexpr int kMaxOpenConnections = 32;
constexpr int kMaxDatagramsPerConnection = 16;
constexpr int kIdleTimeoutMs = 2000;
constexpr int kClientTimeoutMs = 1000;

QString EndpointDir() {
    QByteArray dir = qgetenv("QUILLO_ENDPOINT_DIR");
    if (!dir.isEmpty()) return QString::fromLocal8Bit(dir);
    dir = qgetenv("XDG_RUNTIME_DIR");
    if (!dir.isEmpty() && QFileInfo(QString::fromLocal8Bit(dir)).isDir())
        return QString::fromLocal8Bit(dir);
    return QDir::tempPath();
}

// Cuts a client off; the socket goes away even when no disconnected()
// follows, so that it stops counting against the connection limit.
void Drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

QByteArray EncodeDatagram(int msg, quint64 wParam, qint64 lParam) {
    QByteArray d(CNamedEndpoint::kDatagramSize, '\0');
    char* p = d.data();
    memcpy(p, kMagic, 4);
    qToLittleEndian<qint32>(msg, p + 4);
    qToLittleEndian<quint64>(wParam, p + 8);
    qToLittleEndian<qint64>(lParam, p + 16);
    return d;
}

}  // namespace

CNamedEndpoint::CNamedEndpoint(QObject* parent) : QObject(parent) {}

CNamedEndpoint::~CNamedEndpoint() { Unregister(); }

QString CNamedEndpoint::SocketPath(const QString& title) {
    // Percent-encoding keeps the name readable and distinct titles distinct.
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(title));
    if (name.size() > 60) {
        // Socket paths are short on Unix; long titles keep a prefix and a hash.
        QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex();
        name = name.left(40) + QLatin1Char('-') + QString::fromLatin1(hash.left(16));
    }
    return EndpointDir() + QStringLiteral("/parlo-") + QString::number(::getuid()) +
           QLatin1Char('-') + name;
}

bool CNamedEndpoint::IsRegistered() const { return m_pServer && m_pServer->isListening(); }

bool CNamedEndpoint::Register(const QString& title) {
    Unregister();
    const QString path = SocketPath(title);

    // Two processes starting at once must not both decide the socket is stale.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(2000)) return false;

    // Listening with access options binds in a private directory and renames
    // the socket into place, which would silently replace a live holder's
    // socket; so a live holder is detected first.
    if (Exists(title)) return false;
    QLocalServer::removeServer(path);  // left behind by a process that died

    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    m_pServer = server;
    m_strTitle = title;
    connect(m_pServer, &QLocalServer::newConnection, this, &CNamedEndpoint::OnNewConnection);
    return true;
}

void CNamedEndpoint::Unregister() {
    if (!m_pServer) return;
    m_pServer->close();  // also removes the socket file
    delete m_pServer;    // its pending and accepted sockets are its children
    m_pServer = nullptr;
    m_strTitle.clear();
    m_nOpenConnections = 0;
}

void CNamedEndpoint::OnNewConnection() {
    QLocalServer* server = m_pServer;
    while (server && server->hasPendingConnections()) {
        QLocalSocket* socket = server->nextPendingConnection();
        if (!socket) break;
        if (m_nOpenConnections >= kMaxOpenConnections) {
            Drop(socket);
            continue;
        }
        ++m_nOpenConnections;
        socket->setReadBufferSize(kDatagramSize * 4);
        socket->setProperty("datagrams", 0);

        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->start(kIdleTimeoutMs);
        connect(idle, &QTimer::timeout, socket, [socket] { Drop(socket); });

        // One accounting point for every way a connection ends.
        connect(socket, &QObject::destroyed, this, [this, server] {
            if (m_pServer == server && m_nOpenConnections > 0) --m_nOpenConnections;
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
        if (socket->state() != QLocalSocket::ConnectedState) socket->deleteLater();
    }
}

void CNamedEndpoint::OnReadyRead(QLocalSocket* socket) {
    while (socket->bytesAvailable() >= kDatagramSize) {
        char buf[kDatagramSize];
        if (socket->read(buf, kDatagramSize) != kDatagramSize || memcmp(buf, kMagic, 4) != 0) {
            Drop(socket);
            return;
        }
        const int count = socket->property("datagrams").toInt() + 1;
        socket->setProperty("datagrams", count);
        if (count > kMaxDatagramsPerConnection) {
            Drop(socket);
            return;
        }
        const int msg = qFromLittleEndian<qint32>(buf + 4);
        const quint64 wParam = qFromLittleEndian<quint64>(buf + 8);
        const qint64 lParam = qFromLittleEndian<qint64>(buf + 16);
        // A receiver may unregister (or delete us) from inside the signal.
        QPointer<QLocalSocket> guard(socket);
        emit messageReceived(msg, wParam, lParam);
        if (!guard || guard->state() != QLocalSocket::ConnectedState) return;
    }
}

bool CNamedEndpoint::Exists(const QString& title) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath(title));
    if (!socket.waitForConnected(kClientTimeoutMs)) return false;
    socket.abort();
    return true;
}

bool CNamedEndpoint::Post(const QString& title, int msg, quint64 wParam, qint64 lParam) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath(title));
    if (!socket.waitForConnected(kClientTimeoutMs)) return false;
    const QByteArray d = EncodeDatagram(msg, wParam, lParam);
    if (socket.write(d) != d.size()) return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kClientTimeoutMs)) return false;
    }
    socket.disconnectFromServer();
    return true;
}
