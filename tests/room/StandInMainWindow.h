// The main window as far as the room needs it: it owns the room view, paints
// it, forwards its keys and the forwarded space-bar messages 705/706, and
// draws its status line. The demo program and the widget tests use it.
#pragma once

#include "CSkinFont.h"
#include "CRoomView.h"
#include "FakeRoomHost.h"
#include "WindowMessage.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

class CStandInMainWindow : public QWidget, public IWindowMessageTarget {
public:
    static constexpr int kKeyDown = 705;
    static constexpr int kKeyUp = 706;

    explicit CStandInMainWindow(CFakeRoomHost* host) : m_pHost(host), view(host) {
        setFixedSize(574, 450);
        setFocusPolicy(Qt::StrongFocus);
        view.Attach(this);
    }

    bool OnWindowMessage(int msg, quint64, qint64) override {
        if (msg == kKeyDown) view.OnSpaceDown();
        else if (msg == kKeyUp) view.OnSpaceUp();
        else return false;
        return true;
    }

    CFakeRoomHost* m_pHost;
    CRoomView view;
    QFont m_statusFont = CSkinFont::Make({QStringLiteral("Arial")}, 12, 5, 700);

protected:
    bool event(QEvent* e) override {
        if (DispatchWindowMessage(e, this)) return true;
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!view.HandleKeyEvent(e)) QWidget::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (!view.HandleKeyEvent(e)) QWidget::keyReleaseEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (view.IsShown()) view.Paint(painter);
        else painter.fillRect(rect(), QColor(75, 177, 211));
        // The main window's own status line, in the bold font, at (224,408).
        painter.setFont(m_statusFont);
        painter.setPen(Qt::black);
        painter.drawText(QRect(224, 408, 170, 14), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         m_pHost->Status());
    }
};
