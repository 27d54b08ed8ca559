#include "CQuilloClientDlg.h"

#include "CAccountSecretFile.h"
#include "CBannerWindow.h"
#include "CFrameSpots.h"
#include "CSkinFont.h"
#include "CConnection.h"
#include "CFileTransfer.h"
#include "CHLinkCtrl.h"
#include "CInputPrivateDataDlg.h"
#include "CKeyboardCommands.h"
#include "CLobbyBridge.h"
#include "CMessageDlg.h"
#include "CMessengerBridge.h"
#include "CPrivTextChatWnd.h"
#include "CMessageDlgYesNo.h"
#include "CMySplashWnd.h"
#include "COnLineDlg.h"
#include "LobbyIds.h"
#include "CParloBitmapButton.h"
#include "CQuilloTrayIcon.h"
#include "CQuilloVersionDlg.h"
#include "CSkin.h"
#include "CWindowShape.h"
#include "CSoundDlg.h"
#include "CTalkButton.h"
#include "CTransferAsker.h"
#include "CThankYouDlg.h"
#include "CUserDataFile.h"
#include "CVoiceHostLink.h"
#include "CWaveSound.h"
#include "CWireText.h"
#include "ChatIds.h"
#include "NetIds.h"
#include "OutgoingRequests.h"
#include "PlatformIds.h"
#include "ProtocolState.h"
#include "RoomIds.h"
#include "SeatMap.h"
#include "ShellIds.h"
#include "TransferIds.h"
#include "SoundIds.h"

#include <cstdio>

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

static_assert(kSoundPanelClosedMessage == WM_CLIENT_SOUND_CLOSED, "the sound panel closes with 602");

namespace {

// The four cards of the lobby picture that the start-up stages walk through.
constexpr QRect kStageCards[3] = {{52, 174, 150, 160}, {213, 174, 150, 160}, {374, 174, 150, 160}};

// The longest texts the status line shows; the status font is made narrow
// enough for them, since only the status rectangle is repainted.
constexpr const char* kLongestStatusTexts[] = {kStatusPressToSpeak, kStatusWaitForGreen,
                                               "Connecting to server.Please wait", "Please select your avatar",
                                               kStatusTextOnly};

QString Wire(const std::string& text) { return CWireText::ToQString(text); }

}  // namespace

