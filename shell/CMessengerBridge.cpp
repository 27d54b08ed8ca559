/*
 * Connects the main window to the private messenger. It creates the messenger once, counts each
 * incoming private message as unread, and remembers who sent the last one. It drives the message
 * tray icon and the status line from that count. PrivateMessageReceived raises the count and sets
 * the last sender. OpenFromTray takes one message back off the count and filters the history on
 * that sender. BlinkTick, run on a timer, switches between the two tray icons while messages wait.
 * As IPrivateMessengerHost it sends and sizes messages for the main window's user, and shows boxes
 * and file dialogs over the messenger when there is one.
 */
#include "CMessengerBridge.h"

#include "CLobbyBridge.h"
#include "CMessageDlg.h"
#include "CMessageDlgYesNo.h"
#include "CPrivTextChatWnd.h"
#include "CQuilloClientDlg.h"
#include "CQuilloTrayIcon.h"
#include "CWaveSound.h"
#include "CWireText.h"
#include "MessengerIds.h"
#include "OutgoingRequests.h"
#include "RequestTexts.h"
#include "ShellIds.h"

#include <QFileDialog>

#include <algorithm>

CMessengerBridge::CMessengerBridge(CQuilloClientDlg& window) : m_window(window) {}

// The messenger is the main window's, which deletes it.
CMessengerBridge::~CMessengerBridge() = default;

CPrivTextChatWnd* CMessengerBridge::Create(IFileTransferStarter* transfer) {
    // A second call returns the existing messenger and ignores transfer. Since m_pMessenger is a
    // QPointer, it becomes null once the main window deletes the messenger, and a later call would
    // then build a new one.
    if (!m_pMessenger) m_pMessenger = new CPrivTextChatWnd(this, transfer);
    return m_pMessenger;
}

CPrivTextChatWnd* CMessengerBridge::Messenger() const { return m_pMessenger; }

// ---------------------------------------------------------------------------
// Server events

void CMessengerBridge::PrivateMessageReceived(const QString& nicknameIn, const QString& text,
                                              std::int32_t senderId) {
    // Nothing to show, or nobody to show it from: dropped.
    const QString nickname = CStringQueuePrivateChat::PlainText(nicknameIn);
    if (!m_pMessenger || text.isEmpty() || nickname.trimmed().isEmpty()) return;
    m_unread.m_bMarkingUnread = true;
    m_strLastSenderNick = nickname;
    // Only the first message of an unread run plays the sound and clears m_bOpenedFromTray. For
    // example, three messages in a row give one sound, and BlinkTick blinks again even while the
    // messenger is on screen.
    if (m_unread.m_nUnreadPrivate == 0) {
        m_bOpenedFromTray = false;
        CWaveSound::PlayWave(QString::fromLatin1(kPrivateMessageSound));
    }
    ++m_unread.m_nUnreadPrivate;
    m_pMessenger->History()->AddMessage(QString::fromLatin1(kFromPrefix), nickname, text);
    m_nLastSenderId = senderId;
    // The messenger's New message button opens it, even while the window
    // is already on screen.
    m_pMessenger->SetNoUnread(false);

    // With no notification area, the count goes to the status line instead of the blinking icon.
    if (!CTrayIcon::IsTrayAvailable()) ShowUnreadOnStatusLine();
    if (m_window.isHidden() || m_window.isMinimized() || m_window.IsHiddenInTray()) {
        if (CTrayIcon* tray = m_window.MessageTrayIcon()) {
            // The notification comes from the message icon, up at once.
            if (!tray->IsShown()) BlinkTick(tray);
            tray->ShowNotification(QStringLiteral("Quillo"), QStringLiteral("New message from ") + nickname);
        }
    }
}

void CMessengerBridge::MarkPartnerOffline(std::int32_t talkId) {
    if (m_pMessenger) m_pMessenger->MarkPartnerOffline(talkId);
}

void CMessengerBridge::OpenPrivateMessenger(std::int32_t talkId, const QString& nickname) {
    if (!m_pMessenger) return;
    m_pMessenger->AddPartner(nickname, talkId);
    m_pMessenger->BringToFront();
}

// ---------------------------------------------------------------------------
// The message tray icon

