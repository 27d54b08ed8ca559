/*
 * Implements IProtocolHost over the global g_pRoomConnection and a CVoiceHostLink. Install makes
 * DispatchMessageText the default handler for every connection.
 */
#include "CProtocolHost.h"

#include "CConnection.h"
#include "CIncomingDispatcher.h"
#include "CVoiceHostLink.h"
#include "OutgoingRequests.h"

#include <QPointer>

CProtocolHost::CProtocolHost(CVoiceHostLink& voice) : m_voice(voice) {}

// Uses the shared voice link.
CProtocolHost::CProtocolHost() : CProtocolHost(CVoiceHostLink::Instance()) {}

bool CProtocolHost::HasRoomConnection() const { return g_pRoomConnection != nullptr; }

bool CProtocolHost::OpenRoomConnection(const std::string& host, int portBase) {
    // Published before the connect, which runs the event loop: an assignment
    // that arrives meanwhile finds it and opens no second one.
    auto* connection = new CConnection();
    g_pRoomConnection = connection;
    QPointer<CConnection> guard(connection);
    const bool opened = connection->Open(host, portBase) == 1;
    // If Open's event loop deleted the connection, the QPointer is null and the deleted object is
    // left untouched.
    if (!guard) return false;
    if (!opened) {
        // The global is cleared only if it still points to this connection.
        if (g_pRoomConnection == connection) g_pRoomConnection = nullptr;
        delete connection;
        return false;
    }
    // The room login is sent only if this connection is still the published one.
    if (g_pRoomConnection == connection) SendRoomLogin();
    return true;
}

void CProtocolHost::StartVoiceHost(const std::string& voiceArg, const std::string& startArg) {
    m_voice.Start(voiceArg, startArg);
}

void CProtocolHost::Install(IServerEvents* window, IProtocolHost* host) {
    g_pServerEvents = window;
    g_pProtocolHost = host;
    CConnection::SetDefaultHandler(DispatchMessageText);
}
