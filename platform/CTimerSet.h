// The timers of one window, each known by a fixed id. Setting a timer that
// runs restarts it with the new interval; a timer repeats until killed. The
// handler receives the id of the timer that elapsed.
//
// Tests drive timers without waiting: Fire(id) runs the handler exactly as
// an elapsed timer would, but only for a timer that is running.
#pragma once

#include <QObject>

#include <functional>
#include <map>

class QTimer;

class CTimerSet : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int id)>;

    explicit CTimerSet(QObject* parent = nullptr);
    explicit CTimerSet(Handler handler, QObject* parent = nullptr);
    ~CTimerSet() override;

    void SetHandler(Handler handler) { m_handler = std::move(handler); }

    // Starts (or restarts) timer id; intervals below 10 ms count as 10 ms,
    // so that a zero interval cannot spin the event loop.
    void Set(int id, int ms);
    void Kill(int id);
    void KillAll();
    bool IsActive(int id) const;
    // The interval of a running timer, -1 when it does not run.
    int Interval(int id) const;

    // Test hook: runs the handler as if timer id had elapsed. Does nothing
    // and returns false when the timer does not run.
    bool Fire(int id);

signals:
    void elapsed(int id);

private:
    void Elapse(int id);

    Handler m_handler;
    std::map<int, QTimer*> m_timers;
};
