/*
 * Keeps the four seats' state and changes it on each server update: seat masks through ApplyMask,
 * nicknames, addresses, tooltips, the talk queue, and the speaker's turn through TurnTowards.
 * Reads go through Seat(), which maps 1-based seat numbers onto the array and returns a shared
 * empty seat for bad numbers.
 */
#include "CRoomSeats.h"

#include "RoomIds.h"

bool CRoomSeats::ApplyMask(std::uint8_t mask, int maxTaken) {
    if (!IsSeatMaskAccepted(mask, maxTaken)) return false;
    for (int i = 0; i < kSeatCount; ++i) {
        RoomSeat& seat = m_seats[static_cast<std::size_t>(i)];
        // Example: mask 0x12 takes seat 2 in the first kind (bit 1) and seat 1 in the second kind
        // (bit 4).
        const bool first = mask & (1u << i);
        const bool second = mask & (1u << (i + kSeatCount));
        if (seat.occupied && !first && !second) {
            seat.occupied = false;
            seat.frame = AvatarFrame::Neutral;
        } else if (!seat.occupied && (first || second)) {
            seat.occupied = true;
            // A mask with both bits for one seat was refused above, so the second bit alone picks
            // the kind.
            seat.kind = second ? 1 : 0;
            seat.frame = AvatarFrame::Neutral;
        }
    }
    return true;
}

void CRoomSeats::SetNicknames(const std::array<QString, kSeatCount>& nicknames) {
    for (std::size_t i = 0; i < m_seats.size(); ++i) m_seats[i].nickname = nicknames[i].left(kSeatNicknameChars);
}

void CRoomSeats::SetAddresses(const std::array<QString, kSeatCount>& addresses) {
    for (std::size_t i = 0; i < m_seats.size(); ++i) m_seats[i].address = addresses[i].left(kSeatAddressChars);
}

void CRoomSeats::SetTooltip(int seat, const QString& text, bool active) {
    if (seat < 1 || seat > kSeatCount) return;
    RoomSeat& s = m_seats[static_cast<std::size_t>(seat - 1)];
    if (active) s.tooltip = text;
    s.tooltipActive = active;
}

void CRoomSeats::SetQueue(const TalkQueue& queue) {
    for (std::size_t i = 0; i < m_seats.size(); ++i) {
        m_seats[i].frame = AvatarFrame::Neutral;
        // queue[i] is seat i + 1's position, stored as it comes; PaintLabel ignores values outside
        // 1..4.
        m_seats[i].queuePosition = queue[i];
    }
}

void CRoomSeats::HideQueue() {
    for (RoomSeat& seat : m_seats) seat.queuePosition = -1;
}

void CRoomSeats::TurnTowards(int speakerSeat) {
    for (int s = 1; s <= kSeatCount; ++s) {
        RoomSeat& seat = m_seats[static_cast<std::size_t>(s - 1)];
        if (!seat.occupied || s == speakerSeat) continue;
        // With the speaker on seat 3, seats 1 and 2 face right and seat 4 faces left; with a
        // speaker of 0, every taken seat faces left.
        seat.frame = s < speakerSeat ? AvatarFrame::FacingRight : AvatarFrame::FacingLeft;
    }
}

void CRoomSeats::ResetFrames() {
    for (RoomSeat& seat : m_seats) seat.frame = AvatarFrame::Neutral;
}

void CRoomSeats::Clear() { m_seats = {}; }

const RoomSeat& CRoomSeats::Seat(int seat) const {
    static const RoomSeat kNone;
    if (seat < 1 || seat > kSeatCount) return kNone;
    return m_seats[static_cast<std::size_t>(seat - 1)];
}

int CRoomSeats::AvatarOn(int seat) const {
    const RoomSeat& s = Seat(seat);
    // Seat 3 in the second kind gives avatar 7; in the first kind it gives 3.
    return s.occupied ? seat + s.kind * kSeatCount : 0;
}

std::array<bool, kSeatCount> CRoomSeats::FreeSeats() const {
    std::array<bool, kSeatCount> free{};
    for (std::size_t i = 0; i < m_seats.size(); ++i) free[i] = !m_seats[i].occupied;
    return free;
}
