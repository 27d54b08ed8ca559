// The lobby inside the main window: the online-users window, the
// invitation controller with its popups, and the avatar choice. The main
// window owns one bridge and hands it what concerns the lobby:
//   - the server's user events (ForwardUserListUpdate) and the invitation
//     events (to Controller(), under the same names);
//   - the avatar choice of message 2 (ShowAvatarChoice), a changed seat map
//     (UpdateFreeSeats) and its end (CloseAvatarChoice);
//   - LeaveRoom (OnLeaveRoom) and the seat tooltips' lookup
//     (FindUserByAddressAndNick).
// In turn the bridge answers the lobby windows' questions (IOnLineHost,
// IInvitationHost) from the main window's state: its flags, its record, its
// status line, its docking and its timers. The request context of the
// invitations lives here, beside the controller that uses it.
//
// Message 600 (avatar chosen) is posted to the main window, 603 (online
// users closed) and 705 / 706 (space bar) are sent or posted to it, and
// 605 / 606 (popup answers) go to the controller directly.
#pragma once

#include "CInvitationController.h"
#include "IInvitationHost.h"
#include "IOnLineHost.h"
#include "IServerEvents.h"
#include "UserRecord.h"

#include <QPointer>
#include <QString>

#include <array>
#include <optional>

class CAvatarsSelect;
class COnLineDlg;
class CPopupDlg;
class CQuilloClientDlg;

class CLobbyBridge : public IOnLineHost, public IInvitationHost {
public:
    using SeatFlags = std::array<bool, 4>;  // seat 1 first; true = free

    explicit CLobbyBridge(CQuilloClientDlg& window);
    ~CLobbyBridge() override;
    CLobbyBridge(const CLobbyBridge&) = delete;
    CLobbyBridge& operator=(const CLobbyBridge&) = delete;

    // Start-up: creates the online-users window, hidden, and docks it.
    // Without a file-transfer listener the window offers no file sending.
    void CreateOnlineUsers();

    COnLineDlg* OnlineUsers() const;
    CInvitationController& Controller() { return m_controller; }
    // The invite/join popup now open, or null.
    CPopupDlg* Popup() const { return m_controller.Popup(); }
    // The avatar choice now open, or null.
    CAvatarsSelect* AvatarChoice() const;

    // 61, 65, 66, 69.
    void ForwardUserListUpdate(const UserListUpdate& update);

    // Message 2, after the seat map was updated: an open avatar choice takes
    // the new free seats; otherwise it opens (with "popupSound"), docked,
    // with the seats and the pictures of gender, and the avatar deadline
    // (timer 112) starts.
    void ShowAvatarChoice(const SeatFlags& freeSeats, int gender);
    // The seat map changed: an open avatar choice shows it at once.
    void UpdateFreeSeats(const SeatFlags& freeSeats);
    // Closes the avatar choice, if open, and deletes it.
    void CloseAvatarChoice();

    // LeaveRoom: the last room name typed is forgotten.
    void OnLeaveRoom();

    // The seat tooltips' lookup: the listed user with that address and
    // nickname.
    std::optional<UserRecord> FindUserByAddressAndNick(const QString& address, const QString& nickname) const;

    // ---- IOnLineHost and IInvitationHost ----------------------------------
    QWidget* MainWindow() override;
    const UserRecord& OwnRecord() const override;
    bool IsInRoom() const override;
    void InviteUser(std::int32_t talkId, const std::string& nickname) override;
    void RequestJoin(std::int32_t talkId, const std::string& nickname) override;
    void SetCurrentRoomName(const std::string& roomName) override;
    void OpenPrivateMessenger(std::int32_t talkId, const std::string& nickname) override;
    void ShowUserProfile(const UserRecord& user, const char* location) override;

    bool IsRoomFull() const override;
    bool IsWaitingForReply() const override;
    void SetWaitingForReply(bool waiting) override;
    bool IsPopupOpen() const override;
    void SetPopupOpen(bool open) override;
    InvitationContext& RequestContext() override { return m_context; }
    void SetStatusText(const QString& text) override;
    void RepaintMainWindow() override;
    void ShowAndRestoreMainWindow() override;
    QWidget* PopupOwner() override;
    const UserRecord* FindUserById(std::int32_t talkId) override;
    bool RoomNameInUse(const std::string& roomName) override;

private:
    CQuilloClientDlg& m_window;
    InvitationContext m_context;
    CInvitationController m_controller;
    QPointer<COnLineDlg> m_pOnline;
};
