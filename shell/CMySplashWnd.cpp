/*
 * Shows a bitmap as a frameless, always-on-top splash window centred on the primary screen. A
 * file-scoped pointer records the splash being shown, so Current() can find it. Create must
 * succeed before anything appears. End is reached from the timer, a click or a key press. It stops
 * the timer, clears the pointer and closes the window, and WA_DeleteOnClose then deletes it.
 */
#include "CMySplashWnd.h"

#include "CSkin.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {
CMySplashWnd* g_pSplash = nullptr;
}

CMySplashWnd::CMySplashWnd(int bitmapId, int displayMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_nBitmapId(bitmapId),
      m_nDisplayMs(displayMs) {
    setAttribute(Qt::WA_DeleteOnClose);
}

CMySplashWnd* CMySplashWnd::Current() { return g_pSplash; }

bool CMySplashWnd::Create() {
    m_bitmap = CSkin::Pixmap(m_nBitmapId);
    if (m_bitmap.isNull()) return false;
    setFixedSize(CSkin::LogicalSize(m_bitmap));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    g_pSplash = this;
    show();
    repaint();
    m_nTimerId = startTimer(m_nDisplayMs);
    return true;
}

void CMySplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
}

void CMySplashWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nTimerId) End();
}

void CMySplashWnd::mousePressEvent(QMouseEvent*) { End(); }

void CMySplashWnd::keyPressEvent(QKeyEvent*) { End(); }

void CMySplashWnd::End() {
    if (m_nTimerId) killTimer(m_nTimerId);
    m_nTimerId = 0;
    // The pointer is cleared only when it still names this splash, so a newer one registered by
    // another Create is not forgotten.
    if (g_pSplash == this) g_pSplash = nullptr;
    close();
}