CQuilloClientDlg::CQuilloClientDlg(const CQuilloClientApp::Options& options, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      m_options(options),
      m_keepAlive(kKeepAliveMs, kKeepAliveLostMs) {
    setWindowTitle(QString::fromLatin1(kMainWindowTitle));
    setFocusPolicy(Qt::StrongFocus);
    m_timers.SetHandler([this](int id) { OnTimer(id); });
    m_strWebBase = m_options.m_strWebBase.isEmpty()
                       ? QStringLiteral("http://%1:%2").arg(m_options.m_strServer).arg(kDefaultWebPort)
                       : m_options.m_strWebBase;
    while (m_strWebBase.endsWith(QLatin1Char('/'))) m_strWebBase.chop(1);
    // Questions bring a minimised main window up while they ask.
    CMessageDlgYesNo::SetMainWindow(this);
    m_pLobby = std::make_unique<CLobbyBridge>(*this);
    m_pMessengerBridge = std::make_unique<CMessengerBridge>(*this);
    auto* keys = new CKeyboardCommands([this](KeyCommand command) { RunKeyCommand(command); }, this);
    keys->Attach(this);
    setAccessibleName(QString::fromLatin1(kMainWindowTitle));
    setAccessibleDescription(QStringLiteral("Hold the space bar to talk in a room. F2: online users, Ctrl+I: invite, "
                                            "Ctrl+J: join, Ctrl+L: back to lobby, Ctrl+D: sound, Ctrl+M: messenger, "
                                            "Ctrl+T: text chat, F1: help, Ctrl+Q: exit."));
}

void CQuilloClientDlg::RunKeyCommand(KeyCommand command) {
    COnLineDlg* online = m_pLobby ? m_pLobby->OnlineUsers() : nullptr;
    switch (command) {
    case KeyCommand::OnlineUsers: OnCommand(RoomButton::Users); break;
    case KeyCommand::Invite:
        if (online) online->Invite();
        break;
    case KeyCommand::Join:
        if (online) online->Join();
        break;
    case KeyCommand::BackToLobby:
        // As the button: only while it can be pressed.
        if (CParloBitmapButton* back = m_room.Button(RoomButton::BackToLobby); back && back->isEnabled())
            m_room.BackToLobby();
        break;
    case KeyCommand::Sound: ToggleSoundDialog(); break;
    case KeyCommand::Messenger:
        if (online) online->OnCommand(ID_PRIVATE_MESSENGER);
        break;
    case KeyCommand::TextChat: m_room.OpenRoomChat(); break;
    case KeyCommand::Help: OpenHelp(); break;
    case KeyCommand::Exit: ExitClient(); break;
    }
}

CQuilloClientDlg::~CQuilloClientDlg() {
    m_timers.KillAll();
    // The lobby's windows and the popup go first, while the window is whole.
    m_pLobby.reset();
    // The room chat is the room view's, which deletes it.
    for (int child = 0; child < CDockingManager::kChildCount; ++child)
        if (child != CDockingManager::TextChat) delete m_docking.Window(static_cast<CDockingManager::Child>(child));
    delete m_pMessenger;
    delete m_pWaiting;
    // The tray icons go with their objects.
    delete m_pMainTray;
    delete m_pMessageTray;
    if (CMessageDlgYesNo::MainWindow() == this) CMessageDlgYesNo::SetMainWindow(nullptr);
    CConnection::SetLostHandler({});
}

// ---------------------------------------------------------------------------
// The run

int CQuilloClientDlg::RunModal() {
    if (OnInitDialog() && !m_bEnded) {
        QEventLoop loop;
        m_pLoop = &loop;
        loop.exec();
        m_pLoop = nullptr;
    }
    return m_nResult;
}

bool CQuilloClientDlg::OnInitDialog() {
    // 1. The working directory, where the voice host starts.
    m_strWorkingDir = QDir::currentPath();

    // 2. The file-transfer listener on port 1905 (on the --bind address when
    //    given); without it the client runs without file transfer, and the
    //    messenger's Send File says the option is not available. Dropped
    //    files are accepted only with it.
    CreateFileTransferListener();
    setAcceptDrops(m_pTransfer != nullptr);
    // 3. The private messenger is created here, hidden.
    m_pMessenger = m_pMessengerBridge->Create(FileTransferStarter());

    // 4. Icons, timers, title, font.
    setWindowIcon(QIcon(CSkin::Pixmap(IDI_APPLICATION_ICON)));
    m_timers.Set(TIMER_STAGE_2, kStage2Ms);
    m_timers.Set(TIMER_KEEP_ALIVE, kKeepAliveMs);
    m_timers.Set(TIMER_STATUS_BLINK, kStatusBlinkMs);
    m_timers.Set(TIMER_BANNER, kBannerMs);
    setWindowTitle(QString::fromLatin1(kMainWindowTitle));
    MakeStatusFont();

    // 5. The connection state.
    InitState();

    // 6. The banner, showing page 1.
    m_pBanner = new CBannerWindow(this);
    m_pBanner->Create(kBannerRect, this, IDC_BANNER);
    m_pBanner->SetKeyTarget(this);
    m_nBannerPage = 1;
    m_pBanner->Navigate(BannerUrl(m_nBannerPage));

    // 7. The online-users window, hidden and docked.
    m_pLobby->CreateOnlineUsers();

    // 8. Size, place and outline.
    PlaceNormally();
#ifdef QUILLO_HAVE_SKIN_DATA
    // The outline and the pictures come from one polygon, so neither is
    // shifted against the other.
    CWindowShape::Apply(this, CSkin::OutlinePolygon(OutlineId::MainWindow));
#endif

    // 9. The user's registration, or the registration form.
    if (LoadUserData() == 0) {
        CInputPrivateDataDlg form(&m_record, false, this);
        if (form.exec() != QDialog::Accepted) {
            EndDialog(0);
            return false;
        }
        SaveUserData();
    }

    // 10. Not yet registered with the server: the waiting form, and the main
    //     window stays out of sight until the Vore ID arrives.
    if (m_record.TalkId == 0) {
        m_bAwaitingVoreId = true;
        m_pWaiting = new CThankYouDlg(QString(), 0, kWaitingForm, this);
        m_pWaiting->setAttribute(Qt::WA_DeleteOnClose);
        m_pWaiting->ShowModeless();
    }

    // 11. The button row, the talk button and the seat tooltips (the room
    //     view's), and the tray.
    m_room.Attach(this);
    CFrameSpots::Attach(this, {[this] {
                                   SaveWindowRect();
                                   MinimizeToTray();
                               },
                               [this] { ExitClient(); }, [this] { ShowOnlineUsers(); },
                               [this] { ToggleSoundDialog(); }, [this] { m_room.OpenRoomChat(); },
                               [this] { return m_bVoiceActive; }});
    m_pMainTray = new CQuilloTrayIcon(IDI_MAIN_TRAY, IDR_TRAY_MENU, 0, this);
    m_pMainTray->SetExportedMenu(m_pMainTray->Menu());
    m_pMessageTray = new CQuilloTrayIcon(IDI_MESSAGE_TRAY_1, IDR_TRAY_MENU, 0, this);

    // 12. Log in. A link the server closes ends the client at once.
    CConnection::SetLostHandler([this](CConnection* link) { OnLinkLost(link); });
    if (!ConnectToServer(m_options.m_strServer)) return false;
    if (m_bEnded) return false;

    // 13. Timers after the login; the message tray icon reports to us.
    m_timers.Set(TIMER_AFTER_START, kAfterStartMs);
    m_timers.Set(TIMER_TRAY_BLINK, kTrayBlinkMs);
    m_pMessageTray->SetTargetWindow(this, WM_TRAY_NOTIFY);

    // 14. The seat tooltips watch the window since step 11.

    // 15. The splash stays on top while it lasts.
    if (CMySplashWnd* splash = CMySplashWnd::Current()) splash->raise();

    // 16. Started minimised: the window stays out of sight, and timer 107
    //     puts it behind the tray icon.
    if (m_options.m_bMinimized) {
        SaveWindowRect();
    } else if (!m_bAwaitingVoreId && !m_bHiddenInTray) {
        show();
        raise();
        RaiseDockedWindows();
        activateWindow();
    }
    return !m_bEnded;
}

void CQuilloClientDlg::InitState() {
    m_bInRoom = m_bWaitingForReply = m_bPopupOpen = m_bEnteringRoom = m_bVoiceActive = false;
    m_nStartupStage = 1;
    m_strStatus.clear();
    m_bStatusBlack = true;
    m_keepAlive.Reset();
    m_hotRegions.Reset();
    // The room view starts with no avatar of ours, nobody speaking and every
    // seat empty.
}

void CQuilloClientDlg::MakeStatusFont() {
    m_boldFont = CSkinFont::Make({QString::fromLatin1(kBoldFontFace)}, kBoldFontHeight, kBoldFontWidth, kBoldFontWeight);
    // Where the face stands in for Arial, its glyphs may still be wider than
    // the status line allows: narrow it until the longest text fits, as
    // only the status rectangle is repainted when the text changes.
    const int room = kStatusRect.right() - kStatusPos.x();
    auto widest = [this] {
        const QFontMetrics metrics(m_boldFont);
        int width = 0;
        for (const char* text : kLongestStatusTexts)
            width = std::max(width, metrics.horizontalAdvance(QString::fromLatin1(text)));
        return width;
    };
    int stretch = m_boldFont.stretch() > 0 ? m_boldFont.stretch() : 100;
    while (widest() > room && stretch > 50) m_boldFont.setStretch(stretch -= 2);
}

void CQuilloClientDlg::PlaceNormally() {
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    resize(kWindowSize);
    move(screen.x() + (screen.width() - 468) / 2, screen.y() + (screen.height() - kWindowSize.height()) / 2);
}

void CQuilloClientDlg::EndDialog(int result) {
    if (m_bEnded) return;
    m_bEnded = true;
    m_nResult = result;
    m_timers.KillAll();
    // The room's timers too: no fallback box or turn may come after the end.
    m_room.Timers()->KillAll();
    // Nothing may keep the program waiting once it ends: boxes and the
    // thank-you dialog still up are closed (a question counts as No).
    while (g_pCurrentYesNoBox) g_pCurrentYesNoBox->AnswerNo();
    while (g_pCurrentMessageBox) g_pCurrentMessageBox->Answer();
    if (m_pThankYou) m_pThankYou->reject();
    if (m_pWaiting) m_pWaiting->close();
    // Every other window of ours goes too: a modal one (About, a profile)
    // ends its loop, so that nothing runs on without the main window.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!w->isWindow() || !w->isVisible()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->done(QDialog::Rejected);
        else
            w->hide();
    }
    // The voice host goes on every way out, as it does when the room is left.
    if (m_bVoiceActive || m_bInRoom || m_bEnteringRoom || g_pRoomConnection) {
        m_bVoiceActive = false;
        CVoiceHostLink::Instance().PostToVoiceHost(VoiceHostMsg::Close);
    }
    if (m_pMainTray) m_pMainTray->ShowIcon(0);
    if (m_pMessageTray) m_pMessageTray->ShowIcon(0);
    hide();
    if (m_pLoop) m_pLoop->quit();
}

