/*
 * Connects the lobby logic to the main window. It owns the online-users window, opens and closes
 * the avatar choice through the main window's docking manager, and answers the online-users and
 * invitation host questions by asking the main window or the online-users list. Invite and join
 * requests are passed on to the controller member, which is built with the bridge itself. Server
 * user-list updates go straight to the online-users window and are dropped while it does not
 * exist.
 */
#include "CLobbyBridge.h"

#include "CAvatarsSelect.h"
#include "CInputPrivateDataDlg.h"
#include "CMessengerBridge.h"
#include "COnLineDlg.h"
#include "CPopupDlg.h"
#include "CQuilloClientDlg.h"
#include "CWaveSound.h"
#include "CWireText.h"
#include "LobbyIds.h"
#include "PopupTexts.h"
#include "ShellIds.h"

#include <algorithm>

CLobbyBridge::CLobbyBridge(CQuilloClientDlg& window) : m_window(window), m_controller(*this) {}

CLobbyBridge::~CLobbyBridge() {
    // The main window may have deleted its docked windows already; what is
    // left goes now, while the main window is still whole.
    CDockingManager& docking = m_window.Docking();
    // Detached before it is deleted, so the docking manager keeps no slot for it; when no choice
    // is open the pointer is null and the delete does nothing.
    QWidget* choice = docking.Window(CDockingManager::AvatarSelect);
    docking.Detach(CDockingManager::AvatarSelect);
    delete choice;
    // When the online-users window is already gone the pointer reads null and this is skipped.
    if (m_pOnline) {
        docking.Detach(CDockingManager::OnlineUsers);
        delete m_pOnline.data();
    }
}

void CLobbyBridge::CreateOnlineUsers() {
    // Created once; later calls keep the existing window.
    if (m_pOnline) return;
    // Without a file-transfer listener the window says the option is not
    // available.
    m_pOnline = new COnLineDlg(this, m_window.FileTransferStarter(), &m_window);
    // It starts hidden and is attached here, so its first Show places it at its docking offset.
    m_pOnline->hide();
    m_window.Docking().Attach(CDockingManager::OnlineUsers, m_pOnline);
}

COnLineDlg* CLobbyBridge::OnlineUsers() const { return m_pOnline; }

CAvatarsSelect* CLobbyBridge::AvatarChoice() const {
    return qobject_cast<CAvatarsSelect*>(m_window.Docking().Window(CDockingManager::AvatarSelect));
}

// ---------------------------------------------------------------------------
// Server events

void CLobbyBridge::ForwardUserListUpdate(const UserListUpdate& update) {
    if (!m_pOnline) return;
    switch (update.kind) {
    case UserListUpdateKind::Add: m_pOnline->AddUser(&update.record); break;
    case UserListUpdateKind::InRoom: m_pOnline->SetUserLocation(1, update.userId, update.roomName.c_str()); break;
    case UserListUpdateKind::InLobby: m_pOnline->SetUserLocation(2, update.userId, nullptr); break;
    case UserListUpdateKind::Left:
        // The main window then shows the partner offline in the messenger.
        m_pOnline->RemoveUser(update.userId);
        break;
    }
}

// ---------------------------------------------------------------------------
// The avatar choice

void CLobbyBridge::ShowAvatarChoice(const SeatFlags& freeSeats, int gender) {
    // An open choice only gets the new free seats: no sound, no new window, and the deadline timer
    // is not restarted.
    if (CAvatarsSelect* open = AvatarChoice()) {
        open->SetFreeSeats(freeSeats);
        return;
    }
    CWaveSound::PlayWave(QString::fromLatin1(LobbySound::Popup));
    // Its message 600 goes to the main window, above which it stays.
    auto* choice = new CAvatarsSelect(&m_window, &m_window);
    CDockingManager& docking = m_window.Docking();
    docking.Attach(CDockingManager::AvatarSelect, choice);
    choice->Setup(freeSeats, gender);
    // The window was just attached, so this Show places it at the given position plus its offset.
    docking.Show(CDockingManager::AvatarSelect, m_window.pos());
    // The deadline timer starts only when a new choice window opens.
    m_window.Timers().Set(TIMER_AVATAR_DEADLINE, kAvatarDeadlineMs);
}

