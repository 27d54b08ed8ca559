// The client's main window, for the whole run of the program. It owns the
// local user's identity, the connection state (lobby, choosing an avatar,
// entering a room, in a room), the timers, the tray icons, the banner and
// every secondary window; the incoming-message dispatcher calls its
// operations through IServerEvents.
//
// Start-up (OnInitDialog) loads "user.dat" (or runs the registration form),
// logs in to the lobby server and starts the timers; RunModal() then runs
// until the window is ended: by the exit question, a failed login, every
// server being busy, a lost connection or a cancelled registration.
//
// The window is skinned and has no caption: the background bitmap inside the
// window outline, four shaped hot regions and a few rectangular hot spots
// (see CHotRegions), a status line that blinks red and black, and the Vore
// ID. Enter and Escape do nothing; the system close asks the exit question.
//
// The room (seats, avatars, the talk light and push-to-talk, the button row,
// the talk button and the room text chat) is drawn and run by the room view
// (CRoomView) that the window owns: the window hands it the room's server
// events, its keys and the forwarded space bar (705/706), and answers its
// questions as its IRoomHost. The room view keeps timers 101, 110 and 114.
//
// The lobby (the online-users window, the invitation controller with its
// popups and timers 108 and 109, the avatar choice) is run by the lobby
// bridge (CLobbyBridge) that the window owns: the window hands it the user
// list and invitation events and the avatar choice, and the bridge answers
// the lobby windows' questions from the window's state.
//
// Handlers may be entered again while one of them waits in a message box or
// a modal dialog (those run their own event loops); every operation here
// takes that into account.
#pragma once

#include "CDockingManager.h"
#include "CHotRegions.h"
#include "CKeepAlive.h"
#include "CQuilloClientApp.h"
#include "CRoomView.h"
#include "CScreenWatch.h"
#include "CThankYouDlg.h"
#include "CTimerSet.h"
#include "IRoomHost.h"
#include "IServerEvents.h"
#include "UserRecord.h"
#include "WindowMessage.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <cstdint>
#include <memory>

class CBannerWindow;
enum class KeyCommand;
class CFileTransfer;
class CConnection;
class CLobbyBridge;
class CMessengerBridge;
class CPrivTextChatWnd;
class CTransferAsker;
class IFileTransferStarter;
class CParloBitmapButton;
class CQuilloTrayIcon;
class CTalkButton;

class QEventLoop;

class CQuilloClientDlg : public QDialog, public IServerEvents, public IWindowMessageTarget, public IRoomHost {
    Q_OBJECT
public:
    // The window is this big; what shows of it is the outline of the
    // 574 x 450 background.
    static constexpr QSize kWindowSize{712, 488};
    // The banner's place.
    static constexpr QRect kBannerRect{44, 25, 492, 68};  // (44,25)-(536,93)
    // Repainted on each start-up stage.
    static constexpr QRect kStageRect{139, 229, 368, 165};  // (139,229)-(507,394)
    // The status line: where the text is drawn, and what a new text repaints.
    static constexpr QPoint kStatusPos{224, 408};
    static constexpr QRect kStatusRect{223, 407, 164, 14};  // (223,407)-(387,421)
    static constexpr QPoint kVoreIdPos{464, 95};

    explicit CQuilloClientDlg(const CQuilloClientApp::Options& options, QWidget* parent = nullptr);
    ~CQuilloClientDlg() override;

    // ---- The run --------------------------------------------------------

    // Start-up, then the event loop until EndDialog(). Returns the result.
    int RunModal();
    // The start-up sequence. False when the window ended during it (the
    // registration form was cancelled, the login failed).
    bool OnInitDialog();
    // Ends the run: every timer stops, open message boxes are closed, the
    // window hides and RunModal() returns (once the handlers that wait in
    // nested loops have unwound).
    void EndDialog(int result);
    bool IsEnded() const { return m_bEnded; }

    // ---- Operations -----------------------------------------------------

    // Logs in at address (lobby port); on failure tells the user and ends.
    bool ConnectToServer(const QString& address);
    // A non-empty text replaces the status line; an empty one is ignored.
    void SetStatusText(const QString& text) override;
    void LeaveRoom() override;
    // Asks whether to exit; on yes logs out and ends.
    void ExitClient();
    void ClosePopup();
    void CloseAvatarChoice();
    // The window goes to the notification area. The caller has saved the
    // window rectangle (SaveWindowRect) unless the window never showed.
    void MinimizeToTray();
    void RestoreFromTray(bool fromMenu = false);
    void SaveWindowRect();
    int LoadUserData();
    int SaveUserData();

    void OnCommand(int id);
    void OnTimer(int id);
    // A message posted to the "Quillo" endpoint by another process.
    void OnEndpointMessage(int msg);
    bool OnWindowMessage(int msg, quint64 wParam, qint64 lParam) override;