// ---------------------------------------------------------------------------
// User data and the connection

int CQuilloClientDlg::LoadUserData() {
    CUserDataFile file([this](const std::string& text) { ShowMessage(QString::fromStdString(text)); });
    const int loaded = file.LoadUserData(m_record);
    // The secret belongs to the Vore ID: without an id there is nothing to prove.
    g_strAccountSecret = m_record.TalkId > 0 ? CAccountSecretFile::Load() : std::string();
    return loaded;
}

int CQuilloClientDlg::SaveUserData() {
    CUserDataFile file([this](const std::string& text) { ShowMessage(QString::fromStdString(text)); });
    return file.SaveUserData(m_record);
}

bool CQuilloClientDlg::ConnectToServer(const QString& address) {
    if (SendLogin(address.toStdString(), m_record)) return true;
    if (m_pWaiting) {
        delete m_pWaiting;
        m_pWaiting = nullptr;
    }
    m_bLeaving = true;
    ShowMessage(QStringLiteral("Failed to connect to Parlo Server.\nPlease check your connection and try again."));
    EndDialog(0);
    return false;
}

void CQuilloClientDlg::OnKeepAliveTick() {
    const bool allSent = SendKeepAlive(m_record.TalkId);
    if (!m_keepAlive.Tick(allSent)) return;
    ConnectionLost();
}

void CQuilloClientDlg::OnLinkLost(CConnection* link) {
    if (link != g_pLobbyConnection && link != g_pRoomConnection) return;
    // The old lobby server may close its link once it has redirected us.
    if (link == g_pLobbyConnection && m_timers.IsActive(TIMER_REDIRECT)) return;
    ConnectionLost();
}

void CQuilloClientDlg::ConnectionLost() {
    if (m_bEnded || m_bLeaving) return;
    m_bLeaving = true;
    m_timers.Kill(TIMER_KEEP_ALIVE);
    CWaveSound::PlayWave(QStringLiteral("declineSound"));
    ShowMessage(QStringLiteral("The connection to the Parlo server was lost.\nPlease try again in a few minutes."));
    m_keepAlive.Reset();
    EndDialog(0);
}

void CQuilloClientDlg::ServerRedirect(const std::string& address) {
    if (m_bEnded || m_bLeaving) return;
    if (++m_nRedirectsInARow > kMaxRedirectsInARow) {
        m_timers.Kill(TIMER_REDIRECT);
        m_bLeaving = true;
        std::fprintf(stderr, "CQuilloClientDlg::ServerRedirect: %d redirects in a row, not followed\n",
                     m_nRedirectsInARow);
        ShowMessage(QStringLiteral("Failed to connect to Parlo Server.\nPlease check your connection and try again."));
        EndDialog(0);
        return;
    }
    m_strRedirect = Wire(address);
    m_timers.Set(TIMER_REDIRECT, kRedirectMs);
}

void CQuilloClientDlg::AllServersBusy() {
    m_bLeaving = true;
    m_strRedirect = QStringLiteral("0.0.0.0");
    ShowMessage(QStringLiteral("Sorry, All of the Parlo servers are busy.\nPlease try again later."));
    EndDialog(0);
}

void CQuilloClientDlg::OnRedirectTimer() {
    // The log-out below also ends a room visit on the server's side; the
    // window leaves the room first, so that it does not go on showing a
    // room it is no longer in.
    if (g_pRoomConnection || m_bInRoom || m_bEnteringRoom || m_nStartupStage == 4) LeaveRoom();
    SendQuit(m_record.TalkId, this);
    ConnectToServer(m_strRedirect);
}

