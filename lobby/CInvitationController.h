// The main window's invitation controller: inviting a lobby user into a new
// room, asking to join a user's room, and answering the other side's
// invitations and join requests, each step in one popup at a time.
//
// The main window owns it and forwards to it: InviteUser and RequestJoin
// from the online-users window; the server events 62, 67, 70, 74, 71, 64,
// 72 and 39; StopRequestTimer for 68. The flags it shares with the rest of
// the main window (InRoom, m_bWaitingForReply, m_bPopupOpen), the request
// context and the status line stay in the main window and are reached
// through IInvitationHost. Timers 108 (our request timed out) and 109 (an
// arrived request was left unanswered) and the popup answers 605 / 606 come
// to the controller itself.
//
// Message boxes run their own event loops, so every operation can be
// entered again while one of them waits; each works on copies of what it
// was given and rechecks the popup after a box.
#pragma once

#include "CPopupDlg.h"
#include "CTimerSet.h"
#include "LobbyIds.h"
#include "WindowMessage.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>

class IInvitationHost;

class CInvitationController : public QObject, public IWindowMessageTarget {
    Q_OBJECT
public:
    explicit CInvitationController(IInvitationHost& host, QObject* parent = nullptr);
    ~CInvitationController() override;

    // Started from the online-users window.
    void InviteUser(std::int32_t talkId, const std::string& nickname);
    void RequestJoin(std::int32_t talkId, const std::string& nickname);

    // Server events. Texts and nicknames are wire bytes.
    void InvitationReceived(std::int32_t inviterId, const std::string& nickname, const std::string& text);  // 62
    void JoinRequestReceived(std::int32_t requesterId, const std::string& nickname,
                             const std::string& text);                                                   // 67
    void InvitationDeclined(std::int32_t declinerId, const std::string& reply);                           // 70
    void JoinRequestDeclined(std::int32_t declinerId, const std::string& reply);                          // 74
    void ConferenceFull();                                                                                // 71
    void NoFreeRooms();                                                                                   // 64
    void RequestAnswered();                                                                               // 72
    void BusyNotice();                                                                                    // 39
    // 68 (the dispatcher's StopRequestTimer): our join request was accepted.
    void StopRequestTimer();

    // Destroys the popup, clears m_bPopupOpen, repaints the main window.
    void ClosePopup();

    // The popup's answers (605 / 606); wParam is the kind.
    void OnPopupYes(int kind);
    void OnPopupNo(int kind);
    bool OnWindowMessage(int msg, quint64 wParam, qint64 lParam) override;

    // Timers 108 and 109.
    void OnTimer(int id);
    CTimerSet& Timers() { return m_Timers; }

    // The open popup, or null.
    CPopupDlg* Popup() const { return m_pPopup; }

protected:
    bool event(QEvent* e) override;

private:
    // Creates a popup of kind with content, closing any earlier one, sets
    // m_bPopupOpen and brings the popup to the top.
    void OpenPopup(CPopupDlg* popup);
    CPopupDlg* NewPopup(PopupKind kind, const std::string& nickname, const std::string& text);
    // The nickname of a listed user, "..." when the user is not listed.
    std::string ListedNickname(std::int32_t talkId) const;
    void ShowMessage(const QString& text);
    bool IsBusy() const;

    IInvitationHost& m_host;
    QPointer<CPopupDlg> m_pPopup;
    qint64 m_nPopupSerial = 0;
    CTimerSet m_Timers;
};
