/*
 * Builds and runs the whole server from its options. Start raises the descriptor limit, opens the
 * account store, then starts each room server and the lobby that is given them, then the optional
 * web server and the admin endpoint. It stops at the first failure, with *error set. The admin
 * endpoint reaches the lobby only through two lambdas that call SendNotice and SendRedirect. The
 * destructor removes the parts that call others before the parts they call, and closes the store
 * last.
 */
#include "CParloServer.h"

#include "CAccountStore.h"
#include "CAdminEndpoint.h"
#include "CLobbyServer.h"
#include "CRoomServer.h"
#include "CWebServer.h"
#include "ServerLog.h"

#include <QTimer>

#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

CParloServer::CParloServer(const CServerOptions& options, QObject* parent)
    : QObject(parent), m_options(options), m_pStore(std::make_unique<CAccountStore>()) {}

// Deleting a Qt child also removes it from this object's children, so none is deleted twice.
// Members that Start never made are null, and deleting a null pointer does nothing.
CParloServer::~CParloServer() {
    // Links go before the store they may still report to.
    delete m_pAdmin;
    delete m_pLobby;
    for (CRoomServer* rs : m_roomServers) delete rs;
    delete m_pWeb;
    m_pStore->Close();
}

bool CParloServer::Start(QString* error) {
    // Every connection is a descriptor: take what the system allows.
    rlimit limit{};
    // The soft limit is raised to the hard one; a failing setrlimit is ignored.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }

    // The store is open before any listener can accept a login.
    if (!m_pStore->Open(m_options.m_strDataDir, error)) return false;

    LinkLimits limits;
    limits.maxClients = m_options.m_nMaxClients;
    limits.idleTimeoutMs = m_options.m_nIdleTimeoutMs;
    limits.maxOutboundBytes = m_options.m_nMaxOutboundBytes;
    limits.loginTimeoutMs = m_options.m_nLoginTimeoutMs;
    limits.maxPerAddress = m_options.m_nMaxPerAddress;

    // Each room server is started as soon as it is made. On failure, the servers made so far stay
    // in the vector for the destructor.
    for (int i = 0; i < m_options.m_nRoomServers; ++i) {
        auto* rs = new CRoomServer(i, m_options.RoomPortField(i), m_options.RoomPort(i), limits, m_options.m_nTurnMs,
                                   m_options.m_nReservationMs, m_options.m_chatLines, m_options.m_talkRequests,
                                   this);
        m_roomServers.push_back(rs);
        rs->SetVoiceDropPercent(m_options.m_nVoiceDropPercent);
        if (!rs->Start(m_options.m_bindAddress, error)) return false;
    }

    LobbySettings settings;
    settings.limits = limits;
    settings.bindAddress = m_options.m_bindAddress;
    settings.bindAny = m_options.m_bBindAny;
    settings.maxRooms = m_options.m_nMaxRooms;
    settings.invitations = m_options.m_invitations;
    settings.joinRequests = m_options.m_joinRequests;
    settings.privateMessages = m_options.m_privateMessages;
    settings.registrations = m_options.m_registrations;
    // The lobby gets its own copy of the vector and connects to the servers' signals in its
    // constructor.
    m_pLobby = new CLobbyServer(settings, m_pStore.get(), m_roomServers, this);
    if (!m_pLobby->Listen(m_options.m_bindAddress, m_options.LobbyPort(), error)) return false;

    if (m_options.m_bWeb) {
        m_pWeb = new CWebServer(this);
        if (!m_pWeb->Listen(m_options.m_bindAddress, m_options.WebPort(), error)) return false;
    }

    // The lambdas hold the lobby as a plain pointer; the destructor deletes the admin endpoint
    // before the lobby.
    CLobbyServer* lobby = m_pLobby;
    m_pAdmin = new CAdminEndpoint([lobby](int target, const std::string& text) { return lobby->SendNotice(target, text); },
                                  [lobby](int target, const std::string& address) {
                                      return lobby->SendRedirect(target, address);
                                  },
                                  this);
    if (!m_pAdmin->Listen(m_options.AdminEndpointName(), error)) return false;

#if defined(__GLIBC__)
    // A burst of logins queues a lot of outbound data for a while; hand the
    // memory back to the system once it has been sent.
    m_pTrim = new QTimer(this);
    // With glibc only, the allocator's free memory is handed back every five seconds.
    connect(m_pTrim, &QTimer::timeout, this, [] { malloc_trim(0); });
    m_pTrim->start(5000);
#endif

    // One summary line after every listener is up.
    ServerLog(QStringLiteral("parlo-server: lobby on %1 port %2, %3 room server(s) from port %4%5, data in %6")
                  .arg(m_options.m_bindAddress.toString())
                  .arg(m_options.LobbyPort())
                  .arg(m_options.m_nRoomServers)
                  .arg(m_options.RoomPort(0))
                  .arg(m_options.m_bWeb ? QStringLiteral(", web pages on port %1").arg(m_options.WebPort()) : QString())
                  .arg(m_options.m_strDataDir));
    return true;
}
