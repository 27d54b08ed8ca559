/*
 * Runs one room-server listener, with its voice relay on the same port, and owns its rooms. It
 * maps each user to the room that reserved them, and keeps their secret hash and chat and talk
 * rate buckets. A link counts for nothing until a room login matches a reservation. After that its
 * texts are rate-checked and handed to the room. Rooms report leavers and emptiness by signals,
 * which clear the per-user maps and delete empty rooms, and a periodic timer removes reservations
 * that were never claimed.
 */
#include "CRoomServer.h"

#include "CAccountSecret.h"
#include "CClientLink.h"
#include "CRoom.h"
#include "CVoiceRelay.h"
#include "MsgCodec.h"
#include "MsgTypes.h"
#include "ServerLog.h"

#include <QTimer>

#include <algorithm>

CRoomServer::CRoomServer(int index, int portField, int port, const LinkLimits& limits, int turnMs,
                         int reservationMs, RateLimit chatLines, RateLimit talkRequests, QObject* parent)
    : CLinkServer(QStringLiteral("room server %1").arg(index), limits, parent),
      m_nIndex(index),
      m_nPortField(portField),
      m_nPort(port),
      m_nTurnMs(turnMs),
      m_nReservationMs(reservationMs),
      m_chatLimit(chatLines),
      m_talkLimit(talkRequests),
      m_pExpiry(new QTimer(this)),
      m_pVoice(new CVoiceRelay([this](int roomId) { return FindRoom(roomId); }, this)) {
    // A quarter of the reservation time, kept within 10 ms to 1 s: 60000 ms checks every 1000 ms,
    // 200 ms every 50 ms.
    m_pExpiry->setInterval(std::clamp(reservationMs / 4, 10, 1000));
    connect(m_pExpiry, &QTimer::timeout, this, &CRoomServer::ExpireReservations);
    m_pExpiry->start();
}

bool CRoomServer::Start(const QHostAddress& address, QString* error) {
    // The relay listens only once the TCP listener has started.
    return Listen(address, m_nPort, error) && m_pVoice->Listen(address, m_nPort, error);
}

void CRoomServer::SetVoiceDropPercent(int percent) { m_pVoice->SetDropPercent(percent); }

CRoom* CRoomServer::CreateRoom(int roomId, const std::string& name) {
    // The room is a child of the server; the RoomEmpty handler below deletes it.
    auto* room = new CRoom(roomId, name, m_nTurnMs, this);
    m_rooms[roomId] = room;
    connect(room, &CRoom::MemberLeft, this, [this](int id, int userId) {
        auto it = m_userRoom.find(userId);
        // The user is forgotten only while the map still points to the room that reported the
        // leave.
        if (it != m_userRoom.end() && it->second->Id() == id) {
            m_userRoom.erase(it);
            m_secretHash.erase(userId);
            m_chatLines.erase(userId);
            m_talkRequests.erase(userId);
        }
        emit MemberLeft(id, userId);
    });
    connect(room, &CRoom::RoomEmpty, this, [this](int id) {
        auto it = m_rooms.find(id);
        if (it == m_rooms.end()) return;
        CRoom* empty = it->second;
        m_rooms.erase(it);
        ServerLog(QStringLiteral("%1: room %2 freed").arg(Name()).arg(id));
        // deleteLater, because RoomEmpty is emitted from within the room's own RemoveMember.
        empty->deleteLater();
        emit RoomFreed(id);
    });
    ServerLog(QStringLiteral("%1: room %2 \"%3\" opened").arg(Name()).arg(roomId).arg(QString::fromStdString(name)));
    return room;
}

CRoom* CRoomServer::FindRoom(int roomId) const {
    auto it = m_rooms.find(roomId);
    return it == m_rooms.end() ? nullptr : it->second;
}

bool CRoomServer::Reserve(CRoom* room, int userId, const std::string& nickname, const std::string& address,
                          const std::string& secretHash) {
    // One room per user on this server; the room refuses when it is full or already holds the
    // user.
    if (m_userRoom.count(userId) || !room->Reserve(userId, nickname, address)) return false;
    m_userRoom[userId] = room;
    m_secretHash[userId] = secretHash;
    return true;
}

