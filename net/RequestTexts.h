// The text of every client-to-server request, composed in g_szMsgBuffer from
// its arguments: the type, then each field followed by '^' (the login's last
// field excepted). Each Compose function returns whether the whole request
// fit; a request that does not fit must not be sent (see SendComposed), since
// a cut one would be a corrupt one. The Max functions tell the windows how
// long a user's text may be, given the other fields, so that input is
// limited before it is typed rather than refused when sent.
//
// Texts never carry '^' on the wire (there is no escape): a '^' in a text is
// sent as the look-alike circumflex 0x88 of Windows-1252, so that no typed
// text can shift the fields after it.
//
// Standard library only.
#pragma once

#include "UserRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The stand-in for '^' inside a text.
constexpr char kCircumflexStandIn = '\x88';

// The login's fixed tail: protocol version and client kind.
constexpr int kLoginVersion = 20;
constexpr std::string_view kLoginClientKind = "cpp";

// Room connection.
// secret: the account's secret (see ProtocolState.h), an extra last field
// when not empty.
bool ComposeRoomLogin(std::int32_t ownId, std::string_view secret = {});  // 1
bool ComposeChooseAvatar(int avatar, const UserRecord& user);   // 4
bool ComposeRequestTurn(int ownAvatar);                          // 7; false without a seat
bool ComposeTalkStart(int ownAvatar);                            // 8
bool ComposeTalkStop(int ownAvatar);                             // 9
bool ComposeRoomChat(std::string_view line);                     // 13
bool ComposeLeaveRoom();                                         // 36, no field

// Lobby connection.
// With a secret the login's fixed tail gets its '^' and the secret follows
// as one more field; without one the text is the plain login.
bool ComposeLogin(const UserRecord& user, std::string_view secret = {});  // 30
bool ComposeInvite(std::int32_t ownId, std::string_view nickname, std::string_view text,
                   std::int32_t inviteeId, std::string_view roomName);             // 31
bool ComposeAcceptInvite(std::int32_t ownId, std::string_view reply, std::int32_t inviterId);   // 32
bool ComposeRequestJoin(std::int32_t ownId, std::string_view nickname, std::string_view text,
                        std::int32_t targetId);                                    // 33
bool ComposeAcceptJoin(std::int32_t ownId, std::string_view reply, std::int32_t requesterId);   // 34
bool ComposeQuit(std::int32_t ownId);                                              // 36
bool ComposeDeclineInvite(std::int32_t ownId, std::string_view reply, std::int32_t inviterId);  // 37
bool ComposeDeclineJoin(std::int32_t ownId, std::string_view reply, std::int32_t requesterId);  // 38
bool ComposeBusy(std::int32_t otherId);                                            // 39
bool ComposePrivateMessage(std::string_view nickname, std::int32_t recipientId, std::string_view text,
                           std::int32_t ownId);                                    // 77

// Both connections.
bool ComposeKeepAlive(std::int32_t ownId);                       // 35

// The longest text (in bytes, which are characters in Windows-1252) that
// still fits, the other fields given. They use g_szMsgBuffer, so call them
// before composing, not between composing and sending.
std::size_t MaxRoomChatLine();                                       // the whole line of 13
std::size_t MaxRoomChatText(std::string_view nickname);              // what follows "nick : "
std::size_t MaxInviteText(std::int32_t ownId, std::string_view nickname, std::int32_t inviteeId,
                          std::string_view roomName);
std::size_t MaxJoinRequestText(std::int32_t ownId, std::string_view nickname, std::int32_t targetId);
std::size_t MaxReplyText(std::int32_t ownId, std::int32_t otherId);  // 32, 34, 37, 38
std::size_t MaxPrivateMessageText(std::string_view nickname, std::int32_t recipientId,
                                  std::int32_t ownId);
