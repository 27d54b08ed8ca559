// The private messenger inside the main window: the unread private
// messages, the last sender, the messenger window itself and the message
// tray icon's behaviour. The main window owns one bridge and hands it:
//   - message 77 (PrivateMessageReceived) and the departure of a user
//     (MarkPartnerOffline, after the user list dropped the user);
//   - the online users' "Private messenger" command (OpenPrivateMessenger);
//   - the message tray icon's click (OpenFromTray) and its blink timer
//     (BlinkTick, timer 115).
// In turn the bridge answers the messenger's questions (request 77, the
// boxes, the file dialogs, the user list) from the main window.
//
// Where the desktop has no notification area, the main window's status line
// tells of unread messages instead of the blinking icon. While the main
// window is out of sight, each new message also raises one desktop
// notification naming the sender (never the text).
#pragma once

#include "CPrivateUnreadState.h"
#include "IPrivateMessengerHost.h"

#include <QPointer>
#include <QString>

#include <cstdint>

class CPrivTextChatWnd;
class CQuilloClientDlg;
class CTrayIcon;
class IFileTransferStarter;

class CMessengerBridge : public IPrivateMessengerHost {
public:
    explicit CMessengerBridge(CQuilloClientDlg& window);
    ~CMessengerBridge() override;
    CMessengerBridge(const CMessengerBridge&) = delete;
    CMessengerBridge& operator=(const CMessengerBridge&) = delete;

    // Start-up: the messenger, hidden. The main window owns and deletes it.
    CPrivTextChatWnd* Create(IFileTransferStarter* transfer);
    CPrivTextChatWnd* Messenger() const;

    // Message 77.
    void PrivateMessageReceived(const QString& nickname, const QString& text, std::int32_t senderId);
    // Message 69, after the user list dropped the user.
    void MarkPartnerOffline(std::int32_t talkId);
    // The online-users window's "Private messenger" command.
    void OpenPrivateMessenger(std::int32_t talkId, const QString& nickname);
    // The message tray icon was clicked: the messenger opens the first
    // unread message, on its sender.
    void OpenFromTray(CTrayIcon* messageTray);
    // Timer 115: the message tray icon blinks while messages wait.
    void BlinkTick(CTrayIcon* messageTray);

    int UnreadCount() const { return m_unread.m_nUnreadPrivate; }
    bool OpenedFromTray() const { return m_bOpenedFromTray; }

    // ---- IPrivateMessengerHost ----------------------------------------------
    bool SendPrivateMessage(std::int32_t recipientId, const QString& text) override;
    int MaxMessageLength(std::int32_t recipientId) override;
    void ShowMessage(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    QString AskSaveFileName() override;
    QString AskFileToSend() override;
    bool FindUserAddress(std::int32_t talkId, std::string* address) override;
    std::string OwnFullName() const override;
    CPrivateUnreadState& Unread() override { return m_unread; }
    QString LastSenderNick() const override { return m_strLastSenderNick; }
    std::int32_t LastSenderId() const override { return m_nLastSenderId; }

private:
    void ShowUnreadOnStatusLine();

    CQuilloClientDlg& m_window;
    QPointer<CPrivTextChatWnd> m_pMessenger;
    CPrivateUnreadState m_unread;
    bool m_bOpenedFromTray = false;
    int m_nBlinkPhase = 1;
    QString m_strLastSenderNick;
    std::int32_t m_nLastSenderId = 0;
    int m_nStatusCount = 0;  // the count the status line tells of
};
