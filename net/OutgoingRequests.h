// Every client-to-server request, sent on the connection that carries it.
// Each builder composes its text (RequestTexts.h) and sends it through
// SendComposed, the one way a request leaves the client. A builder whose
// connection does not exist, or is not connected, does nothing and returns
// false. Main thread only.
#pragma once

#include "UserRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CConnection;
class IServerEvents;

// Sends the text composed in g_szMsgBuffer on connection. A text that did
// not fit is refused (never sent cut) and reported; 0 then, as when there is
// no connected connection or the send failed. 1 when sent.
int SendComposed(CConnection* connection);

// Who hears of a refused request (a programming error: the windows limit
// input with the Max functions of RequestTexts.h). Default: a warning on
// the diagnostic output.
void SetRefusedRequestReporter(std::function<void(const std::string&)> reporter);

// Login (30): sets g_nMyUserId from the record, opens the lobby connection
// to host (port 1702) and sends the login. False when the connection could
// not be opened; g_pLobbyConnection is then null.
bool SendLogin(const std::string& host, const UserRecord& user);

// Room connection.
bool SendRoomLogin();                                            // 1 with g_nMyUserId
bool SendChooseAvatar(int avatar, const UserRecord& user);      // 4
bool SendRequestTurn(int ownAvatar);                             // 7 with the avatar's seat
bool SendTalkStart(int ownAvatar);                               // 513 to the voice host, then 8
bool SendTalkStop(int ownAvatar);                                // 514 to the voice host, then 9
bool SendRoomChat(std::string_view line);                        // 13
// Leave the room (36 without field): sends, closes and deletes the room
// connection; then, if window says voice is active, clears it and closes the
// voice host. Nothing without a connected room connection.
bool SendLeaveRoom(IServerEvents* window);

// Lobby connection.
bool SendInvite(std::int32_t ownId, std::string_view nickname, std::string_view text,
                std::int32_t inviteeId, std::string_view roomName);                 // 31
bool SendAcceptInvite(std::int32_t ownId, std::string_view reply, std::int32_t inviterId);       // 32
bool SendRequestJoin(std::int32_t ownId, std::string_view nickname, std::string_view text,
                     std::int32_t targetId);                                        // 33
bool SendAcceptJoin(std::int32_t ownId, std::string_view reply, std::int32_t requesterId);       // 34
bool SendDeclineInvite(std::int32_t ownId, std::string_view reply, std::int32_t inviterId);      // 37
bool SendDeclineJoin(std::int32_t ownId, std::string_view reply, std::int32_t requesterId);      // 38
bool SendBusy(std::int32_t otherId);                                                // 39
// 77: false when it was not sent (no connection, too long, send failed).
bool SendPrivateMessage(std::string_view nickname, std::int32_t recipientId, std::string_view text,
                        std::int32_t ownId);
// Quit (36 with the Vore ID): sends, closes and deletes the lobby
// connection, then leaves the room as SendLeaveRoom does.
void SendQuit(std::int32_t ownId, IServerEvents* window);

// Keep-alive (35) on the lobby connection, then on the room connection, each
// only if connected. False when a send failed.
bool SendKeepAlive(std::int32_t ownId);
