/*
 * The room chat dialog builds its display and input in code, paints the skin pictures, and
 * hit-tests presses against fixed rectangles. A press marks a button pressed and captures the
 * mouse. A release on a button acts, while a release or drag away from every button clears all
 * pressed and held states. A 100 ms timer runs from construction and scrolls the display only
 * while an arrow is held. Close is guarded by m_bClosed, so the hiding and the message to the
 * close target happen once.
 */
#include "CTextChatDlg.h"

#include "CSkin.h"
#include "CWindowShape.h"
#include "CWireText.h"
#include "ChatIds.h"
#include "ITextChatHost.h"
#include "WindowMessage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
// The order matches the Button enum, so ButtonAt returns an index that is also a Button value; the
// first rectangle holding the point wins.
constexpr std::array<QRect, CTextChatDlg::kButtonCount> kHits{kChatSendHit, kChatCloseHit, kChatArrowUpHit,
                                                              kChatArrowDownHit};

// A text typed for one room line: what a paste brings as line breaks is
// sent as blanks, since Return is the send key.
QString OneLine(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
            c == QChar::LineSeparator)
            c = QLatin1Char(' ');
    return text;
}
}  // namespace

CTextChatDlg::CTextChatDlg(ITextChatHost* host, QWidget* parent, QObject* closeTarget)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_pHost(host),
      m_pCloseTarget(closeTarget ? closeTarget : parent) {
    setWindowTitle(QStringLiteral("Room chat"));
    setFixedSize(kChatDialogSize);
    setModal(false);
#ifdef QUILLO_HAVE_SKIN_DATA
    CWindowShape::Apply(this, CSkin::OutlinePolygon(OutlineId::TextChat));
#endif
    m_display.Create(kChatDisplayRect, this, IDC_CHAT_DISPLAY);
    m_input.Create(kChatInputRect, this, IDC_CHAT_INPUT);
    connect(&m_input, &CEnterEdit::returnPressed, this, [this] {
        if (m_pHost) m_pHost->ChatReturnPressed();
    });
    m_timers.SetHandler([this](int id) { OnTimer(id); });
    // The timer is never stopped while the dialog is open; OnTimer ignores ticks unless an arrow
    // is held.
    m_timers.Set(TIMER_CHAT_SCROLL, kChatScrollMs);
}

CTextChatDlg::~CTextChatDlg() { m_timers.KillAll(); }

void CTextChatDlg::AddChatLine(const QString& text, bool fromSelf) {
    if (CStringQueue* queue = m_display.Queue()) queue->AddChatText(text);
    if (fromSelf) m_input.clear();
    m_input.moveCursor(QTextCursor::End);
    m_input.setFocus(Qt::OtherFocusReason);
    m_display.update();
}

void CTextChatDlg::SendInput() {
    m_display.SetFollow(true);
    const QString text = m_input.Text();
    if (text.isEmpty()) return;
    // A line that would reach the room with question marks for letters is
    // not sent; the input keeps it to be mended.
    if (QString why = CWireText::UnsendableMessage(text); !why.isEmpty()) {
        // Line feeds in the reason become blanks so the notice stays a single chat line; fromSelf
        // is false so the input keeps the rejected text.
        AddChatLine(QStringLiteral("Not sent. ") + why.replace(QLatin1Char('\n'), QLatin1Char(' ')), false);
        return;
    }
    // The text is cut to 256 characters before line breaks become blanks, so "a\r\nb" is sent as
    // "a  b" with two blanks.
    if (m_pHost) m_pHost->SendRoomChatLine(OneLine(text.left(kMaxChatInput)));
}

bool CTextChatDlg::HasHandedOverSpace() const { return m_input.HasHandedOverSpace(); }

void CTextChatDlg::MoveCaretToEnd() { m_input.MoveCaretToEnd(); }

