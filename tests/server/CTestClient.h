// A protocol client for the tests, built on the client's own CConnection and
// codec: a lobby link and a room link from an address of its own, every
// received text kept in order per link so that a test checks all of them.
#pragma once

#include "CConnection.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <string>

class CServerProcess;

class CTestClient {
public:
    CTestClient(const CServerProcess& server, int addressIndex, std::string nickname);
    ~CTestClient();

    // Opens the lobby link and sends the login (30) with the given Vore ID.
    bool Connect();
    void Login(int voreId = 0);
    // Connect + Login, then reads the answer up to the own 61: sets Id().
    // Returns false when the answer did not come.
    bool LoginAndWait(int voreId = 0);

    // Lobby texts go to observer as they arrive instead of being kept.
    void SetLobbyObserver(std::function<void(const std::string&)> observer) { m_lobbyObserver = std::move(observer); }

    void SendLobby(const std::string& text);
    void SendRoom(const std::string& text);

    // Opens the room link named by a 63 or 68 text and sends the room login.
    bool EnterRoomServer(const std::string& assignment);
    void CloseRoom();
    void CloseLobby();

    // The next text received on a link, waiting up to timeoutMs; "" when
    // nothing came.
    std::string NextLobby(int timeoutMs = 5000);
    std::string NextRoom(int timeoutMs = 5000);
    // Waits until the next text whose type is type arrives on the lobby,
    // dropping the ones before it; "" when none came.
    std::string SkipLobbyTo(int type, int timeoutMs = 5000);

    // A private message to oneself: everything the server sent this client
    // on the lobby before it has arrived once it comes back. Returns true
    // when nothing else came first; otherwise *extra holds what did.
    bool LobbySync(std::string* extra = nullptr);

    // Waits until the server closes the link.
    bool WaitLobbyClosed(int timeoutMs = 5000);
    bool WaitRoomClosed(int timeoutMs = 5000);

    // Blocks until events arrive or maxMs pass, then handles them. (The
    // processEvents overload with a time limit never sleeps: it spins.)
    static void WaitForEvents(int maxMs);

    int Id() const { return m_nId; }
    void SetId(int id) { m_nId = id; }
    // The account secret from the registration (60), sent with every login
    // and room login once known.
    const std::string& Secret() const { return m_strSecret; }
    void SetSecret(std::string secret) { m_strSecret = std::move(secret); }
    // Takes a registration (60): id and secret. Returns the id, 0 when text
    // is not a registration with a well-formed secret.
    int TakeRegistration(const std::string& text);
    const std::string& Nickname() const { return m_strNickname; }
    std::string Address() const { return m_strAddress.toStdString(); }
    CConnection* Lobby() const { return m_pLobby.get(); }
    CConnection* Room() const { return m_pRoom.get(); }
    std::size_t PendingLobby() const { return m_lobbyTexts.size(); }
    std::size_t PendingRoom() const { return m_roomTexts.size(); }

    // The login text this client sends, and the user record (61) the server
    // is expected to make of it.
    std::string LoginText(int voreId) const;
    std::string ExpectedInfo(int roomId = 0, const std::string& roomName = {}) const;

private:
    std::string Next(std::deque<std::string>& queue, int timeoutMs);
    bool WaitClosed(CConnection* connection, int timeoutMs);

    const CServerProcess& m_server;
    QString m_strAddress;
    std::string m_strNickname;
    int m_nId = 0;
    std::string m_strSecret;
    int m_nSync = 0;
    std::unique_ptr<CConnection> m_pLobby;
    std::unique_ptr<CConnection> m_pRoom;
    std::deque<std::string> m_lobbyTexts;
    std::function<void(const std::string&)> m_lobbyObserver;
    std::deque<std::string> m_roomTexts;
};
