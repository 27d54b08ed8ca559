#include "CSkinnedBox.h"

#include "CAccessibleHotSpot.h"
#include "CSkin.h"
#include "CWindowShape.h"
#include "UiIds.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

// The box is a top-level window without a Qt parent: the owner only keeps
// it above itself. A Qt parent would own (and on its own destruction
// delete) a box object that lives on its caller's stack.
CSkinnedBox::CSkinnedBox(const QString& text, QWidget* owner, const QRect& textRect)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      m_strText(text),
      m_pOwner(owner),
      m_textRect(textRect) {
    setWindowTitle(QStringLiteral("Quillo"));
    // The painted text, for screen readers: the box's description and a
    // text part where it is drawn.
    setAccessibleName(QStringLiteral("Quillo"));
    setAccessibleDescription(text);
    new CAccessibleHotSpot(this, textRect, text);
    setFixedSize(kMsgBoxSize);
    setModal(false);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
}

CSkinnedBox::~CSkinnedBox() {
    if (m_pLoop) m_pLoop->quit();
}

void CSkinnedBox::ShowBoxWindow() {
    move(kMsgBoxScreenPos);
#ifdef QUILLO_HAVE_SKIN_DATA
    CWindowShape::Apply(this, CSkin::OutlinePolygon(OutlineId::MessageBox));
#endif
    if (m_pOwner) {
        winId();  // the native window, to tie it to the owner's
        QWidget* top = m_pOwner->window();
        if (windowHandle() && top && top->windowHandle()) windowHandle()->setTransientParent(top->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

void CSkinnedBox::RunLoop() {
    if (m_bDone) return;
    QEventLoop loop;
    m_pLoop = &loop;
    loop.exec();
    m_pLoop = nullptr;
}

void CSkinnedBox::FinishBoxWindow() {
    m_bDragging = false;
    hide();
    if (m_pLoop) m_pLoop->quit();
}

void CSkinnedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, CSkin::Pixmap(IDB_MSGBOX_BACKGROUND));
    painter.setPen(QColor::fromRgb(kMsgBoxTextRgb));
    // QPainter::drawText never reads markup: texts from servers and peers
    // stay plain, and it clips to the rectangle.
    painter.drawText(m_textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_strText);
}

void CSkinnedBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || kMsgBoxCloseBox.contains(e->position().toPoint())) {
        QDialog::mousePressEvent(e);
        return;
    }
    // The window manager moves the window when it can; otherwise we follow
    // the mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    m_bDragging = true;
    m_dragOffset = e->globalPosition().toPoint() - pos();
}

void CSkinnedBox::mouseMoveEvent(QMouseEvent* e) {
    if (m_bDragging) move(e->globalPosition().toPoint() - m_dragOffset);
    else QDialog::mouseMoveEvent(e);
}

void CSkinnedBox::mouseReleaseEvent(QMouseEvent* e) {
    if (m_bDragging) {
        m_bDragging = false;
        return;
    }
    if (e->button() == Qt::LeftButton && kMsgBoxCloseBox.contains(e->position().toPoint())) {
        OnCloseBox();
        return;
    }
    QDialog::mouseReleaseEvent(e);
}

void CSkinnedBox::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnEnter();
        return;
    case Qt::Key_Escape:
        OnEscape();
        return;
    default:
        e->ignore();
    }
}

void CSkinnedBox::closeEvent(QCloseEvent* e) {
    if (m_bShowing && !m_bDone) OnEscape();
    e->accept();
}

void CSkinnedBox::reject() {
    if (m_bShowing && !m_bDone) OnEscape();
    else QDialog::reject();
}
