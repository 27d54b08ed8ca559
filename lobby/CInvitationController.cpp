/*
 * Runs the invitation and join-request exchanges between the local user and others in the lobby,
 * with at most one popup held at a time. The user's own requests check the host's state, start the
 * request timer, store the target in the host's RequestContext and open a popup. Answers to that
 * popup come back as window messages carrying its kind and serial, and OnPopupYes or OnPopupNo
 * sends the matching wire request and closes it. Incoming requests are either refused at once
 * (busy, or already in a room) or shown in a popup with its own timeout. The host's
 * waiting-for-reply and popup-open flags are shared state that both sides set and read.
 */
#include "CInvitationController.h"

#include "CInvitePopupDlg.h"
#include "CMessageDlg.h"
#include "LobbyMessages.h"
#include "CPopupDlg.h"
#include "CWaveSound.h"
#include "CWireText.h"
#include "IInvitationHost.h"
#include "OutgoingRequests.h"
#include "PopupTexts.h"

namespace {

// A single blank is what clears the status text.
const QString kSpace = QStringLiteral(" ");
const QString kWaiting = QStringLiteral("Waiting for a response");

// The text sent with an answer and the room name sent with an invitation are read from these
// shared record buffers at the moment of answering, not from the popup object.
std::string PopupText() { return RecordText(g_szPopupText); }
std::string LastRoomName() { return RecordText(g_szLastRoomName); }

}  // namespace

CInvitationController::CInvitationController(IInvitationHost& host, QObject* parent)
    : QObject(parent), m_host(host) {
    // Both timeouts arrive here through one handler and are told apart by id in OnTimer.
    m_Timers.SetHandler([this](int id) { OnTimer(id); });
}

CInvitationController::~CInvitationController() {
    // A popup still held when the controller goes is destroyed with it.
    if (m_pPopup) delete m_pPopup.data();
}

// Any of the three makes an incoming request get a busy reply instead of a popup.
bool CInvitationController::IsBusy() const {
    return m_host.IsWaitingForReply() || m_host.IsPopupOpen() || m_pPopup;
}

void CInvitationController::ShowMessage(const QString& text) {
    CMessageDlg box(text, m_host.PopupOwner());
    box.Show();
}

// A user no longer in the host's list is shown as "..." rather than refusing the popup.
std::string CInvitationController::ListedNickname(std::int32_t talkId) const {
    const UserRecord* user = m_host.FindUserById(talkId);
    return user ? RecordText(user->Nickname) : std::string("...");
}

CPopupDlg* CInvitationController::NewPopup(PopupKind kind, const std::string& nickname, const std::string& text) {
    auto* popup = new CPopupDlg(kind, m_host.PopupOwner(), this);
    popup->SetContent(CPopupDlg::ContentFor(kind, CWireText::ToQString(nickname), CWireText::ToQString(text)));
    return popup;
}

void CInvitationController::OpenPopup(CPopupDlg* popup) {
    // One popup at a time: one that is still up goes, unanswered.
    if (CPopupDlg* old = m_pPopup) {
        // Its own timeout goes with an arrived request's popup.
        if (old->Kind() == PopupKind::InvitationReceived || old->Kind() == PopupKind::JoinRequestReceived)
            m_Timers.Kill(IDT_POPUP_TIMEOUT);
        old->hide();
        old->deleteLater();
    }
    // The serial is raised before Create, so every popup gets a new one. For example, popup 1
    // replaced by popup 2 makes a late answer carrying 1 be dropped in OnWindowMessage.
    m_pPopup = popup;
    popup->SetSerial(++m_nPopupSerial);
    m_host.SetPopupOpen(true);
    popup->Create();
}

void CInvitationController::ClosePopup() {
    if (CPopupDlg* popup = m_pPopup) {
        // The member is cleared before hiding, so the controller stops counting this popup as open
        // from here on.
        m_pPopup = nullptr;
        popup->hide();
        popup->deleteLater();
    }
    // The flag is cleared even when no popup was held.
    m_host.SetPopupOpen(false);
    m_host.RepaintMainWindow();
}

