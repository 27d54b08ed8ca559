/*
 * Multiplexes client sockets through one epoll descriptor that a QSocketNotifier watches; Dispatch
 * drains up to 256 ready events per wake and routes each by registration id to its Handler.
 * Lingering is a Handler that owns a closed link's descriptor: it sends the leftover bytes,
 * half-closes, discards whatever arrives, and closes once the peer ends or fails, or once
 * ExpireLingering, run every second, finds it older than kLingerMs. The maps hold raw pointers, so
 * a handler must be removed before it is destroyed.
 */
#include "CEpollLoop.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <vector>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kMaxEventsPerPass = 256;
constexpr int kLingerMs = 5000;
}  // namespace

struct CEpollLoop::Lingering : CEpollLoop::Handler {
    CEpollLoop* loop = nullptr;
    std::uint64_t id = 0;
    int fd = -1;
    std::string pending;
    std::size_t sent = 0;
    bool shut = false;
    QElapsedTimer age;

    // Removed from the set before the descriptor is closed, and erased from m_lingering before
    // delete, so no map keeps a dangling pointer; after delete this, callers return without
    // touching the object.
    void Finish() {
        loop->Remove(id, fd);
        ::close(fd);
        loop->m_lingering.erase(id);
        delete this;
    }

    void OnEpollEvent(std::uint32_t events) override {
        if (events & EPOLLOUT) {
            while (sent < pending.size()) {
                ssize_t n = ::send(fd, pending.data() + sent, pending.size() - sent, MSG_NOSIGNAL);
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    break;
                } else {
                    Finish();
                    return;
                }
            }
            // Once all pending bytes are out, the write side is shut so the peer reads
            // end-of-stream, and EPOLLOUT is dropped so an always-writable socket stops waking the
            // loop.
            if (sent == pending.size() && !shut) {
                shut = true;
                ::shutdown(fd, SHUT_WR);
                loop->Modify(id, fd, EPOLLIN | EPOLLRDHUP);
            }
        }
        if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
            char sink[4096];
            for (;;) {
                ssize_t n = ::recv(fd, sink, sizeof sink, 0);
                if (n > 0) continue;
                // An empty socket ends this pass unless the event reported hang-up or error; recv
                // returning 0 (peer closed) or failing falls through to Finish.
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !(events & (EPOLLHUP | EPOLLERR))) return;
                Finish();  // the peer closed, or the link failed
                return;
            }
        }
    }
};

CEpollLoop& CEpollLoop::Instance() {
    // The server runs on one thread; the loop goes with the application
    // object, after every link that used it.
    static QPointer<CEpollLoop> s_loop;
    // The QPointer turns null once the application object deletes the loop, so a later call builds
    // a new one rather than returning a dangling reference.
    if (!s_loop) {
        s_loop = new CEpollLoop;
        s_loop->setParent(QCoreApplication::instance());
    }
    return *s_loop;
}

CEpollLoop::CEpollLoop() {
    m_nEpoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_nEpoll >= 0) {
        // Without an epoll descriptor no notifier is made, and Add then fails every registration
        // with 0.
        m_pNotifier = new QSocketNotifier(m_nEpoll, QSocketNotifier::Read, this);
        connect(m_pNotifier, &QSocketNotifier::activated, this, &CEpollLoop::Dispatch);
    }
    m_pLingerTimer = new QTimer(this);
    m_pLingerTimer->setInterval(1000);
    connect(m_pLingerTimer, &QTimer::timeout, this, &CEpollLoop::ExpireLingering);
}

CEpollLoop::~CEpollLoop() {
    for (auto& [id, l] : m_lingering) {
        ::close(l->fd);
        delete l;
    }
    m_lingering.clear();
    if (m_nEpoll >= 0) ::close(m_nEpoll);
}

std::uint64_t CEpollLoop::Add(int fd, std::uint32_t events, Handler* handler) {
    if (m_nEpoll < 0) return 0;
    // Ids start at 1 and only grow, so 0 can signal failure and an id is not handed to a later
    // handler.
    std::uint64_t id = m_nNextId++;
    epoll_event ev{};
    ev.events = events;
    ev.data.u64 = id;
    if (::epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, fd, &ev) != 0) return 0;
    m_handlers[id] = handler;
    return id;
}

bool CEpollLoop::Modify(std::uint64_t id, int fd, std::uint32_t events) {
    epoll_event ev{};
    ev.events = events;
    ev.data.u64 = id;
    return ::epoll_ctl(m_nEpoll, EPOLL_CTL_MOD, fd, &ev) == 0;
}

void CEpollLoop::Remove(std::uint64_t id, int fd) {
    // An unknown or already removed id is ignored, so removing twice is harmless.
    if (m_handlers.erase(id) == 0) return;
    ::epoll_ctl(m_nEpoll, EPOLL_CTL_DEL, fd, nullptr);
}

void CEpollLoop::Dispatch() {
    epoll_event events[kMaxEventsPerPass];
    // One batch per pass of Qt's loop: timers and the other sockets get their
    // turn between batches (the set stays readable while events remain).
    int n = ::epoll_wait(m_nEpoll, events, kMaxEventsPerPass, 0);
    for (int i = 0; i < n; ++i) {
        // epoll_event is packed: its data is read by value, never bound to a
        // reference (which would be misaligned).
        const std::uint64_t id = events[i].data.u64;
        const std::uint32_t what = events[i].events;
        auto it = m_handlers.find(id);
        if (it == m_handlers.end()) continue;  // removed earlier in this batch
        it->second->OnEpollEvent(what);
    }
}

void CEpollLoop::Linger(int fd, std::string pending) {
    auto* l = new Lingering;
    l->loop = this;
    l->fd = fd;
    l->pending = std::move(pending);
    l->age.start();
    l->id = Add(fd, EPOLLOUT | EPOLLIN | EPOLLRDHUP, l);
    // If the descriptor cannot join the set it is closed at once and its pending bytes are
    // dropped.
    if (l->id == 0) {
        ::close(fd);
        delete l;
        return;
    }
    m_lingering[l->id] = l;
    if (!m_pLingerTimer->isActive()) m_pLingerTimer->start();
}

void CEpollLoop::ExpireLingering() {
    // Collected first because Finish erases from m_lingering, which would invalidate this loop's
    // iterator.
    std::vector<Lingering*> old;
    for (auto& [id, l] : m_lingering)
        if (l->age.elapsed() > kLingerMs) old.push_back(l);
    for (Lingering* l : old) l->Finish();
    // The timer runs only while something lingers.
    if (m_lingering.empty()) m_pLingerTimer->stop();
}
