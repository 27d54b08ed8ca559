// Window messages between the program's own windows: a message number with
// two parameters. Posting queues the message on the receiver's event loop;
// sending delivers it at once, before the call returns.
//
// A receiver implements IWindowMessageTarget and lets its event() hand
// window-message events to it:
//
//   bool CMyWnd::event(QEvent* e) {
//       if (DispatchWindowMessage(e, this)) return true;
//       return QWidget::event(e);
//   }
#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

class IWindowMessageTarget {
public:
    virtual ~IWindowMessageTarget() = default;
    // Returns whether the message was handled.
    virtual bool OnWindowMessage(int msg, quint64 wParam, qint64 lParam) = 0;
};

class CWindowMessageEvent : public QEvent {
public:
    CWindowMessageEvent(int msg, quint64 wParam, qint64 lParam);

    static QEvent::Type EventType();

    int Message() const { return m_nMsg; }
    quint64 WParam() const { return m_wParam; }
    qint64 LParam() const { return m_lParam; }
    bool Handled() const { return m_bHandled; }
    void SetHandled(bool handled) { m_bHandled = handled; }

private:
    int m_nMsg;
    quint64 m_wParam;
    qint64 m_lParam;
    bool m_bHandled = false;
};

// Queues the message for target; false when there is no target.
bool PostWindowMessage(QObject* target, int msg, quint64 wParam, qint64 lParam);

// Delivers the message to target now; returns what the receiver answered
// (false when there is no target or nobody handled it). From another thread
// the call blocks until the target's thread has handled the message.
bool SendWindowMessage(QObject* target, int msg, quint64 wParam, qint64 lParam);

// For event(): hands a window-message event to the target and returns true;
// returns false for every other event.
bool DispatchWindowMessage(QEvent* event, IWindowMessageTarget* target);
