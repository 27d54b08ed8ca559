// Many sockets under one Qt notifier. Qt's event dispatchers poll every
// descriptor they watch on every wake-up, which makes each message cost as
// much as the number of connected users; the client links are kept in an
// epoll set instead, and only the set itself is watched by Qt.
//
// Handlers are found by a registration number, not by pointer, so an event
// still pending for a handler that went away is simply skipped.
//
// A socket whose owner is gone but whose last bytes are still on their way
// (a graceful close) lingers here until they are sent, the peer closes, or a
// few seconds pass.
#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <unordered_map>

class QSocketNotifier;
class QTimer;

class CEpollLoop : public QObject {
    Q_OBJECT
public:
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void OnEpollEvent(std::uint32_t events) = 0;
    };

    // The loop (created on first use, on the main thread).
    static CEpollLoop& Instance();

    // Watches fd for events (EPOLLIN, EPOLLOUT...). Returns a registration
    // number, 0 on failure.
    std::uint64_t Add(int fd, std::uint32_t events, Handler* handler);
    bool Modify(std::uint64_t id, int fd, std::uint32_t events);
    // Stops watching fd (the caller still owns and closes it).
    void Remove(std::uint64_t id, int fd);

    // Takes over fd: sends pending, then half-closes, reads until the peer
    // closes or the time is up, and closes fd.
    void Linger(int fd, std::string pending);

    ~CEpollLoop() override;

private:
    CEpollLoop();
    void Dispatch();
    void ExpireLingering();

    struct Lingering;
    int m_nEpoll = -1;
    QSocketNotifier* m_pNotifier = nullptr;
    QTimer* m_pLingerTimer = nullptr;
    std::uint64_t m_nNextId = 1;
    std::unordered_map<std::uint64_t, Handler*> m_handlers;
    std::unordered_map<std::uint64_t, Lingering*> m_lingering;
};