    // Called by other windows.
    void InviteUser(std::int32_t talkId, const std::string& nickname);
    void RequestJoin(std::int32_t talkId, const std::string& nickname);
    void SendRoomChatLine(const QString& text);

    // ---- IServerEvents ----------------------------------------------------

    bool IsEnteringRoom() const override { return m_bEnteringRoom; }
    // Also the room view's question (IRoomHost).
    bool IsVoiceActive() const override { return m_bVoiceActive; }
    void SetVoiceActive(bool active) override { m_bVoiceActive = active; }
    void ClearWaitingForReply() override { m_bWaitingForReply = false; }
    void StopRequestTimer() override;

    void ShowAvatarChoice(std::uint8_t takenMask) override;
    void AvatarTaken() override;
    void UpdateTalkQueue(const TalkQueue& queue) override;
    void SetSpeaker(int avatar, bool talking) override;
    void SetSeatOccupancy(std::uint8_t takenMask) override;
    void SetSeatNicknames(const std::array<std::string, kSeatCount>& nicknames) override;
    void SetSeatAddresses(const std::array<std::string, kSeatCount>& addresses) override;
    void UpdateSeatTooltips() override;
    void ShowRoomChatLine(const std::string& line) override;
    void RoomEntered() override;
    void BusyNotice() override;
    void RegistrationConfirmed(std::int32_t talkId) override;
    void ForwardUserListUpdate(const UserListUpdate& update) override;
    void InvitationReceived(std::int32_t inviterId, const std::string& nickname, const std::string& text) override;
    void NoFreeRooms() override;
    void JoinRequestReceived(std::int32_t requesterId, const std::string& nickname,
                             const std::string& text) override;
    void InvitationDeclined(std::int32_t declinerId, const std::string& reply) override;
    void ConferenceFull() override;
    void RequestAnswered() override;
    void JoinRequestDeclined(std::int32_t declinerId, const std::string& reply) override;
    void ServerRedirect(const std::string& address) override;
    void AllServersBusy() override;
    void ShowNotice(const std::string& text) override;
    void PrivateMessageReceived(const std::string& nickname, const std::string& text,
                                std::int32_t senderId) override;

    // ---- IRoomHost (the room view's questions) -----------------------------