// ---------------------------------------------------------------------------
// Our requests

void CInvitationController::InviteUser(std::int32_t talkId, const std::string& nickname) {
    if (m_host.IsPopupOpen() || m_pPopup) {
        ShowMessage(QStringLiteral("Please close the Invite/Join window before initiating another request."));
        return;
    }
    // The room-full check applies only when inviting into the current room.
    if (m_host.IsInRoom() && m_host.IsRoomFull()) {
        ShowMessage(QStringLiteral("Sorry, The room is full."));
        return;
    }
    // The timeout starts when the popup opens, before anything is sent; in OnTimer it only speaks
    // if a reply is awaited by then.
    m_Timers.Set(IDT_REQUEST_TIMEOUT, kRequestTimeoutMs);
    m_host.RequestContext().m_nInviteeId = talkId;
    m_host.SetPopupOpen(true);
    CPopupDlg* popup = nullptr;
    // In a room the invitation is to that room; from the lobby the invite popup asks for a new
    // room name, prefilled, which the host checks against names already in use.
    if (m_host.IsInRoom()) {
        popup = NewPopup(PopupKind::Inviting, nickname, std::string());
    } else {
        auto* invite = new CInvitePopupDlg(m_host.PopupOwner(), this, [this](const std::string& room) {
            return m_host.RoomNameInUse(room);
        });
        PopupContent content = CPopupDlg::ContentFor(PopupKind::Inviting, CWireText::ToQString(nickname), QString());
        content.line2 = QStringLiteral("New room name:");
        invite->SetContent(content);
        invite->SetPrefill(true);
        popup = invite;
    }
    OpenPopup(popup);
}

void CInvitationController::RequestJoin(std::int32_t talkId, const std::string& nickname) {
    // Joining is only possible from the lobby, so this check comes before the busy check.
    if (m_host.IsInRoom()) {
        ShowMessage(QStringLiteral("Sorry, you cannot join another room."));
        return;
    }
    if (m_host.IsPopupOpen() || m_pPopup) {
        ShowMessage(QStringLiteral("Please close the Invite/Join window before initiating another request"));
        return;
    }
    m_Timers.Set(IDT_REQUEST_TIMEOUT, kRequestTimeoutMs);
    m_host.RequestContext().m_nJoinTargetId = talkId;
    m_host.SetPopupOpen(true);
    OpenPopup(NewPopup(PopupKind::RequestingJoin, nickname, std::string()));
}

// ---------------------------------------------------------------------------
// The other side's requests and answers

void CInvitationController::InvitationReceived(std::int32_t inviterId, const std::string& nickname,
                                               const std::string& text) {
    // The checks run in this order: busy first, then an invitee already in a room declines
    // automatically with empty text.
    if (IsBusy()) {
        SendBusy(inviterId);
        return;
    }
    if (m_host.IsInRoom()) {
        SendDeclineInvite(m_host.OwnRecord().TalkId, "", inviterId);
        return;
    }
    CWaveSound::PlayWave(QString::fromLatin1(LobbySound::Invite));
    InvitationContext& context = m_host.RequestContext();
    context.m_nInviterId = inviterId;
    context.m_szInviterNick = nickname;
    m_host.SetPopupOpen(true);
    OpenPopup(NewPopup(PopupKind::InvitationReceived, nickname, text));
    // If nobody answers within kPopupTimeoutMs, OnTimer closes the popup and plays the decline
    // sound; no decline is sent to the inviter.
    m_Timers.Set(IDT_POPUP_TIMEOUT, kPopupTimeoutMs);
}

