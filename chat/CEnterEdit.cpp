#include "CEnterEdit.h"

#include "ChatIds.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

CEnterEdit::CEnterEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // One visible line that scrolls as the text wraps onto further lines.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
}

bool CEnterEdit::Create(const QRect& rect, QWidget* parent, int id) {
    if (!parent) return false;
    setParent(parent);
    setGeometry(rect);
    m_nId = id;
    show();
    return true;
}

void CEnterEdit::SetText(const QString& text) { setPlainText(text); }

QWidget* CEnterEdit::MainWindow() const {
    QWidget* dialog = parentWidget();
    return dialog ? dialog->parentWidget() : nullptr;
}

void CEnterEdit::MoveCaretToEnd() {
    m_bSpaceHandedOver = false;
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
    if (QWidget* top = window()) top->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void CEnterEdit::HandOverSpace() {
    if (QWidget* main = MainWindow()) {
        main->activateWindow();
        main->setFocus(Qt::OtherFocusReason);
    } else {
        clearFocus();
    }
    m_bSpaceHandedOver = true;
    m_nSpaceCount = 0;

    // The three spaces typed while the user meant to talk come back out,
    // and so does a space standing first.
    QString text = toPlainText();
    if (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
    text.chop(std::min<qsizetype>(kSpacesBeforeHandOver, text.size()));
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void CEnterEdit::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_nSpaceCount = 0;
        e->accept();
        emit returnPressed();
        return;
    case Qt::Key_Escape:
        m_nSpaceCount = 0;
        e->accept();
        return;
    case Qt::Key_Space:
        if (++m_nSpaceCount > kSpacesBeforeHandOver) {
            // This key-down belongs to the push-to-talk that follows; it
            // types nothing. The next ones reach the main window.
            HandOverSpace();
            e->accept();
            return;
        }
        break;
    default:
        m_nSpaceCount = 0;
        break;
    }
    QPlainTextEdit::keyPressEvent(e);
}
