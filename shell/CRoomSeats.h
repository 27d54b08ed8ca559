// The four seats of the room as the room view shows them: who sits where
// (and in which kind of avatar), the frame each avatar is drawn in, each
// seat's place in the talk queue, nickname, address and tooltip. No
// pixels: the painter reads this, tests drive it directly.
//
// Seat masks come from messages 2 and 11: bit k is the first kind of avatar
// on seat k + 1, bit k + 4 the second kind.
#pragma once

#include "SeatMap.h"

#include <QString>

#include <array>
#include <cstdint>

struct RoomSeat {
    bool occupied = false;
    int kind = 0;           // 0 male, 1 female: whose pictures are loaded
    int frame = 0;          // drawn by a full repaint, 0..4
    int queuePosition = 0;  // 0 not queued, 1 speaking, 2..4 waiting; -1 shown as nothing
    QString nickname;       // at most 15 characters
    QString address;        // at most 25 characters
    QString tooltip;
    bool tooltipActive = false;
};

class CRoomSeats {
public:
    // Takes a seat mask. A mask with a seat in both kinds, or with more than
    // maxTaken avatars, changes nothing and returns false. Otherwise a seat
    // whose bits are gone is freed; a free seat with a bit set is taken in
    // that kind, at frame 0; a seat that stays taken keeps its pictures even
    // when its kind bit changes.
    bool ApplyMask(std::uint8_t mask, int maxTaken);

    void SetNicknames(const std::array<QString, kSeatCount>& nicknames);
    void SetAddresses(const std::array<QString, kSeatCount>& addresses);
    void SetTooltip(int seat, const QString& text, bool active);

    // Every frame back to 0 and the four queue positions stored.
    void SetQueue(const TalkQueue& queue);
    // Every queue position -1: nothing is shown until the next queue update.
    void HideQueue();

    // The other taken seats turn towards the speaker's seat: those left of
    // it face right, those right of it face left.
    void TurnTowards(int speakerSeat);
    // Every taken seat back at frame 0.
    void ResetFrames();

    // Everybody up, nothing known.
    void Clear();

    // Seats are numbered 1..4; out-of-range numbers give an empty seat.
    const RoomSeat& Seat(int seat) const;
    // The avatar sitting on a seat (1..8), 0 when it is free.
    int AvatarOn(int seat) const;
    // Which seats are free, seat 1 first.
    std::array<bool, kSeatCount> FreeSeats() const;

private:
    std::array<RoomSeat, kSeatCount> m_seats;
};
