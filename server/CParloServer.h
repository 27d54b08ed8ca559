// The whole server in one process: the account store, the lobby, the room
// servers, the web pages and the operator's endpoint, set up from the
// command-line options.
#pragma once

#include "CServerOptions.h"

#include <QObject>

#include <memory>
#include <vector>

class CAccountStore;
class CAdminEndpoint;
class CLobbyServer;
class CRoomServer;
class CWebServer;
class QTimer;

class CParloServer : public QObject {
    Q_OBJECT
public:
    explicit CParloServer(const CServerOptions& options, QObject* parent = nullptr);
    ~CParloServer() override;

    // Opens the database and every listener; false with *error on failure.
    bool Start(QString* error);

    CLobbyServer* Lobby() const { return m_pLobby; }

private:
    CServerOptions m_options;
    std::unique_ptr<CAccountStore> m_pStore;
    std::vector<CRoomServer*> m_roomServers;
    CLobbyServer* m_pLobby = nullptr;
    CWebServer* m_pWeb = nullptr;
    CAdminEndpoint* m_pAdmin = nullptr;
    QTimer* m_pTrim = nullptr;
};