void CQuilloClientDlg::ShowNotice(const std::string& text) { ShowMessage(Wire(text)); }

void CQuilloClientDlg::RegistrationConfirmed(std::int32_t talkId) {
    // An account the server knew already, receiving its first secret: not a
    // new registration, so no thank-you and no move of the window.
    const bool knownAccount = talkId > 0 && talkId == m_record.TalkId && !m_bAwaitingVoreId;
    // The secret before the id: a crash between the two leaves an
    // unregistered user (who registers again), never an id without its secret.
    if (!g_strAccountSecret.empty() && !CAccountSecretFile::Save(g_strAccountSecret))
        qWarning("CQuilloClientDlg::RegistrationConfirmed: the account secret could not be saved in %s",
                 qPrintable(CAccountSecretFile::Path()));
    m_record.TalkId = talkId;
    m_bAwaitingVoreId = false;
    SaveUserData();
    if (knownAccount) return;
    if (m_pWaiting) {
        delete m_pWaiting;
        m_pWaiting = nullptr;
    }
    {
        CThankYouDlg thanks(CWireText::FromField(m_record.Nickname, sizeof m_record.Nickname), talkId, kThankYouForm,
                            this);
        m_pThankYou = &thanks;
        thanks.exec();
        m_pThankYou = nullptr;
    }
    if (m_bEnded) return;
    PlaceNormally();
    update();
    // Started with -MIN, the window waits for timer 107 to put it in the
    // tray; once that has run, only the tray keeps it out of sight (the user
    // may have restored it while the Vore ID was on its way).
    const bool minimizing = m_options.m_bMinimized && m_timers.IsActive(TIMER_AFTER_START);
    if (!m_bHiddenInTray && !minimizing) {
        show();
        raise();
        RaiseDockedWindows();
        activateWindow();
    }
}

void CQuilloClientDlg::ShowMessage(const QString& text) {
    CMessageDlg box(text, this);
    box.Show();
}

// ---------------------------------------------------------------------------
// Status line and painting

void CQuilloClientDlg::SetStatusText(const QString& text) {
    if (text.isEmpty()) return;
    m_strStatus = text;
    update(kStatusRect);
}

void CQuilloClientDlg::CheckScreenWidth() {
    // Only the screen's own new resolution counts: moving the window to a
    // monitor of another width is no reason to close anything.
    const QScreen* s = screen();
    if (!m_screenWatch.Changed(s, s ? s->geometry().width() : 0)) return;
    // The docked windows are placed afresh when next shown. The avatar
    // choice stays open, placed afresh now, so that the user is never left
    // in the avatar stage with nothing to choose from.
    m_docking.ResetAll();
    if (m_docking.IsShown(CDockingManager::AvatarSelect)) m_docking.Show(CDockingManager::AvatarSelect, pos());
    DestroyDocked(CDockingManager::Sound);
    m_room.OnScreenWidthChanged();
}

void CQuilloClientDlg::paintEvent(QPaintEvent*) {
    CheckScreenWidth();
    QPainter painter(this);
    if (m_room.IsShown()) {
        // The room picture, the seats, the name labels and the light.
        m_room.Paint(painter);
    } else {
        painter.drawPixmap(0, 0, CSkin::Pixmap(IDB_MAIN_LOBBY));
    }
    if (!m_room.IsShown() && m_nStartupStage >= 1 && m_nStartupStage <= 3) {
        // The step the user is at stands out.
        const QRect card = kStageCards[m_nStartupStage - 1].adjusted(-3, -3, 3, 3);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 170, 40), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card, 16, 16);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setFont(m_boldFont);
    const int ascent = painter.fontMetrics().ascent();
    painter.setPen(m_bStatusBlack ? Qt::black : Qt::red);
    {
        // What runs past the status rectangle would never be repainted.
        painter.save();
        painter.setClipRect(kStatusRect);
        painter.drawText(kStatusPos + QPoint(0, ascent), m_strStatus);
        painter.restore();
    }
    painter.setPen(Qt::black);
    painter.drawText(kVoreIdPos + QPoint(0, ascent), QString::number(m_record.TalkId));
}

void CQuilloClientDlg::AdvanceStage(int stage) {
    m_nStartupStage = stage;
    update(kStageRect);
    for (const QRect& card : kStageCards) update(card.adjusted(-6, -6, 6, 6));
}

void CQuilloClientDlg::focusInEvent(QFocusEvent* e) {
    update();
    QDialog::focusInEvent(e);
}

// ---------------------------------------------------------------------------
// Timers

void CQuilloClientDlg::OnTimer(int id) {
    switch (id) {
    case TIMER_STAGE_2:
        m_timers.Kill(TIMER_STAGE_2);
        m_timers.Set(TIMER_STAGE_3, kStage3Ms);
        AdvanceStage(2);
        break;
    case TIMER_STAGE_3:
        m_timers.Kill(TIMER_STAGE_3);
        AdvanceStage(3);
        break;
    case TIMER_KEEP_ALIVE:
        OnKeepAliveTick();
        break;
    case TIMER_STATUS_BLINK:
        m_bStatusBlack = !m_bStatusBlack;
        SetStatusText(m_strStatus);
        break;
    case TIMER_AFTER_START:
        m_timers.Kill(TIMER_AFTER_START);
        if (m_options.m_bMinimized)
            MinimizeToTray();
        else
            ShowOnlineUsers();
        break;
    // Timers 108 and 109 are the invitation controller's own.
    case TIMER_BANNER:
        NextBannerPage();
        break;
    case TIMER_AVATAR_DEADLINE:
        m_timers.Kill(TIMER_AVATAR_DEADLINE);
        OnAvatarDeadline();
        break;
    case TIMER_REDIRECT:
        m_timers.Kill(TIMER_REDIRECT);
        OnRedirectTimer();
        break;
    case TIMER_TRAY_BLINK:
        BlinkMessageTray();
        break;
    default:
        break;
    }
}

