/*
 * Connects the room's state objects to the main window. Attach puts the buttons, the talk button
 * and the accessible hot spots on the window and filters its events. Server events update m_seats
 * and m_talk, then repaint only the areas they touch. Each CTalkState call returns effects that
 * Apply turns into timers, requests, sounds, status text and repaints. Timers come back through
 * OnTimer. The chat dialog is made on demand and destroyed on leaving the room, on destruction, or
 * when its closed message finds it closed.
 */
#include "CRoomView.h"

#include "CAccessibleHotSpot.h"
#include "CParloBitmapButton.h"
#include "CSkin.h"
#include "CTalkButton.h"
#include "CTextChatDlg.h"
#include "CWaveSound.h"
#include "CWireText.h"
#include "ChatIds.h"
#include "IRoomHost.h"
#include "PlainToolTip.h"
#include "OutgoingRequests.h"
#include "RoomIds.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>

namespace {

// One entry of the button row: the command id, which goes to BackToLobby or to the host; the up,
// down and disabled pictures; and one text that serves as both tooltip and accessible name.
struct RowButton {
    int id;
    int up, down, disabled;
    const char* tip;
};

// Left to right.
constexpr std::array<RowButton, 4> kButtonRow{{
    {RoomButton::BackToLobby, RoomBitmap::BackUp, RoomBitmap::BackDown, RoomBitmap::BackDisabled, kTipBackToLobby},
    {RoomButton::Users, RoomBitmap::UsersUp, RoomBitmap::UsersDown, RoomBitmap::UsersDisabled, kTipUsers},
    {RoomButton::Sound, RoomBitmap::SoundUp, RoomBitmap::SoundDown, RoomBitmap::SoundDisabled, kTipSound},
    {RoomButton::Help, RoomBitmap::HelpUp, RoomBitmap::HelpDown, RoomBitmap::HelpDisabled, kTipHelp},
}};

// Every tip, message and sound name here is a Latin-1 constant; each call builds a new QString
// from it.
QString Text(const char* text) { return QString::fromLatin1(text); }

}  // namespace

// Every timer id is routed to OnTimer. The host may be null, and each use of it below checks for
// that.
CRoomView::CRoomView(IRoomHost* host, QObject* parent) : QObject(parent), m_pHost(host) {
    m_timers.SetHandler([this](int id) { OnTimer(id); });
}

// The timers die first so no OnTimer runs during teardown. DestroyChat also removes the
// application-wide filter that a chat installs.
CRoomView::~CRoomView() {
    m_timers.KillAll();
    DestroyChat();
}

