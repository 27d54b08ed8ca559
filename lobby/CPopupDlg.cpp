/*
 * Builds the popup from a PopupContent that ContentFor makes for each kind, so SetContent has to
 * come before Create, which reads whether the message field is shown. Create makes the field,
 * places the window at the owner's corner and shows it. Painting draws the skin, the text lines
 * and the visible buttons. Mouse handlers track the held button, and a release over a button runs
 * OnOK or OnCancel, as do Enter in the field and accept or reject. Either answer runs only once:
 * it copies the field's first line to g_szPopupText, hides the window and posts the answer with
 * the kind and the serial.
 */
#include "CPopupDlg.h"

#include "CSkinFont.h"
#include "CSkin.h"
#include "CWindowShape.h"
#include "LobbyMessages.h"
#include "CWireText.h"
#include "PlatformIds.h"
#include "PopupTexts.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace {

void DrawLine(QPainter& p, int y, const QString& text) {
    if (text.isEmpty()) return;
    // Texts from other users stay plain; drawText never reads markup.
    p.drawText(QRect(kPopupTextX, y, kPopupSize.width() - kPopupTextX, 16),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

CPopupDlg::CPopupDlg(PopupKind kind, QWidget* owner, QObject* target)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint), m_kind(kind), m_pOwner(owner), m_pTarget(target) {
    setFixedSize(kPopupSize);
    setWindowTitle(QStringLiteral("Invite/Join"));  // never shown: no caption
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Remembers the top-level window that had the keyboard focus before this popup exists; the
    // QPointer becomes null if that window is destroyed before Create.
    if (QWidget* focus = QApplication::focusWidget()) m_pFocusAtCreation = focus->window();
    m_Font = CSkinFont::Make({QStringLiteral("Arial")}, 12, 5, 800);
    // The window's own font (line 2 of the plain popup, the fields): the
    // small system face.
    setFont(CSkinFont::Make({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial")}, 13, 5, 400));
}

CPopupDlg::~CPopupDlg() = default;

PopupContent CPopupDlg::ContentFor(PopupKind kind, const QString& nickname, const QString& text) {
    PopupContent c;
    const auto acceptDecline = [&c] {
        c.buttons = {QStringLiteral(" ACCEPT"), QString(), QStringLiteral(" DECLINE")};
        c.buttonVisible = {true, false, true};
        c.label = QStringLiteral("My reply message:");
        c.hasMessageField = true;
    };
    const auto okOnly = [&c] {
        c.buttons = {QString(), QStringLiteral("       OK"), QString()};
        c.buttonVisible = {false, true, false};
    };
    const auto sendCancel = [&c] {
        c.buttons = {QStringLiteral("    SEND"), QString(), QStringLiteral("  CANCEL")};
        c.buttonVisible = {true, false, true};
        c.label = QStringLiteral("My message:");
        c.hasMessageField = true;
    };
    switch (kind) {
        case PopupKind::InvitationReceived:
            c.line1 = QStringLiteral("Received invitation to chat from");
            c.line2 = nickname + QStringLiteral(": ");
            c.line3 = text;
            acceptDecline();
            break;
        case PopupKind::InvitationDeclined:
        case PopupKind::JoinRequestDeclined:
            c.line1 = kind == PopupKind::InvitationDeclined ? QStringLiteral("Your invitation was declined by")
                                                            : QStringLiteral("Your request to join was declined by ");
            c.line2 = text.isEmpty() ? nickname : nickname + QStringLiteral(" :");
            c.line3 = text;
            okOnly();
            break;
        case PopupKind::JoinRequestReceived:
            c.line1 = QStringLiteral("A request to join was recieved by");
            c.line2 = nickname + QStringLiteral(" :");
            c.line3 = text;
            acceptDecline();
            break;
        case PopupKind::ConferenceFull:
            c.line1 = QStringLiteral("Conference is full");
            okOnly();
            break;
        case PopupKind::Inviting:
            c.line1 = QStringLiteral("Sending invitation to ") + nickname;
            sendCancel();
            break;
        case PopupKind::RequestingJoin:
            c.line1 = QStringLiteral("Requesting to join");
            c.line2 = nickname;
            sendCancel();
            break;
    }
    return c;
}

// The id becomes the object name. Enter in the field answers OK through returnPressed, and
// maxChars caps what can be typed.
QLineEdit* CPopupDlg::CreateField(const QRect& rect, int id, int maxChars) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::number(id));
    field->setGeometry(rect);
    field->setFrame(false);
    field->setMaxLength(maxChars);
    field->setFocusPolicy(Qt::StrongFocus);
    QFont f = field->font();
    f.setPixelSize(11);
    field->setFont(f);
    field->setTextMargins(2, 0, 2, 0);
    connect(field, &QLineEdit::returnPressed, this, [this] { OnOK(); });
    return field;
}

void CPopupDlg::Create() {
    m_pMessage = CreateField(kPopupMessageRect, kPopupMessageCtrlId, kPopupMessageMaxChars);
    m_pMessage->setVisible(m_content.hasMessageField);

    QWidget* owner = m_pOwner;
    // When the owner is gone, minimized or hidden, the popup is placed from the screen origin
    // instead, still shifted by kPopupOffset.
    const QPoint corner = owner && !owner->isMinimized() && owner->isVisible() ? owner->frameGeometry().topLeft()
                                                                               : QPoint(0, 0);
    move(corner + kPopupOffset);
#ifdef QUILLO_HAVE_SKIN_DATA
    CWindowShape::Apply(this, CSkin::OutlinePolygon(OutlineId::Popup));
#endif
    // The two outgoing kinds, Inviting and RequestingJoin, never post the bring-to-front message,
    // and neither does a popup that had the focus itself when it was built.
    if (m_kind != PopupKind::Inviting && m_kind != PopupKind::RequestingJoin && m_pFocusAtCreation &&
        m_pFocusAtCreation != this)
        PostWindowMessage(m_pFocusAtCreation, WM_BRING_TO_FRONT, static_cast<quint64>(reinterpret_cast<quintptr>(this)),
                          0);
    show();
    raise();
    activateWindow();
    // The field takes the focus only when the kind shows it, so typing goes straight into the
    // reply.
    if (m_content.hasMessageField) m_pMessage->setFocus();
}

int CPopupDlg::ButtonAt(QPoint p) const {
    // The comparisons are strict, so the top and bottom edge rows and each button's side columns
    // are outside. Hidden buttons are skipped, so they can never be hit.
    if (p.y() <= kPopupButtonTop || p.y() >= kPopupButtonBottom) return -1;
    for (int i = 0; i < 3; ++i)
        if (m_content.buttonVisible[static_cast<std::size_t>(i)] && p.x() > kPopupButtonLeft[i] &&
            p.x() < kPopupButtonRight[i])
            return i;
    return -1;
}

void CPopupDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPixmap background = CSkin::Pixmap(IDB_POPUP_BACKGROUND);
    p.drawPixmap(0, 0, background);
    if (!m_content.hasMessageField) {
        // The picture carries the message field's white bar; a popup without
        // the field covers it with the plain background just above it.
        const QRect bar(7, 62, 178, 22);
        // The source is the same bar moved up by its own height: (7, 62, 178, 22) takes its pixels
        // from (7, 40, 178, 22) of the background before CSkin::DeviceRect maps it.
        p.drawPixmap(bar, background, CSkin::DeviceRect(background, bar.translated(0, -bar.height())));
    }
    p.setBackgroundMode(Qt::TransparentMode);
    const QColor green = QColor::fromRgb(kPopupGreenRgb);
    p.setFont(m_Font);
    p.setPen(green);
    DrawLine(p, kPopupLine1Y, m_content.line1);
    if (m_bLine2Arial) {
        DrawLine(p, kPopupLine2Y, m_content.line2);
    } else {
        p.save();
        p.setFont(font());
        p.setPen(QColor::fromRgb(kPopupCyanRgb));
        DrawLine(p, kPopupLine2Y, m_content.line2);
        p.restore();
    }
    DrawLine(p, kPopupLine3Y, m_content.line3);
    DrawLine(p, kPopupLabelY, m_content.label);

    const QPixmap up = CSkin::Pixmap(IDB_POPUP_BUTTON);
    const QPixmap down = CSkin::Pixmap(IDB_POPUP_BUTTON_DOWN);
    p.setPen(QColor::fromRgb(kPopupButtonTextRgb));
    for (std::size_t i = 0; i < 3; ++i) {
        if (!m_content.buttonVisible[i]) continue;
        const QPoint at = kPopupButtonAt[i];
        p.drawPixmap(at, m_bPressed[i] ? down : up);
        // Buttons with an empty text get only the picture. The text is inset one pixel and laid
        // out inside the button's logical size.
        if (!m_content.buttons[i].isEmpty())
            p.drawText(QRect(at + QPoint(1, 1), CSkin::LogicalSize(up)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       m_content.buttons[i]);
    }
}

void CPopupDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int b = ButtonAt(e->position().toPoint());
    // m_nHeld is set even for a miss. A value of -1 then makes mouseMoveEvent ignore the drag.
    m_nHeld = b;
    if (b >= 0) {
        m_bPressed[static_cast<std::size_t>(b)] = true;
        update();
    }
}

void CPopupDlg::mouseMoveEvent(QMouseEvent* e) {
    // Dragging off the held button raises it and coming back presses it again. The window repaints
    // only when that state flips.
    if (m_nHeld < 0 || !(e->buttons() & Qt::LeftButton)) return;
    const bool over = ButtonAt(e->position().toPoint()) == m_nHeld;
    bool& pressed = m_bPressed[static_cast<std::size_t>(m_nHeld)];
    if (pressed != over) {
        pressed = over;
        update();
    }
}

void CPopupDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // All buttons are raised before the answer, whichever one was pressed. The button under the
    // release point decides, even when the press began elsewhere.
    m_bPressed = {};
    m_nHeld = -1;
    update();
    const int b = ButtonAt(e->position().toPoint());
    // Buttons 0 and 1 both mean yes, for example ACCEPT, SEND and the lone OK, and button 2 means
    // no.
    if (b == 0 || b == 1)
        OnOK();
    else if (b == 2)
        OnCancel();
}

