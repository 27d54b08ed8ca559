// The protocol's messages as tables, one per direction: number, name and the
// fields after the type, in order. The dispatcher converts incoming fields
// by these tables, and the tests hold every request against them.
// Standard library only.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

enum class FieldKind {
    Number,  // signed decimal
    Byte,    // decimal, kept as its low 8 bits
    Text,    // verbatim, "NULL" for empty
};

struct MsgFieldSpec {
    std::string_view name;
    FieldKind kind;
    // For texts: the fixed buffer the field is copied into, NUL included; a
    // longer field is cut to width - 1 bytes.
    std::size_t width = 0;
};

// Which link carries a request.
enum class MsgLink { Lobby, Room, Both };

struct MsgSpec {
    int type;
    std::string_view name;
    std::span<const MsgFieldSpec> fields;
    MsgLink link = MsgLink::Both;
    // The login request is the one text whose last field has no '^' after it.
    bool lastFieldUnterminated = false;
};

// Server to client: every handled type. Anything else is dropped.
std::span<const MsgSpec> ServerMsgCatalog();
const MsgSpec* FindServerMsg(int type);

// Client to server: every request. Type 36 appears twice: with the Vore ID
// on the lobby (quit) and without fields on the room (leave).
std::span<const MsgSpec> ClientMsgCatalog();
const MsgSpec* FindClientMsg(int type, MsgLink link);

// Width of a free text from the server (chat line, notice, invitation text)
// that no smaller buffer bounds: the size of the composition buffer.
constexpr std::size_t kFreeTextWidth = 504;
// The server address of a redirect: a dotted address or a host name.
constexpr std::size_t kHostWidth = 256;
// A private message: at most 499 characters.
constexpr std::size_t kPrivateTextWidth = 500;
// A seat's nickname and address in the seat map (message 11).
constexpr std::size_t kSeatNicknameWidth = 16;
constexpr std::size_t kSeatAddressWidth = 26;
// The account secret after the Vore ID of a registration (60): at most 64
// characters, so one more is room to tell a longer (not a secret) from a cut.
constexpr std::size_t kAccountSecretWidth = 66;
// The voice argument of a room assignment (g_szRoomVoiceArg).
constexpr std::size_t kRoomVoiceArgWidth = 24;
