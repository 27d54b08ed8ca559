#include "CConnection.h"

#include "MsgTypes.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

CConnection* g_pLobbyConnection = nullptr;
CConnection* g_pRoomConnection = nullptr;

namespace {

constexpr int kSendTries = 3;
constexpr qint64 kReadChunk = 64 * 1024;

CConnection::TextHandler& DefaultHandler() {
    static CConnection::TextHandler handler;
    return handler;
}

QHostAddress& LocalAddressRef() {
    static QHostAddress address;
    return address;
}

int g_nConnectTimeoutMs = 15000;

std::function<void(const std::string&)>& ErrorReporter() {
    static std::function<void(const std::string&)> reporter;
    return reporter;
}

std::function<void(CConnection*)>& LostHandler() {
    static std::function<void(CConnection*)> handler;
    return handler;
}

}  // namespace

void CConnection::SetLostHandler(std::function<void(CConnection*)> handler) { LostHandler() = std::move(handler); }

void CConnection::SetDefaultHandler(TextHandler handler) { DefaultHandler() = std::move(handler); }
void CConnection::SetLocalAddress(const QHostAddress& address) { LocalAddressRef() = address; }
QHostAddress CConnection::LocalAddress() { return LocalAddressRef(); }
void CConnection::SetConnectTimeout(int ms) { g_nConnectTimeoutMs = ms; }
void CConnection::SetErrorReporter(std::function<void(const std::string&)> reporter) {
    ErrorReporter() = std::move(reporter);
}

CConnection::CConnection(TextHandler handler) : m_handler(std::move(handler)) {}

CConnection::~CConnection() {
    if (!m_pSocket) return;
    m_pSocket->disconnect(this);
    // Let a farewell that is still buffered reach the server before the link closes.
    if (m_pSocket->state() == QAbstractSocket::ConnectedState && m_pSocket->bytesToWrite() > 0)
        m_pSocket->waitForBytesWritten(1000);
    m_pSocket->disconnectFromHost();
    if (m_nReadDepth > 0) {
        // Deleted from inside one of its own read notifications (a handler
        // that left the room or quit): the socket is still emitting.
        m_pSocket->setParent(nullptr);
        m_pSocket->deleteLater();
    } else {
        delete m_pSocket;
    }
}

int CConnection::Open(const std::string& host, int portBase) {
    m_pSocket = new QTcpSocket(this);
    const QHostAddress& local = LocalAddressRef();
    if (!local.isNull() && !m_pSocket->bind(local, 0)) {
        delete m_pSocket;
        m_pSocket = nullptr;
        if (ErrorReporter())
            ErrorReporter()("Failed to create a socket.\nTry restarting your computer, or contact Parlo support.");
        return 0;
    }

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_pSocket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(m_pSocket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    m_pSocket->connectToHost(QString::fromStdString(host), static_cast<quint16>(portBase + kPortOffset));
    if (m_pSocket->state() != QAbstractSocket::ConnectedState &&
        m_pSocket->state() != QAbstractSocket::UnconnectedState) {
        timeout.start(g_nConnectTimeoutMs);
        loop.exec();
    }
    if (m_pSocket->state() != QAbstractSocket::ConnectedState) {
        m_pSocket->abort();
        delete m_pSocket;
        m_pSocket = nullptr;
        return 0;
    }
    m_pSocket->disconnect(&loop);
    m_bConnected = true;
    connect(m_pSocket, &QTcpSocket::readyRead, this, &CConnection::ReadMessages);
    // A link the server closes is noticed at once, not only when sends fail.
    connect(m_pSocket, &QTcpSocket::disconnected, this, &CConnection::ReportLost);
    return 1;
}

bool CConnection::WriteOnce(const std::string& bytes) {
    if (!m_pSocket || m_pSocket->state() != QAbstractSocket::ConnectedState) return false;
    if (m_pSocket->write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        return false;
    m_pSocket->flush();
    return true;
}

int CConnection::SendText(std::string_view text) {
    if (!m_bConnected || !m_pSocket) return 0;
    for (int attempt = 0; attempt < kSendTries; ++attempt) {
        CMsg msg;
        msg.m_strText.assign(text);
        if (WriteOnce(msg.Serialize())) return 1;
    }
    return 0;
}

void CConnection::TakeArrivedBytes() {
    if (!m_bReading) return;
    while (m_pSocket->bytesAvailable() > 0) {
        QByteArray chunk = m_pSocket->read(kReadChunk);
        if (chunk.isEmpty()) break;
        m_decoder.Feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    }
}

bool CConnection::NextText(std::string& text) {
    for (;;) {
        if (m_current.Next(text)) return true;
        if (!m_bReading) return false;
        std::string frame;
        if (m_decoder.NextFrame(frame)) {
            m_current = CMsgTexts(std::move(frame));
            continue;
        }
        if (m_decoder.Malformed()) {
            // The stream can no longer be trusted: read nothing more on this
            // link; what came whole before it still counts.
            m_bReading = false;
            m_pSocket->disconnect(this);
            ReportLost();
        }
        return false;
    }
}

void CConnection::ReportLost() {
    if (m_bLostReported) return;
    m_bLostReported = true;
    // From the event loop: never inside a read, and not while texts that came
    // before are still to be handed on. A link deleted first is not reported.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QPointer<CConnection> self(this);
            ReadMessages();
            if (!self) return;
            if (m_bContinuationQueued) {
                // More texts than one pass hands on: report after them.
                m_bLostReported = false;
                ReportLost();
                return;
            }
            m_bConnected = false;
            if (LostHandler()) LostHandler()(this);
        },
        Qt::QueuedConnection);
}

void CConnection::ReadMessages() {
    if (!m_pSocket) return;
    QPointer<CConnection> self(this);
    ++m_nReadDepth;
    // Handlers may run nested event loops (message boxes), during which the
    // socket does not notify again; so go on until nothing is left unread.
    std::size_t handed = 0;
    // A copy: a handler may delete this link, and its own handler with it.
    const TextHandler handler = m_handler ? m_handler : DefaultHandler();
    for (;;) {
        TakeArrivedBytes();
        std::string text;
        if (!NextText(text)) break;
        if (handler) handler(text);
        if (!self) return;  // a handler deleted this link
        if (++handed == kDispatchSlice) {
            // The rest follows on the next pass of the event loop, in order.
            if (!m_bContinuationQueued) {
                m_bContinuationQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_bContinuationQueued = false;
                        ReadMessages();
                    },
                    Qt::QueuedConnection);
            }
            break;
        }
    }
    --m_nReadDepth;
}
