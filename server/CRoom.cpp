/*
 * Keeps one room's members through three stages: reserved by the lobby with an address and a start
 * time, attached to a room link, then seated under an avatar. It also keeps a deque of seats
 * asking for the floor, and the front one holds it. A single-shot timer bounds each turn. EndTurn
 * pops the head and grants the next seat, whether the holder stopped, the time ran out or the
 * holder left. Each change becomes protocol texts for every attached member, and RouteVoice checks
 * voice datagrams against the seat, address and key that VoiceText hands out.
 */
#include "CRoom.h"

#include "CClientLink.h"
#include "CMsgText.h"
#include "MsgCodec.h"
#include "MsgTypes.h"
#include "ServerConstants.h"
#include "ServerLog.h"

#include <QTimer>

#include <algorithm>
#include <random>

CRoom::CRoom(int id, const std::string& name, int turnMs, QObject* parent)
    : QObject(parent), m_nId(id), m_strName(name), m_pTurnTimer(new QTimer(this)) {
    // Single-shot: GrantFloorToHead starts one fresh countdown of turnMs for each holder.
    m_pTurnTimer->setSingleShot(true);
    m_pTurnTimer->setInterval(turnMs);
    connect(m_pTurnTimer, &QTimer::timeout, this, &CRoom::OnTurnTimeout);
}

// Reserved but unseated members count too, so a place is held from Reserve on.
bool CRoom::IsFull() const { return static_cast<int>(m_members.size()) >= server::kSeats; }

CRoom::Member* CRoom::Find(int userId) {
    for (Member& m : m_members)
        if (m.userId == userId) return &m;
    return nullptr;
}

const CRoom::Member* CRoom::Find(int userId) const {
    for (const Member& m : m_members)
        if (m.userId == userId) return &m;
    return nullptr;
}

const CRoom::Member* CRoom::AtSeat(int seat) const {
    for (const Member& m : m_members)
        if (m.avatar != 0 && SeatOfAvatar(m.avatar) == seat) return &m;
    return nullptr;
}

CClientLink* CRoom::LinkOf(int userId) const {
    const Member* m = Find(userId);
    return m ? m->link : nullptr;
}

bool CRoom::Reserve(int userId, const std::string& nickname, const std::string& address) {
    // A user is reserved once; a second Reserve for the same id fails.
    if (IsFull() || HasMember(userId)) return false;
    Member m;
    m.userId = userId;
    m.nickname = nickname;
    m.address = address;
    // UnarrivedSince measures from here while the member has no link.
    m.assigned.start();
    m_members.push_back(std::move(m));
    return true;
}

bool CRoom::Attach(int userId, CClientLink* link) {
    Member* m = Find(userId);
    // The Vore ID is all a room login carries; it counts only from where the
    // user is logged in to the lobby.
    if (!m || link->PeerDotted() != m->address) return false;
    // A newer login replaces the old link. The old link's user id is cleared before it closes, so
    // CRoomServer::OnLinkClosed ignores it instead of removing the member.
    if (m->link && m->link != link) {
        CClientLink* old = m->link;
        old->m_nUserId = 0;
        old->Close(QStringLiteral("replaced by a new room login"));
    }
    m->link = link;
    link->SendText(TakenAvatarsText());
    return true;
}

std::vector<int> CRoom::UnarrivedSince(qint64 ms) const {
    std::vector<int> out;
    for (const Member& m : m_members)
        if (!m.link && m.assigned.elapsed() > ms) out.push_back(m.userId);
    return out;
}

void CRoom::HandleText(int userId, const std::string& text) {
    Member* m = Find(userId);
    if (!m) return;
    switch (GetMsgType(text)) {
        // Field 2 carries the avatar number.
        case ClientMsg::ChooseAvatar: TakeSeat(*m, MsgToInt(GetMsgField(text, 2))); break;
        case ClientMsg::RequestTurn: RequestTurn(*m); break;
        case ClientMsg::TalkStart: TalkStart(*m); break;
        case ClientMsg::TalkStop: TalkStop(*m); break;
        case ClientMsg::RoomChat: RelayChat(*m, GetMsgField(text, 2)); break;
        case ClientMsg::Quit: {
            // The link is kept before RemoveMember erases the Member and clears the link's user
            // id, so the close that follows removes nothing again.
            CClientLink* link = m->link;
            RemoveMember(userId);
            if (link) link->Close(QStringLiteral("left the room"), true);
            break;
        }
        default: break;  // keep-alives and anything unknown
    }
}