void CRoomView::Attach(QWidget* mainWindow) {
    // A second call, or a null window, creates nothing, so the widgets are never duplicated.
    if (m_pWindow || !mainWindow) return;
    m_pWindow = mainWindow;

    // The row follows the width of the first button's disabled picture:
    // x = 395, 400 + w, 405 + 2w, 410 + 3w.
    const QPixmap reference = CSkin::Pixmap(RoomBitmap::BackDisabled);
    // With the fallback w of 29, the formula above puts the buttons at 395, 429, 463 and 497.
    const int w = reference.isNull() ? 29 : CSkin::LogicalSize(reference).width();
    for (std::size_t i = 0; i < kButtonRow.size(); ++i) {
        const RowButton& row = kButtonRow[i];
        auto* button = new CParloBitmapButton(mainWindow);
        // Every step uses the first button's width, so a wider picture later in the row does not
        // shift its neighbours.
        const int x = kButtonRowX + static_cast<int>(i) * (kButtonRowGap + w);
        const QPixmap up = CSkin::Pixmap(row.up);
        // Each button still takes its own size from its up picture, or 29 by 30 when that picture
        // is missing.
        button->Create(QRect(QPoint(x, kButtonRowY), up.isNull() ? QSize(29, 30) : CSkin::LogicalSize(up)), mainWindow, row.id);
        button->LoadBitmaps(row.up, row.down, 0, row.disabled);
        button->setToolTip(Text(row.tip));
        button->setAccessibleName(Text(row.tip));
        // The lambda keeps its own copy of the id, taken from the constant row entry.
        const int id = row.id;
        // Queued: the back-to-lobby question runs its own loop, which is
        // better not nested inside the button's mouse handling.
        connect(
            button, &QAbstractButton::clicked, this,
            [this, id] {
                // Back to lobby is handled here because it asks a question first. Any other id is
                // passed to the host as a command; without a host the click does nothing.
                if (id == RoomButton::BackToLobby)
                    BackToLobby();
                else if (m_pHost)
                    m_pHost->RunCommand(id);
            },
            Qt::QueuedConnection);
        // m_buttons keeps kButtonRow's order, so index 0 is always back to lobby and Button(id)
        // can search by index.
        m_buttons[i] = button;
    }
    // Back to lobby stays off until RoomEntered; OnLeaveRoom and BackToLobby turn it off again.
    m_buttons[0]->setEnabled(false);

    // The talk button shows the same picture in every state and stays disabled until RoomEntered.
    auto* talk = new CTalkButton(mainWindow);
    talk->Create(kTalkButtonRect, mainWindow, RoomButton::Talk);
    talk->LoadBitmaps(RoomBitmap::TalkButton, RoomBitmap::TalkButton, RoomBitmap::TalkButton,
                      RoomBitmap::TalkButton);
    talk->setToolTip(Text(kTipTalk));
    talk->setAccessibleName(Text(kTipTalk));
    talk->setAccessibleDescription(QStringLiteral("Hold the space bar (or this button) to talk when the light is green"));
    talk->setEnabled(false);
    m_pTalkButton = talk;

    // The painted parts, for assistive tools.
    for (int seat = 1; seat <= kSeatCount; ++seat)
        m_seatSpots[static_cast<std::size_t>(seat - 1)] =
            new CAccessibleHotSpot(mainWindow, kSeatTooltipRect[static_cast<std::size_t>(seat - 1)],
                                   QStringLiteral("Seat %1").arg(seat));
    // The light spot only names the light. The ask spot also acts, doing what hot region 5 does.
    m_pLightSpot = new CAccessibleHotSpot(mainWindow, kLightRect, QStringLiteral("Talk light"));
    m_pAskSpot = new CAccessibleHotSpot(mainWindow, kAskToTalkRect, QStringLiteral("Ask to talk"),
                                        [this] { SendTurnRequest(); });
    m_pAskSpot->SetDescription(QStringLiteral("Asks for a turn to speak; the space bar does the same"));
    // The names are set now for the empty seats; IsShown keeps the spots hidden until the room is
    // drawn.
    UpdateAccessibleNames();

    // The filter catches WindowDeactivate, so a held space bar is released, and ToolTip, for the
    // seat tooltips.
    mainWindow->installEventFilter(this);
    // Another program taking the keyboard also takes the space bar's release.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Any state other than active counts as a lost keyboard, so talking stops.
        if (state != Qt::ApplicationActive) OnFocusLost();
    });
}

// ---------------------------------------------------------------- server events

void CRoomView::ShowAvatarChoiceSeats(std::uint8_t mask) {
    // The whole window is repainted only when ApplyMask reports a change. The choice screen passes
    // a different limit from the room.
    if (m_seats.ApplyMask(mask, kMaxTakenForChoice)) Repaint();
}

void CRoomView::SetSeatOccupancy(std::uint8_t mask) {
    if (m_seats.ApplyMask(mask, kMaxTakenInRoom)) Repaint();
}

// Names are converted from the wire's code page but not repainted here: UpdateSeatTooltips, which
// comes last in type 11, repaints the labels.
void CRoomView::SetSeatNicknames(const std::array<std::string, kSeatCount>& nicknames) {
    std::array<QString, kSeatCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = CWireText::ToQString(nicknames[i]);
    m_seats.SetNicknames(texts);
}

// The addresses are stored without a repaint; the tooltip lookup and dropped files use them.
void CRoomView::SetSeatAddresses(const std::array<std::string, kSeatCount>& addresses) {
    std::array<QString, kSeatCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = CWireText::ToQString(addresses[i]);
    m_seats.SetAddresses(texts);
}

