/*
 * Describes every protocol message as constant tables. Each message body has one field list, and
 * each message has one catalog row that ties its type number and name to its fields and, for
 * requests, to the link that carries them. Text widths come from the sizes of UserRecord's arrays
 * or from the shared width constants, so a buffer that changes size changes the catalog with it.
 * Both lookups scan the rows in order. Server types are unique, while a client type may have one
 * row per link.
 */
#include "MsgCatalog.h"

#include "MsgTypes.h"
#include "UserRecord.h"

#include <algorithm>

namespace {

using K = FieldKind;
// Taking sizeof of the character array member means the width includes the NUL, as MsgFieldSpec
// expects.
constexpr std::size_t kNick = sizeof(UserRecord::Nickname);
constexpr std::size_t kRoom = sizeof(UserRecord::RoomName);

// Server to client.
constexpr MsgFieldSpec kAvatars[] = {
    {"avatar1", K::Number}, {"avatar2", K::Number}, {"avatar3", K::Number}, {"avatar4", K::Number}};
constexpr MsgFieldSpec kQueue[] = {
    {"seat1", K::Byte}, {"seat2", K::Byte}, {"seat3", K::Byte}, {"seat4", K::Byte}};
constexpr MsgFieldSpec kSpeaker[] = {{"avatar", K::Byte}};
// Fields 2-13 of message 11 in wire order: four avatars, then four nicknames, then four addresses,
// seat 1 to 4 within each group.
constexpr MsgFieldSpec kSeatMap[] = {
    {"avatar1", K::Number},
    {"avatar2", K::Number},
    {"avatar3", K::Number},
    {"avatar4", K::Number},
    {"nickname1", K::Text, kSeatNicknameWidth},
    {"nickname2", K::Text, kSeatNicknameWidth},
    {"nickname3", K::Text, kSeatNicknameWidth},
    {"nickname4", K::Text, kSeatNicknameWidth},
    {"address1", K::Text, kSeatAddressWidth},
    {"address2", K::Text, kSeatAddressWidth},
    {"address3", K::Text, kSeatAddressWidth},
    {"address4", K::Text, kSeatAddressWidth},
};
// Chat lines, voice arguments and notices have no smaller buffer, so the composition buffer's size
// bounds them.
constexpr MsgFieldSpec kChatLine[] = {{"line", K::Text, kFreeTextWidth}};
constexpr MsgFieldSpec kVoice[] = {{"voice", K::Text, kFreeTextWidth}};
constexpr MsgFieldSpec kId[] = {{"id", K::Number}};
// A new Vore ID, and the account's secret after it (see ProtocolState.h).
constexpr MsgFieldSpec kIdSecret[] = {{"id", K::Number}, {"secret", K::Text, kAccountSecretWidth}};
// The eleven fields of one user record, which are fields 2-12 of message 61; each width matches
// the UserRecord member it fills.
constexpr MsgFieldSpec kUser[] = {
    {"TalkId", K::Number},
    {"Name", K::Text, sizeof(UserRecord::Name)},
    {"Nickname", K::Text, kNick},
    {"Email", K::Text, sizeof(UserRecord::Email)},
    {"AgeGroup", K::Text, sizeof(UserRecord::AgeGroup)},
    {"Gender", K::Number},
    {"ZipCode", K::Text, sizeof(UserRecord::ZipCode)},
    {"Country", K::Text, sizeof(UserRecord::Country)},
    {"InRoom", K::Number},
    {"Address", K::Text, sizeof(UserRecord::Address)},
    {"RoomName", K::Text, kRoom},
};
// The invitation (62) and the join request (67) share this body: id, nickname, text.
constexpr MsgFieldSpec kRequest[] = {
    {"id", K::Number}, {"nickname", K::Text, kNick}, {"text", K::Text, kFreeTextWidth}};
// The room assignment (63) and the accepted join (68) share this body: host, port base, voice
// argument.
constexpr MsgFieldSpec kRoomServer[] = {
    {"host", K::Text, kHostWidth}, {"portBase", K::Number}, {"voice", K::Text, kRoomVoiceArgWidth}};
constexpr MsgFieldSpec kIdRoom[] = {{"id", K::Number}, {"room", K::Text, kRoom}};
// Reply text first and id second, the reverse of the request bodies; messages 70 and 74 share it.
constexpr MsgFieldSpec kReplyId[] = {{"reply", K::Text, kFreeTextWidth}, {"id", K::Number}};
constexpr MsgFieldSpec kUnusedText[] = {{"text", K::Text, kFreeTextWidth}};
constexpr MsgFieldSpec kHost[] = {{"address", K::Text, kHostWidth}};
constexpr MsgFieldSpec kNotice[] = {{"text", K::Text, kFreeTextWidth}};
constexpr MsgFieldSpec kPrivate[] = {
    {"nickname", K::Text, kNick}, {"text", K::Text, kPrivateTextWidth}, {"id", K::Number}};

// Each server type appears in one row only, so the first match FindServerMsg finds is the only
// one. An empty {} marks a message with no fields after the type.
constexpr MsgSpec kServer[] = {
    {ServerMsg::AvatarsTaken, "AvatarsTaken", kAvatars},
    {ServerMsg::AvatarTaken, "AvatarTaken", {}},
    {ServerMsg::TalkQueue, "TalkQueue", kQueue},
    {ServerMsg::TalkOn, "TalkOn", kSpeaker},
    {ServerMsg::TalkOff, "TalkOff", kSpeaker},
    {ServerMsg::SeatMap, "SeatMap", kSeatMap},
    {ServerMsg::RoomChat, "RoomChat", kChatLine},
    {ServerMsg::RoomEntered, "RoomEntered", {}},
    {ServerMsg::StartVoice, "StartVoice", kVoice},
    {ServerMsg::Busy, "Busy", {}},
    {ServerMsg::Registered, "Registered", kIdSecret},
    {ServerMsg::UserInfo, "UserInfo", kUser},
    {ServerMsg::Invitation, "Invitation", kRequest},
    {ServerMsg::RoomAssigned, "RoomAssigned", kRoomServer},
    {ServerMsg::NoFreeRooms, "NoFreeRooms", {}},
    {ServerMsg::UserInRoom, "UserInRoom", kIdRoom},
    {ServerMsg::UserInLobby, "UserInLobby", kId},
    {ServerMsg::JoinRequest, "JoinRequest", kRequest},
    {ServerMsg::JoinAccepted, "JoinAccepted", kRoomServer},
    {ServerMsg::UserLeft, "UserLeft", kId},
    {ServerMsg::InvitationDeclined, "InvitationDeclined", kReplyId},
    {ServerMsg::ConferenceFull, "ConferenceFull", {}},
    {ServerMsg::RequestAnswered, "RequestAnswered", kUnusedText},
    {ServerMsg::JoinDeclined, "JoinDeclined", kReplyId},
    {ServerMsg::Redirect, "Redirect", kHost},
    {ServerMsg::Notice, "Notice", kNotice},
    {ServerMsg::PrivateMessage, "PrivateMessage", kPrivate},
};

// Client to server. Text widths are those of the fields the client sends
// them from; free texts are bounded only by the composition buffer.
constexpr MsgFieldSpec kOwnId[] = {{"ownId", K::Number}};
// The avatar is sent as a byte. The nickname and e-mail widths are those of the UserRecord fields
// the values come from.
constexpr MsgFieldSpec kChooseAvatar[] = {
    {"avatar", K::Byte},        {"ownId", K::Number},
    {"nickname", K::Text, kNick}, {"email", K::Text, sizeof(UserRecord::Email)},
    {"ageGroup", K::Number},    {"gender", K::Number},
};
constexpr MsgFieldSpec kSeat[] = {{"seat", K::Number}};
constexpr MsgFieldSpec kAvatar[] = {{"avatar", K::Byte}};
// A width of 0 means the line has no field buffer; only the composition buffer limits it.
constexpr MsgFieldSpec kLine[] = {{"line", K::Text}};
// The login ends with the version and platform fields, and its catalog row marks platform as the
// one last field written without a trailing '^'.
constexpr MsgFieldSpec kLogin[] = {
    {"TalkId", K::Number},
    {"Name", K::Text, sizeof(UserRecord::Name)},
    {"Nickname", K::Text, kNick},
    {"Email", K::Text, sizeof(UserRecord::Email)},
    {"AgeGroup", K::Text, sizeof(UserRecord::AgeGroup)},
    {"Gender", K::Number},
    {"ZipCode", K::Text, sizeof(UserRecord::ZipCode)},
    {"Country", K::Text, sizeof(UserRecord::Country)},
    {"version", K::Number},
    {"platform", K::Text},
};
constexpr MsgFieldSpec kInvite[] = {
    {"ownId", K::Number}, {"nickname", K::Text, kNick}, {"text", K::Text},
    {"inviteeId", K::Number}, {"room", K::Text}};
constexpr MsgFieldSpec kReply[] = {{"ownId", K::Number}, {"reply", K::Text}, {"otherId", K::Number}};
constexpr MsgFieldSpec kJoin[] = {
    {"ownId", K::Number}, {"nickname", K::Text, kNick}, {"text", K::Text}, {"targetId", K::Number}};
constexpr MsgFieldSpec kOtherId[] = {{"otherId", K::Number}};
constexpr MsgFieldSpec kPrivateOut[] = {
    {"nickname", K::Text, kNick}, {"recipientId", K::Number}, {"text", K::Text}, {"ownId", K::Number}};

// Row order matters for type 36. When asked with MsgLink::Both, FindClientMsg returns the lobby
// Quit row, because it comes before LeaveRoom.
constexpr MsgSpec kClient[] = {
    {ClientMsg::RoomLogin, "RoomLogin", kOwnId, MsgLink::Room},
    {ClientMsg::ChooseAvatar, "ChooseAvatar", kChooseAvatar, MsgLink::Room},
    {ClientMsg::RequestTurn, "RequestTurn", kSeat, MsgLink::Room},
    {ClientMsg::TalkStart, "TalkStart", kAvatar, MsgLink::Room},
    {ClientMsg::TalkStop, "TalkStop", kAvatar, MsgLink::Room},
    {ClientMsg::RoomChat, "RoomChat", kLine, MsgLink::Room},
    {ClientMsg::Login, "Login", kLogin, MsgLink::Lobby, true},
    {ClientMsg::Invite, "Invite", kInvite, MsgLink::Lobby},
    {ClientMsg::AcceptInvite, "AcceptInvite", kReply, MsgLink::Lobby},
    {ClientMsg::RequestJoin, "RequestJoin", kJoin, MsgLink::Lobby},
    {ClientMsg::AcceptJoin, "AcceptJoin", kReply, MsgLink::Lobby},
    {ClientMsg::KeepAlive, "KeepAlive", kOwnId, MsgLink::Both},
    {ClientMsg::Quit, "Quit", kOwnId, MsgLink::Lobby},
    {ClientMsg::Quit, "LeaveRoom", {}, MsgLink::Room},
    {ClientMsg::DeclineInvite, "DeclineInvite", kReply, MsgLink::Lobby},
    {ClientMsg::DeclineJoin, "DeclineJoin", kReply, MsgLink::Lobby},
    {ClientMsg::Busy, "Busy", kOtherId, MsgLink::Lobby},
    {ClientMsg::PrivateMessage, "PrivateMessage", kPrivateOut, MsgLink::Lobby},
};

}  // namespace

std::span<const MsgSpec> ServerMsgCatalog() { return kServer; }

// Linear search that returns nullptr for a type without a row, for example 3.
const MsgSpec* FindServerMsg(int type) {
    auto it = std::find_if(std::begin(kServer), std::end(kServer),
                           [type](const MsgSpec& s) { return s.type == type; });
    return it == std::end(kServer) ? nullptr : &*it;
}

std::span<const MsgSpec> ClientMsgCatalog() { return kClient; }

// A row matches when its link equals the one asked for or either side is Both, and the first match
// in table order wins. For example, type 36 with Room skips the lobby Quit row and returns
// LeaveRoom. Type 35 with Lobby matches its Both row. Type 13 with Lobby finds only a Room row and
// yields nullptr.
const MsgSpec* FindClientMsg(int type, MsgLink link) {
    for (const MsgSpec& s : kClient) {
        if (s.type != type) continue;
        if (s.link == link || s.link == MsgLink::Both || link == MsgLink::Both) return &s;
    }
    return nullptr;
}