void CTextChatDlg::Close() {
    // A second call, for example from the close tab after an earlier Close, returns here without
    // posting again.
    if (m_bClosed) return;
    m_bClosed = true;
    m_timers.KillAll();
    hide();
    PostWindowMessage(m_pCloseTarget, WM_CLIENT_CHAT_CLOSED, 0, 0);
}

int CTextChatDlg::ButtonAt(QPoint p) {
    for (int b = 0; b < kButtonCount; ++b)
        if (kHits[static_cast<std::size_t>(b)].contains(p)) return b;
    return -1;
}

void CTextChatDlg::OnTimer(int id) {
    if (id != TIMER_CHAT_SCROLL) return;
    if (m_bScrollUpHeld) m_display.ScrollUp();
    if (m_bScrollDownHeld) m_display.ScrollDown();
    if (m_bScrollUpHeld || m_bScrollDownHeld) m_display.update();
}

void CTextChatDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, CSkin::Pixmap(IDB_CHAT_BACKGROUND));
    painter.drawPixmap(kChatClosePos, CSkin::Pixmap(IDB_CHAT_CLOSE));
    painter.drawPixmap(kChatSendPos, CSkin::Pixmap(m_pressed[SendButton] ? IDB_CHAT_SEND_DOWN : IDB_CHAT_SEND_UP));
    painter.drawPixmap(kChatArrowUpPos,
                       CSkin::Pixmap(m_pressed[UpButton] ? IDB_CHAT_ARROW_UP_DOWN : IDB_CHAT_ARROW_UP));
    painter.drawPixmap(kChatArrowDownPos,
                       CSkin::Pixmap(m_pressed[DownButton] ? IDB_CHAT_ARROW_DOWN_DOWN : IDB_CHAT_ARROW_DOWN));
}

void CTextChatDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QDialog::mousePressEvent(e);
    const int b = ButtonAt(e->position().toPoint());
    if (b < 0) return;
    m_pressed[static_cast<std::size_t>(b)] = true;
    m_bMouseCaptured = true;
    // Holding an arrow stops the display following new lines; the timer then scrolls once per tick
    // until the release.
    if (b == UpButton || b == DownButton) {
        m_display.SetFollow(false);
        (b == UpButton ? m_bScrollUpHeld : m_bScrollDownHeld) = true;
        m_display.update();
    }
    update();
}

void CTextChatDlg::ReleaseElsewhere() {
    m_bScrollUpHeld = m_bScrollDownHeld = false;
    m_pressed.fill(false);
    m_bMouseCaptured = false;
    update();
}

void CTextChatDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QDialog::mouseReleaseEvent(e);
    // Both held flags clear on any left release, even one outside every button.
    m_bScrollUpHeld = m_bScrollDownHeld = false;
    const int b = ButtonAt(e->position().toPoint());
    if (b < 0) {
        ReleaseElsewhere();
        return;
    }
    m_pressed[static_cast<std::size_t>(b)] = false;
    m_bMouseCaptured = false;
    update();
    // The action taken is that of the button under the release point.
    if (b == CloseButton) Close();
    else if (b == SendButton) SendInput();
}

void CTextChatDlg::wheelEvent(QWheelEvent* e) {
    // Turns are summed until a full notch of 120. Two events of 60 scroll one line, and one event
    // of 240 scrolls two. Only upward notches stop the follow.
    m_nWheelRest += e->angleDelta().y();
    bool moved = false;
    for (; m_nWheelRest >= 120; m_nWheelRest -= 120) {
        m_display.SetFollow(false);
        moved |= m_display.ScrollUp();
    }
    for (; m_nWheelRest <= -120; m_nWheelRest += 120) moved |= m_display.ScrollDown();
    if (moved) m_display.update();
    e->accept();
}

void CTextChatDlg::mouseMoveEvent(QMouseEvent* e) {
    // Dragging off the buttons while captured drops the press, so a later release does nothing.
    if (m_bMouseCaptured && ButtonAt(e->position().toPoint()) < 0) ReleaseElsewhere();
    QDialog::mouseMoveEvent(e);
}