QUrl CQuilloClientDlg::BannerUrl(int page) const {
    return QUrl(QStringLiteral("%1/banners/banner%2.htm").arg(m_strWebBase).arg(page));
}

void CQuilloClientDlg::NextBannerPage() {
    m_nBannerPage = m_nBannerPage % kBannerPageCount + 1;
    if (m_pBanner) m_pBanner->Navigate(BannerUrl(m_nBannerPage));
    // The keyboard goes back to the talk button (or, while it is disabled,
    // to the window itself), so that the space bar works again.
    if (TalkButton() && TalkButton()->isEnabled())
        m_room.FocusTalkButton();
    else
        setFocus();
}

// ---------------------------------------------------------------------------
// Commands and window messages

void CQuilloClientDlg::OnCommand(int id) {
    switch (id) {
    case ID_SHOW_ONLINE_USERS: ShowOnlineUsers(); break;
    case ID_SOUND_DIALOG: ToggleSoundDialog(); break;
    case ID_ROOM_TEXT_CHAT: m_room.OpenRoomChat(); break;
    case ID_EXIT_REGION: ExitClient(); break;
    case RoomButton::BackToLobby: m_room.BackToLobby(); break;
    case RoomButton::Sound: ToggleSoundDialog(); break;
    case RoomButton::Users:
        if (m_docking.IsShown(CDockingManager::OnlineUsers))
            m_docking.Hide(CDockingManager::OnlineUsers);
        else
            ShowOnlineUsers();
        break;
    case RoomButton::Help: OpenHelp(); break;
    case ID_TRAY_RESTORE: RestoreFromTray(true); break;
    case ID_TRAY_EXIT: ExitClient(); break;
    case ID_APP_ABOUT: ShowAbout(); break;
    default: break;
    }
}

bool CQuilloClientDlg::event(QEvent* e) {
    if (DispatchWindowMessage(e, this)) return true;
    return QDialog::event(e);
}

bool CQuilloClientDlg::OnWindowMessage(int msg, quint64 wParam, qint64 lParam) {
    switch (msg) {
    case WM_COMMAND: OnCommand(static_cast<int>(wParam)); return true;
    case WM_CLOSE: ExitClient(); return true;
    case WM_BRING_TO_FRONT: OnEndpointMessage(msg); return true;
    case WM_CLIENT_AVATAR_CHOSEN: OnAvatarChosen(static_cast<int>(wParam)); return true;
    case WM_CLIENT_SOUND_TALK: m_room.SoundDialogTalk(wParam, lParam); return true;
    case WM_CLIENT_SOUND_CLOSED: DestroyDocked(CDockingManager::Sound); return true;
    case WM_CLIENT_USERS_CLOSED: m_docking.Hide(CDockingManager::OnlineUsers); return true;
    // The room chat tells the room view, which owns it; the message may
    // also come here.
    case WM_CLIENT_CHAT_CLOSED: return m_room.OnWindowMessage(msg, wParam, lParam);
    case WM_CLIENT_POPUP_NO:
    case WM_CLIENT_POPUP_YES:
        // The popups post their answers to the controller; one that comes
        // here goes there too.
        return m_pLobby->Controller().OnWindowMessage(msg, wParam, lParam);
    case WM_CLIENT_KEY_DOWN: m_room.OnSpaceDown(); return true;
    case WM_CLIENT_KEY_UP: m_room.OnSpaceUp(); return true;
    case WM_TRAY_NOTIFY: OnTrayNotify(static_cast<int>(wParam), static_cast<int>(lParam)); return true;
    default: return false;
    }
}

void CQuilloClientDlg::OnEndpointMessage(int msg) {
    // Out of sight while the Vore ID is on its way; otherwise forward.
    if (msg == WM_BRING_TO_FRONT) ShowAndRestore();
}

void CQuilloClientDlg::ShowOnlineUsers() {
    if (m_docking.IsShown(CDockingManager::OnlineUsers)) return;
    //  -> hosted by the online-users window: without it there is nothing to show.
    if (!m_docking.Window(CDockingManager::OnlineUsers)) return;
    CWaveSound::PlayWave(QStringLiteral("popupSound"));
    m_docking.Show(CDockingManager::OnlineUsers, pos());
}

void CQuilloClientDlg::ToggleSoundDialog() {
    if (m_docking.Window(CDockingManager::Sound)) {
        DestroyDocked(CDockingManager::Sound);
        return;
    }
    CSoundDlg* dialog = nullptr;
    try {
        dialog = new CSoundDlg(CSoundDlg::SystemMixer(), this);
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Sound control is not supported on this computer system."));
        return;
    }
    CWaveSound::PlayWave(QString::fromLatin1(kSoundOpenSound));
    m_docking.Attach(CDockingManager::Sound, dialog);
    m_docking.Show(CDockingManager::Sound, pos());
}

void CQuilloClientDlg::DestroyDocked(CDockingManager::Child child) {
    QWidget* window = m_docking.Window(child);
    m_docking.Detach(child);
    if (window) window->deleteLater();
}

void CQuilloClientDlg::OpenHelp() {
    CHLinkCtrl link(this);
    link.SetUrl(m_strWebBase + QString::fromLatin1(kHelpPagePath));
    link.GoToURL();
}

