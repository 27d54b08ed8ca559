/*
 * Accepts client links, turns the first login message into a session keyed by user id, and then
 * sends each later message, by type, to the handlers for invitations, join requests, declines,
 * busy replies and private messages. An invitation or join request waits in m_pending under
 * (asker, answerer) until an answer takes it out or the ten-second sweep drops it for age. An
 * accepted request reserves a seat on a room server, records the new location in the profile and
 * broadcasts it. The room servers report leaves and freed rooms back through signals, and
 * EndSession is the one place a session is erased.
 */
#include "CLobbyServer.h"

#include "CAccountSecret.h"
#include "CAccountStore.h"
#include "CClientLink.h"
#include "CMsgText.h"
#include "CRoom.h"
#include "CRoomServer.h"
#include "MsgCodec.h"
#include "MsgTypes.h"
#include "ServerConstants.h"
#include "ServerLog.h"

#include <QTimer>

#include <algorithm>

namespace {

// Strips spaces only, not tabs or other blanks; a string of nothing but spaces gives an empty
// result. For example, "  ab " gives b=2 and e=3, so substr(2, 2) is "ab".
std::string Trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// With the default empty reply, CMsgText::Text writes its empty-text marker in the reply field;
// any other reply is cut to the popup width and kept on one line.
std::string Answered(const std::string& reply = {}) {
    return CMsgText(ServerMsg::RequestAnswered).Text(reply, server::kPopupTextWidth, true);
}

// What a decline carries when the other side could not be asked at all.
const std::string kOfflineReply = "is not online";
const std::string kNotInRoomReply = "is not in a room";

}  // namespace

CLobbyServer::CLobbyServer(const LobbySettings& settings, CAccountStore* store,
                           std::vector<CRoomServer*> roomServers, QObject* parent)
    : CLinkServer(QStringLiteral("lobby"), settings.limits, parent),
      m_settings(settings),
      m_pStore(store),
      m_roomServers(std::move(roomServers)),
      m_pPendingSweep(new QTimer(this)) {
    // Each room server's leave and room-freed signals keep the lobby's locations and its
    // m_roomHost table up to date.
    for (CRoomServer* rs : m_roomServers) {
        connect(rs, &CRoomServer::MemberLeft, this, &CLobbyServer::OnMemberLeft);
        connect(rs, &CRoomServer::RoomFreed, this, &CLobbyServer::OnRoomFreed);
    }
    // One timer runs two sweeps every ten seconds: stale pending requests and idle registration
    // limits.
    m_pPendingSweep->setInterval(10000);
    connect(m_pPendingSweep, &QTimer::timeout, this, &CLobbyServer::ExpirePending);
    connect(m_pPendingSweep, &QTimer::timeout, this, &CLobbyServer::ForgetIdleRates);
    m_pPendingSweep->start();
}

// Returns a pointer into the map. It stays valid until that entry is erased, because std::map does
// not move other elements on insert or erase.
CLobbyServer::Session* CLobbyServer::FindSession(int userId) {
    auto it = m_sessions.find(userId);
    return it == m_sessions.end() ? nullptr : &it->second;
}

// The texts are encoded once and the same bytes go to each session. Every session id is above
// zero, so the default exceptId of 0 skips no one.
void CLobbyServer::Broadcast(const std::vector<std::string>& texts, int exceptId) {
    std::string wire = CClientLink::Wire(texts);
    for (auto& [id, s] : m_sessions)
        if (id != exceptId) s.link->SendWire(wire);
}

