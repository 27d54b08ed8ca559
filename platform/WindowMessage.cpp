/*
 * Carries a window message in a custom QEvent whose type is registered once. Posting hands a heap
 * event to Qt's queue. Sending builds the event on the stack, delivers it through sendEvent and
 * reads back the flag that DispatchWindowMessage sets from the receiver's answer.
 */
#include "WindowMessage.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

CWindowMessageEvent::CWindowMessageEvent(int msg, quint64 wParam, qint64 lParam)
    : QEvent(EventType()), m_nMsg(msg), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CWindowMessageEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostWindowMessage(QObject* target, int msg, quint64 wParam, qint64 lParam) {
    if (!target) return false;
    // Qt takes ownership of the posted event and deletes it after delivery.
    QCoreApplication::postEvent(target, new CWindowMessageEvent(msg, wParam, lParam));
    return true;
}

bool SendWindowMessage(QObject* target, int msg, quint64 wParam, qint64 lParam) {
    if (!target) return false;
    auto deliver = [target, msg, wParam, lParam] {
        CWindowMessageEvent event(msg, wParam, lParam);
        QCoreApplication::sendEvent(target, &event);
        return event.Handled();
    };
    if (target->thread() == QThread::currentThread()) return deliver();
    // From another thread (a transfer worker): wait until the receiver's
    // thread has handled it, as a sent message does.
    bool handled = false;
    // handled is captured by reference; the call does not return until the lambda has run, so the
    // reference stays valid.
    QMetaObject::invokeMethod(target, [&] { handled = deliver(); }, Qt::BlockingQueuedConnection);
    return handled;
}

bool DispatchWindowMessage(QEvent* event, IWindowMessageTarget* target) {
    if (!event || event->type() != CWindowMessageEvent::EventType()) return false;
    auto* message = static_cast<CWindowMessageEvent*>(event);
    // With no target the event is still consumed and stays unhandled.
    if (target) message->SetHandled(target->OnWindowMessage(message->Message(), message->WParam(), message->LParam()));
    return true;
}