void CRoom::TakeSeat(Member& member, int avatar) {
    // An avatar is chosen once; numbers outside 1..kAvatars are ignored without an answer.
    if (member.avatar != 0 || avatar < 1 || avatar > server::kAvatars) return;
    // Either avatar of the same seat makes it taken.
    if (AtSeat(SeatOfAvatar(avatar))) {
        member.link->SendText(CMsgText(ServerMsg::AvatarTaken));
        return;
    }
    member.avatar = avatar;
    ServerLog(QStringLiteral("room %1: %2 takes avatar %3").arg(m_nId).arg(member.userId).arg(avatar));
    // The others get the seat map (and taken avatars if unseated); the newcomer gets the seat map,
    // the room-entered notice, its voice text with a fresh key and the queue.
    BroadcastSeats({}, &member);
    member.link->SendTexts({SeatMapText(), CMsgText(ServerMsg::RoomEntered), VoiceText(member),
                            TalkQueueText()});
}

void CRoom::RequestTurn(Member& member) {
    if (member.avatar == 0) return;
    int seat = SeatOfAvatar(member.avatar);
    // A seat queues once; repeated requests change nothing.
    if (std::find(m_queue.begin(), m_queue.end(), seat) != m_queue.end()) return;
    m_queue.push_back(seat);
    // The first seat in an empty queue gets the floor at once, which starts the turn timer.
    if (m_queue.size() == 1) GrantFloorToHead();
    Broadcast({TalkQueueText()});
}

void CRoom::TalkStart(Member& member) {
    // Only the seat at the queue's front may start or stop talking.
    if (member.avatar == 0 || m_queue.empty() || m_queue.front() != SeatOfAvatar(member.avatar)) return;
    if (m_nTalkingAvatar == member.avatar) return;  // already talking: nothing new to tell the room
    m_nTalkingAvatar = member.avatar;
    Broadcast({CMsgText(ServerMsg::TalkOn).Number(member.avatar)});
}

void CRoom::TalkStop(Member& member) {
    if (member.avatar == 0 || m_queue.empty() || m_queue.front() != SeatOfAvatar(member.avatar)) return;
    // The holder's own stop: relay it as such, whether or not a start came.
    m_nTalkingAvatar = member.avatar;
    Broadcast(EndTurn());
}

void CRoom::RelayChat(Member& member, const std::string& line) {
    if (line.empty()) return;
    Broadcast({CMsgText(ServerMsg::RoomChat).Text(line, server::kChatLineWidth, true)}, &member);
}

std::vector<std::string> CRoom::EndTurn() {
    std::vector<std::string> texts;
    // GrantFloorToHead restarts the timer for the next seat, so each holder gets the full turnMs.
    m_pTurnTimer->stop();
    if (m_nTalkingAvatar != 0) texts.push_back(CMsgText(ServerMsg::TalkOff).Number(m_nTalkingAvatar));
    m_nTalkingAvatar = 0;
    if (!m_queue.empty()) m_queue.pop_front();
    GrantFloorToHead();
    texts.push_back(TalkQueueText());
    return texts;
}

void CRoom::GrantFloorToHead() {
    // A new holder starts as not talking until its own TalkStart.
    m_nTalkingAvatar = 0;
    if (m_queue.empty()) {
        m_pTurnTimer->stop();
        return;
    }
    m_pTurnTimer->start();
}

void CRoom::OnTurnTimeout() {
    // Seat 0 in the log means the queue was already empty.
    ServerLog(QStringLiteral("room %1: turn of seat %2 ran out").arg(m_nId).arg(m_queue.empty() ? 0 : m_queue.front()));
    Broadcast(EndTurn());
}

void CRoom::RemoveMember(int userId) {
    auto it = std::find_if(m_members.begin(), m_members.end(), [&](const Member& m) { return m.userId == userId; });
    if (it == m_members.end()) return;
    int avatar = it->avatar;
    CClientLink* link = it->link;
    // The link forgets the user before the Member is erased, so its later close finds nobody to
    // remove.
    if (link) link->m_nUserId = 0;
    m_members.erase(it);

    if (avatar != 0) {
        std::vector<std::string> tail;
        int seat = SeatOfAvatar(avatar);
        auto queued = std::find(m_queue.begin(), m_queue.end(), seat);
        // Leaving while holding the floor ends the turn as a stop would; leaving from further back
        // only takes the seat out of the queue.
        if (queued == m_queue.begin() && queued != m_queue.end()) {
            tail = EndTurn();
        } else if (queued != m_queue.end()) {
            m_queue.erase(queued);
            tail.push_back(TalkQueueText());
        }
        // The speaker's stop first, then who sits where, then the queue.
        std::vector<std::string> texts;
        // EndTurn puts TalkOff first when the holder was talking; it is lifted out so that it goes
        // ahead of the seat map.
        if (!tail.empty() && GetMsgType(tail.front()) == ServerMsg::TalkOff) {
            texts.push_back(tail.front());
            tail.erase(tail.begin());
        }
        std::vector<std::string> seats{SeatMapText()};
        for (const Member& m : m_members) {
            if (!m.link) continue;
            std::vector<std::string> out = texts;
            out.push_back(seats.front());
            // Unseated members also get the taken avatars, since a seat has just freed up.
            if (m.avatar == 0) out.push_back(TakenAvatarsText());
            out.insert(out.end(), tail.begin(), tail.end());
            m.link->SendTexts(out);
        }
    }
    ServerLog(QStringLiteral("room %1: %2 left").arg(m_nId).arg(userId));
    emit MemberLeft(m_nId, userId);
    // The timer stops so no timeout fires for a room that is about to be deleted.
    if (m_members.empty()) {
        m_pTurnTimer->stop();
        emit RoomEmpty(m_nId);
    }
}