// A link with user id 0 has not logged in yet.
void CLobbyServer::OnText(CClientLink* link, const std::string& text) {
    ServerTrace("lobby", link->m_nUserId, text);
    int type = GetMsgType(text);
    if (link->m_nUserId == 0) {
        // Before the login only the login counts.
        if (type == ClientMsg::Login) Login(link, text);
        return;
    }
    Session* s = FindSession(link->m_nUserId);
    // Messages from a link that no longer owns its user's session are dropped.
    if (!s || s->link != link) return;
    switch (type) {
        case ClientMsg::Invite:
            // Invitations, join requests and private messages must first pass the session's own
            // limiter; answers to them are not limited.
            if (WithinRate(link, s->invitations, "invitations")) Invite(*s, text);
            break;
        case ClientMsg::AcceptInvite: AcceptInvite(*s, text); break;
        case ClientMsg::RequestJoin:
            if (WithinRate(link, s->joinRequests, "join requests")) RequestJoin(*s, text);
            break;
        case ClientMsg::AcceptJoin: AcceptJoin(*s, text); break;
        case ClientMsg::DeclineInvite: Decline(*s, text, false); break;
        case ClientMsg::DeclineJoin: Decline(*s, text, true); break;
        case ClientMsg::Busy: Busy(*s, text); break;
        case ClientMsg::PrivateMessage:
            if (WithinRate(link, s->privateMessages, "private messages")) PrivateMessage(*s, text);
            break;
        // EndSession resets the link's user id first, so if the close reports back through
        // OnLinkClosed, that call returns at once.
        case ClientMsg::Quit:
            EndSession(link->m_nUserId, QStringLiteral("quit"));
            link->Close(QStringLiteral("quit"), true);
            break;
        default: break;  // keep-alives (any whole message counts), a second login, unknown types
    }
}

// Only the link that still holds the session ends it.
void CLobbyServer::OnLinkClosed(CClientLink* link, const QString& reason) {
    if (link->m_nUserId == 0) return;
    Session* s = FindSession(link->m_nUserId);
    if (s && s->link == link) EndSession(link->m_nUserId, reason);
}

// Per-address registration limits are dropped once idle, so the map does not grow with every
// address ever seen.
void CLobbyServer::ForgetIdleRates() {
    for (auto it = m_registrationsFrom.begin(); it != m_registrationsFrom.end();)
        it = it->second.IsIdle() ? m_registrationsFrom.erase(it) : std::next(it);
}

void CLobbyServer::RefuseLogin(CClientLink* link, const std::string& why, const QString& reason) {
    ServerLog(QStringLiteral("lobby: %1 refused: %2").arg(link->PeerText(), reason));
    link->SendText(CMsgText(ServerMsg::Notice).Text(why, server::kNoticeWidth));
    link->Close(reason, true);
}

// Two paths: an id of zero or less registers a new account, while a positive id must exist in the
// store and match its secret. Either path then replaces any live session for the id, and announces
// the user.
void CLobbyServer::Login(CClientLink* link, const std::string& text) {
    if (!link->IsOpen()) return;
    CUserProfile profile;
    profile.FromLogin(text);
    // The full peer address keys the registration limit and goes to room reservations; only the
    // profile's copy is cut to width.
    std::string address = link->PeerDotted();
    profile.m_strAddress = CMsgText::Clean(address, server::kAddressWidth);
    int id = MsgToInt(GetMsgField(text, 2));
    bool fresh = id <= 0;
    // The secret travels after the login's fixed tail ("20^cpp^").
    const std::string claimed = GetMsgField(text, 12);
    std::string secret;      // a secret to hand out with this login (60)
    std::string secretHash;  // the account's, once the login is accepted
    if (fresh) {
        // try_emplace builds a limiter from the settings only for an address's first registration;
        // later ones reuse and drain it.
        auto limit = m_registrationsFrom.try_emplace(address, m_settings.registrations).first;
        if (limit->second.Take() != CRateLimit::Verdict::Pass) {
            RefuseLogin(link, "Too many new registrations from your address.\nPlease try again later.",
                        QStringLiteral("too many registrations"));
            return;
        }
        // The plain secret goes only to the client; the store and the session keep its hash.
        secret = CAccountSecret::Generate();
        secretHash = CAccountSecret::Hash(secret);
        id = m_pStore->CreateAccount(profile, secretHash);
        // A store that returns no positive id ends the link without a notice.
        if (id <= 0) {
            link->Close(QStringLiteral("no account could be created"));
            return;
        }
        profile.m_nId = id;
    } else {
        if (!m_pStore->Find(id, &secretHash)) {
            RefuseLogin(link, "This Vore ID is not known here.\nPlease register again.",
                        QStringLiteral("unknown Vore ID %1").arg(id));
            return;
        }
        // An empty stored hash gets a new secret, saved through RecordLogin below.
        if (secretHash.empty()) {
            // An account from before secrets: it gets its own now.
            secret = CAccountSecret::Generate();
            secretHash = CAccountSecret::Hash(secret);
        } else if (!CAccountSecret::Matches(secretHash, claimed)) {
            RefuseLogin(link, "This Vore ID belongs to another user.\nThe login was refused.",
                        QStringLiteral("wrong secret for %1").arg(id));
            return;
        }
        profile.m_nId = id;
        // RecordLogin gets the hash only when a new secret was made. A failed record does not
        // refuse the login.
        if (!m_pStore->RecordLogin(profile, secret.empty() ? std::string() : secretHash) && !secret.empty()) {
            // Not stored, so not handed out: the next login tries again.
            secret.clear();
            secretHash.clear();
        }
    }

    // The same user again (a client that restarted before its old link was
    // found dead): the new login takes over.
    if (Session* old = FindSession(id)) {
        // The old link is taken before EndSession erases the session that holds it.
        CClientLink* oldLink = old->link;
        EndSession(id, QStringLiteral("logged in again"));
        oldLink->Close(QStringLiteral("logged in again"));
    }

    // This always makes a new entry, because any earlier session for the id was erased just above.
    Session& s = m_sessions[id];
    s.link = link;
    s.profile = std::move(profile);
    s.address = address;
    s.secretHash = secretHash;
    // The rate limits start over with each login.
    s.invitations = CRateLimit(m_settings.invitations);
    s.joinRequests = CRateLimit(m_settings.joinRequests);
    s.privateMessages = CRateLimit(m_settings.privateMessages);
    s.info = s.profile.UserInfoText();
    // From here on, OnText treats the link as logged in.
    link->m_nUserId = id;
    ServerLog(QStringLiteral("lobby: %1 logged in as %2%3 \"%4\"")
                  .arg(link->PeerText())
                  .arg(id)
                  .arg(fresh ? QStringLiteral(" (new)") : QString())
                  .arg(QString::fromStdString(s.profile.m_strNickname)));

    // The newcomer's list: everyone connected, the newcomer included.
    std::vector<std::string> texts;
    // One extra slot for the optional Registered message.
    texts.reserve(m_sessions.size() + 1);
    // The Vore ID with the account's secret after it: a client that knows
    // nothing of secrets reads the id alone.
    if (!secret.empty()) texts.push_back(CMsgText(ServerMsg::Registered).Number(id).Text(secret));
    // The newcomer's own session is already in the map, so its record is in the list too.
    for (const auto& [otherId, other] : m_sessions) texts.push_back(other.info);
    link->SendTexts(texts);
    // The others get only the newcomer's record.
    Broadcast({s.info}, id);
}

