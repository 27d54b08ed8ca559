/*
 * Accepts descriptors from the listener or Adopt, wraps each in a CClientLink, and tracks it in
 * m_links while counting links per peer address in m_perAddress. The Closed handler undoes both,
 * calls the subclass and deletes the link later. A periodic Sweep closes links past the idle or
 * login limit, and WithinRate turns a rate limiter's verdict into keep, drop or close. Subclasses
 * see links only through OnLinkOpened, OnText and OnLinkClosed.
 */
#include "CLinkServer.h"

#include "CClientLink.h"
#include "CLinkListener.h"
#include "CRateLimit.h"
#include "ServerConstants.h"
#include "ServerLog.h"

#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <vector>

CLinkServer::CLinkServer(const QString& name, const LinkLimits& limits, QObject* parent)
    : QObject(parent),
      m_strName(name),
      m_limits(limits),
      m_pListener(new CLinkListener([this](int fd) { OnNewConnection(fd); }, this)),
      m_pSweep(new QTimer(this)) {
    // Checking every link a few times per idle period finds a silent one
    // soon after its limit without a timer per connection.
    int shortest = limits.loginTimeoutMs > 0 ? std::min(limits.idleTimeoutMs, limits.loginTimeoutMs) : limits.idleTimeoutMs;
    // A quarter of the shortest limit, clamped to at least 10 ms and at most kMaxSweepIntervalMs:
    // idle 60000 with login 10000 gives 2500 ms, so a link is closed at most about a quarter
    // period late; a login limit of 0 leaves only the idle limit.
    m_pSweep->setInterval(std::clamp(shortest / 4, 10, server::kMaxSweepIntervalMs));
    connect(m_pSweep, &QTimer::timeout, this, &CLinkServer::Sweep);
    m_pSweep->start();
}

CLinkServer::~CLinkServer() {
    for (CClientLink* link : m_links) {
        // Disconnected first so nothing the link emits while being deleted reaches this server
        // mid-destruction.
        link->disconnect(this);
        delete link;
    }
}

bool CLinkServer::Listen(const QHostAddress& address, int port, QString* error) {
    m_pListener->setMaxPendingConnections(256);
    // Many clients may connect at once (a restart, a benchmark): a short
    // backlog would turn that burst into retries a second apart.
    m_pListener->setListenBacklogSize(1024);
    if (!m_pListener->listen(address, static_cast<quint16>(port))) {
        *error = QStringLiteral("%1: cannot listen on %2 port %3: %4")
                     .arg(m_strName, address.toString())
                     .arg(port)
                     .arg(m_pListener->errorString());
        return false;
    }
    return true;
}

void CLinkServer::OnNewConnection(int fd) {
    // Over the total cap the descriptor is closed before any link is made, so it never enters the
    // epoll set.
    if (static_cast<int>(m_links.size()) >= m_limits.maxClients) {
        ServerLog(QStringLiteral("%1: refused a connection, %2 links open").arg(m_strName).arg(m_links.size()));
        ::close(fd);
        return;
    }
    // The link is built before the per-address check because it reads the peer address from the
    // socket; a refused link is deleted, which closes its descriptor.
    auto* link = new CClientLink(fd, m_limits.maxOutboundBytes, this);
    std::string address = link->PeerDotted();
    // A new address gets a zero count here; refusal needs the count already at a positive cap, so
    // a refusal never leaves a zero entry behind.
    int& fromAddress = m_perAddress[address];
    // A maxPerAddress of 0 means no per-address cap.
    if (m_limits.maxPerAddress > 0 && fromAddress >= m_limits.maxPerAddress) {
        ServerLog(QStringLiteral("%1: refused %2, %3 links open from there").arg(m_strName, link->PeerText()).arg(fromAddress));
        delete link;
        return;
    }
    ++fromAddress;
    m_links.insert(link);
    connect(link, &CClientLink::TextReceived, this, &CLinkServer::OnText);
    // The address is captured by value so the count decremented is the one incremented above; two
    // links from one address count 2, then 1, then the entry is erased.
    connect(link, &CClientLink::Closed, this, [this, address](CClientLink* closed, const QString& reason) {
        // A link no longer in the set has already been handled, so its address count is never
        // decremented twice.
        if (m_links.erase(closed) == 0) return;
        auto count = m_perAddress.find(address);
        if (count != m_perAddress.end() && --count->second <= 0) m_perAddress.erase(count);
        ServerLog(QStringLiteral("%1: %2 gone (%3)").arg(m_strName, closed->PeerText(), reason));
        OnLinkClosed(closed, reason);
        // deleteLater rather than delete, since the link is the sender of the signal being
        // handled.
        closed->deleteLater();
    });
    ServerLog(QStringLiteral("%1: %2 connected").arg(m_strName, link->PeerText()));
    OnLinkOpened(link);
}

void CLinkServer::Sweep() {
    // Collected first, then closed, so the scan over m_links finishes before any link changes
    // state.
    std::vector<std::pair<CClientLink*, QString>> expired;
    for (CClientLink* link : m_links) {
        // Links already closing are only waiting for their queued Closed.
        if (!link->IsOpen()) continue;
        // Idle is checked first, so a silent link that never logged in is closed as idle.
        if (link->IdleMs() > m_limits.idleTimeoutMs)
            expired.emplace_back(link, QStringLiteral("idle"));
        else if (link->m_nUserId == 0 && m_limits.loginTimeoutMs > 0 && link->AgeMs() > m_limits.loginTimeoutMs)
            expired.emplace_back(link, QStringLiteral("no login in time"));
    }
    for (auto& [link, why] : expired) link->Close(why);
}

bool CLinkServer::WithinRate(CClientLink* link, CRateLimit& limit, const char* what) {
    // Pass keeps the request, Drop discards only this one, and Close falls through to log and end
    // the link.
    switch (limit.Take()) {
        case CRateLimit::Verdict::Pass: return true;
        case CRateLimit::Verdict::Drop: return false;
        case CRateLimit::Verdict::Close: break;
    }
    ServerLog(QStringLiteral("%1: %2 goes on flooding %3").arg(m_strName).arg(link->m_nUserId).arg(QLatin1String(what)));
    link->Close(QStringLiteral("flooding"));
    return false;
}