// Each seat is looked up by both address and nickname. Without a host, or with no match, the
// tooltip is cleared and marked inactive, so ToolTipAt returns nothing for it.
void CRoomView::UpdateSeatTooltips() {
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        const RoomSeat& s = m_seats.Seat(seat);
        const std::optional<UserRecord> user =
            m_pHost ? m_pHost->FindUserByAddressAndNick(s.address, s.nickname) : std::nullopt;
        if (!user) {
            m_seats.SetTooltip(seat, QString(), false);
            continue;
        }
        // The record's fields are fixed-size, so FromField reads at most sizeof each field, giving
        // for example "Nickname: bob   Vore ID: 12   Age: ...".
        const QString text = QStringLiteral("Nickname: ") + CWireText::FromField(user->Nickname, sizeof user->Nickname) +
                             QStringLiteral("   Vore ID: ") + QString::number(user->TalkId) +
                             QStringLiteral("   Age: ") + CWireText::FromField(user->AgeGroup, sizeof user->AgeGroup) +
                             QStringLiteral("   Country: ") + CWireText::FromField(user->Country, sizeof user->Country);
        m_seats.SetTooltip(seat, text, true);
    }
    UpdateAccessibleNames();
    // The labels show the nicknames that came with the tooltips.
    RepaintLightAndLabels();
}

// The seats take the queue before the talk state sees our position, so the repaints after both
// show one consistent queue.
void CRoomView::UpdateTalkQueue(const TalkQueue& queue) {
    m_seats.SetQueue(queue);
    // Someone asking for a turn while another speaks: the listeners keep
    // facing the speaker (the queue update only resets the poses).
    if (IsAnimating() && SeatOfAvatar(m_nSpeakingAvatar) != 0) m_seats.TurnTowards(SeatOfAvatar(m_nSpeakingAvatar));
    // Our own place in the queue drives the light. Passing whether we are in the room keeps the
    // status text unset otherwise.
    const int position = OwnQueuePosition(queue, m_nMyAvatar);
    Apply(m_talk.QueueUpdated(position, m_pHost && m_pHost->IsInRoom()));
    RepaintSeats();
    RepaintLightAndLabels();
}

void CRoomView::SetSpeaker(int avatar, bool on) {
    // The avatar is stored even when turning off or out of range, so Paint and OnTimer read the
    // last one given.
    m_nSpeakingAvatar = avatar;
    // Turning off stops the animation timer, rewinds the step to 0 and puts every seat back to its
    // rest frame.
    if (!on) {
        m_timers.Kill(RoomTimer::Speaking);
        m_nAnimationStep = 0;
        m_seats.ResetFrames();
        RepaintSeats();
        return;
    }
    // Avatars outside 1..2*kSeatCount start no timer and turn no seat.
    if (avatar < 1 || avatar > 2 * kSeatCount) return;
    // The Speaking timer steps the animation in OnTimer. IsAnimating is true only while this timer
    // runs.
    m_timers.Set(RoomTimer::Speaking, RoomTimer::kSpeakingMs);
    m_seats.TurnTowards(SeatOfAvatar(avatar));
    RepaintSeats();
}

void CRoomView::RoomEntered() {
    // Apply below ends in UpdateTurnCountdown, which refreshes the accessible names again after
    // the host is marked in the room.
    UpdateAccessibleNames();
    if (m_buttons[0]) m_buttons[0]->setEnabled(true);
    // Voice arrived in time, so the text-only fallback armed by AvatarChosen must not fire.
    m_timers.Kill(RoomTimer::VoiceFallback);
    if (m_pTalkButton) m_pTalkButton->setEnabled(true);
    if (m_pHost) m_pHost->SetInRoom(true);
    Apply(m_talk.RoomEntered());
    Repaint();
}

void CRoomView::ShowRoomChatLine(const std::string& line) { ShowRoomChatLine(CWireText::ToQString(line)); }

