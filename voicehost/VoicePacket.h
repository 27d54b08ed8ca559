// The voice datagrams between voice hosts and the room server's relay.
//
// The voice start argument that the room server gives each member names the
// room, the member's seat, the member's Vore ID and a key that only that
// member and the room server know: "ROOM.SEAT.VOREID.KEY" (for example
// "7.2.1002.k3Xa9Q"). A datagram starts with a line naming its speaker:
//
//   to the relay:    "ROOM.SEAT.VOREID.KEY\n" [body]
//   from the relay:  "ROOM.SEAT.VOREID\n" body          (the key removed)
//
// The body is one kind byte (1 = one Opus frame), a 16-bit sequence number
// (network order) and the Opus packet. A datagram without a body is a
// greeting: it tells the relay where the member's voice host listens.
//
// Standard library only: shared by the voice host and the relay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voice {

struct Speaker {
    int room = 0;
    int seat = 0;
    int user = 0;
    std::string key;  // empty in datagrams from the relay
};

// "ROOM.SEAT.VOREID" or "ROOM.SEAT.VOREID.KEY": positive decimal numbers,
// seat 1 to 4, a key of letters and digits. Nothing else parses.
std::optional<Speaker> ParseSpeaker(std::string_view text);
std::string FormatSpeaker(const Speaker& speaker, bool withKey);

// "HOST:PORT" as messages 63 and 68 announce the voice channel.
struct Endpoint {
    std::string host;
    int port = 0;
};
std::optional<Endpoint> ParseEndpoint(std::string_view text);

constexpr std::uint8_t kKindOpus = 1;

struct Datagram {
    Speaker speaker;
    bool hasBody = false;
    std::uint16_t seq = 0;
    std::string_view payload;  // points into the parsed bytes
    std::string_view body;     // kind, sequence and payload, as received
};

// Splits one datagram; nullopt for anything malformed (no line, a bad
// speaker, a body of another kind, an empty or oversized payload).
std::optional<Datagram> ParseDatagram(std::string_view bytes);

std::string ComposeGreeting(const Speaker& speaker);
std::string ComposeFrame(const Speaker& speaker, bool withKey, std::uint16_t seq, std::string_view payload);
// What the relay passes on: the speaker without the key, and the body as it came.
std::string ComposeRelayed(const Speaker& speaker, std::string_view body);

// The signed distance from a to b in sequence numbers that wrap at 2^16.
inline int SeqDistance(std::uint16_t from, std::uint16_t to) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(to - from));
}

}  // namespace voice
