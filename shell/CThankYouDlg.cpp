/*
 * Shows a frameless, skinned greeting window in one of two forms, picked in the constructor, where
 * any form value other than the thank-you one becomes the waiting form. The first show, whether
 * through ShowModeless or through showEvent during a modal run, runs InitDialog once: it starts
 * the close timer, places the window and, when skin data is built in, shapes it to its outline.
 * The dialog is rejected when that timer fires, or on the thank-you form when a left press and its
 * release both land in the close box. Any other left press moves the window, through the window
 * system when it accepts the move and otherwise through the move and release handlers.
 */
#include "CThankYouDlg.h"

#include "CSkin.h"
#include "CWindowShape.h"
#include "ShellIds.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

CThankYouDlg::CThankYouDlg(const QString& text, int number, int form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_strText(text),
      m_nNumber(number),
      m_nForm(form == kThankYouForm ? kThankYouForm : kWaitingForm) {
    setWindowTitle(QString::fromLatin1(kMainWindowTitle));
    setFixedSize(kSize);
    m_background = CSkin::Pixmap(m_nForm == kThankYouForm ? IDB_THANK_YOU : IDB_THANK_YOU_WAITING);
    // Every timer of the set reaches OnTimer with its id.
    m_timers.SetHandler([this](int id) { OnTimer(id); });
}

void CThankYouDlg::InitDialog() {
    // ShowModeless calls this and then show(), which calls it again through showEvent; without the
    // flag a later show would restart the timer and move the window back to its start position.
    if (m_bInitDone) return;
    m_bInitDone = true;
    m_timers.Set(TIMER_THANK_YOU, kThankYouMs);
    move(kScreenPos);
#ifdef QUILLO_HAVE_SKIN_DATA
    // The outline and the picture come from one polygon: neither is shifted.
    CWindowShape::Apply(this, CSkin::OutlinePolygon(OutlineId::ThankYou));
#endif
}

void CThankYouDlg::ShowModeless() {
    InitDialog();
    show();
    raise();
}

void CThankYouDlg::showEvent(QShowEvent* e) {
    InitDialog();
    QDialog::showEvent(e);
}

void CThankYouDlg::OnTimer(int id) {
    if (id != TIMER_THANK_YOU) return;
    // Killed before rejecting, so the timer closes the dialog once and does not fire again.
    m_timers.Kill(TIMER_THANK_YOU);
    reject();
}

void CThankYouDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture's first row is left out, as the window shows it.
    painter.drawPixmap(QPoint(0, 0), m_background, CSkin::DeviceRect(m_background, QRect(QPoint(0, 1), CSkin::LogicalSize(m_background) - QSize(0, 1))));
    // The waiting form draws only its picture; the nickname and number appear on the thank-you
    // form alone.
    if (m_nForm != kThankYouForm) return;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    font.setBold(true);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Drawn at the top-left corner given, never read as markup.
    const QFontMetrics metrics(font);
    // drawText takes the baseline, so adding the ascent puts the top of the text at kTextPos.
    painter.drawText(kTextPos + QPoint(0, metrics.ascent()), m_strText);
    painter.drawText(kNumberPos + QPoint(0, metrics.ascent()), QString::number(m_nNumber));
}

void CThankYouDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // A press in the close box only arms the close; the release decides it.
    if (m_nForm == kThankYouForm && kCloseBox.contains(e->position().toPoint())) {
        m_bClosePressed = true;
        return;
    }
    // When the window system takes the move it handles the drag itself; otherwise the offset from
    // the window origin to the cursor is kept for mouseMoveEvent.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    m_bDragging = true;
    m_dragOffset = e->globalPosition().toPoint() - pos();
}

void CThankYouDlg::mouseMoveEvent(QMouseEvent* e) {
    if (m_bDragging) move(e->globalPosition().toPoint() - m_dragOffset);
}

void CThankYouDlg::mouseReleaseEvent(QMouseEvent* e) {
    // The end of a drag never closes the window.
    if (m_bDragging) {
        m_bDragging = false;
        return;
    }
    const bool close = m_nForm == kThankYouForm && m_bClosePressed && e->button() == Qt::LeftButton &&
                       kCloseBox.contains(e->position().toPoint());
    // Cleared on every release, so pressing in the box and releasing outside it cancels the close.
    m_bClosePressed = false;
    if (close) reject();
}