void CInvitationController::JoinRequestReceived(std::int32_t requesterId, const std::string& nickname,
                                                const std::string& text) {
    if (IsBusy()) {
        SendBusy(requesterId);
        return;
    }
    // The request is dropped without any reply.
    if (!m_host.IsInRoom()) return;  // nothing to join in the lobby
    m_Timers.Set(IDT_POPUP_TIMEOUT, kPopupTimeoutMs);
    InvitationContext& context = m_host.RequestContext();
    context.m_nJoinRequesterId = requesterId;
    context.m_szJoinRequesterNick = nickname;
    CWaveSound::PlayWave(QString::fromLatin1(LobbySound::Join));
    m_host.SetPopupOpen(true);
    OpenPopup(NewPopup(PopupKind::JoinRequestReceived, nickname, text));
    m_host.SetStatusText(kSpace);
}

// The decline replaces any popup that is still up and ends the wait, so the request timer is
// stopped too.
void CInvitationController::InvitationDeclined(std::int32_t declinerId, const std::string& reply) {
    CWaveSound::PlayWave(QString::fromLatin1(LobbySound::Decline));
    m_host.SetPopupOpen(true);
    OpenPopup(NewPopup(PopupKind::InvitationDeclined, ListedNickname(declinerId), reply));
    m_host.SetStatusText(kSpace);
    m_Timers.Kill(IDT_REQUEST_TIMEOUT);
    m_host.SetWaitingForReply(false);
}

// The request timer is left running here; when it fires, waiting is already false, so OnTimer
// returns without a message.
void CInvitationController::JoinRequestDeclined(std::int32_t declinerId, const std::string& reply) {
    m_host.SetPopupOpen(true);
    OpenPopup(NewPopup(PopupKind::JoinRequestDeclined, ListedNickname(declinerId), reply));
    m_host.SetWaitingForReply(false);
}

void CInvitationController::ConferenceFull() {
    m_host.SetWaitingForReply(false);
    m_host.SetPopupOpen(true);
    OpenPopup(NewPopup(PopupKind::ConferenceFull, std::string(), std::string()));
}

void CInvitationController::NoFreeRooms() {
    m_host.SetWaitingForReply(false);
    ShowMessage(QStringLiteral("Sorry, no free conference rooms are available.\nPlease try again later."));
    // Whatever arrived while the box was up, the request is over.
    m_host.SetWaitingForReply(false);
}

// Ends the wait without showing anything.
void CInvitationController::RequestAnswered() {
    m_Timers.Kill(IDT_REQUEST_TIMEOUT);
    m_host.SetWaitingForReply(false);
}

void CInvitationController::BusyNotice() {
    m_Timers.Kill(IDT_REQUEST_TIMEOUT);
    m_host.SetWaitingForReply(false);
    m_host.SetStatusText(kSpace);
    ShowMessage(QStringLiteral(
        "User could not receive your request because he/she is busy with another request.\nPlease try again later"));
}

void CInvitationController::StopRequestTimer() { m_Timers.Kill(IDT_REQUEST_TIMEOUT); }

// ---------------------------------------------------------------------------
// Timers and answers

void CInvitationController::OnTimer(int id) {
    // The request timer is one-shot in effect: it is killed on its first tick.
    if (id == IDT_REQUEST_TIMEOUT) {
        m_Timers.Kill(IDT_REQUEST_TIMEOUT);
        if (!m_host.IsWaitingForReply()) return;
        m_host.SetWaitingForReply(false);
        CWaveSound::PlayWave(QString::fromLatin1(LobbySound::Decline));
        ShowMessage(QStringLiteral("The Parloer did not respond to your request.\n* You can send him\\her a private message."));
        m_host.SetStatusText(kSpace);
    } else if (id == IDT_POPUP_TIMEOUT) {
        // Closing on timeout sends no answer to the other side.
        m_Timers.Kill(IDT_POPUP_TIMEOUT);
        ClosePopup();
        CWaveSound::PlayWave(QString::fromLatin1(LobbySound::Decline));
    }
}