void CRoomView::ShowRoomChatLine(const QString& line) {
    // An incoming line reopens the chat. A dialog that was closed but still exists is replaced
    // inside OpenChatWindow.
    if (!m_pChat || m_pChat->IsClosed()) OpenChatWindow();
    // This is checked again because OpenChatWindow can end with no dialog when the host refuses
    // it.
    if (m_pChat) m_pChat->AddChatLine(line, false);
}

// ---------------------------------------------------------------- main-window operations

void CRoomView::AvatarChosen(int avatar) {
    m_nMyAvatar = avatar;
    // If RoomEntered does not come within kVoiceFallbackMs, VoiceFallback puts the room into
    // text-only mode.
    m_timers.Set(RoomTimer::VoiceFallback, RoomTimer::kVoiceFallbackMs);
}

void CRoomView::OnLeaveRoom() {
    // All four room timers stop, so no stale turn, countdown, fallback or animation reaches the
    // next room.
    m_timers.Kill(RoomTimer::Speaking);
    m_timers.Kill(RoomTimer::VoiceFallback);
    m_timers.Kill(RoomTimer::Turn);
    m_timers.Kill(RoomTimer::TurnCountdown);
    if (m_buttons[0]) m_buttons[0]->setEnabled(false);
    if (m_pTalkButton) m_pTalkButton->setEnabled(false);
    DestroyChat();
    // The next room starts from nothing: no stale avatars, names or turn.
    m_talk.Reset();
    m_seats.Clear();
    m_nMyAvatar = -1;
    m_nSpeakingAvatar = -1;
    m_nAnimationStep = 0;
    UpdateAccessibleNames();
    Repaint();
}

void CRoomView::BackToLobby() {
    // Both are disabled before the question, so no second click gets in while AskYesNo runs its
    // own loop.
    if (m_buttons[0]) m_buttons[0]->setEnabled(false);
    if (m_pTalkButton) m_pTalkButton->setEnabled(false);
    if (!m_pHost) return;
    if (m_pHost->AskYesNo(Text(kAskBackToLobby))) {
        // The fallback is stopped before leaving because it would mark the host as in the room
        // again.
        m_timers.Kill(RoomTimer::VoiceFallback);
        m_pHost->LeaveRoom();
    } else if (m_buttons[0]) {
        // The talk button stays disabled; the space bar still works.
        m_buttons[0]->setEnabled(true);
    }
}

void CRoomView::OnSpaceDown() {
    // Outside the room the bar does nothing. The startup stage is passed so that the talk state
    // can decide whether a turn request may go out.
    if (!m_pHost || !m_pHost->IsInRoom()) return;
    Apply(m_talk.SpaceDown(m_pHost->StartupStage()));
}

void CRoomView::OnSpaceUp() {
    // The chat part below runs even outside the room.
    if (m_pHost && m_pHost->IsInRoom()) Apply(m_talk.SpaceUp());
    // The chat's input handed the space bar over: give it back.
    if (m_pChat && m_pChat->HasHandedOverSpace()) m_pChat->MoveCaretToEnd();
}

void CRoomView::OnReturnKey() {
    // Enter sends only while in the room with the chat open.
    if (m_pHost && m_pHost->IsInRoom() && m_pChat && !m_pChat->IsClosed()) m_pChat->SendInput();
}

