// The protocol's message numbers, named once, one table per direction.
// Standard library only: the client and the server share these.
#pragma once

// Server to client.
namespace ServerMsg {
constexpr int AvatarsTaken = 2;        // 2-5 avatar numbers already taken
constexpr int AvatarTaken = 5;         // the chosen avatar went to someone else
constexpr int TalkQueue = 6;           // 2-5 queue positions of seats 1-4
constexpr int TalkOn = 8;              // 2 speaker's avatar
constexpr int TalkOff = 9;             // 2 speaker's avatar
constexpr int SeatMap = 11;            // 2-5 avatars, 6-9 nicknames, 10-13 addresses
constexpr int RoomChat = 13;           // 2 chat line
constexpr int RoomEntered = 14;        // none
constexpr int StartVoice = 15;         // 2 voice argument
constexpr int Busy = 39;               // none
constexpr int Registered = 60;         // 2 new Vore ID
constexpr int UserInfo = 61;           // 2-12 one user record
constexpr int Invitation = 62;         // 2 inviter id, 3 nickname, 4 text
constexpr int RoomAssigned = 63;       // 2 host, 3 port base, 4 voice argument
constexpr int NoFreeRooms = 64;        // none
constexpr int UserInRoom = 65;         // 2 id, 3 room name
constexpr int UserInLobby = 66;        // 2 id
constexpr int JoinRequest = 67;        // 2 requester id, 3 nickname, 4 text
constexpr int JoinAccepted = 68;       // 2 host, 3 port base, 4 voice argument
constexpr int UserLeft = 69;           // 2 id
constexpr int InvitationDeclined = 70; // 2 reply text, 3 decliner id
constexpr int ConferenceFull = 71;     // none
constexpr int RequestAnswered = 72;    // 2 text (unused)
constexpr int JoinDeclined = 74;       // 2 reply text, 3 decliner id
constexpr int Redirect = 75;           // 2 server address
constexpr int Notice = 76;             // 2 notice text
constexpr int PrivateMessage = 77;     // 2 sender nickname, 3 text, 4 sender id
}  // namespace ServerMsg

// Client to server.
namespace ClientMsg {
constexpr int RoomLogin = 1;       // Vore ID                               (room)
constexpr int ChooseAvatar = 4;    // avatar, id, nickname, e-mail, age, gender (room)
constexpr int RequestTurn = 7;     // own seat 1-4                          (room)
constexpr int TalkStart = 8;       // own avatar                            (room)
constexpr int TalkStop = 9;        // own avatar                            (room)
constexpr int RoomChat = 13;       // chat line                             (room)
constexpr int Login = 30;          // id, name, nick, e-mail, age, gender, zip, country, 20, "cpp"
constexpr int Invite = 31;         // id, nickname, text, invitee id, room name
constexpr int AcceptInvite = 32;   // id, reply, inviter id
constexpr int RequestJoin = 33;    // id, nickname, text, target id
constexpr int AcceptJoin = 34;     // id, reply, requester id
constexpr int KeepAlive = 35;      // id                                    (lobby, room)
constexpr int Quit = 36;           // id on the lobby; no field on the room
constexpr int DeclineInvite = 37;  // id, reply, inviter id
constexpr int DeclineJoin = 38;    // id, reply, requester id
constexpr int Busy = 39;           // the other user's id
constexpr int PrivateMessage = 77; // nickname, recipient id, text, own id
}  // namespace ClientMsg

// TCP ports are a base plus this offset: the lobby is base 2 (1702), a room
// server base field + 10 (field + 1710).
constexpr int kPortOffset = 1700;
constexpr int kLobbyPortBase = 2;
constexpr int kRoomPortBaseAdd = 10;