void CMessengerBridge::OpenFromTray(CTrayIcon* messageTray) {
    if (!m_pMessenger) return;
    if (m_unread.m_nUnreadPrivate <= 0) {
        // A click that arrives after everything was read only brings the
        // messenger forward.
        m_pMessenger->BringToFront();
        return;
    }
    // Set so that BlinkTick stops blinking while the messenger stays on screen, even if more
    // messages are still unread.
    m_bOpenedFromTray = true;
    m_unread.m_bRevealUnread = true;
    m_pMessenger->AddPartner(m_strLastSenderNick, m_nLastSenderId);
    m_pMessenger->SelectPartnerText(m_strLastSenderNick);
    // Each click uses up one unread message. With 2 unread, the count drops to 1 and the New
    // message button stays on. With 1 unread, it drops to 0 and the button goes off.
    --m_unread.m_nUnreadPrivate;
    m_pMessenger->SetNoUnread(m_unread.m_nUnreadPrivate <= 0);
    // The icon is hidden now. The next BlinkTick shows it again if messages remain and the
    // messenger is out of sight or was not opened from the tray.
    if (messageTray) messageTray->ShowIcon(0);
    m_pMessenger->History()->SetFilter(m_strLastSenderNick);
    m_pMessenger->History()->Refresh();
    m_pMessenger->BringToFront();
    if (!CTrayIcon::IsTrayAvailable()) ShowUnreadOnStatusLine();
}

void CMessengerBridge::BlinkTick(CTrayIcon* messageTray) {
    if (!m_pMessenger) return;
    if (!CTrayIcon::IsTrayAvailable()) {
        ShowUnreadOnStatusLine();
        return;
    }
    if (!messageTray) return;
    const bool onScreen = m_pMessenger->isVisible() && !m_pMessenger->isMinimized();
    // Examples: 0 unread never blinks. 2 unread with the messenger minimised blinks. 2 unread on
    // screen after a tray open does not blink. 2 unread on screen after a new message reset the
    // tray flag blinks.
    const bool blink = m_unread.m_nUnreadPrivate > 0 && (!onScreen || !m_bOpenedFromTray);
    if (!blink) {
        messageTray->ShowIcon(0);
        return;
    }
    // The phase alternates 1, 2, 1, so each tick shows the other icon.
    if (m_nBlinkPhase == 1) {
        messageTray->ShowIcon(IDI_MESSAGE_TRAY_1);
        m_nBlinkPhase = 2;
    } else {
        messageTray->ShowIcon(IDI_MESSAGE_TRAY_2);
        m_nBlinkPhase = 1;
    }
}

// Only a change of the count is written, so that the texts the room puts on
// the status line in between stay until the next message.
void CMessengerBridge::ShowUnreadOnStatusLine() {
    // A negative count shows as 0. m_nStatusCount starts at 0, so nothing is written before the
    // first message arrives.
    const int count = std::max(0, m_unread.m_nUnreadPrivate);
    if (count == m_nStatusCount) return;
    m_nStatusCount = count;
    if (count > 0)
        m_window.SetStatusText(count == 1 ? QStringLiteral("1 new private message")
                                          : QStringLiteral("%1 new private messages").arg(count));
    else
        m_window.SetStatusText(QStringLiteral(" "));
}

// ---------------------------------------------------------------------------
// IPrivateMessengerHost

bool CMessengerBridge::SendPrivateMessage(std::int32_t recipientId, const QString& text) {
    const std::string nick = CWireText::ToWire(m_window.MyNickname());
    // Nickname and text are converted to wire form, and the main window's own TalkId goes along as
    // the sender. The result is whatever the request function reports.
    return ::SendPrivateMessage(nick, recipientId, CWireText::ToWire(text), m_window.Record().TalkId);
}

int CMessengerBridge::MaxMessageLength(std::int32_t recipientId) {
    const std::string nick = CWireText::ToWire(m_window.MyNickname());
    const std::size_t bytes = MaxPrivateMessageText(nick, recipientId, m_window.Record().TalkId);
    // The protocol's byte budget is capped at kMaxPrivateInput before it is narrowed to int.
    return static_cast<int>(std::min<std::size_t>(bytes, kMaxPrivateInput));
}

void CMessengerBridge::ShowMessage(const QString& text) {
    // The box opens over the messenger when it exists, otherwise over the main window.
    CMessageDlg box(text, m_pMessenger ? static_cast<QWidget*>(m_pMessenger) : &m_window);
    box.Show();
}

bool CMessengerBridge::AskYesNo(const QString& text) {
    CMessageDlgYesNo question(text, m_pMessenger ? static_cast<QWidget*>(m_pMessenger) : &m_window);
    // Only a result of 1 counts as yes; every other result is no.
    return question.Show() == 1;
}

QString CMessengerBridge::AskSaveFileName() {
    QFileDialog dialog(m_pMessenger, QStringLiteral("Save conversation"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Text Files (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // A cancelled dialog, or one with no file chosen, returns an empty QString. The default suffix
    // adds .txt when the typed name has no extension.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QString CMessengerBridge::AskFileToSend() {
    QFileDialog dialog(m_pMessenger, QStringLiteral("Send a file"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

bool CMessengerBridge::FindUserAddress(std::int32_t talkId, std::string* address) {
    const UserRecord* user = m_window.Lobby().FindUserById(talkId);
    if (!user) return false;
    // A null address only tests whether the user is in the lobby's list.
    if (address) *address = RecordText(user->Address);
    return true;
}

std::string CMessengerBridge::OwnFullName() const { return RecordText(m_window.Record().Name); }