// Space and Enter return true even when nothing was done, such as outside the room, so the main
// window does not pass them on. Auto-repeated presses each reach OnSpaceDown; only repeated
// releases are dropped.
bool CRoomView::HandleKeyEvent(QKeyEvent* e) {
    if (!e) return false;
    switch (e->key()) {
    case Qt::Key_Space:
        if (e->type() == QEvent::KeyPress) {
            OnSpaceDown();
        } else if (e->type() == QEvent::KeyRelease && !e->isAutoRepeat()) {
            OnSpaceUp();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (e->type() == QEvent::KeyPress) OnReturnKey();
        return true;
    default:
        return false;
    }
}

void CRoomView::SoundDialogTalk(quint64 wParam, qint64 lParam) {
    // The requests go straight out with our avatar and leave the talk state unchanged. When both
    // values are 1, the start goes before the stop.
    if (wParam == 1) SendTalkStart(m_nMyAvatar);
    if (lParam == 1) SendTalkStop(m_nMyAvatar);
}

void CRoomView::SendTurnRequest() {
    // This uses the same startup-stage test as IsShown and SpaceDown.
    if (m_pHost && m_pHost->StartupStage() == 4) SendRequestTurn(m_nMyAvatar);
}

void CRoomView::OpenRoomChat() {
    // Nothing happens without active voice, or while a chat is already visible.
    if (!m_pHost || !m_pHost->IsVoiceActive()) return;
    if (m_pChat && !m_pChat->IsClosed()) return;
    OpenChatWindow();
}

// The drop is refused with a message when it misses every avatar or hits our own nickname, and
// ignored when the seat has no address. An exception from the host becomes a generic message; an
// empty result means the transfer started.
void CRoomView::OnFileDropped(const QString& path, QPoint point) {
    if (!m_pHost || !m_pHost->HasFileTransferListener()) return;
    const int seat = SeatAt(point);
    if (seat == 0) {
        m_pHost->ShowMessage(Text(kMsgDropOnAvatar));
        return;
    }
    const RoomSeat& s = m_seats.Seat(seat);
    if (s.address.isEmpty()) return;
    if (s.nickname == m_pHost->MyNickname()) {
        m_pHost->ShowMessage(Text(kMsgNotToYourself));
        return;
    }
    QString failure;
    try {
        failure = m_pHost->StartFileTransfer(s.address, path);
    } catch (...) {
        failure = Text(kMsgFileTransferError);
    }
    if (!failure.isEmpty()) m_pHost->ShowMessage(failure);
}

void CRoomView::OnScreenWidthChanged() {
    // The queue labels go until the next queue update; only the light and the labels are
    // repainted.
    m_seats.HideQueue();
    RepaintLightAndLabels();
}

void CRoomView::OnFocusLost() {
    // Only in the room does a lost keyboard count as a release.
    if (m_pHost && m_pHost->IsInRoom()) Apply(m_talk.FocusLost());
}

void CRoomView::FocusTalkButton() {
    // A disabled talk button does not take the keyboard.
    if (m_pTalkButton && m_pTalkButton->isEnabled()) m_pTalkButton->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- painting

bool CRoomView::IsShown() const { return m_pHost && (m_pHost->IsInRoom() || m_pHost->StartupStage() == 4); }

// The animation follows the Speaking timer, not m_nSpeakingAvatar, which keeps its last value
// after talking stops.
bool CRoomView::IsAnimating() const { return m_timers.IsActive(RoomTimer::Speaking); }

void CRoomView::Paint(QPainter& painter) const {
    // The picture points at m_seats and is valid only during this call. The speaker seat is 0
    // while nothing animates, and our turn means queue position 1.
    RoomPicture picture;
    picture.seats = &m_seats;
    picture.light = m_talk.Light();
    picture.speakerSeat = IsAnimating() ? SeatOfAvatar(m_nSpeakingAvatar) : 0;
    picture.animationStep = m_nAnimationStep;
    picture.queueLine = QueueLine();
    picture.ourTurn = m_talk.Position() == 1;
    m_painter.Paint(painter, picture);
}

void CRoomView::Repaint(const QRect& rect) {
    if (!m_pWindow) return;
    // A null rect repaints the whole window. Before Attach, or once the window is gone, the
    // guarded pointer is null and nothing is repainted.
    if (rect.isNull())
        m_pWindow->update();
    else
        m_pWindow->update(rect);
}

void CRoomView::RepaintSeats() {
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        const RoomSeat& s = m_seats.Seat(seat);
        // A seat's area depends on its current kind, so it is looked up on every repaint.
        Repaint(CRoomPainter::SeatArea(seat, s.kind));
    }
}

void CRoomView::RepaintLightAndLabels() {
    Repaint(CRoomPainter::LightArea());
    for (int seat = 1; seat <= kSeatCount; ++seat) Repaint(m_painter.LabelArea(seat));
}

// ---------------------------------------------------------------- state

CTextChatDlg* CRoomView::Chat() const { return m_pChat; }

QWidget* CRoomView::Window() const { return m_pWindow; }

CParloBitmapButton* CRoomView::Button(int id) const {
    // This is a linear search by command id. An unknown id, or a call before Attach, gives null.
    for (std::size_t i = 0; i < kButtonRow.size(); ++i)
        if (kButtonRow[i].id == id) return m_buttons[i];
    return nullptr;
}

CTalkButton* CRoomView::TalkButton() const { return m_pTalkButton; }

// The hit box is kAvatarDropBox placed at the seat's neutral frame, with edges excluded. For
// example, with the frame at (100,50), the point (100,70) misses because x must exceed 100. Free
// seats are skipped, and 0 means no seat.
int CRoomView::SeatAt(QPoint point) const {
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        const RoomSeat& s = m_seats.Seat(seat);
        if (!s.occupied) continue;
        const QPoint at = CRoomPainter::FramePos(seat, s.kind, AvatarFrame::Neutral);
        if (point.x() > at.x() && point.x() < at.x() + kAvatarDropBox.width() && point.y() > at.y() &&
            point.y() < at.y() + kAvatarDropBox.height())
            return seat;
    }
    return 0;
}

