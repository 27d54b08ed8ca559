/*
 * Converts between avatar numbers, seats and the taken-avatar bit mask; any avatar outside 1-8
 * counts as none.
 */
#include "SeatMap.h"

#include <bit>

int SeatOfAvatar(int avatar) {
    if (avatar < 1 || avatar > 2 * kSeatCount) return 0;
    // Avatar 6 gives (6 - 1) % 4 + 1 = seat 2.
    return (avatar - 1) % kSeatCount + 1;
}

std::uint8_t AvatarMask(std::span<const int> avatars) {
    unsigned mask = 0;
    for (int v : avatars) {
        if (v >= 1 && v <= 2 * kSeatCount) mask |= 1u << (v - 1);
    }
    return static_cast<std::uint8_t>(mask);
}

bool IsSeatMaskAccepted(std::uint8_t mask, int maxTaken) {
    const unsigned firstKind = mask & 0x0Fu;
    const unsigned secondKind = (mask >> kSeatCount) & 0x0Fu;
    // A bit set in both nibbles is one seat taken in both kinds.
    if (firstKind & secondKind) return false;
    return std::popcount(static_cast<unsigned>(mask)) <= maxTaken;
}

std::uint8_t OwnQueuePosition(const TalkQueue& queue, int ownAvatar) {
    const int seat = SeatOfAvatar(ownAvatar);
    return seat == 0 ? 0 : queue[static_cast<std::size_t>(seat - 1)];
}