void CRoomServer::Evict(int userId) {
    auto it = m_userRoom.find(userId);
    if (it == m_userRoom.end()) return;
    CRoom* room = it->second;
    // The link is fetched before RemoveMember, which clears its user id, so closing it afterwards
    // does not trigger a second removal through OnLinkClosed.
    CClientLink* link = room->LinkOf(userId);
    room->RemoveMember(userId);
    if (link) link->Close(QStringLiteral("user left the lobby"));
}

void CRoomServer::OnText(CClientLink* link, const std::string& text) {
    ServerTrace("room", link->m_nUserId, text);
    // Before a room login, anything else from the link is ignored.
    if (link->m_nUserId == 0) {
        if (GetMsgType(text) == ClientMsg::RoomLogin) RoomLogin(link, text);
        return;  // nothing else counts before the room login
    }
    auto it = m_userRoom.find(link->m_nUserId);
    if (it == m_userRoom.end()) return;
    switch (GetMsgType(text)) {
        case ClientMsg::RoomChat:
            // try_emplace gives a user a full bucket on the first message; a false answer drops
            // this text.
            if (!WithinRate(link, m_chatLines.try_emplace(link->m_nUserId, m_chatLimit).first->second, "the room chat"))
                return;
            break;
        case ClientMsg::RequestTurn:
        case ClientMsg::TalkStart:
        case ClientMsg::TalkStop:
            if (!WithinRate(link, m_talkRequests.try_emplace(link->m_nUserId, m_talkLimit).first->second,
                            "turn requests"))
                return;
            break;
        default: break;
    }
    it->second->HandleText(link->m_nUserId, text);
}


void CRoomServer::RoomLogin(CClientLink* link, const std::string& text) {
    // The Vore ID, and after it the account's secret: the address alone does
    // not tell apart two users behind one router.
    int userId = MsgToInt(GetMsgField(text, 2));
    auto it = m_userRoom.find(userId);
    auto secret = m_secretHash.find(userId);
    // With no stored hash, or an empty one, the secret goes unchecked; otherwise field 3 must
    // match it.
    bool proven = secret == m_secretHash.end() || secret->second.empty() ||
                  CAccountSecret::Matches(secret->second, GetMsgField(text, 3));
    // Attach then checks the sender's address; any failure closes the link.
    if (userId <= 0 || it == m_userRoom.end() || !proven || !it->second->Attach(userId, link)) {
        ServerLog(QStringLiteral("%1: %2 refused room login as %3").arg(Name(), link->PeerText()).arg(userId));
        link->Close(QStringLiteral("not assigned to a room here"));
        return;
    }
    // Set only after Attach succeeds; a non-zero id is what OnText and OnLinkClosed take as logged
    // in.
    link->m_nUserId = userId;
    ServerLog(QStringLiteral("%1: %2 in room %3").arg(Name()).arg(userId).arg(it->second->Id()));
}

void CRoomServer::OnLinkClosed(CClientLink* link, const QString&) {
    int userId = link->m_nUserId;
    if (userId == 0) return;
    auto it = m_userRoom.find(userId);
    // Only the member's current link removes them; a replaced link's id was cleared by Attach.
    if (it != m_userRoom.end() && it->second->LinkOf(userId) == link) it->second->RemoveMember(userId);
}

void CRoomServer::ExpireReservations() {
    // Collected first, since RemoveMember can emit RoomEmpty, which erases from m_rooms during the
    // loop.
    std::vector<std::pair<CRoom*, int>> lapsed;
    for (auto& [id, room] : m_rooms)
        for (int userId : room->UnarrivedSince(m_nReservationMs)) lapsed.emplace_back(room, userId);
    for (auto& [room, userId] : lapsed) {
        ServerLog(QStringLiteral("%1: %2 never reached room %3").arg(Name()).arg(userId).arg(room->Id()));
        room->RemoveMember(userId);
    }
}