// Room id 0 means the lobby, and the room name is cleared then; info is rebuilt so that newcomer
// lists show the current place.
void CLobbyServer::SetLocation(Session& user, int roomId, const std::string& roomName) {
    user.profile.m_nRoomId = roomId;
    user.profile.m_strRoomName = roomId ? roomName : std::string();
    user.info = user.profile.UserInfoText();
}

// Order matters: the room id is read before the erase, and the broadcast comes after it, so the
// leaving user is not sent its own leave. The room seat is freed last.
void CLobbyServer::EndSession(int userId, const QString& reason) {
    auto it = m_sessions.find(userId);
    if (it == m_sessions.end()) return;
    CClientLink* link = it->second.link;
    int roomId = it->second.profile.m_nRoomId;
    link->m_nUserId = 0;
    m_sessions.erase(it);
    // Pending requests are dropped whether the user asked or was asked.
    for (auto p = m_pending.begin(); p != m_pending.end();) {
        if (p->first.first == userId || p->first.second == userId)
            p = m_pending.erase(p);
        else
            ++p;
    }
    ServerLog(QStringLiteral("lobby: %1 left (%2)").arg(userId).arg(reason));
    Broadcast({CMsgText(ServerMsg::UserLeft).Number(userId)});
    CRoomServer* rs = nullptr;
    // The lobby evicts only from a room it still has a host for.
    if (roomId != 0 && FindRoom(roomId, &rs)) rs->Evict(userId);
}

// Matches only a request of the same kind, so an invitation cannot be accepted as a join request
// or the other way round. The entry is erased, so each request is answered at most once.
bool CLobbyServer::TakePending(int from, int to, bool join, Pending* out) {
    auto it = m_pending.find({from, to});
    if (it == m_pending.end() || it->second.join != join) return false;
    *out = it->second;
    m_pending.erase(it);
    return true;
}

// Age counts from the start() call in Invite or RequestJoin.
void CLobbyServer::ExpirePending() {
    for (auto p = m_pending.begin(); p != m_pending.end();) {
        if (p->second.age.elapsed() > server::kPendingRequestMs)
            p = m_pending.erase(p);
        else
            ++p;
    }
}

