/*
 * Trims the input to its character limit after every change, and while send-on-enter is on turns
 * an unshifted Return or Enter into sendRequested instead of a new line.
 */
#include "CPrivateEdit.h"

#include <QKeyEvent>
#include <QTextCursor>

CPrivateEdit::CPrivateEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(this, &QPlainTextEdit::textChanged, this, &CPrivateEdit::EnforceLimit);
    setAccessibleName(QStringLiteral("Message"));
}

void CPrivateEdit::SetMaxLength(int length) {
    m_nMaxLength = length;
    EnforceLimit();
}

// Typing or pasting past the limit keeps the first characters.
void CPrivateEdit::EnforceLimit() {
    // setPlainText below emits textChanged again, which re-enters here; the flag stops that nested
    // call.
    if (m_bTrimming) return;
    const QString text = toPlainText();
    if (text.size() <= m_nMaxLength) return;
    m_bTrimming = true;
    setPlainText(text.left(m_nMaxLength));
    moveCursor(QTextCursor::End);
    m_bTrimming = false;
}

void CPrivateEdit::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Shift with Return still inserts a line break.
    if (enter && m_bSendOnEnter && !(e->modifiers() & Qt::ShiftModifier)) {
        emit sendRequested();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}