QString CRoomView::QueueLine() const {
    if (!m_pHost || !m_pHost->IsInRoom()) return {};
    // During a countdown, the time left is kTurnMs minus the elapsed time. For example, 8000 −
    // 2300 = 5700 ms, which CTalkState rounds up to 6 s. Otherwise the full turn is shown.
    const qint64 left = m_talk.TurnCountingDown() && m_turnClock.isValid()
                            ? RoomTimer::kTurnMs - m_turnClock.elapsed()
                            : RoomTimer::kTurnMs;
    // A negative remainder after an overrun is clamped to 0 before it is narrowed to int.
    return QString::fromStdString(m_talk.QueueLine(static_cast<int>(std::max<qint64>(left, 0))));
}

QString CRoomView::ToolTipAt(QPoint point) const {
    if (!m_pHost || !m_pHost->IsInRoom()) return {};
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        // The first seat rect that holds the point decides; a seat whose tooltip is inactive gives
        // an empty text.
        if (!kSeatTooltipRect[static_cast<std::size_t>(seat - 1)].contains(point)) continue;
        const RoomSeat& s = m_seats.Seat(seat);
        return s.tooltipActive ? s.tooltip : QString();
    }
    return {};
}

// ---------------------------------------------------------------- talk effects and timers

void CRoomView::Apply(const TalkEffects& fx) {
    using Request = TalkEffects::Request;
    if (fx.turnTimer == TalkEffects::Timer::Kill) m_timers.Kill(RoomTimer::Turn);
    // Starting a turn arms three things together: the expiry timer, the clock that QueueLine
    // reads, and the countdown that repaints the line.
    if (fx.turnTimer == TalkEffects::Timer::Start) {
        m_timers.Set(RoomTimer::Turn, RoomTimer::kTurnMs);
        m_turnClock.start();
        m_timers.Set(RoomTimer::TurnCountdown, RoomTimer::kTurnCountdownMs);
    }
    // Our avatar becomes the speaker before the request goes out; SetSpeaker below then starts the
    // animation.
    if (fx.speaker == TalkEffects::Speaker::On) m_nSpeakingAvatar = m_nMyAvatar;
    switch (fx.request) {
    case Request::RequestTurn: SendRequestTurn(m_nMyAvatar); break;
    case Request::TalkStart: SendTalkStart(m_nMyAvatar); break;
    case Request::TalkStop: SendTalkStop(m_nMyAvatar); break;
    case Request::None: break;
    }
    if (fx.speaker == TalkEffects::Speaker::On) SetSpeaker(m_nMyAvatar, true);
    // The off path stops the animation and resets every seat's frame, not only ours.
    if (fx.speaker == TalkEffects::Speaker::Off) SetSpeaker(m_nMyAvatar, false);
    if (fx.redLightSound) CWaveSound::PlayWave(Text(kRedLightSound));
    if (fx.turnSound) CWaveSound::PlayWave(Text(kTurnSound));
    // The status text needs a host; without one it is dropped.
    if (fx.status && m_pHost) m_pHost->SetStatusText(Text(fx.status));
    if (fx.repaintLight) Repaint(CRoomPainter::LightArea());
    // This runs after every Apply, so the countdown timer stops and the queue line and accessible
    // names refresh whenever the talk state changes.
    UpdateTurnCountdown();
}