// Gives nullptr when no host is recorded, and then leaves *server untouched. The host's own
// FindRoom may still give nullptr.
CRoom* CLobbyServer::FindRoom(int roomId, CRoomServer** server) const {
    auto it = m_roomHost.find(roomId);
    if (it == m_roomHost.end()) return nullptr;
    *server = it->second;
    return it->second->FindRoom(roomId);
}

CRoom* CLobbyServer::AllocateRoom(const std::string& name, CRoomServer** server) {
    // Refuses when the tracked rooms reach maxRooms or there are no room servers.
    if (static_cast<int>(m_roomHost.size()) >= m_settings.maxRooms || m_roomServers.empty()) return nullptr;
    // Picks the server with the fewest rooms; on a tie, min_element gives the first one in the
    // list.
    CRoomServer* best = *std::min_element(m_roomServers.begin(), m_roomServers.end(),
                                          [](CRoomServer* a, CRoomServer* b) { return a->RoomCount() < b->RoomCount(); });
    // Room ids only grow, so a freed id is never handed out again.
    int id = m_nNextRoomId++;
    m_roomHost[id] = best;
    *server = best;
    return best->CreateRoom(id, name);
}

// If Reserve refuses, the location stays as it was. Callers send the room broadcast themselves.
bool CLobbyServer::Assign(Session& user, CRoom* room, CRoomServer* server) {
    if (!server->Reserve(room, user.profile.m_nId, user.profile.m_strNickname, user.address, user.secretHash))
        return false;
    SetLocation(user, room->Id(), room->Name());
    return true;
}

std::string CLobbyServer::RoomAddressText(int type, const Session& user, const CRoomServer* server) const {
    // The room server listens where the lobby does; with no fixed address,
    // the one this user reached the lobby at is one it can reach.
    std::string host = CClientLink::Dotted(m_settings.bindAny ? user.link->LocalAddress() : m_settings.bindAddress);
    std::string voice = host + ':' + std::to_string(server->Port());
    return CMsgText(type).Text(host).Number(server->PortField()).Text(voice, server::kVoiceArgWidth);
}

void CLobbyServer::Invite(Session& from, const std::string& text) {
    int fromId = from.profile.m_nId;
    // Field 5 names the invitee, field 6 the new room's name and field 4 the text shown to the
    // invitee.
    int toId = MsgToInt(GetMsgField(text, 5));
    if (toId <= 0 || toId == fromId) return;  // no invitee named
    Session* to = FindSession(toId);
    // An invitee who is offline is declined at once, with the invitee's id.
    if (!to) {
        from.link->SendText(CMsgText(ServerMsg::InvitationDeclined).Text(kOfflineReply).Number(toId));
        return;
    }
    Pending p;
    if (from.profile.m_nRoomId != 0) {
        // Sent from a room: an invitation into that room.
        CRoomServer* rs = nullptr;
        CRoom* room = FindRoom(from.profile.m_nRoomId, &rs);
        if (!room) return;
        // The room is checked for space now and again when the invitation is accepted.
        if (room->IsFull()) {
            from.link->SendText(CMsgText(ServerMsg::ConferenceFull));
            return;
        }
        p.roomId = room->Id();
    } else {
        p.roomName = Trimmed(CMsgText::Clean(GetMsgField(text, 6), server::kRoomNameWidth, true));
        // An empty name falls back to the nickname; for example, "Kit" gives "Kit's room".
        if (p.roomName.empty()) p.roomName = from.profile.m_strNickname + "'s room";
    }
    p.age.start();
    // A second invitation to the same user replaces the first and restarts its age.
    m_pending[{fromId, toId}] = p;
    to->link->SendText(CMsgText(ServerMsg::Invitation)
                           .Number(fromId)
                           .Text(from.profile.m_strNickname, server::kNicknameWidth)
                           .Text(GetMsgField(text, 4), server::kPopupTextWidth, true));
}

