// What the room view needs from the main window: its flags, its status
// line, its boxes, the online-users lookup, the docking of the room chat and
// the commands that stay the main window's. The main window implements it;
// tests implement it with a recording fake.
#pragma once

#include "UserRecord.h"

#include <QString>

#include <optional>

class QWidget;

class IRoomHost {
public:
    virtual ~IRoomHost() = default;

    // InRoom: set when the room is entered or voice gives up; cleared by LeaveRoom.
    virtual bool IsInRoom() const = 0;
    virtual void SetInRoom(bool inRoom) = 0;
    // 1..3 during the start-up pictures, 4 from the avatar choice through the room visit.
    virtual int StartupStage() const = 0;
    // Set on the first talk-queue message of a room; the room chat opens only then.
    virtual bool IsVoiceActive() const = 0;

    // The status line (an empty text is ignored, as SetStatusText does).
    virtual void SetStatusText(const QString& text) = 0;
    // The local user's nickname.
    virtual QString MyNickname() const = 0;
    // The online-users window's lookup for the seat tooltips.
    virtual std::optional<UserRecord> FindUserByAddressAndNick(const QString& address,
                                                              const QString& nickname) const = 0;

    // The skinned OK box and Yes/No box; both return once answered (their
    // own event loop runs meanwhile). AskYesNo is true for yes.
    virtual void ShowMessage(const QString& text) = 0;
    virtual bool AskYesNo(const QString& text) = 0;

    // The main window's LeaveRoom (it calls CRoomView::OnLeaveRoom in turn).
    virtual void LeaveRoom() = 0;
    // The buttons whose commands stay the main window's: 1703 sound dialog,
    // 1704 online-users window, 1705 help.
    virtual void RunCommand(int id) = 0;

    // The room chat was created: dock it (at (146,425) from the client
    // origin) and show it. Closed: it is gone; forget it.
    virtual void PlaceRoomChat(QWidget* dialog) = 0;
    virtual void RoomChatClosed() = 0;

    // Sending a file dropped on an avatar: whether the client listens for
    // transfers, and the start of one to address (port 1905, the user's
    // Name as sender). StartFileTransfer returns "" when the transfer
    // started, otherwise the text to show the user; an exception it lets
    // out is shown as a general transfer error.
    virtual bool HasFileTransferListener() const = 0;
    virtual QString StartFileTransfer(const QString& address, const QString& path) = 0;
};
