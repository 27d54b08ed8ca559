// What the online-users window needs from the main window. The main window
// implements it; tests fake it.
#pragma once

#include "UserRecord.h"

#include <cstdint>
#include <string>

class QWidget;

class IOnLineHost {
public:
    virtual ~IOnLineHost() = default;

    // The main window: owner of the message boxes, receiver of the window
    // messages 603 (sent: hide the online-users window) and 705 / 706
    // (posted: the space bar went down / up while this window had the keys).
    virtual QWidget* MainWindow() = 0;

    // The local user's own record (its TalkId tells the local user apart;
    // its Name signs file transfers).
    virtual const UserRecord& OwnRecord() const = 0;
    // The local user is in a room.
    virtual bool IsInRoom() const = 0;

    // Invite a lobby user into a new room / ask to join a user's room.
    virtual void InviteUser(std::int32_t talkId, const std::string& nickname) = 0;
    virtual void RequestJoin(std::int32_t talkId, const std::string& nickname) = 0;

    // The local user was reported in a room: keep its name (already cut to
    // 19 characters) as the current room name and repaint.
    virtual void SetCurrentRoomName(const std::string& roomName) = 0;

    // Make the user the private messenger's partner, show the messenger
    // with the focus in its edit field.
    virtual void OpenPrivateMessenger(std::int32_t talkId, const std::string& nickname) = 0;

    // Show the user's profile in the registration form's view mode, modally;
    // location is "ROOM" or "LOBBY".
    virtual void ShowUserProfile(const UserRecord& user, const char* location) = 0;
};