void CLobbyServer::AcceptInvite(Session& to, const std::string& text) {
    // Field 4 names the inviter and field 3 carries the reply that is passed back on success.
    int inviterId = MsgToInt(GetMsgField(text, 4));
    if (inviterId <= 0) return;  // no inviter named: not an answer at all
    std::string reply = GetMsgField(text, 3);
    Pending p;
    Session* inviter = nullptr;
    // The pending entry is used up even when the inviter has gone.
    if (!TakePending(inviterId, to.profile.m_nId, false, &p) || !(inviter = FindSession(inviterId))) {
        to.link->SendText(Answered());  // nothing left to accept: stop waiting
        return;
    }
    // The accepter gets the given text; the inviter only learns that the request was answered,
    // without the reply.
    auto bothAnswered = [&](const std::string& toAccepter) {
        to.link->SendText(toAccepter);
        inviter->link->SendText(Answered());
    };
    // An accepter who is already in a room joins nothing, and both sides stop waiting.
    if (to.profile.m_nRoomId != 0) {
        bothAnswered(Answered());
        return;
    }
    CRoomServer* rs = nullptr;
    CRoom* room = nullptr;
    std::vector<std::string> entered;
    if (p.roomId != 0) {
        room = FindRoom(p.roomId, &rs);
        // The inviter has left that room since inviting.
        if (!room || inviter->profile.m_nRoomId != p.roomId) {
            bothAnswered(Answered());
            return;
        }
        if (room->IsFull() || !Assign(to, room, rs)) {
            bothAnswered(CMsgText(ServerMsg::ConferenceFull));
            return;
        }
        to.link->SendText(RoomAddressText(ServerMsg::RoomAssigned, to, rs));
        inviter->link->SendText(Answered(reply));
    } else {
        // An inviter who went into a room meanwhile cannot start a new one.
        if (inviter->profile.m_nRoomId != 0) {
            bothAnswered(Answered());
            return;
        }
        // The new room takes the name stored with the invitation.
        room = AllocateRoom(p.roomName, &rs);
        if (!room) {
            std::string none = CMsgText(ServerMsg::NoFreeRooms);
            to.link->SendText(none);
            inviter->link->SendText(none);
            return;
        }
        Assign(*inviter, room, rs);
        Assign(to, room, rs);
        inviter->link->SendTexts({RoomAddressText(ServerMsg::RoomAssigned, *inviter, rs), Answered(reply)});
        to.link->SendText(RoomAddressText(ServerMsg::RoomAssigned, to, rs));
        // Everyone, the two of them included, hears the inviter's and then the accepter's new
        // place.
        entered.push_back(CMsgText(ServerMsg::UserInRoom).Number(inviterId).Text(room->Name(), server::kRoomNameWidth));
    }
    entered.push_back(CMsgText(ServerMsg::UserInRoom).Number(to.profile.m_nId).Text(room->Name(), server::kRoomNameWidth));
    Broadcast(entered);
}

// 37 and 38: the answerer turns down a pending invitation or join request;
// the one who asked gets 70 or 74 with the reply.
void CLobbyServer::Decline(Session& answerer, const std::string& text, bool join) {
    // An id of 0 or an unknown id simply finds no pending request.
    int askerId = MsgToInt(GetMsgField(text, 4));
    Pending p;
    if (!TakePending(askerId, answerer.profile.m_nId, join, &p)) return;
    // The request is used up even if the asker has gone offline.
    if (Session* asker = FindSession(askerId))
        asker->link->SendText(CMsgText(join ? ServerMsg::JoinDeclined : ServerMsg::InvitationDeclined)
                                  .Text(GetMsgField(text, 3), server::kPopupTextWidth, true)
                                  .Number(answerer.profile.m_nId));
}

void CLobbyServer::RequestJoin(Session& from, const std::string& text) {
    int fromId = from.profile.m_nId;
    int targetId = MsgToInt(GetMsgField(text, 5));
    // Only a user in the lobby may ask to join; field 5 names the target and field 4 carries the
    // shown text.
    if (targetId <= 0 || targetId == fromId || from.profile.m_nRoomId != 0) return;
    Session* target = FindSession(targetId);
    auto declined = [&](const std::string& why) {
        from.link->SendText(CMsgText(ServerMsg::JoinDeclined).Text(why).Number(targetId));
    };
    if (!target) {
        declined(kOfflineReply);
        return;
    }
    CRoomServer* rs = nullptr;
    // The target must be in a room the lobby has a host for.
    CRoom* room = target->profile.m_nRoomId ? FindRoom(target->profile.m_nRoomId, &rs) : nullptr;
    if (!room) {
        declined(kNotInRoomReply);
        return;
    }
    if (room->IsFull()) {
        from.link->SendText(CMsgText(ServerMsg::ConferenceFull));
        return;
    }
    Pending p;
    p.join = true;
    p.roomId = room->Id();
    p.age.start();
    // Replaces any earlier request from the same user to the same target.
    m_pending[{fromId, targetId}] = p;
    target->link->SendText(CMsgText(ServerMsg::JoinRequest)
                               .Number(fromId)
                               .Text(from.profile.m_strNickname, server::kNicknameWidth)
                               .Text(GetMsgField(text, 4), server::kPopupTextWidth, true));
}

