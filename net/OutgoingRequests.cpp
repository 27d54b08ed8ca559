/*
 * Sends each client request in three steps. First it checks that the request's link, the lobby or
 * room global connection, is live. Then it lets the matching Compose function fill the shared
 * message buffer and hands the buffer to SendComposed. Most Send functions report success only
 * when SendText returns 1. SendLogin opens the lobby link itself, and SendLeaveRoom and SendQuit
 * close their links after the farewell. A request too long for the buffer is refused and reported
 * through the installed reporter or a Qt warning.
 */
#include "OutgoingRequests.h"

#include "CConnection.h"
#include "CVoiceHostLink.h"
#include "IServerEvents.h"
#include "MsgCodec.h"
#include "MsgTypes.h"
#include "NetIds.h"
#include "ProtocolState.h"
#include "RequestTexts.h"

#include <QtGlobal>

namespace {

// The reporter lives in a function-local static created on first call. It stays empty until
// SetRefusedRequestReporter installs one.
std::function<void(const std::string&)>& RefusedReporter() {
    static std::function<void(const std::string&)> reporter;
    return reporter;
}

// A null connection and a connection that is not yet connected both count as absent.
CConnection* Connected(CConnection* connection) {
    return connection && connection->IsConnected() ? connection : nullptr;
}

// Closes a connection after its farewell: cleared, unhooked, deleted.
void Close(CConnection*& global) {
    // The global is cleared before the connection is unhooked and deleted, so any code reached
    // from either step sees no connection. The global must not be null, and every caller checks it
    // first.
    CConnection* connection = global;
    global = nullptr;
    connection->SetConnected(false);
    delete connection;
}

}  // namespace

void SetRefusedRequestReporter(std::function<void(const std::string&)> reporter) {
    RefusedReporter() = std::move(reporter);
}

// Returns 0 without sending when the link is gone or the buffer overflowed; otherwise it returns
// whatever SendText returns, which callers compare with 1.
int SendComposed(CConnection* connection) {
    if (!Connected(connection)) return 0;
    if (MsgBufferOverflowed()) {
        // The type is read from the part that did fit, so an oversized invitation reports "request
        // 31".
        const std::string what = "SendComposed: request " + std::to_string(GetMsgType(MsgBufferText())) +
                                 " does not fit in the message buffer and was not sent";
        if (RefusedReporter())
            RefusedReporter()(what);
        else
            qWarning("%s", what.c_str());
        return 0;
    }
    // Copied out: the buffer belongs to the next builder as soon as we return.
    const std::string text(MsgBufferText());
    return connection->SendText(text);
}

bool SendLogin(const std::string& host, const UserRecord& user) {
    // Set before the link opens, so the Vore ID is stored even if opening fails.
    g_nMyUserId = user.TalkId;
    if (g_pLobbyConnection) Close(g_pLobbyConnection);  // never two lobby links
    auto* connection = new CConnection();
    g_pLobbyConnection = connection;
    if (!connection->Open(host, kLobbyPortBase)) {
        // The global is cleared only when it still points at this object, so a connection
        // installed meanwhile is left alone.
        if (g_pLobbyConnection == connection) g_pLobbyConnection = nullptr;
        delete connection;
        return false;
    }
    // Returns true once the link has opened, whatever the login send returned.
    ComposeLogin(user, g_strAccountSecret);
    SendComposed(connection);
    return true;
}

bool SendRoomLogin() {
    CConnection* room = Connected(g_pRoomConnection);
    if (!room) return false;
    ComposeRoomLogin(g_nMyUserId, g_strAccountSecret);
    return SendComposed(room) == 1;
}

bool SendChooseAvatar(int avatar, const UserRecord& user) {
    CConnection* room = Connected(g_pRoomConnection);
    if (!room) return false;
    ComposeChooseAvatar(avatar, user);
    return SendComposed(room) == 1;
}

bool SendRequestTurn(int ownAvatar) {
    CConnection* room = Connected(g_pRoomConnection);
    if (!room || !ComposeRequestTurn(ownAvatar)) return false;  // no seat, nothing to ask for
    return SendComposed(room) == 1;
}

bool SendTalkStart(int ownAvatar) {
    CConnection* room = Connected(g_pRoomConnection);
    if (!room) return false;
    // The voice host is told before the request is composed, whether or not the send then
    // succeeds.
    CVoiceHostLink::Instance().PostToVoiceHost(VoiceHostMsg::StartTransmit);
    ComposeTalkStart(ownAvatar);
    return SendComposed(room) == 1;
}