    // Entering the room (or falling back to text chat) ends EnteringRoom.
    void SetInRoom(bool inRoom) override;
    QString MyNickname() const override;
    std::optional<UserRecord> FindUserByAddressAndNick(const QString& address,
                                                      const QString& nickname) const override;
    // The skinned OK box and Yes/No box.
    void ShowMessage(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    void RunCommand(int id) override { OnCommand(id); }
    void PlaceRoomChat(QWidget* dialog) override;
    void RoomChatClosed() override;
    bool HasFileTransferListener() const override;
    QString StartFileTransfer(const QString& address, const QString& path) override;

    // ---- State, for the secondary windows and for tests -----------------

    const CQuilloClientApp::Options& Options() const { return m_options; }
    // The file-transfer listener, or null when it could not be created.
    IFileTransferStarter* FileTransferStarter() const;
    UserRecord& Record() { return m_record; }
    const UserRecord& Record() const { return m_record; }
    int StartupStage() const override { return m_nStartupStage; }
    bool IsInRoom() const override { return m_bInRoom; }
    bool IsWaitingForReply() const { return m_bWaitingForReply; }
    void SetWaitingForReply(bool waiting) { m_bWaitingForReply = waiting; }
    bool IsPopupOpen() const { return m_bPopupOpen; }
    void SetPopupOpen(bool open) { m_bPopupOpen = open; }
    // The invite/join popup now open (null: none); it follows the window.
    QWidget* Popup() const;
    // Shows the window (restored from the tray or the task bar) and raises it.
    void ShowAndRestore();
    int MyAvatar() const { return m_room.MyAvatar(); }
    QString StatusText() const { return m_strStatus; }
    bool StatusBlack() const { return m_bStatusBlack; }
    QString RedirectAddress() const { return m_strRedirect; }
    QString MyRoomName() const { return m_strMyRoomName; }
    // The room the online-users window reports us in (already cut to 19
    // characters).
    void SetMyRoomName(const QString& name);
    QString WebBase() const { return m_strWebBase; }
    QString WorkingDirectory() const { return m_strWorkingDir; }
    int BannerPage() const { return m_nBannerPage; }
    QUrl BannerUrl(int page) const;
    bool IsHiddenInTray() const { return m_bHiddenInTray; }
    bool IsAwaitingVoreId() const { return m_bAwaitingVoreId; }
    QRect SavedWindowRect() const { return m_savedRect; }
    int UnreadPrivate() const;

    CTimerSet& Timers() { return m_timers; }
    CKeepAlive& KeepAlive() { return m_keepAlive; }
    CHotRegions& HotRegions() { return m_hotRegions; }
    CDockingManager& Docking() { return m_docking; }
    CBannerWindow* Banner() const { return m_pBanner; }
    CThankYouDlg* WaitingDialog() const { return m_pWaiting; }
    CThankYouDlg* ThankYouDialog() const { return m_pThankYou; }
    CRoomView& Room() { return m_room; }
    // The online-users window, the invitation controller, the avatar choice.
    CLobbyBridge& Lobby() { return *m_pLobby; }
    // The private messenger and the unread private messages.
    CMessengerBridge& MessengerBridge() { return *m_pMessengerBridge; }
    CPrivTextChatWnd* Messenger() const;
    const CRoomView& Room() const { return m_room; }
    // The status line's font: the bold font, narrow enough for the
    // status texts to fit the line.
    const QFont& StatusFont() const { return m_boldFont; }
    CQuilloTrayIcon* MainTrayIcon() const { return m_pMainTray; }
    CQuilloTrayIcon* MessageTrayIcon() const { return m_pMessageTray; }
    // The button row and the talk button (the room view's).
    CParloBitmapButton* Button(int id) const { return m_room.Button(id); }
    CTalkButton* TalkButton() const { return m_room.TalkButton(); }

signals:
    // The room was left (LeaveRoom).
    void roomLeft();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

public slots:
    // Enter and Escape must not close the window.
    void accept() override {}
    void reject() override {}

private:
    void CreateFileTransferListener();
    void InitState();
    void MakeStatusFont();
    void PlaceNormally();
    void ShowOnlineUsers();
    void ToggleSoundDialog();
    void OpenHelp();
    // A key of CKeyboardCommands.
    void RunKeyCommand(KeyCommand command);
    void ShowAbout();
    void AdvanceStage(int stage);
    void OnKeepAliveTick();
    // A link of ours was closed by the server or sent what cannot be read.
    void OnLinkLost(CConnection* link);
    // The end with "connection lost": the decline sound, the box, the end.
    void ConnectionLost();
    void OnRedirectTimer();
    void OnAvatarDeadline();
    void OnAvatarChosen(int seat);
    void OnTrayNotify(int iconId, int mouseEvent);
    void BlinkMessageTray();
    void NextBannerPage();
    void OnLeftButtonDown(QPoint p);
    void OnLeftButtonUp(QPoint p);
    void CheckScreenWidth();
    void DestroyDocked(CDockingManager::Child child);
    // After the window was raised: the docked windows and the popup go on top
    // of it again.
    void RaiseDockedWindows();

    CQuilloClientApp::Options m_options;
    QString m_strWebBase;
    QString m_strWorkingDir;

    // Identity.
    UserRecord m_record;

    // State flags.
    bool m_bInRoom = false;
    bool m_bWaitingForReply = false;
    bool m_bPopupOpen = false;
    bool m_bEnteringRoom = false;
    bool m_bVoiceActive = false;
    int m_nStartupStage = 1;
    QString m_strRedirect;
    int m_nRedirectsInARow = 0;
    QString m_strMyRoomName;

    // Status line.
    QString m_strStatus;
    bool m_bStatusBlack = true;

    // Private messages: the unread ones, the last sender, the messenger and
    // the message tray icon's behaviour.
    std::unique_ptr<CMessengerBridge> m_pMessengerBridge;

    // The run.
    bool m_bEnded = false;
    // On a way out that tells the user why: a lost link is not told as well.
    bool m_bLeaving = false;
    int m_nResult = 0;
    QEventLoop* m_pLoop = nullptr;
    bool m_bHiddenInTray = false;
    bool m_bAwaitingVoreId = false;  // registered, no Vore ID yet: out of sight
    QRect m_savedRect;
    CScreenWatch m_screenWatch;

    // Mouse.
    bool m_bDragging = false;
    QPoint m_dragOffset;

    // Timers, keep-alive, hot regions, docking.
    CTimerSet m_timers;
    CKeepAlive m_keepAlive;
    CHotRegions m_hotRegions;
    CDockingManager m_docking;

    // Child windows.
    CBannerWindow* m_pBanner = nullptr;
    int m_nBannerPage = 1;
    QPointer<CThankYouDlg> m_pWaiting;
    CThankYouDlg* m_pThankYou = nullptr;
    CQuilloTrayIcon* m_pMainTray = nullptr;
    CQuilloTrayIcon* m_pMessageTray = nullptr;
    QPointer<QWidget> m_pMessenger;   // the private messenger

    QFont m_boldFont;

    // The file transfers' user (the boxes, the save dialog, the progress
    // dialogs) and the listener on port 1905; null without a listener.
    std::unique_ptr<CTransferAsker> m_pTransferAsker;
    std::unique_ptr<CFileTransfer> m_pTransfer;

    // The lobby's windows and the invitation controller.
    std::unique_ptr<CLobbyBridge> m_pLobby;

    // The room: seats, push-to-talk, the button row and the room chat. Last,
    // so that it goes first, while the window it draws on is whole.
    CRoomView m_room{this};
};

// The main window for the whole run, for the protocol layer.
extern CQuilloClientDlg* g_pMainWindow;
