/*
 * Composes each request in the shared message buffer. Start empties the buffer and writes the
 * type, each field helper appends its value and a '^', and Fits, asked once after the last field,
 * reads the buffer's overflow state. Every Compose and Max function begins with a reset, so it
 * discards whatever the buffer held. The Max functions compose a probe with a one-byte text and
 * turn the space it used into a limit.
 */
#include "RequestTexts.h"

#include "MsgCodec.h"
#include "MsgTypes.h"
#include "SeatMap.h"

#include <string>

namespace {

void Number(int value) {
    AppendMsgNumber(value);
    AppendMsgSeparator();
}

// An avatar travels as a byte.
void Avatar(int avatar) { Number(static_cast<std::uint8_t>(avatar)); }

void Text(std::string_view text) {
    if (text.find('^') == std::string_view::npos) {
        AppendMsgText(text);
    } else {
        std::string safe(text);
        for (char& c : safe) {
            if (c == '^') c = kCircumflexStandIn;
        }
        AppendMsgText(safe);
    }
    AppendMsgSeparator();
}

bool Start(int type) {
    ResetMsgBuffer();
    Number(type);
    return true;
}

bool Fits() { return !MsgBufferOverflowed(); }

// The room for a text of compose's request: composed once with a one-byte
// text, whatever is left in the buffer is what the text may add.
template <typename Compose>
std::size_t MaxText(Compose compose) {
    // The probe is one byte with no '^', so its size on the wire is known exactly.
    compose(std::string_view("x", 1));
    const bool fits = Fits();
    const std::size_t used = MsgBufferText().size();
    ResetMsgBuffer();
    if (!fits) return 0;
    // used counts the probe byte, so used - 1 is what the other fields take, and one more byte of
    // the buffer is kept back. With used = 20, the text may have kMsgBufferSize - 20 bytes.
    return kMsgBufferSize - 1 - (used - 1);
}

// The one shape of 32, 34, 37 and 38: own id, the reply text, then the other user's id.
bool ComposeReply(int type, std::int32_t ownId, std::string_view reply, std::int32_t otherId) {
    Start(type);
    Number(ownId);
    Text(reply);
    Number(otherId);
    return Fits();
}

}  // namespace

bool ComposeRoomLogin(std::int32_t ownId, std::string_view secret) {
    Start(ClientMsg::RoomLogin);
    Number(ownId);
    // Without a secret, the text ends at the id.
    if (!secret.empty()) Text(secret);
    return Fits();
}

bool ComposeChooseAvatar(int avatar, const UserRecord& user) {
    Start(ClientMsg::ChooseAvatar);
    Avatar(avatar);
    Number(user.TalkId);
    Text(RecordText(user.Nickname));
    Text(RecordText(user.Email));
    Number(AgeGroupNumber(user));
    Number(user.Gender);
    return Fits();
}

bool ComposeRequestTurn(int ownAvatar) {
    ResetMsgBuffer();
    const int seat = SeatOfAvatar(ownAvatar);
    // The buffer was emptied above, so after this false return it holds no earlier request. Avatar
    // 6, for example, asks with seat 2.
    if (seat == 0) return false;  // no seat yet: nothing to ask for
    Start(ClientMsg::RequestTurn);
    Number(seat);
    return Fits();
}

bool ComposeTalkStart(int ownAvatar) {
    Start(ClientMsg::TalkStart);
    Avatar(ownAvatar);
    return Fits();
}

bool ComposeTalkStop(int ownAvatar) {
    Start(ClientMsg::TalkStop);
    Avatar(ownAvatar);
    return Fits();
}

bool ComposeRoomChat(std::string_view line) {
    Start(ClientMsg::RoomChat);
    Text(line);
    return Fits();
}

bool ComposeLeaveRoom() {
    // Type 36, as ComposeQuit writes it, but with no id field.
    Start(ClientMsg::Quit);
    return Fits();
}

bool ComposeLogin(const UserRecord& user, std::string_view secret) {
    Start(ClientMsg::Login);
    Number(user.TalkId);
    Text(RecordText(user.Name));
    Text(RecordText(user.Nickname));
    Text(RecordText(user.Email));
    Text(RecordText(user.AgeGroup));
    Number(user.Gender);
    Text(RecordText(user.ZipCode));
    Text(RecordText(user.Country));
    Number(kLoginVersion);
    AppendMsgText(kLoginClientKind);  // the one field without a '^' after it
    // With a secret, the client kind gets the '^' it otherwise lacks, and the secret follows with
    // its own: "...^cpp^secret^" against the plain "...^cpp".
    if (!secret.empty()) {
        AppendMsgSeparator();
        Text(secret);
    }
    return Fits();
}

