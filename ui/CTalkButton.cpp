/*
 * Turns left mouse presses and releases on the button into space key-downs and key-ups posted to
 * the parent widget. m_bSpaceHeld records whether a key-down is still unanswered, and changeEvent
 * and hideEvent read it to post the missing key-up.
 */
#include "CTalkButton.h"

#include "PlatformIds.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

CTalkButton::CTalkButton(QWidget* parent) : CParloBitmapButton(parent) {}

void CTalkButton::PostSpace(bool down) {
    // Set before the parent check, so the flag tracks the mouse even when nothing can be posted.
    m_bSpaceHeld = down;
    QWidget* parent = parentWidget();
    if (!parent) return;
    // A fresh press, not a repeat (key data 0), of the space bar.
    QCoreApplication::postEvent(
        parent, new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier,
                              0, VK_SPACE, 0, QStringLiteral(" ")));
}

bool CTalkButton::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        ForwardKeyToParent(e);
        return QAbstractButton::event(e);  // and handled as usual
    case QEvent::MouseButtonPress:  // also the second press of a double click
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) PostSpace(true);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) PostSpace(false);
        break;
    default:
        break;
    }
    return QAbstractButton::event(e);
}

void CTalkButton::changeEvent(QEvent* e) {
    // Only a switch to disabled with a key-down outstanding posts; enabling posts nothing.
    if (e->type() == QEvent::EnabledChange && !isEnabled() && m_bSpaceHeld) PostSpace(false);
    CParloBitmapButton::changeEvent(e);
}

void CTalkButton::hideEvent(QHideEvent* e) {
    if (m_bSpaceHeld) PostSpace(false);
    CParloBitmapButton::hideEvent(e);
}
