// The lobby (main chat server): logins and presence, invitations and join
// requests, room assignment, private messages, and the operator's notices
// and redirects.
#pragma once

#include "CLinkServer.h"
#include "CRateLimit.h"
#include "CUserProfile.h"

#include <QElapsedTimer>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class CAccountStore;
class CRoom;
class CRoomServer;
class QTimer;

struct LobbySettings {
    LinkLimits limits;
    QHostAddress bindAddress;
    bool bindAny = true;
    int maxRooms = 0;
    RateLimit invitations;
    RateLimit joinRequests;
    RateLimit privateMessages;
    RateLimit registrations;  // per source address
};

class CLobbyServer : public CLinkServer {
    Q_OBJECT
public:
    CLobbyServer(const LobbySettings& settings, CAccountStore* store, std::vector<CRoomServer*> roomServers,
                 QObject* parent = nullptr);

    // Operator commands: to one user (target > 0) or to everyone (0).
    // Return how many users were reached.
    int SendNotice(int target, const std::string& text);
    int SendRedirect(int target, const std::string& address);

    int UserCount() const { return static_cast<int>(m_sessions.size()); }

protected:
    void OnText(CClientLink* link, const std::string& text) override;
    void OnLinkClosed(CClientLink* link, const QString& reason) override;

private:
    struct Session {
        CClientLink* link = nullptr;
        CUserProfile profile;
        std::string info;  // the user's record (61), kept ready for each newcomer's list
        std::string address;     // the whole peer address; the profile's is cut to the record's width
        std::string secretHash;  // what the room login's secret must match
        CRateLimit invitations;
        CRateLimit joinRequests;
        CRateLimit privateMessages;
    };

    // An invitation (into a new room, or into the inviter's room) or a
    // request to join the target's room, waiting for the other side.
    struct Pending {
        bool join = false;
        int roomId = 0;          // the room in question; 0 = a new room
        std::string roomName;    // for a new room
        QElapsedTimer age;
    };
    using PendingKey = std::pair<int, int>;  // (from, to)

    void Login(CClientLink* link, const std::string& text);
    // A login that cannot be accepted: the client is told why and the link
    // closes; nothing is stored.
    void RefuseLogin(CClientLink* link, const std::string& why, const QString& reason);
    void ForgetIdleRates();
    void Invite(Session& from, const std::string& text);
    void AcceptInvite(Session& to, const std::string& text);
    void Decline(Session& answerer, const std::string& text, bool join);
    void RequestJoin(Session& from, const std::string& text);
    void AcceptJoin(Session& target, const std::string& text);
    void Busy(Session& to, const std::string& text);
    void PrivateMessage(Session& from, const std::string& text);

    // Ends a user's presence: the others hear 69, pending requests vanish
    // and the user's room seat is freed.
    void EndSession(int userId, const QString& reason);

    Session* FindSession(int userId);
    bool TakePending(int from, int to, bool join, Pending* out);
    void ExpirePending();

    // A room for a new conference, on the least busy room server.
    CRoom* AllocateRoom(const std::string& name, CRoomServer** server);
    CRoom* FindRoom(int roomId, CRoomServer** server) const;
    // Assigns a user to a room: seat kept, location set, 65 to everybody.
    bool Assign(Session& user, CRoom* room, CRoomServer* server);
    void SetLocation(Session& user, int roomId, const std::string& roomName);
    // Message 63 or 68 naming the room server, as the user can reach it.
    std::string RoomAddressText(int type, const Session& user, const CRoomServer* server) const;

    void OnMemberLeft(int roomId, int userId);
    void OnRoomFreed(int roomId);

    void Broadcast(const std::vector<std::string>& texts, int exceptId = 0);

    LobbySettings m_settings;
    CAccountStore* m_pStore;
    std::vector<CRoomServer*> m_roomServers;
    std::map<int, Session> m_sessions;  // by Vore ID
    std::map<PendingKey, Pending> m_pending;
    std::unordered_map<int, CRoomServer*> m_roomHost;  // room id -> its server
    int m_nNextRoomId = 1;
    QTimer* m_pPendingSweep;
    std::unordered_map<std::string, CRateLimit> m_registrationsFrom;  // by source address
};