bool CRoom::RouteVoice(int seat, int userId, const std::string& key, const std::string& address, quint16 port,
                       std::vector<VoiceEndpoint>* targets) {
    Member* m = Find(userId);
    // Every part of the claim must hold. The member sits at that seat, sends from the address the
    // lobby saw, and presents a non-empty key equal to the one VoiceText made. An empty key means
    // no voice text has been sent yet.
    if (!m || m->avatar == 0 || SeatOfAvatar(m->avatar) != seat || m->address != address || m->voiceKey.empty() ||
        key != m->voiceKey)
        return false;
    // The endpoint is kept even without the floor, so the member can still receive the holder's
    // voice.
    m->voice = {address, port};
    targets->clear();
    // True with no targets: the claim holds but this seat is not speaking.
    if (m_queue.empty() || m_queue.front() != seat) return true;
    for (const Member& other : m_members)
        if (&other != m && other.avatar != 0 && other.voice.port != 0) targets->push_back(other.voice);
    return true;
}

std::string CRoom::TakenAvatarsText() const {
    CMsgText t(ServerMsg::AvatarsTaken);
    // One number per seat in seat order: the avatar sitting there, or 0.
    for (int seat = 1; seat <= server::kSeats; ++seat) {
        const Member* m = AtSeat(seat);
        t.Number(m ? m->avatar : 0);
    }
    return t;
}

std::string CRoom::SeatMapText() const {
    CMsgText t(ServerMsg::SeatMap);
    // Three passes in seat order: every avatar, then every nickname, then every address, with
    // empty text for an empty seat.
    const Member* seats[server::kSeats];
    for (int seat = 1; seat <= server::kSeats; ++seat) seats[seat - 1] = AtSeat(seat);
    for (const Member* m : seats) t.Number(m ? m->avatar : 0);
    for (const Member* m : seats) t.Text(m ? m->nickname : std::string(), server::kNicknameWidth);
    for (const Member* m : seats) t.Text(m ? m->address : std::string(), server::kSeatAddressWidth);
    return t;
}

std::string CRoom::TalkQueueText() const {
    int position[server::kSeats] = {0, 0, 0, 0};
    // Queue index i becomes position i+1 in that seat's slot: a queue of seats 3 then 1 gives 2,
    // 0, 1, 0.
    for (std::size_t i = 0; i < m_queue.size(); ++i) position[m_queue[i] - 1] = static_cast<int>(i) + 1;
    CMsgText t(ServerMsg::TalkQueue);
    for (int p : position) t.Number(p);
    return t;
}

std::string CRoom::VoiceText(Member& member) const {
    std::string arg = std::to_string(m_nId) + '.' + std::to_string(SeatOfAvatar(member.avatar)) + '.' +
                      std::to_string(member.userId) + '.';
    // A fresh key for each seat taken, as long as the field leaves room for.
    static constexpr char kKeyChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::random_device random;  // the system's unpredictable source
    // sizeof counts the terminating null, so the top index is sizeof - 2, the last letter.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kKeyChars - 2);
    // The key fills what the field leaves after the prefix, twelve at most, none if the prefix
    // fills it. With a width of 20, "7.2.1002." (9 characters) leaves 11.
    std::size_t length = arg.size() < server::kVoiceArgWidth ? std::min<std::size_t>(12, server::kVoiceArgWidth - arg.size()) : 0;
    // Each call replaces the key, so a key from an earlier seat stops matching in RouteVoice.
    member.voiceKey.clear();
    for (std::size_t i = 0; i < length; ++i) member.voiceKey += kKeyChars[pick(random)];
    return CMsgText(ServerMsg::StartVoice).Text(arg + member.voiceKey, server::kVoiceArgWidth);
}

void CRoom::Broadcast(const std::vector<std::string>& texts, const Member* skip) {
    // Encoded once; the same bytes go to every link.
    std::string wire = CClientLink::Wire(texts);
    for (const Member& m : m_members)
        if (m.link && &m != skip) m.link->SendWire(wire);
}

void CRoom::BroadcastSeats(std::vector<std::string> tail, const Member* skip) {
    // Built once for all members; only those still choosing an avatar get the taken list.
    std::string seats = SeatMapText();
    std::string taken = TakenAvatarsText();
    for (const Member& m : m_members) {
        if (!m.link || &m == skip) continue;
        std::vector<std::string> out{seats};
        if (m.avatar == 0) out.push_back(taken);
        out.insert(out.end(), tail.begin(), tail.end());
        m.link->SendTexts(out);
    }
}
