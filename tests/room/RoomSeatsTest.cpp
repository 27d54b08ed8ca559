// The seat map: masks from messages 2 and 11, what is rejected, who faces
// whom while someone speaks, and what the queue update resets.
#include "CRoomSeats.h"
#include "RoomIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "m" male, "f" female, "-" free, seat 1 first.
std::string Occupancy(const CRoomSeats& seats) {
    std::string out;
    for (int s = 1; s <= kSeatCount; ++s) {
        const RoomSeat& seat = seats.Seat(s);
        out += !seat.occupied ? '-' : seat.kind == 0 ? 'm' : 'f';
    }
    return out;
}

std::vector<int> Frames(const CRoomSeats& seats) {
    std::vector<int> out;
    for (int s = 1; s <= kSeatCount; ++s) out.push_back(seats.Seat(s).frame);
    return out;
}

}  // namespace

TEST(RoomSeats, MasksTakeAndFreeSeatsOrChangeNothing) {
    struct Case {
        std::uint8_t mask;
        int maxTaken;
        bool accepted;
        const char* after;  // starting from "m-f-"
    };
    const Case cases[] = {
        {0x00, kMaxTakenInRoom, true, "----"},
        {0x05, kMaxTakenInRoom, true, "m-f-"},          // seats 1 and 3 male: seat 3 keeps its pictures
        {0x41, kMaxTakenInRoom, true, "m-f-"},
        {0x0F, kMaxTakenInRoom, true, "mmfm"},                 // four: every seat taken, seat 3 stays as it was
        {0xF0, kMaxTakenInRoom, true, "mfff"},                 // seat 1 keeps its male pictures
        {0x11, kMaxTakenInRoom, false, "m-f-"},                // seat 1 in both kinds
        {0x1F, kMaxTakenInRoom, false, "m-f-"},                // five avatars (seat 1 twice)
        {0x1E, kMaxTakenInRoom, true, "mmfm"},                 // four avatars, every seat once
        {0x1E, kMaxTakenForChoice, false, "m-f-"},             // the same for a choice: no seat free
        {0x2E, kMaxTakenForChoice, false, "m-f-"},             // seat 2 in both kinds
        {0x0F, kMaxTakenForChoice, false, "m-f-"},             // message 2 with four avatars: no seat free
        {0x87, kMaxTakenForChoice, false, "m-f-"},             // four, mixed kinds
        {0x82, kMaxTakenForChoice, true, "-m-f"},
        {0x41, kMaxTakenForChoice, true, "m-f-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        CRoomSeats seats;
        ASSERT_TRUE(seats.ApplyMask(0x41, kMaxTakenInRoom));  // seat 1 male, seat 3 female
        ASSERT_EQ(Occupancy(seats), "m-f-");
        EXPECT_EQ(seats.ApplyMask(c.mask, c.maxTaken), c.accepted);
        EXPECT_EQ(Occupancy(seats), c.after);
    }
}

TEST(RoomSeats, AFemaleOnSeatTwoIsAvatarSixAndTheOthersTurnToHer) {
    CRoomSeats seats;
    ASSERT_TRUE(seats.ApplyMask(0x01 | 0x20 | 0x04 | 0x80, kMaxTakenInRoom));  // 1 m, 2 f, 3 m, 4 f
    EXPECT_EQ(Occupancy(seats), "mfmf");
    EXPECT_EQ(seats.AvatarOn(2), 6);
    EXPECT_EQ(seats.AvatarOn(4), 8);
    EXPECT_EQ(seats.AvatarOn(1), 1);
    EXPECT_EQ(SeatOfAvatar(6), 2);

    seats.TurnTowards(SeatOfAvatar(6));
    EXPECT_EQ(Frames(seats), (std::vector<int>{AvatarFrame::FacingRight, AvatarFrame::Neutral,
                                               AvatarFrame::FacingLeft, AvatarFrame::FacingLeft}));
    // The speaker's own seat is left as it is.
    seats.TurnTowards(4);
    EXPECT_EQ(Frames(seats), (std::vector<int>{3, 3, 3, 4}));
    seats.ResetFrames();
    seats.TurnTowards(1);
    EXPECT_EQ(Frames(seats), (std::vector<int>{0, 4, 4, 4}));

    // The queue update puts everybody back at frame 0 and stores the places.
    seats.SetQueue({2, 1, 0, 3});
    EXPECT_EQ(Frames(seats), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(seats.Seat(1).queuePosition, 2);
    EXPECT_EQ(seats.Seat(2).queuePosition, 1);
    EXPECT_EQ(seats.Seat(4).queuePosition, 3);
    seats.HideQueue();
    EXPECT_EQ(seats.Seat(2).queuePosition, -1);
}

TEST(RoomSeats, EmptySeatsDoNotTurn) {
    CRoomSeats seats;
    ASSERT_TRUE(seats.ApplyMask(0x08 | 0x10, kMaxTakenInRoom));  // 1 f, 4 m
    seats.TurnTowards(2);
    EXPECT_EQ(Frames(seats), (std::vector<int>{3, 0, 0, 4}));
    EXPECT_EQ(seats.FreeSeats(), (std::array<bool, kSeatCount>{false, true, true, false}));
    // A freed seat comes back at frame 0.
    ASSERT_TRUE(seats.ApplyMask(0x08, kMaxTakenInRoom));
    ASSERT_TRUE(seats.ApplyMask(0x18, kMaxTakenInRoom));
    EXPECT_EQ(Frames(seats), (std::vector<int>{0, 0, 0, 4}));
}

TEST(RoomSeats, NicknamesAndAddressesAreKeptAtTheirWidths) {
    CRoomSeats seats;
    seats.SetNicknames({QStringLiteral("annie"), QString(), QStringLiteral("a-very-long-nickname"), QStringLiteral("bo")});
    seats.SetAddresses({QStringLiteral("127.0.0.2"), QString(), QString(30, QLatin1Char('9')), QStringLiteral("10.0.0.1")});
    EXPECT_EQ(seats.Seat(1).nickname, QStringLiteral("annie"));
    EXPECT_EQ(seats.Seat(3).nickname, QStringLiteral("a-very-long-nic"));
    EXPECT_EQ(seats.Seat(3).address.size(), 25);
    EXPECT_EQ(seats.Seat(4).address, QStringLiteral("10.0.0.1"));
    // Out of range: an empty seat, never a crash.
    EXPECT_FALSE(seats.Seat(0).occupied);
    EXPECT_FALSE(seats.Seat(5).occupied);
    EXPECT_EQ(seats.AvatarOn(9), 0);
}