void CQuilloClientDlg::ShowAbout() {
    if (CQuilloVersionDlg* open = CQuilloVersionDlg::Current()) {
        open->raise();
        open->activateWindow();
        return;
    }
    CQuilloVersionDlg about(this);
    about.exec();
}

// ---------------------------------------------------------------------------
// Rooms: the seats, push-to-talk and the room chat are the room view's.

void CQuilloClientDlg::ShowAvatarChoice(std::uint8_t takenMask) {
    m_room.ShowAvatarChoiceSeats(takenMask);
    m_nStartupStage = 4;
    SetStatusText(QStringLiteral("Please select your avatar"));
    update();
    // Opened docked (with the avatar deadline), or told the new free seats.
    m_pLobby->ShowAvatarChoice(m_room.FreeSeats(), m_record.Gender);
}

void CQuilloClientDlg::OnAvatarChosen(int seat) {
    if (seat < 1 || seat > kSeatCount) return;
    // A choice still on its way when the room was left (or its time ran
    // out) chooses nothing: it would leave EnteringRoom set with no room,
    // and every later seat map would be dropped.
    if (m_nStartupStage != 4) return;
    const int avatar = seat + (m_record.Gender != 0 ? kSeatCount : 0);
    m_bEnteringRoom = true;
    m_timers.Kill(TIMER_AVATAR_DEADLINE);
    // Ours from now on; the room view arms the voice fallback (timer 110).
    m_room.AvatarChosen(avatar);
    SendChooseAvatar(avatar, m_record);
    SetStatusText(QStringLiteral("Connecting to server.Please wait"));
    CloseAvatarChoice();
}

void CQuilloClientDlg::AvatarTaken() {
    m_bEnteringRoom = false;
    ShowMessage(QStringLiteral("Sorry, the Avatar was selected by someone else.\nPlease select a different one."));
}

void CQuilloClientDlg::OnAvatarDeadline() {
    if (!m_pLobby->AvatarChoice()) return;
    CloseAvatarChoice();
    LeaveRoom();
    CWaveSound::PlayWave(QStringLiteral("declineSound"));
    ShowMessage(QStringLiteral("You must select your Avatar within 30 seconds!\nYou have not entered the room."));
}

void CQuilloClientDlg::CloseAvatarChoice() {
    m_timers.Kill(TIMER_AVATAR_DEADLINE);
    m_pLobby->CloseAvatarChoice();
}

void CQuilloClientDlg::RoomEntered() { m_room.RoomEntered(); }

void CQuilloClientDlg::SetInRoom(bool inRoom) {
    m_bInRoom = inRoom;
    // In the room (voice or the text-only fallback), the entry request is
    // no longer outstanding: seat maps are taken again.
    if (inRoom) m_bEnteringRoom = false;
}

void CQuilloClientDlg::LeaveRoom() {
    // The room connection's farewell; the voice host closes with it.
    SendLeaveRoom(this);
    m_pLobby->OnLeaveRoom();
    m_bEnteringRoom = false;
    m_strStatus.clear();
    m_bStatusBlack = true;
    m_bInRoom = false;
    m_bWaitingForReply = false;
    m_bPopupOpen = false;
    m_bVoiceActive = false;
    m_nStartupStage = 1;
    m_timers.Kill(TIMER_AVATAR_DEADLINE);
    // The buttons, the room timers, the room chat and the seats.
    m_room.OnLeaveRoom();
    m_docking.Detach(CDockingManager::TextChat);
    m_pLobby->CloseAvatarChoice();
    emit roomLeft();
    update();
}

void CQuilloClientDlg::UpdateTalkQueue(const TalkQueue& queue) { m_room.UpdateTalkQueue(queue); }

void CQuilloClientDlg::SetSpeaker(int avatar, bool talking) { m_room.SetSpeaker(avatar, talking); }

void CQuilloClientDlg::SetSeatOccupancy(std::uint8_t takenMask) {
    m_room.SetSeatOccupancy(takenMask);
    // A seat taken while the user is still choosing shows taken at once.
    m_pLobby->UpdateFreeSeats(m_room.FreeSeats());
}

void CQuilloClientDlg::SetSeatNicknames(const std::array<std::string, kSeatCount>& nicknames) {
    m_room.SetSeatNicknames(nicknames);
}

void CQuilloClientDlg::SetSeatAddresses(const std::array<std::string, kSeatCount>& addresses) {
    m_room.SetSeatAddresses(addresses);
}

void CQuilloClientDlg::UpdateSeatTooltips() { m_room.UpdateSeatTooltips(); }

void CQuilloClientDlg::ShowRoomChatLine(const std::string& line) { m_room.ShowRoomChatLine(line); }

void CQuilloClientDlg::SendRoomChatLine(const QString& text) { m_room.SendRoomChatLine(text); }

QString CQuilloClientDlg::MyNickname() const {
    return CWireText::FromField(m_record.Nickname, sizeof m_record.Nickname);
}

std::optional<UserRecord> CQuilloClientDlg::FindUserByAddressAndNick(const QString& address,
                                                                     const QString& nickname) const {
    return m_pLobby->FindUserByAddressAndNick(address, nickname);
}

bool CQuilloClientDlg::AskYesNo(const QString& text) {
    CMessageDlgYesNo question(text, this);
    return question.Show() == 1 && !m_bEnded;
}

void CQuilloClientDlg::PlaceRoomChat(QWidget* dialog) {
    m_docking.Attach(CDockingManager::TextChat, dialog);
    m_docking.Show(CDockingManager::TextChat, pos());
}

void CQuilloClientDlg::RoomChatClosed() { m_docking.Detach(CDockingManager::TextChat); }

