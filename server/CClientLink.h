// The server's side of one client connection, on a non-blocking socket in
// the epoll set (CEpollLoop). Bytes are decoded as they arrive; each whole
// message's text goes to TextReceived. A stream that cannot be decoded, an
// inbound message over the cap, or a client that lets too much outbound data
// wait unread ends this link only.
//
// Closed is always delivered from the event loop, never from inside a send
// or a receive, so an owner may broadcast to many links while some of them
// fail without its lists changing under it.
#pragma once

#include "CEpollLoop.h"
#include "CMsgDecoder.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <string>
#include <vector>

class CClientLink : public QObject, private CEpollLoop::Handler {
    Q_OBJECT
public:
    // Takes over fd, a connected TCP socket.
    CClientLink(int fd, long long maxOutboundBytes, QObject* parent = nullptr);
    ~CClientLink() override;

    // One message carrying texts in its list, in order.
    void SendTexts(const std::vector<std::string>& texts);
    void SendText(const std::string& text);
    // A message already in wire form (one serialization, many receivers).
    // What a link is sent during one pass of the event loop goes to its
    // socket in one write when the pass ends.
    void SendWire(const std::string& wire);
    static std::string Wire(const std::vector<std::string>& texts);

    // Bytes sent to this link that the system has not taken yet.
    long long Backlog() const { return static_cast<long long>(m_outbox.size() - m_nSent); }

    // Ends the link: nothing more is read or sent. graceful lets what is
    // queued go out first.
    void Close(const QString& reason, bool graceful = false);

    bool IsOpen() const { return !m_bClosing; }
    const QHostAddress& PeerAddress() const { return m_peerAddress; }
    const QHostAddress& LocalAddress() const { return m_localAddress; }
    QString PeerText() const;
    // The peer address as dotted IPv4 text where it is one.
    std::string PeerDotted() const;
    static std::string Dotted(const QHostAddress& address);

    // Milliseconds since the last whole message (or since the connect).
    qint64 IdleMs() const { return m_activity.elapsed(); }
    // Milliseconds since the connect.
    qint64 AgeMs() const { return m_age.elapsed(); }

    // Owner's tag: the Vore ID once logged in, 0 before.
    int m_nUserId = 0;

signals:
    void TextReceived(CClientLink* link, const std::string& text);
    void Closed(CClientLink* link, const QString& reason);

private:
    void OnEpollEvent(std::uint32_t events) override;
    void ReadSome();
    // Hands the outbox to the system as far as it takes it; watches for room
    // to write while something is left. False when the link failed.
    bool TrySend();
    void Flush();
    static void FlushAll();
    void Watch(bool writable);

    int m_fd;
    std::uint64_t m_nWatchId = 0;
    bool m_bWatchingWrite = false;
    CMsgDecoder m_decoder;
    QElapsedTimer m_activity;
    QElapsedTimer m_age;
    QHostAddress m_peerAddress;
    QHostAddress m_localAddress;
    quint16 m_nPeerPort = 0;
    long long m_nMaxOutbound;
    std::string m_outbox;
    std::size_t m_nSent = 0;   // bytes of m_outbox already sent
    long long m_nLargest = 0;  // the largest message sent so far
    bool m_bQueued = false;    // in the list of links to flush
    bool m_bClosing = false;
};