bool ComposeInvite(std::int32_t ownId, std::string_view nickname, std::string_view text,
                   std::int32_t inviteeId, std::string_view roomName) {
    Start(ClientMsg::Invite);
    Number(ownId);
    Text(nickname);
    Text(text);
    Number(inviteeId);
    Text(roomName);
    return Fits();
}

bool ComposeAcceptInvite(std::int32_t ownId, std::string_view reply, std::int32_t inviterId) {
    return ComposeReply(ClientMsg::AcceptInvite, ownId, reply, inviterId);
}

bool ComposeRequestJoin(std::int32_t ownId, std::string_view nickname, std::string_view text,
                        std::int32_t targetId) {
    Start(ClientMsg::RequestJoin);
    Number(ownId);
    Text(nickname);
    Text(text);
    Number(targetId);
    return Fits();
}

bool ComposeAcceptJoin(std::int32_t ownId, std::string_view reply, std::int32_t requesterId) {
    return ComposeReply(ClientMsg::AcceptJoin, ownId, reply, requesterId);
}

bool ComposeQuit(std::int32_t ownId) {
    Start(ClientMsg::Quit);
    Number(ownId);
    return Fits();
}

bool ComposeDeclineInvite(std::int32_t ownId, std::string_view reply, std::int32_t inviterId) {
    return ComposeReply(ClientMsg::DeclineInvite, ownId, reply, inviterId);
}

bool ComposeDeclineJoin(std::int32_t ownId, std::string_view reply, std::int32_t requesterId) {
    return ComposeReply(ClientMsg::DeclineJoin, ownId, reply, requesterId);
}

bool ComposeBusy(std::int32_t otherId) {
    Start(ClientMsg::Busy);
    Number(otherId);
    return Fits();
}

bool ComposePrivateMessage(std::string_view nickname, std::int32_t recipientId, std::string_view text,
                           std::int32_t ownId) {
    Start(ClientMsg::PrivateMessage);
    // Unlike the other lobby requests, the nickname comes first and the own id last.
    Text(nickname);
    Number(recipientId);
    Text(text);
    Number(ownId);
    return Fits();
}

bool ComposeKeepAlive(std::int32_t ownId) {
    Start(ClientMsg::KeepAlive);
    Number(ownId);
    return Fits();
}

std::size_t MaxRoomChatLine() {
    return MaxText([](std::string_view t) { ComposeRoomChat(t); });
}

std::size_t MaxRoomChatText(std::string_view nickname) {
    // The line is nickname + " : " + text.
    const std::size_t line = MaxRoomChatLine();
    const std::size_t prefix = nickname.size() + 3;
    // Example: nickname "Ann" takes 6 bytes with " : ", so a line limit of 100 leaves 94. A
    // nickname as long as the line or longer gives 0 instead of wrapping around.
    return line > prefix ? line - prefix : 0;
}

std::size_t MaxInviteText(std::int32_t ownId, std::string_view nickname, std::int32_t inviteeId,
                          std::string_view roomName) {
    // Only the text varies; the other fields are captured by reference and composed as the invite
    // will send them.
    return MaxText([&](std::string_view t) { ComposeInvite(ownId, nickname, t, inviteeId, roomName); });
}

std::size_t MaxJoinRequestText(std::int32_t ownId, std::string_view nickname, std::int32_t targetId) {
    return MaxText([&](std::string_view t) { ComposeRequestJoin(ownId, nickname, t, targetId); });
}

std::size_t MaxReplyText(std::int32_t ownId, std::int32_t otherId) {
    // 32, 34, 37 and 38 have the same shape and two-digit types.
    return MaxText([&](std::string_view t) { ComposeAcceptInvite(ownId, t, otherId); });
}

std::size_t MaxPrivateMessageText(std::string_view nickname, std::int32_t recipientId,
                                  std::int32_t ownId) {
    return MaxText([&](std::string_view t) { ComposePrivateMessage(nickname, recipientId, t, ownId); });
}
