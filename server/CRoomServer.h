// One room server: a listener on 1710 + its port base field, hosting any
// number of rooms. A connection becomes a member's room link by its room
// login (1), which names the Vore ID that the lobby assigned to a room here.
#pragma once

#include "CLinkServer.h"
#include "CRateLimit.h"

#include <QHostAddress>

#include <map>
#include <string>
#include <unordered_map>

class CRoom;
class CVoiceRelay;
class QTimer;

class CRoomServer : public CLinkServer {
    Q_OBJECT
public:
    CRoomServer(int index, int portField, int port, const LinkLimits& limits, int turnMs, int reservationMs,
                RateLimit chatLines = {}, RateLimit talkRequests = {}, QObject* parent = nullptr);

    int Index() const { return m_nIndex; }
    int PortField() const { return m_nPortField; }
    int Port() const { return m_nPort; }
    int RoomCount() const { return static_cast<int>(m_rooms.size()); }

    // The TCP listener and the voice relay on the same port number.
    bool Start(const QHostAddress& address, QString* error);

    // For tests: the voice relay loses this share (0-100) of what it passes on.
    void SetVoiceDropPercent(int percent);

    CRoom* CreateRoom(int roomId, const std::string& name);
    CRoom* FindRoom(int roomId) const;

    // Keeps a seat in room for the user; false when the room is full. The
    // room login must come from address (whole, not cut to a field's width)
    // and carry the secret whose hash is secretHash (none needed when empty).
    bool Reserve(CRoom* room, int userId, const std::string& nickname, const std::string& address,
                 const std::string& secretHash);
    // Takes the user out of whatever room here holds them.
    void Evict(int userId);

signals:
    void MemberLeft(int roomId, int userId);
    void RoomFreed(int roomId);

protected:
    void OnText(CClientLink* link, const std::string& text) override;
    void OnLinkClosed(CClientLink* link, const QString& reason) override;

private:
    void RoomLogin(CClientLink* link, const std::string& text);
    void ExpireReservations();

    int m_nIndex;
    int m_nPortField;
    int m_nPort;
    int m_nTurnMs;
    int m_nReservationMs;
    std::map<int, CRoom*> m_rooms;
    std::unordered_map<int, CRoom*> m_userRoom;
    std::unordered_map<int, std::string> m_secretHash;  // by user, for the room login
    std::unordered_map<int, CRateLimit> m_chatLines;     // by user
    std::unordered_map<int, CRateLimit> m_talkRequests;  // by user: 7, 8 and 9
    RateLimit m_chatLimit;
    RateLimit m_talkLimit;
    QTimer* m_pExpiry;
    CVoiceRelay* m_pVoice;
};