void CQuilloClientDlg::CreateFileTransferListener() {
    m_pTransferAsker = std::make_unique<CTransferAsker>(this);
    m_pTransfer = std::make_unique<CFileTransfer>(m_pTransferAsker.get());
    m_pTransfer->SetLocalAddress(m_options.m_bindAddress);
    QString error;
    if (m_pTransfer->Listen(m_options.m_bindAddress, transfer::kPort, &error)) return;
    m_pTransfer.reset();
    ShowMessage(error);
}

IFileTransferStarter* CQuilloClientDlg::FileTransferStarter() const { return m_pTransfer.get(); }

bool CQuilloClientDlg::HasFileTransferListener() const { return m_pTransfer != nullptr; }

QString CQuilloClientDlg::StartFileTransfer(const QString& address, const QString& path) {
    QString error;
    if (m_pTransfer && m_pTransfer->StartSend(address.toStdString(), path,
                                              std::string(m_record.Name, ::strnlen(m_record.Name, sizeof m_record.Name)),
                                              transfer::kPort, &error))
        return QString();
    return error.isEmpty() ? QString::fromLatin1(kMsgFileTransferError) : error;
}

// ---------------------------------------------------------------------------
// Invitations: the flags live here, the logic (popups, timers 108 and 109)
// in the lobby bridge's controller.

void CQuilloClientDlg::StopRequestTimer() { m_pLobby->Controller().StopRequestTimer(); }

void CQuilloClientDlg::ClosePopup() { m_pLobby->Controller().ClosePopup(); }

QWidget* CQuilloClientDlg::Popup() const { return m_pLobby ? m_pLobby->Popup() : nullptr; }

void CQuilloClientDlg::ShowAndRestore() {
    if (m_bEnded || m_bAwaitingVoreId) return;
    if (m_bHiddenInTray) {
        RestoreFromTray();
        return;
    }
    if (isMinimized() || !isVisible()) showNormal();
    raise();
    RaiseDockedWindows();
    activateWindow();
}

void CQuilloClientDlg::RaiseDockedWindows() {
    // A window manager keeps the docked windows (tool windows of this one)
    // above it; without one, raising this window would bury them.
    for (int child = 0; child < CDockingManager::kChildCount; ++child) {
        QWidget* window = m_docking.Window(static_cast<CDockingManager::Child>(child));
        if (window && window->isVisible()) window->raise();
    }
    if (QWidget* popup = Popup(); popup && popup->isVisible()) popup->raise();
}

void CQuilloClientDlg::InviteUser(std::int32_t talkId, const std::string& nickname) {
    m_pLobby->Controller().InviteUser(talkId, nickname);
}

void CQuilloClientDlg::RequestJoin(std::int32_t talkId, const std::string& nickname) {
    m_pLobby->Controller().RequestJoin(talkId, nickname);
}

void CQuilloClientDlg::BusyNotice() { m_pLobby->Controller().BusyNotice(); }

void CQuilloClientDlg::InvitationReceived(std::int32_t inviterId, const std::string& nickname,
                                          const std::string& text) {
    m_pLobby->Controller().InvitationReceived(inviterId, nickname, text);
}

void CQuilloClientDlg::NoFreeRooms() { m_pLobby->Controller().NoFreeRooms(); }

void CQuilloClientDlg::JoinRequestReceived(std::int32_t requesterId, const std::string& nickname,
                                           const std::string& text) {
    m_pLobby->Controller().JoinRequestReceived(requesterId, nickname, text);
}

void CQuilloClientDlg::InvitationDeclined(std::int32_t declinerId, const std::string& reply) {
    m_pLobby->Controller().InvitationDeclined(declinerId, reply);
}

void CQuilloClientDlg::ConferenceFull() { m_pLobby->Controller().ConferenceFull(); }

void CQuilloClientDlg::RequestAnswered() { m_pLobby->Controller().RequestAnswered(); }

void CQuilloClientDlg::JoinRequestDeclined(std::int32_t declinerId, const std::string& reply) {
    m_pLobby->Controller().JoinRequestDeclined(declinerId, reply);
}

// ---------------------------------------------------------------------------
// Users and private messages

void CQuilloClientDlg::ForwardUserListUpdate(const UserListUpdate& update) {
    // A server that lists its users serves us: redirects count afresh.
    m_nRedirectsInARow = 0;
    // The online-users window; it reports our own room (SetMyRoomName).
    m_pLobby->ForwardUserListUpdate(update);
    // A user who left shows as offline in the messenger's partner list.
    if (update.kind == UserListUpdateKind::Left) m_pMessengerBridge->MarkPartnerOffline(update.userId);
}

void CQuilloClientDlg::SetMyRoomName(const QString& name) {
    m_strMyRoomName = name;
    update();
}

void CQuilloClientDlg::PrivateMessageReceived(const std::string& nickname, const std::string& text,
                                              std::int32_t senderId) {
    m_pMessengerBridge->PrivateMessageReceived(Wire(nickname), Wire(text), senderId);
}

int CQuilloClientDlg::UnreadPrivate() const { return m_pMessengerBridge->UnreadCount(); }

CPrivTextChatWnd* CQuilloClientDlg::Messenger() const { return m_pMessengerBridge->Messenger(); }

// ---------------------------------------------------------------------------
// Tray

void CQuilloClientDlg::SaveWindowRect() { m_savedRect = geometry(); }

void CQuilloClientDlg::MinimizeToTray() {
    if (!m_pMainTray || m_bEnded) return;
    if (!CTrayIcon::IsTrayAvailable()) {
        // No notification area on this desktop: the window is minimised
        // the ordinary way, so that it can still be found and restored.
        if (m_savedRect.isValid()) setGeometry(m_savedRect);
        showMinimized();
        return;
    }
    m_pMainTray->SetTargetWindow(this, WM_TRAY_NOTIFY);
    m_pMainTray->ShowIcon(IDI_MAIN_TRAY);
    if (isVisible()) showMinimized();
    hide();
    m_bHiddenInTray = true;
}

