#include "CTimerSet.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kMinimumIntervalMs = 10;
}

CTimerSet::CTimerSet(QObject* parent) : QObject(parent) {}

CTimerSet::CTimerSet(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

CTimerSet::~CTimerSet() = default;  // the timers are children

void CTimerSet::Set(int id, int ms) {
    QTimer*& timer = m_timers[id];
    if (!timer) {
        // Timers are kept (stopped) once created, so that a handler may kill
        // or set its own timer while it runs.
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { Elapse(id); });
    }
    timer->start(std::max(ms, kMinimumIntervalMs));
}

void CTimerSet::Kill(int id) {
    auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second->stop();
}

void CTimerSet::KillAll() {
    for (auto& [id, timer] : m_timers) timer->stop();
}

bool CTimerSet::IsActive(int id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

int CTimerSet::Interval(int id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive() ? it->second->interval() : -1;
}

bool CTimerSet::Fire(int id) {
    if (!IsActive(id)) return false;
    Elapse(id);
    return true;
}

void CTimerSet::Elapse(int id) {
    // The handler may destroy the window that owns this set.
    QPointer<CTimerSet> self(this);
    if (m_handler) {
        Handler handler = m_handler;  // survives a SetHandler from inside
        handler(id);
    }
    if (self) emit elapsed(id);
}
