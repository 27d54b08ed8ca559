// One conference room: four seats, two avatar kinds per seat, the members
// (assigned by the lobby, then connected to the room server, then seated) and
// the talk queue.
//
// Talk queue: seats in the order they asked for the floor; the first one has
// it (position 1), the others wait (2, 3, ...). A turn lasts until the holder
// stops talking (9) or the turn time runs out, whichever comes first; then
// the next seat gets the floor. Every change reaches every connected member
// as message 6.
//
// Voice: the room announces its voice channel as "HOST:PORT" (messages 63 and
// 68, field 4): the room server's address and port, where a UDP relay
// listens (CVoiceRelay). Message 15 gives each member "ROOM.SEAT.VOREID.KEY"
// (for example "7.2.1002.k3Xa9QzT"), which tells the voice host which room
// it joins, which seat it speaks for, whose voice it carries, and a random
// key that only this member's voice host and the room know (as many letters
// and digits as the field's width leaves, at most twelve). Each datagram to
// the relay starts with that text and a line feed; the relay passes it on to
// the other seated members without the key, and only while that seat has
// the floor.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <deque>
#include <string>
#include <vector>

class CClientLink;
class QTimer;

class CRoom : public QObject {
    Q_OBJECT
public:
    CRoom(int id, const std::string& name, int turnMs, QObject* parent = nullptr);

    int Id() const { return m_nId; }
    const std::string& Name() const { return m_strName; }

    // Members count against the four seats from the moment they are assigned.
    bool IsFull() const;
    bool IsEmpty() const { return m_members.empty(); }
    bool HasMember(int userId) const { return Find(userId) != nullptr; }
    int MemberCount() const { return static_cast<int>(m_members.size()); }

    // Assigns a user to the room (a seat is kept for them). address is where
    // the lobby sees the user; the room login must come from there.
    bool Reserve(int userId, const std::string& nickname, const std::string& address);

    // The user's room login: true when the user was assigned here and link
    // comes from the user's address. Answers with the taken avatars (2).
    bool Attach(int userId, CClientLink* link);
    CClientLink* LinkOf(int userId) const;

    // A request on an attached member's room link.
    void HandleText(int userId, const std::string& text);

    // The member leaves (request 36, a dropped link, or the lobby session
    // ended): the seat is freed and the rest of the room told. Emits
    // MemberLeft, and RoomEmpty when nobody is left.
    void RemoveMember(int userId);

    // Members assigned longer than ms ago who never reached the room.
    std::vector<int> UnarrivedSince(qint64 ms) const;

    static int SeatOfAvatar(int avatar) { return (avatar - 1) % 4 + 1; }

    struct VoiceEndpoint {
        std::string address;  // dotted
        quint16 port = 0;
    };
    // A voice datagram from address:port claiming seat and user with key.
    // Records the sender's endpoint when the claim holds (the user sits
    // there, is logged in from that address and the key is the one message
    // 15 gave them); fills *targets with the other seated members' endpoints
    // when the seat has the floor. False when the claim does not hold.
    bool RouteVoice(int seat, int userId, const std::string& key, const std::string& address, quint16 port,
                    std::vector<VoiceEndpoint>* targets);

signals:
    void MemberLeft(int roomId, int userId);
    void RoomEmpty(int roomId);

private:
    struct Member {
        int userId = 0;
        std::string nickname;
        std::string address;
        CClientLink* link = nullptr;
        int avatar = 0;  // 0 until seated
        QElapsedTimer assigned;
        VoiceEndpoint voice;  // where the member's voice host listens, once known
        std::string voiceKey;  // proves a voice datagram comes from this member's voice host
    };

    Member* Find(int userId);
    const Member* Find(int userId) const;
    const Member* AtSeat(int seat) const;

    void TakeSeat(Member& member, int avatar);
    void RequestTurn(Member& member);
    void TalkStart(Member& member);
    void TalkStop(Member& member);
    void RelayChat(Member& member, const std::string& line);

    // Ends the current turn; the next seat in the queue gets the floor.
    // Returns the texts that tell the room (9 if the holder was talking, 6).
    std::vector<std::string> EndTurn();
    void GrantFloorToHead();
    void OnTurnTimeout();

    std::string TakenAvatarsText() const;
    std::string SeatMapText() const;
    std::string TalkQueueText() const;
    std::string VoiceText(Member& member) const;

    // Sends texts to every connected member except skip.
    void Broadcast(const std::vector<std::string>& texts, const Member* skip = nullptr);
    // A change in the seats: the seat map to everybody connected, and the
    // taken avatars to those still choosing one.
    void BroadcastSeats(std::vector<std::string> tail, const Member* skip);

    int m_nId;
    std::string m_strName;
    std::vector<Member> m_members;
    std::deque<int> m_queue;  // seats; the front one has the floor
    int m_nTalkingAvatar = 0;
    QTimer* m_pTurnTimer;
};
