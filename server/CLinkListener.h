// A TCP listener that hands each accepted connection over as a plain
// descriptor, for the client links that live in the epoll set.
#pragma once

#include <QTcpServer>

#include <functional>

class CLinkListener : public QTcpServer {
    Q_OBJECT
public:
    using Accept = std::function<void(int fd)>;

    explicit CLinkListener(Accept accept, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr fd) override;

private:
    Accept m_accept;
};
