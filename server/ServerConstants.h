// Fixed values of parlo-server: ports, field widths, timings and limits.
#pragma once

#include <cstddef>

namespace server {

// TCP ports before --port-offset: the lobby, the first room server (room
// server k listens on kRoomPortFirst + k and is announced with the port base
// field offset + k, since the client connects to field + 1710), the web pages.
constexpr int kLobbyPort = 1702;
constexpr int kRoomPortFirst = 1710;
constexpr int kWebPort = 1780;
constexpr int kMaxRoomServers = 60;  // keeps room ports below the web port

// Widths of relayed texts, in bytes, without the terminator the client adds.
// The client copies fields into fixed buffers, so nothing longer may leave.
constexpr std::size_t kNameWidth = 31;
constexpr std::size_t kNicknameWidth = 14;
constexpr std::size_t kEmailWidth = 63;
constexpr std::size_t kAgeGroupWidth = 6;
constexpr std::size_t kZipCodeWidth = 9;
constexpr std::size_t kCountryWidth = 63;
constexpr std::size_t kAddressWidth = 29;      // user record (61)
constexpr std::size_t kSeatAddressWidth = 24;  // seat map (11)
constexpr std::size_t kRoomNameWidth = 27;
constexpr std::size_t kPopupTextWidth = 30;    // invitation, request and reply texts
constexpr std::size_t kPrivateTextWidth = 499;
constexpr std::size_t kChatLineWidth = 14 + 3 + 256;  // nickname " : " text
constexpr std::size_t kVoiceArgWidth = 23;
constexpr std::size_t kNoticeWidth = 499;
constexpr std::size_t kRedirectWidth = 63;

// Room layout: four seats, avatars 1-4 and 5-8 are the two kinds of seats 1-4.
constexpr int kSeats = 4;
constexpr int kAvatars = 8;

// Timings (milliseconds). The client sends a keep-alive every 5 s and ends
// its own turn after 8 s; the server's turn ends a little later so that the
// client's stop normally arrives first.
constexpr int kDefaultIdleTimeoutMs = 60000;
constexpr int kDefaultLoginTimeoutMs = 15000;  // a client logs in right after it connects
constexpr int kDefaultTurnMs = 9000;
constexpr int kDefaultReservationMs = 60000;  // an assigned user must reach the room
constexpr int kPendingRequestMs = 120000;     // unanswered invitations and join requests
constexpr int kMaxSweepIntervalMs = 1000;

// Limits per connection. A client's request fits in 503 characters; the cap
// leaves room for a generous client yet keeps a hostile length from growing
// memory. A client that does not read loses its link once this much waits.
constexpr std::size_t kMaxInboundMsgBytes = 16 * 1024;
constexpr long long kReadBufferBytes = 64 * 1024;
constexpr long long kDefaultMaxOutboundBytes = 1024 * 1024;
constexpr int kDefaultMaxClients = 10000;
constexpr int kDefaultMaxRooms = 500;
// Connections per source address and listener: room for a household or an
// office behind one address, not for one machine holding thousands open.
constexpr int kDefaultMaxPerAddress = 16;

// Rates per sender (count per seconds): well above what a person types or
// clicks, far below what would drown a receiver.
constexpr int kDefaultInvitations[2] = {5, 60};
constexpr int kDefaultJoinRequests[2] = {5, 60};
constexpr int kDefaultPrivateMessages[2] = {20, 10};
constexpr int kDefaultChatLines[2] = {20, 10};
// Turn requests, starts and stops together: a push-to-talk press is two,
// a turn asked for three; far more is a floor holder making the room
// broadcast for it.
constexpr int kDefaultTalkRequests[2] = {30, 10};
constexpr int kDefaultRegistrations[2] = {3, 60};  // per source address

}  // namespace server
