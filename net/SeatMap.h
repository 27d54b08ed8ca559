// Seats and avatars of a room, as the protocol numbers them: four seats, two
// avatar kinds per seat; avatars 1-4 sit on seats 1-4 in the first kind,
// 5-8 on seats 1-4 in the second. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

constexpr int kSeatCount = 4;

// The talk-queue state of the four seats, seat 1 first: 0 not queued,
// 1 has the floor, 2 or more waiting.
using TalkQueue = std::array<std::uint8_t, kSeatCount>;

// The seat 1-4 of an avatar; 0 for any number outside 1-8 (no seat).
int SeatOfAvatar(int avatar);

// The taken-avatar mask: bit v - 1 for every avatar v in 1-8; other values
// (0 = none) set nothing.
std::uint8_t AvatarMask(std::span<const int> avatars);

// How many avatars may be taken at most: while choosing, one seat must stay
// free; in the room all four may be taken.
constexpr int kMaxTakenForChoice = 3;
constexpr int kMaxTakenInRoom = 4;

// A mask is taken as it is only when no seat has both kinds and at most
// maxTaken avatars are set; otherwise the seats are left as they are.
bool IsSeatMaskAccepted(std::uint8_t mask, int maxTaken);

// The queue state of the user's own seat; 0 when the own avatar has no seat.
std::uint8_t OwnQueuePosition(const TalkQueue& queue, int ownAvatar);