void CInvitationController::OnPopupYes(int kind) {
    // Answers that arrive when no popup is held are ignored.
    if (!m_pPopup) return;
    m_host.ShowAndRestoreMainWindow();
    const UserRecord& own = m_host.OwnRecord();
    const InvitationContext& context = m_host.RequestContext();
    // The kind comes from the message, not from the popup held.
    switch (static_cast<PopupKind>(kind)) {
        case PopupKind::InvitationReceived:
            SendAcceptInvite(own.TalkId, PopupText(), context.m_nInviterId);
            m_Timers.Kill(IDT_POPUP_TIMEOUT);
            // Waiting is set without starting the request timer, so only an arriving message such
            // as RequestAnswered or ConferenceFull clears it.
            m_host.SetWaitingForReply(true);
            break;
        case PopupKind::InvitationDeclined:
        case PopupKind::JoinRequestDeclined:
        case PopupKind::ConferenceFull:
            m_host.SetWaitingForReply(false);
            break;
        case PopupKind::JoinRequestReceived:
            SendAcceptJoin(own.TalkId, PopupText(), context.m_nJoinRequesterId);
            m_Timers.Kill(IDT_POPUP_TIMEOUT);
            break;
        case PopupKind::Inviting:
            // The invitation carries the last room name along with the inviter's own nickname and
            // the popup text.
            SendInvite(own.TalkId, RecordText(own.Nickname), PopupText(), context.m_nInviteeId, LastRoomName());
            // The status shows the wait until an answer, busy notice or timeout resets it.
            m_host.SetStatusText(kWaiting);
            m_host.SetWaitingForReply(true);
            break;
        case PopupKind::RequestingJoin:
            SendRequestJoin(own.TalkId, RecordText(own.Nickname), PopupText(), context.m_nJoinTargetId);
            m_host.SetStatusText(kWaiting);
            m_host.SetWaitingForReply(true);
            break;
    }
    ClosePopup();
}

void CInvitationController::OnPopupNo(int kind) {
    if (!m_pPopup) return;
    const UserRecord& own = m_host.OwnRecord();
    const InvitationContext& context = m_host.RequestContext();
    switch (static_cast<PopupKind>(kind)) {
        case PopupKind::InvitationReceived:
            SendDeclineInvite(own.TalkId, PopupText(), context.m_nInviterId);
            m_Timers.Kill(IDT_POPUP_TIMEOUT);
            break;
        case PopupKind::InvitationDeclined:
        case PopupKind::JoinRequestDeclined:
        case PopupKind::ConferenceFull:
            m_host.SetWaitingForReply(false);
            break;
        case PopupKind::JoinRequestReceived:
            SendDeclineJoin(own.TalkId, PopupText(), context.m_nJoinRequesterId);
            m_Timers.Kill(IDT_POPUP_TIMEOUT);
            break;
        case PopupKind::Inviting:
        case PopupKind::RequestingJoin:
            // Nothing is sent. Timer 108 keeps running: a request sent
            // before this one may still be waiting for its answer, and the
            // timer is what ends that wait; without a wait it says nothing.
            break;
    }
    ClosePopup();
}

bool CInvitationController::OnWindowMessage(int msg, quint64 wParam, qint64 lParam) {
    // Any other message returns false so that the caller can go on dispatching it.
    if (msg != WM_CLIENT_POPUP_YES && msg != WM_CLIENT_POPUP_NO) return false;
    // An answer of a popup that is gone already must not answer its successor.
    if (lParam != 0 && m_pPopup && lParam != m_pPopup->Serial()) return true;
    const int kind = static_cast<int>(wParam);
    if (msg == WM_CLIENT_POPUP_YES)
        OnPopupYes(kind);
    else
        OnPopupNo(kind);
    return true;
}

bool CInvitationController::event(QEvent* e) {
    // Window messages are handled before Qt's own event processing.
    if (DispatchWindowMessage(e, this)) return true;
    return QObject::event(e);
}