bool SendTalkStop(int ownAvatar) {
    CConnection* room = Connected(g_pRoomConnection);
    if (!room) return false;
    CVoiceHostLink::Instance().PostToVoiceHost(VoiceHostMsg::StopTransmit);
    ComposeTalkStop(ownAvatar);
    return SendComposed(room) == 1;
}

bool SendRoomChat(std::string_view line) {
    CConnection* room = Connected(g_pRoomConnection);
    if (!room) return false;
    ComposeRoomChat(line);
    return SendComposed(room) == 1;
}

bool SendLeaveRoom(IServerEvents* window) {
    CConnection* room = Connected(g_pRoomConnection);
    if (!room) return false;
    ComposeLeaveRoom();
    // The result is ignored: the link is closed and true is returned even when the leave request
    // did not go out.
    SendComposed(room);
    Close(g_pRoomConnection);
    // The voice host is closed only when a window is given and reports active voice; the flag is
    // cleared before the close is posted.
    if (window && window->IsVoiceActive()) {
        window->SetVoiceActive(false);
        CVoiceHostLink::Instance().PostToVoiceHost(VoiceHostMsg::Close);
    }
    return true;
}

bool SendInvite(std::int32_t ownId, std::string_view nickname, std::string_view text,
                std::int32_t inviteeId, std::string_view roomName) {
    CConnection* lobby = Connected(g_pLobbyConnection);
    if (!lobby) return false;
    ComposeInvite(ownId, nickname, text, inviteeId, roomName);
    return SendComposed(lobby) == 1;
}

bool SendAcceptInvite(std::int32_t ownId, std::string_view reply, std::int32_t inviterId) {
    CConnection* lobby = Connected(g_pLobbyConnection);
    if (!lobby) return false;
    ComposeAcceptInvite(ownId, reply, inviterId);
    return SendComposed(lobby) == 1;
}

bool SendRequestJoin(std::int32_t ownId, std::string_view nickname, std::string_view text,
                     std::int32_t targetId) {
    CConnection* lobby = Connected(g_pLobbyConnection);
    if (!lobby) return false;
    ComposeRequestJoin(ownId, nickname, text, targetId);
    return SendComposed(lobby) == 1;
}

bool SendAcceptJoin(std::int32_t ownId, std::string_view reply, std::int32_t requesterId) {
    CConnection* lobby = Connected(g_pLobbyConnection);
    if (!lobby) return false;
    ComposeAcceptJoin(ownId, reply, requesterId);
    return SendComposed(lobby) == 1;
}

bool SendDeclineInvite(std::int32_t ownId, std::string_view reply, std::int32_t inviterId) {
    CConnection* lobby = Connected(g_pLobbyConnection);
    if (!lobby) return false;
    ComposeDeclineInvite(ownId, reply, inviterId);
    return SendComposed(lobby) == 1;
}

bool SendDeclineJoin(std::int32_t ownId, std::string_view reply, std::int32_t requesterId) {
    CConnection* lobby = Connected(g_pLobbyConnection);
    if (!lobby) return false;
    ComposeDeclineJoin(ownId, reply, requesterId);
    return SendComposed(lobby) == 1;
}

bool SendBusy(std::int32_t otherId) {
    CConnection* lobby = Connected(g_pLobbyConnection);
    if (!lobby) return false;
    ComposeBusy(otherId);
    return SendComposed(lobby) == 1;
}

bool SendPrivateMessage(std::string_view nickname, std::int32_t recipientId, std::string_view text,
                        std::int32_t ownId) {
    CConnection* lobby = Connected(g_pLobbyConnection);
    if (!lobby) return false;
    ComposePrivateMessage(nickname, recipientId, text, ownId);
    return SendComposed(lobby) == 1;
}

void SendQuit(std::int32_t ownId, IServerEvents* window) {
    // The lobby quit and the room leave are independent, and each runs only for a live link.
    if (CConnection* lobby = Connected(g_pLobbyConnection)) {
        ComposeQuit(ownId);
        SendComposed(lobby);
        Close(g_pLobbyConnection);
    }
    SendLeaveRoom(window);
}

bool SendKeepAlive(std::int32_t ownId) {
    // Returns false when either live link refused its keep-alive, and true when no link is live at
    // all. The room copy is composed again because the buffer belongs to the next builder once
    // SendComposed returns.
    bool ok = true;
    if (CConnection* lobby = Connected(g_pLobbyConnection)) {
        ComposeKeepAlive(ownId);
        if (!SendComposed(lobby)) ok = false;
    }
    if (CConnection* room = Connected(g_pRoomConnection)) {
        ComposeKeepAlive(ownId);
        if (!SendComposed(room)) ok = false;
    }
    return ok;
}
