// The room inside the main window: the four seats with their avatars, the
// speaking animation, the name labels and queue badges, the talk light and
// push-to-talk, the seat tooltips, the button row and the talk button, the
// voice fallback, the room text chat, and files dropped on an avatar.
//
// The main window owns one CRoomView and hands it what concerns the room:
//   - its server events (ShowAvatarChoiceSeats, SetSeatOccupancy,
//     SetSeatNicknames, SetSeatAddresses, UpdateSeatTooltips,
//     UpdateTalkQueue, SetSpeaker, RoomEntered, ShowRoomChatLine);
//   - its key events (HandleKeyEvent), messages 705/706 (OnSpaceDown,
//     OnSpaceUp) and 601 (SoundDialogTalk);
//   - the avatar choice (AvatarChosen), LeaveRoom (OnLeaveRoom), the text
//     chat command 1054 (OpenRoomChat), hot region 5 (SendTurnRequest), a
//     dropped file (OnFileDropped), a change of screen width
//     (OnScreenWidthChanged);
//   - its painting: while IsShown(), Paint() draws the room (background 400
//     included) in place of the lobby picture; the main window then draws
//     its status line and Vore ID on top.
// Attach() puts the button row and the talk button on the main window and
// watches the main window's tooltip events for the seat tooltips. The room
// view keeps its own timers (101, 110, 114). It sends its requests with the
// request builders on the room connection.
#pragma once

#include "CRoomPainter.h"
#include "CRoomSeats.h"
#include "CTalkState.h"
#include "CTimerSet.h"
#include "ITextChatHost.h"
#include "WindowMessage.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

class CAccessibleHotSpot;
class CParloBitmapButton;
class CTalkButton;
class CTextChatDlg;
class IRoomHost;
class QKeyEvent;
class QPainter;
class QWidget;

class CRoomView : public QObject, public ITextChatHost, public IWindowMessageTarget {
    Q_OBJECT
public:
    explicit CRoomView(IRoomHost* host, QObject* parent = nullptr);
    ~CRoomView() override;

    // Creates the button row and the talk button on the main window and
    // starts watching it for seat tooltips. Call once.
    void Attach(QWidget* mainWindow);
    QWidget* Window() const;

    // --- Server events.
    // Type 2: the seats to choose from (a mask that leaves a seat free).
    void ShowAvatarChoiceSeats(std::uint8_t mask);
    // Type 11, in this order.
    void SetSeatOccupancy(std::uint8_t mask);
    void SetSeatNicknames(const std::array<std::string, kSeatCount>& nicknames);
    void SetSeatAddresses(const std::array<std::string, kSeatCount>& addresses);
    void UpdateSeatTooltips();
    // Type 6.
    void UpdateTalkQueue(const TalkQueue& queue);
    // Types 8 and 9; also our own talking.
    void SetSpeaker(int avatar, bool on);
    // Type 14.
    void RoomEntered();
    // Type 13 (the line as it came, in the wire's code page).
    void ShowRoomChatLine(const std::string& line);
    void ShowRoomChatLine(const QString& line);

    // --- Main-window operations.
    // The user picked an avatar (1..8): ours from now on; the voice
    // fallback is armed.
    void AvatarChosen(int avatar);
    // Called by the main window's LeaveRoom: the room is gone.
    void OnLeaveRoom();
    // The "Back to lobby" button.
    void BackToLobby();
    // The space bar (keys, messages 705/706, the talk button) and Enter.
    void OnSpaceDown();
    void OnSpaceUp();
    void OnReturnKey();
    // For the main window's keyPressEvent/keyReleaseEvent: handles the space
    // bar and Enter, and returns true for them. An auto-repeated release of
    // the space bar (the window system's repeat while the key is held) is
    // not a release and is dropped.
    bool HandleKeyEvent(QKeyEvent* e);
    // Message 601 from the sound panel: wParam 1 talk on, lParam 1 talk off.
    void SoundDialogTalk(quint64 wParam, qint64 lParam);
    // Hot region 5 clicked: a turn request, in the room stage only.
    void SendTurnRequest();
    // Command 1054: the room text chat, while voice is active and it is not shown.
    void OpenRoomChat();
    // A file dropped on the main window at point (client coordinates).
    void OnFileDropped(const QString& path, QPoint point);
    // The screen's width changed: the queue labels go until the next update.
    void OnScreenWidthChanged();
    // Timer 111: the talk button takes the keyboard again.
    void FocusTalkButton();
    // The main window or the program lost the keyboard while the space bar
    // may be held: a held bar counts as released (talking stops).
    void OnFocusLost();

    // --- Painting.
    // The room is drawn from the avatar choice on, and in the room.
    bool IsShown() const;
    void Paint(QPainter& painter) const;

    // --- State.
    int MyAvatar() const { return m_nMyAvatar; }
    int SpeakingAvatar() const { return m_nSpeakingAvatar; }
    int AnimationStep() const { return m_nAnimationStep; }
    bool IsAnimating() const;
    const CTalkState& Talk() const { return m_talk; }
    const CRoomSeats& Seats() const { return m_seats; }
    std::array<bool, kSeatCount> FreeSeats() const { return m_seats.FreeSeats(); }
    CTimerSet* Timers() { return &m_timers; }
    CTextChatDlg* Chat() const;
    CParloBitmapButton* Button(int id) const;
    CTalkButton* TalkButton() const;
    // The seat tooltip text at a point, empty where none shows.
    QString ToolTipAt(QPoint point) const;
    // The line beside the light: where we are in the talk queue.
    QString QueueLine() const;

    // --- The room chat's host.
    void SendRoomChatLine(const QString& text) override;
    void ChatReturnPressed() override;

    // Message 604: the room chat closed.
    bool OnWindowMessage(int msg, quint64 wParam, qint64 lParam) override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Apply(const TalkEffects& fx);
    void OnTimer(int id);
    void VoiceFallback();
    void OpenChatWindow();
    void DestroyChat();
    void Repaint(const QRect& rect = QRect());
    void RepaintSeats();
    void RepaintLightAndLabels();
    void UpdateTurnCountdown();
    // The names that assistive tools read for the seats and the light.
    void UpdateAccessibleNames();
    int SeatAt(QPoint point) const;

    IRoomHost* m_pHost;
    QPointer<QWidget> m_pWindow;
    CRoomSeats m_seats;
    CTalkState m_talk;
    CRoomPainter m_painter;
    CTimerSet m_timers;
    QPointer<CTextChatDlg> m_pChat;
    std::array<QPointer<CParloBitmapButton>, 4> m_buttons;  // 1701, 1704, 1703, 1705
    QPointer<CTalkButton> m_pTalkButton;
    std::array<QPointer<CAccessibleHotSpot>, kSeatCount> m_seatSpots;
    QPointer<CAccessibleHotSpot> m_pLightSpot;
    QPointer<CAccessibleHotSpot> m_pAskSpot;

    int m_nMyAvatar = -1;
    int m_nSpeakingAvatar = -1;
    int m_nAnimationStep = 0;
    QElapsedTimer m_turnClock;  // since the green light of an unused turn
};