void CLobbyBridge::UpdateFreeSeats(const SeatFlags& freeSeats) {
    if (CAvatarsSelect* open = AvatarChoice()) open->SetFreeSeats(freeSeats);
}

void CLobbyBridge::CloseAvatarChoice() {
    CDockingManager& docking = m_window.Docking();
    QWidget* window = docking.Window(CDockingManager::AvatarSelect);
    // Detached first, so the slot is already empty while the window waits to be deleted.
    docking.Detach(CDockingManager::AvatarSelect);
    if (!window) return;
    if (auto* choice = qobject_cast<CAvatarsSelect*>(window)) choice->Close();
    // Later: the call may come from inside one of the window's own handlers.
    window->deleteLater();
}

// Clears the shared last-room name by making it an empty C string.
void CLobbyBridge::OnLeaveRoom() { g_szLastRoomName[0] = '\0'; }

std::optional<UserRecord> CLobbyBridge::FindUserByAddressAndNick(const QString& address,
                                                                 const QString& nickname) const {
    if (!m_pOnline) return std::nullopt;
    // Both texts are turned into the wire encoding the list holds before the search.
    const std::string wireAddress = CWireText::ToWire(address);
    const std::string wireNick = CWireText::ToWire(nickname);
    if (const UserRecord* user = m_pOnline->FindUserByAddressAndNick(wireAddress.c_str(), wireNick.c_str()))
        return *user;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// IOnLineHost

QWidget* CLobbyBridge::MainWindow() { return &m_window; }

const UserRecord& CLobbyBridge::OwnRecord() const { return m_window.Record(); }

bool CLobbyBridge::IsInRoom() const { return m_window.IsInRoom(); }

void CLobbyBridge::InviteUser(std::int32_t talkId, const std::string& nickname) {
    m_controller.InviteUser(talkId, nickname);
}

void CLobbyBridge::RequestJoin(std::int32_t talkId, const std::string& nickname) {
    m_controller.RequestJoin(talkId, nickname);
}

void CLobbyBridge::SetCurrentRoomName(const std::string& roomName) {
    m_window.SetMyRoomName(CWireText::ToQString(roomName));
}

void CLobbyBridge::OpenPrivateMessenger(std::int32_t talkId, const std::string& nickname) {
    m_window.MessengerBridge().OpenPrivateMessenger(talkId, CWireText::ToQString(nickname));
}

void CLobbyBridge::ShowUserProfile(const UserRecord& user, const char* location) {
    // The form reads the record; a copy keeps it whole whatever the list
    // does while the form is open.
    UserRecord profile = user;
    // exec runs the form modally; profile lives in this frame until the form returns.
    CInputPrivateDataDlg form(&profile, true, &m_window);
    form.SetLocationText(location);
    form.SetTalkId(profile.TalkId);
    form.exec();
}

// ---------------------------------------------------------------------------
// IInvitationHost

bool CLobbyBridge::IsRoomFull() const {
    const auto free = m_window.Room().FreeSeats();
    // Full when no seat is free; an empty seat list also counts as full, since none_of is true on
    // an empty range.
    return std::none_of(free.begin(), free.end(), [](bool f) { return f; });
}

bool CLobbyBridge::IsWaitingForReply() const { return m_window.IsWaitingForReply(); }

void CLobbyBridge::SetWaitingForReply(bool waiting) { m_window.SetWaitingForReply(waiting); }

bool CLobbyBridge::IsPopupOpen() const { return m_window.IsPopupOpen(); }

void CLobbyBridge::SetPopupOpen(bool open) { m_window.SetPopupOpen(open); }

void CLobbyBridge::SetStatusText(const QString& text) { m_window.SetStatusText(text); }

void CLobbyBridge::RepaintMainWindow() { m_window.update(); }

void CLobbyBridge::ShowAndRestoreMainWindow() { m_window.ShowAndRestore(); }

QWidget* CLobbyBridge::PopupOwner() { return &m_window; }

const UserRecord* CLobbyBridge::FindUserById(std::int32_t talkId) {
    // Null while the online-users window does not exist.
    return m_pOnline ? m_pOnline->FindUserById(talkId) : nullptr;
}

bool CLobbyBridge::RoomNameInUse(const std::string& roomName) {
    // False while the online-users window does not exist.
    return m_pOnline && m_pOnline->RoomNameInUse(roomName.c_str());
}
