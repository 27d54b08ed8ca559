// What the incoming dispatcher asks of the main window: one operation per
// server event, and the few flags that decide how an event is taken. The
// main window implements it; tests implement it with a recording fake.
// Every call comes on the main thread, and an operation that runs a modal
// loop may see further calls arrive before it returns.
#pragma once

#include "SeatMap.h"
#include "UserRecord.h"

#include <array>
#include <cstdint>
#include <string>

enum class UserListUpdateKind {
    Add = 0,      // message 61: a connected user (record)
    InRoom = 1,   // message 65: the user is in a room (roomName)
    InLobby = 2,  // message 66: the user is back in the lobby
    Left = 3,     // message 69: the user left; the messenger shows the partner offline
};

struct UserListUpdate {
    UserListUpdateKind kind = UserListUpdateKind::Add;
    std::int32_t userId = 0;
    UserRecord record;        // Add only
    std::string roomName;     // InRoom only; at most 27 characters
};

class IServerEvents {
public:
    virtual ~IServerEvents() = default;

    // Flags the dispatcher reads and sets.
    virtual bool IsEnteringRoom() const = 0;
    virtual bool IsVoiceActive() const = 0;
    virtual void SetVoiceActive(bool active) = 0;
    virtual void ClearWaitingForReply() = 0;
    virtual void StopRequestTimer() = 0;  // timer 108

    // 2: seats to choose from. Only a mask that leaves a seat free and has no
    // seat taken in both kinds arrives here.
    virtual void ShowAvatarChoice(std::uint8_t takenMask) = 0;
    // 5
    virtual void AvatarTaken() = 0;
    // 6
    virtual void UpdateTalkQueue(const TalkQueue& queue) = 0;
    // 8 (talking) and 9; the avatar as a byte, 0 and numbers above 8 included.
    virtual void SetSpeaker(int avatar, bool talking) = 0;
    // 11, in this order. SetSeatOccupancy comes only for an accepted mask
    // (at most four avatars, no seat in both kinds); the other three always.
    virtual void SetSeatOccupancy(std::uint8_t takenMask) = 0;
    virtual void SetSeatNicknames(const std::array<std::string, kSeatCount>& nicknames) = 0;
    virtual void SetSeatAddresses(const std::array<std::string, kSeatCount>& addresses) = 0;
    virtual void UpdateSeatTooltips() = 0;
    // 13
    virtual void ShowRoomChatLine(const std::string& line) = 0;
    // 14
    virtual void RoomEntered() = 0;
    // 39: the other user is busy.
    virtual void BusyNotice() = 0;
    // 60: g_nMyUserId follows after this returns.
    virtual void RegistrationConfirmed(std::int32_t talkId) = 0;
    // 61, 65, 66, 69
    virtual void ForwardUserListUpdate(const UserListUpdate& update) = 0;
    // 62
    virtual void InvitationReceived(std::int32_t inviterId, const std::string& nickname,
                                    const std::string& text) = 0;
    // 64
    virtual void NoFreeRooms() = 0;
    // 67
    virtual void JoinRequestReceived(std::int32_t requesterId, const std::string& nickname,
                                     const std::string& text) = 0;
    // 70
    virtual void InvitationDeclined(std::int32_t declinerId, const std::string& reply) = 0;
    // 71
    virtual void ConferenceFull() = 0;
    // 72
    virtual void RequestAnswered() = 0;
    // 74
    virtual void JoinRequestDeclined(std::int32_t declinerId, const std::string& reply) = 0;
    // 75 with an address: store it and switch servers 100 ms later (timer 113).
    virtual void ServerRedirect(const std::string& address) = 0;
    // 75 with "0.0.0.0": every server is busy; the client ends.
    virtual void AllServersBusy() = 0;
    // 76
    virtual void ShowNotice(const std::string& text) = 0;
    // 77
    virtual void PrivateMessageReceived(const std::string& nickname, const std::string& text,
                                        std::int32_t senderId) = 0;
};