void CRoomView::UpdateTurnCountdown() {
    // The countdown timer calls this on each tick and keeps running until the talk state stops
    // counting down.
    if (!m_talk.TurnCountingDown()) m_timers.Kill(RoomTimer::TurnCountdown);
    Repaint(CRoomPainter::QueueLineArea());
    UpdateAccessibleNames();
}

void CRoomView::UpdateAccessibleNames() {
    const bool inRoom = m_pHost && m_pHost->IsInRoom();
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        CAccessibleHotSpot* spot = m_seatSpots[static_cast<std::size_t>(seat - 1)];
        if (!spot) continue;
        const RoomSeat& s = m_seats.Seat(seat);
        QString name = QStringLiteral("Seat %1: ").arg(seat);
        // For example, "Seat 2: bob, waiting 1" for queue position 2. A seat that is not occupied
        // reads free, and an occupied seat without a nickname reads taken.
        name += !s.occupied ? QStringLiteral("free") : s.nickname.isEmpty() ? QStringLiteral("taken") : s.nickname;
        if (s.queuePosition == 1) name += QStringLiteral(", speaking");
        // Positions above kSeatCount get no suffix.
        if (s.queuePosition >= 2 && s.queuePosition <= kSeatCount)
            name += QStringLiteral(", waiting %1").arg(s.queuePosition - 1);
        spot->SetName(name);
        // Seat descriptions are given only in the room, and only for active tooltips.
        spot->SetDescription(inRoom && s.tooltipActive ? s.tooltip : QString());
        spot->setVisible(IsShown());
    }
    if (m_pLightSpot) {
        // Waiting and Pressed both read as red. Idle keeps the default.
        const char* light = "idle";
        switch (m_talk.Light()) {
        case LightState::Green: light = "green, your turn"; break;
        case LightState::Waiting: light = "red, wait"; break;
        case LightState::Pressed: light = "red, wait for your turn"; break;
        case LightState::Idle: break;
        }
        m_pLightSpot->SetName(QStringLiteral("Talk light: ") + QString::fromLatin1(light));
        m_pLightSpot->SetDescription(QueueLine());
        m_pLightSpot->setVisible(IsShown());
    }
    if (m_pAskSpot) m_pAskSpot->setVisible(IsShown());
}

void CRoomView::OnTimer(int id) {
    switch (id) {
    case RoomTimer::Speaking: {
        // The step cycles 0, 1, 2. Only the speaker's seat is repainted, and nothing is repainted
        // when the speaker has no seat.
        m_nAnimationStep = (m_nAnimationStep + 1) % 3;
        const int seat = SeatOfAvatar(m_nSpeakingAvatar);
        if (seat != 0) Repaint(CRoomPainter::SeatArea(seat, m_seats.Seat(seat).kind));
        break;
    }
    case RoomTimer::VoiceFallback:
        // The timer is killed before acting, so each arming gives one fallback.
        m_timers.Kill(RoomTimer::VoiceFallback);
        VoiceFallback();
        break;
    case RoomTimer::Turn:
        // The timer is killed before acting, so each arming ends the turn once.
        m_timers.Kill(RoomTimer::Turn);
        Apply(m_talk.TurnExpired());
        break;
    case RoomTimer::TurnCountdown:
        UpdateTurnCountdown();
        break;
    default:
        break;
    }
}

void CRoomView::VoiceFallback() {
    // The host is marked in the room even without voice, so that Enter, the chat and the space bar
    // work in text-only mode.
    CWaveSound::PlayWave(Text(kDeclineSound));
    if (m_pHost) m_pHost->SetInRoom(true);
    Apply(m_talk.VoiceFallback());
    Repaint();
    if (!m_pHost) return;
    // The message box may run its own loop, so the room state is checked again once it returns.
    m_pHost->ShowMessage(Text(kMsgNoVoice));
    // The talk button stays disabled: there is no voice. Back to the lobby
    // is possible unless the room was left while the box was up.
    if (m_pHost->IsInRoom() && m_buttons[0]) m_buttons[0]->setEnabled(true);
}