void CQuilloClientDlg::RestoreFromTray(bool fromMenu) {
    if (m_bEnded) return;
    if (m_savedRect.isValid()) setGeometry(m_savedRect);
    m_bHiddenInTray = false;
    if (!m_bAwaitingVoreId) {
        showNormal();
        raise();
        RaiseDockedWindows();
        activateWindow();
    }
    if (m_pMainTray) m_pMainTray->ShowIcon(0);
    QWidget* popup = Popup();
    if (fromMenu && popup && m_bPopupOpen) {
        popup->move(300, 200);
        popup->raise();
    }
}

void CQuilloClientDlg::OnTrayNotify(int iconId, int mouseEvent) {
    if (iconId == IDI_MESSAGE_TRAY_1 && mouseEvent == WM_LBUTTONDBLCLK && m_pMessenger)
        m_pMessengerBridge->OpenFromTray(m_pMessageTray);
    if (iconId == IDI_MAIN_TRAY && mouseEvent == WM_LBUTTONDBLCLK) RestoreFromTray();
    if (m_pMainTray) m_pMainTray->HandleTrayEvent(iconId, mouseEvent);
}

void CQuilloClientDlg::BlinkMessageTray() {
    // Unread messages are the messenger's; without it nothing blinks.
    m_pMessengerBridge->BlinkTick(m_pMessageTray);
}

// ---------------------------------------------------------------------------
// Exit

void CQuilloClientDlg::ExitClient() {
    if (m_bEnded) return;
    while (g_pCurrentMessageBox) g_pCurrentMessageBox->Answer();
    CMessageDlgYesNo question(QStringLiteral("Are you sure you want to exit?"), this);
    if (question.Show() != 1 || m_bEnded) return;
    // The messenger goes once the handlers below us have returned: one of
    // its own boxes may be waiting under the exit question.
    if (m_pMessenger) m_pMessenger->deleteLater();
    SendQuit(m_record.TalkId, this);
    EndDialog(1);
}

void CQuilloClientDlg::closeEvent(QCloseEvent* e) {
    // The system's close asks the same question as the exit region.
    e->ignore();
    ExitClient();
}

// ---------------------------------------------------------------------------
// Mouse, keys and moving

void CQuilloClientDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) OnLeftButtonDown(e->position().toPoint());
}

void CQuilloClientDlg::OnLeftButtonDown(QPoint p) {
    const CHotRegions::HotSpot spot = CHotRegions::HotSpotAt(p);
    if (spot == CHotRegions::HotSpot::Light) return;

    if (m_nStartupStage == 2) {
        m_timers.Kill(TIMER_STAGE_3);
        AdvanceStage(3);
    }
    if (m_nStartupStage == 1) {
        m_timers.Kill(TIMER_STAGE_2);
        m_timers.Set(TIMER_STAGE_3, kStage3Ms);
        AdvanceStage(2);
    }

    const int region = m_hotRegions.Press(p);
    switch (spot) {
    case CHotRegions::HotSpot::Minimize:
        SaveWindowRect();
        MinimizeToTray();
        break;
    case CHotRegions::HotSpot::OnlineUsers: ShowOnlineUsers(); break;
    case CHotRegions::HotSpot::Sound: ToggleSoundDialog(); break;
    case CHotRegions::HotSpot::TextChat: m_room.OpenRoomChat(); break;
    default: break;
    }
    if (region != CHotRegions::kNone || !isVisible() || isMinimized() || m_bEnded) return;
    // Anywhere else the press moves the window, as a caption would.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    m_bDragging = true;
    m_dragOffset = mapToGlobal(p) - pos();
}

void CQuilloClientDlg::mouseMoveEvent(QMouseEvent* e) {
    if (m_bDragging && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - m_dragOffset);
}

void CQuilloClientDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_bDragging = false;
    OnLeftButtonUp(e->position().toPoint());
}

void CQuilloClientDlg::OnLeftButtonUp(QPoint p) {
    if (CHotRegions::HotSpotAt(p) == CHotRegions::HotSpot::Light) return;
    switch (m_hotRegions.Release(p)) {
    case CHotRegions::kTextChat: m_room.OpenRoomChat(); break;
    case CHotRegions::kExit: ExitClient(); break;
    case CHotRegions::kTalk: m_room.SendTurnRequest(); break;
    default: break;
    }
}

void CQuilloClientDlg::keyPressEvent(QKeyEvent* e) {
    // The space bar is push-to-talk and Enter sends the room chat's input,
    // both in the room only; neither does anything else here.
    if (m_room.HandleKeyEvent(e)) return;
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

void CQuilloClientDlg::keyReleaseEvent(QKeyEvent* e) {
    if (m_room.HandleKeyEvent(e)) return;
    QDialog::keyReleaseEvent(e);
}

void CQuilloClientDlg::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CQuilloClientDlg::dropEvent(QDropEvent* e) {
    // Only the first file counts, and only where it lands in the window.
    const QList<QUrl> urls = e->mimeData()->urls();
    const QPoint at = e->position().toPoint();
    if (urls.isEmpty() || !urls.front().isLocalFile() || !rect().contains(at)) return;
    e->acceptProposedAction();
    m_room.OnFileDropped(urls.front().toLocalFile(), at);
}

void CQuilloClientDlg::moveEvent(QMoveEvent* e) {
    // The open invite/join popup moves along with the docked windows.
    m_docking.SetFollower(Popup());
    m_docking.OwnerMoved(pos());
    QDialog::moveEvent(e);
}