void CLobbyServer::AcceptJoin(Session& target, const std::string& text) {
    int requesterId = MsgToInt(GetMsgField(text, 4));
    Pending p;
    Session* requester = nullptr;
    // Field 4 names the requester; a stale or unknown request gets no answer.
    if (!TakePending(requesterId, target.profile.m_nId, true, &p) || !(requester = FindSession(requesterId)))
        return;
    // The pending entry is already used up, so the requester hears nothing more.
    if (requester->profile.m_nRoomId != 0) return;  // went into another room meanwhile
    CRoomServer* rs = nullptr;
    // The target's current room is used, not the room recorded with the request.
    CRoom* room = target.profile.m_nRoomId ? FindRoom(target.profile.m_nRoomId, &rs) : nullptr;
    if (!room) {
        requester->link->SendText(Answered());
        return;
    }
    if (room->IsFull() || !Assign(*requester, room, rs)) {
        requester->link->SendText(CMsgText(ServerMsg::ConferenceFull));
        return;
    }
    requester->link->SendText(RoomAddressText(ServerMsg::JoinAccepted, *requester, rs));
    // Everyone, the requester included, hears of the new place.
    Broadcast({CMsgText(ServerMsg::UserInRoom).Number(requesterId).Text(room->Name(), server::kRoomNameWidth)});
}


void CLobbyServer::Busy(Session& to, const std::string& text) {
    // Field 2 names the asker. A pending request of either kind from that asker is dropped, and
    // the asker is told.
    int otherId = MsgToInt(GetMsgField(text, 2));
    auto it = m_pending.find({otherId, to.profile.m_nId});
    if (it == m_pending.end()) return;
    m_pending.erase(it);
    if (Session* other = FindSession(otherId)) other->link->SendText(CMsgText(ServerMsg::Busy));
}

void CLobbyServer::PrivateMessage(Session& from, const std::string& text) {
    // Field 3 names the recipient and field 4 the body. An unknown recipient or an empty body is
    // dropped without a reply, and the body keeps its line breaks.
    Session* to = FindSession(MsgToInt(GetMsgField(text, 3)));
    std::string body = GetMsgField(text, 4);
    if (!to || body.empty()) return;
    to->link->SendText(CMsgText(ServerMsg::PrivateMessage)
                           .Text(from.profile.m_strNickname, server::kNicknameWidth)
                           .Text(body, server::kPrivateTextWidth)
                           .Number(from.profile.m_nId));
}

void CLobbyServer::OnMemberLeft(int roomId, int userId) {
    Session* s = FindSession(userId);
    // Ignores a report for a room the user is no longer recorded in, for example after moving on.
    if (!s || s->profile.m_nRoomId != roomId) return;
    SetLocation(*s, 0, {});
    Broadcast({CMsgText(ServerMsg::UserInLobby).Number(userId)});
}

// Only the lobby's host entry goes; the id itself is never reused.
void CLobbyServer::OnRoomFreed(int roomId) { m_roomHost.erase(roomId); }

int CLobbyServer::SendNotice(int target, const std::string& text) {
    std::string msg = CMsgText(ServerMsg::Notice).Text(text, server::kNoticeWidth);
    // Target 0 goes to everyone and returns the session count at that moment; an unknown target
    // returns 0.
    if (target == 0) {
        Broadcast({msg});
        return UserCount();
    }
    Session* s = FindSession(target);
    if (!s) return 0;
    s->link->SendText(msg);
    return 1;
}

int CLobbyServer::SendRedirect(int target, const std::string& address) {
    std::string msg = CMsgText(ServerMsg::Redirect).Text(address, server::kRedirectWidth);
    // Same shape as SendNotice: 0 reaches everyone, and an unknown target returns 0.
    if (target == 0) {
        Broadcast({msg});
        return UserCount();
    }
    Session* s = FindSession(target);
    if (!s) return 0;
    s->link->SendText(msg);
    return 1;
}