void CPopupDlg::focusInEvent(QFocusEvent* e) {
    QDialog::focusInEvent(e);
    // Repaints so the window is redrawn when it regains the focus.
    update();
}

void CPopupDlg::CopyMessageText() {
    QString text = m_pMessage ? m_pMessage->text() : QString();
    // Only the text before the first newline is kept.
    text = text.section(QLatin1Char('\n'), 0, 0);
    const std::string wire = CWireText::ToWire(text, kPopupTextSize - 1);
    // The whole buffer is zeroed first, so every byte after the copied text is NUL.
    std::memset(g_szPopupText, 0, sizeof(g_szPopupText));
    std::memcpy(g_szPopupText, wire.data(), wire.size());
}

void CPopupDlg::OnOK() {
    // m_bEnded makes a second answer do nothing, such as Enter after a click or reject after
    // accept, so only one message is posted.
    if (m_bEnded) return;
    CopyMessageText();
    End(WM_CLIENT_POPUP_YES);
}

void CPopupDlg::OnCancel() {
    if (m_bEnded) return;
    CopyMessageText();
    End(WM_CLIENT_POPUP_NO);
}

void CPopupDlg::End(int msg) {
    m_bEnded = true;
    // The popup is only hidden, not deleted; the controller that receives the message destroys it.
    hide();
    PostWindowMessage(m_pTarget, msg, static_cast<quint64>(static_cast<int>(m_kind)), m_nSerial);
}
