#include "CClientLink.h"

#include "ServerConstants.h"
#include "ServerLog.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Links with messages waiting for the end of this pass of the event loop.
std::vector<CClientLink*> g_queued;
bool g_bFlushPosted = false;

QHostAddress ToAddress(const sockaddr_storage& ss, quint16* port) {
    QHostAddress address(reinterpret_cast<const sockaddr*>(&ss));
    if (port) {
        if (ss.ss_family == AF_INET)
            *port = ntohs(reinterpret_cast<const sockaddr_in*>(&ss)->sin_port);
        else if (ss.ss_family == AF_INET6)
            *port = ntohs(reinterpret_cast<const sockaddr_in6*>(&ss)->sin6_port);
    }
    return address;
}

}  // namespace

CClientLink::CClientLink(int fd, long long maxOutboundBytes, QObject* parent)
    : QObject(parent), m_fd(fd), m_decoder(server::kMaxInboundMsgBytes), m_nMaxOutbound(maxOutboundBytes) {
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    // Writes are already gathered per pass of the event loop; holding back a
    // small segment for an acknowledgement would only delay chat and turns.
    int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getpeername(m_fd, reinterpret_cast<sockaddr*>(&ss), &len) == 0) m_peerAddress = ToAddress(ss, &m_nPeerPort);
    len = sizeof ss;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&ss), &len) == 0) m_localAddress = ToAddress(ss, nullptr);
    m_activity.start();
    m_age.start();
    m_nWatchId = CEpollLoop::Instance().Add(m_fd, EPOLLIN | EPOLLRDHUP, this);
    if (m_nWatchId == 0) {
        QMetaObject::invokeMethod(
            this, [this] { Close(QStringLiteral("cannot watch the socket")); }, Qt::QueuedConnection);
    }
}

CClientLink::~CClientLink() {
    if (m_bQueued) g_queued.erase(std::remove(g_queued.begin(), g_queued.end(), this), g_queued.end());
    if (m_fd >= 0) {
        CEpollLoop::Instance().Remove(m_nWatchId, m_fd);
        ::close(m_fd);
    }
}

std::string CClientLink::Dotted(const QHostAddress& address) {
    bool ok = false;
    quint32 v4 = address.toIPv4Address(&ok);
    if (ok) return QHostAddress(v4).toString().toStdString();
    return address.toString().toStdString();
}

std::string CClientLink::PeerDotted() const { return Dotted(m_peerAddress); }

QString CClientLink::PeerText() const {
    return QStringLiteral("%1:%2").arg(QString::fromStdString(PeerDotted())).arg(m_nPeerPort);
}

std::string CClientLink::Wire(const std::vector<std::string>& texts) {
    // The CMsg layout (code 0, empty text, the list), written straight from
    // the texts: a newcomer's list of every user is not copied twice.
    std::size_t size = 8;
    for (const std::string& t : texts) size += t.size() + 7;
    std::string out;
    out.reserve(size);
    out.append("\0\0", 2);
    CMsg::AppendString(out, {});
    std::size_t count = texts.size();
    auto put16 = [&](std::size_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    if (count < 0xFFFF) {
        put16(count);
    } else {
        put16(0xFFFF);
        put16(count & 0xFFFF);
        put16(count >> 16);
    }
    for (const std::string& t : texts) CMsg::AppendString(out, t);
    return out;
}

void CClientLink::SendTexts(const std::vector<std::string>& texts) {
    if (m_bClosing || texts.empty()) return;
    SendWire(Wire(texts));
}

void CClientLink::SendText(const std::string& text) { SendTexts({text}); }

void CClientLink::SendWire(const std::string& wire) {
    if (m_bClosing) return;
    // The cap comes on top of the largest single message, so that a big
    // lobby's list of users never costs a newcomer its link by itself.
    m_nLargest = std::max<long long>(m_nLargest, static_cast<long long>(wire.size()));
    if (Backlog() > m_nMaxOutbound + m_nLargest) {
        Close(QStringLiteral("not reading"));
        return;
    }
    m_outbox += wire;
    if (!m_bQueued) {
        m_bQueued = true;
        g_queued.push_back(this);
    }
    if (!g_bFlushPosted) {
        g_bFlushPosted = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &CClientLink::FlushAll, Qt::QueuedConnection);
    }
}

