// What the invitation controller needs from the main window: the flags it
// shares with the rest of the window, the request context, the status line,
// the user lookups of the online-users window and the owner of the popups.
// The main window implements it; tests fake it.
#pragma once

#include "UserRecord.h"

#include <cstdint>
#include <string>

class QString;
class QWidget;

// Who the requests in progress are with. The main window holds it (its
// LeaveRoom and the dispatcher see the same values).
struct InvitationContext {
    std::int32_t m_nInviterId = 0;        // the invitation being shown came from
    std::string m_szInviterNick;
    std::int32_t m_nJoinRequesterId = 0;  // the join request being shown came from
    std::string m_szJoinRequesterNick;
    std::int32_t m_nInviteeId = 0;        // we invite
    std::int32_t m_nJoinTargetId = 0;     // we ask to join
};

class IInvitationHost {
public:
    virtual ~IInvitationHost() = default;

    // InRoom: the local user is in a room.
    virtual bool IsInRoom() const = 0;
    // The local user's room has all four seats taken.
    virtual bool IsRoomFull() const = 0;

    // m_bWaitingForReply: a request of ours was sent and is not answered.
    virtual bool IsWaitingForReply() const = 0;
    virtual void SetWaitingForReply(bool waiting) = 0;
    // m_bPopupOpen: a popup was created and not closed yet.
    virtual bool IsPopupOpen() const = 0;
    virtual void SetPopupOpen(bool open) = 0;

    virtual InvitationContext& RequestContext() = 0;

    // The local user's record (TalkId and Nickname are sent).
    virtual const UserRecord& OwnRecord() const = 0;

    // The status line; an empty text is ignored by the main window.
    virtual void SetStatusText(const QString& text) = 0;
    // Repaint the main window (a popup closed).
    virtual void RepaintMainWindow() = 0;
    // Show and restore the main window (a popup was answered yes).
    virtual void ShowAndRestoreMainWindow() = 0;

    // The main window: owner of popups and message boxes; popups sit at its
    // top-left corner + (187, 318). Null places them on the screen.
    virtual QWidget* PopupOwner() = 0;

    // The online-users window's lookups.
    virtual const UserRecord* FindUserById(std::int32_t talkId) = 0;
    virtual bool RoomNameInUse(const std::string& roomName) = 0;
};