// ---------------------------------------------------------------- the room chat

void CRoomView::OpenChatWindow() {
    if (m_pChat) {
        // Closed but not yet destroyed: its closing message finds nothing to do.
        DestroyChat();
        // The host is told about the closed chat here, because its own closing message will find
        // no dialog.
        if (m_pHost) m_pHost->RoomChatClosed();
    }
    CWaveSound::PlayWave(Text(kPopupSound));
    m_pChat = new CTextChatDlg(this, m_pWindow, this);
    if (m_pHost) m_pHost->PlaceRoomChat(m_pChat);
    if (!m_pChat) return;  // the host may refuse it
    m_pChat->show();
    m_pChat->raise();
    m_pChat->MoveCaretToEnd();
    // While a chat exists, every key release in the application passes through eventFilter;
    // DestroyChat removes the filter.
    qApp->installEventFilter(this);
}

void CRoomView::DestroyChat() {
    // With no chat this does nothing. Otherwise the filter is removed before the dialog is
    // deleted.
    if (!m_pChat) return;
    qApp->removeEventFilter(this);
    delete m_pChat.data();
    m_pChat = nullptr;
}

void CRoomView::SendRoomChatLine(const QString& text) {
    if (!m_pHost) return;
    // The line is formatted as "bob : hi". It is shown locally as our own line and sent in the
    // wire's code page.
    const QString line = m_pHost->MyNickname() + QStringLiteral(" : ") + text;
    if (m_pChat) m_pChat->AddChatLine(line, true);
    SendRoomChat(CWireText::ToWire(line));
}

// The chat's Enter takes the same path as the key, with the same in-room and open-chat checks.
void CRoomView::ChatReturnPressed() { OnReturnKey(); }

bool CRoomView::OnWindowMessage(int msg, quint64, qint64) {
    // Other messages return false so they can go elsewhere. The closed message returns true even
    // when nothing is destroyed.
    if (msg != WM_CLIENT_CHAT_CLOSED) return false;
    // Only a dialog that did close goes: a newer one may stand in its place.
    if (m_pChat && m_pChat->IsClosed()) {
        DestroyChat();
        if (m_pHost) m_pHost->RoomChatClosed();
    }
    return true;
}

bool CRoomView::event(QEvent* e) {
    // Window messages are dispatched first; everything else goes to QObject.
    if (DispatchWindowMessage(e, this)) return true;
    return QObject::event(e);
}

bool CRoomView::eventFilter(QObject* watched, QEvent* e) {
    // Every release of the space bar, whichever window it is meant for,
    // gives the chat back the keyboard it handed over.
    if (e->type() == QEvent::KeyRelease && m_pChat) {
        // The cast is sound because the type was checked as KeyRelease.
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat() && m_pChat->HasHandedOverSpace())
            m_pChat->MoveCaretToEnd();
    }
    if (watched == m_pWindow && e->type() == QEvent::WindowDeactivate) OnFocusLost();
    // Outside the room, tooltip events pass to the default handling.
    if (watched == m_pWindow && e->type() == QEvent::ToolTip && m_pHost && m_pHost->IsInRoom()) {
        auto* help = static_cast<QHelpEvent*>(e);
        for (int seat = 1; seat <= kSeatCount; ++seat) {
            const QRect rect = kSeatTooltipRect[static_cast<std::size_t>(seat - 1)];
            // Points outside every seat rect fall through to the default tooltip handling.
            if (!rect.contains(help->pos())) continue;
            const QString text = ToolTipAt(help->pos());
            // An empty text hides any tooltip that is shown. Either way the event is consumed, so
            // no default tooltip appears.
            if (text.isEmpty())
                QToolTip::hideText();
            else
                PlainToolTip::Show(help->globalPos(), text, m_pWindow, rect);
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}