void CClientLink::FlushAll() {
    g_bFlushPosted = false;
    std::vector<CClientLink*> links;
    links.swap(g_queued);
    for (CClientLink* link : links) link->Flush();
}

void CClientLink::Flush() {
    m_bQueued = false;
    if (!m_bClosing && !TrySend()) Close(QStringLiteral("closed by peer"));
}

bool CClientLink::TrySend() {
    while (m_nSent < m_outbox.size()) {
        ssize_t n = ::send(m_fd, m_outbox.data() + m_nSent, m_outbox.size() - m_nSent, MSG_NOSIGNAL);
        if (n > 0) {
            m_nSent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            return false;
        }
    }
    if (m_nSent == m_outbox.size()) {
        m_outbox.clear();
        m_nSent = 0;
        // A newcomer's whole list passes through here once; keep no large buffer.
        if (m_outbox.capacity() > 16 * 1024) m_outbox.shrink_to_fit();
    } else if (m_nSent > m_outbox.size() / 2) {
        m_outbox.erase(0, m_nSent);
        m_nSent = 0;
    }
    Watch(!m_outbox.empty());
    return true;
}

void CClientLink::Watch(bool writable) {
    if (writable == m_bWatchingWrite || m_fd < 0) return;
    m_bWatchingWrite = writable;
    CEpollLoop::Instance().Modify(m_nWatchId, m_fd, EPOLLIN | EPOLLRDHUP | (writable ? EPOLLOUT : 0u));
}

void CClientLink::Close(const QString& reason, bool graceful) {
    if (m_bClosing) return;
    m_bClosing = true;
    if (m_fd >= 0) {
        CEpollLoop::Instance().Remove(m_nWatchId, m_fd);
        if (graceful) {
            // What is queued still goes out, then the peer sees the end.
            CEpollLoop::Instance().Linger(m_fd, m_outbox.substr(m_nSent));
        } else {
            ::close(m_fd);
        }
        m_fd = -1;
    }
    m_outbox.clear();
    m_outbox.shrink_to_fit();
    m_nSent = 0;
    QPointer<CClientLink> self(this);
    QMetaObject::invokeMethod(
        this, [self, reason] { if (self) emit self->Closed(self, reason); }, Qt::QueuedConnection);
}

void CClientLink::OnEpollEvent(std::uint32_t events) {
    if (m_bClosing) return;
    if (events & EPOLLOUT) {
        if (!TrySend()) {
            Close(QStringLiteral("closed by peer"));
            return;
        }
    }
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) ReadSome();
}

void CClientLink::ReadSome() {
    // At most one buffer per event: a client that floods waits for the
    // others, since the set reports it again on the next pass.
    thread_local char s_buffer[server::kReadBufferBytes];
    ssize_t n;
    do {
        n = ::recv(m_fd, s_buffer, sizeof s_buffer, 0);
    } while (n < 0 && errno == EINTR);
    bool ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    if (n > 0) m_decoder.Feed(std::string_view(s_buffer, static_cast<std::size_t>(n)));

    QPointer<CClientLink> self(this);
    CMsg msg;
    while (self && !m_bClosing && m_decoder.Next(msg)) {
        m_activity.restart();
        // A request travels as the message's own text; the list is what the
        // server sends, so a client's list is not read.
        emit TextReceived(this, msg.m_strText);
    }
    if (!self || m_bClosing) return;
    if (m_decoder.Malformed())
        Close(QStringLiteral("malformed stream"));
    else if (ended)
        Close(QStringLiteral("closed by peer"));
}
