// A chat server stand-in on loopback: accepts any number of links and
// decodes what each one sends into message texts.
#pragma once

#include "CMsg.h"
#include "CMsgDecoder.h"
#include "MsgTypes.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

class CLoopbackServer {
public:
    // Per-link state: texts collects every decoded message in arrival order. closed becomes true
    // only after the last bytes were read.
    struct Peer {
        QTcpSocket* socket = nullptr;
        CMsgDecoder decoder;
        std::vector<std::string> texts;
        bool closed = false;
    };

    // Port 0 lets the system choose a free port, which Port() reads back. A failed listen is
    // recorded for IsListening instead of aborting.
    explicit CLoopbackServer(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0) {
        m_bListening = m_server.listen(address, port);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { Accept(); });
    }

    // Members are destroyed in reverse order, so the Peer records go before m_server's sockets.
    // The signal lambdas hold raw Peer pointers, and cutting them here keeps a late disconnected
    // signal from reading a freed Peer.
    ~CLoopbackServer() {
        // The sockets belong to the server and outlive the peers' records.
        for (auto& peer : m_peers) QObject::disconnect(peer->socket, nullptr, nullptr, nullptr);
    }
    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;

    bool IsListening() const { return m_bListening; }
    quint16 Port() const { return m_server.serverPort(); }
    // What CConnection::Open takes for this port.
    int PortBase() const { return Port() - kPortOffset; }
    // What field 3 of a room assignment says for this port.
    int RoomPortField() const { return Port() - kPortOffset - kRoomPortBaseAdd; }

    std::size_t PeerCount() const { return m_peers.size(); }
    Peer& At(std::size_t i) { return *m_peers.at(i); }

    // qWaitFor runs the event loop, which is the only way Accept and Read get to run. It returns
    // false once ms has passed.
    bool WaitForPeers(std::size_t n, int ms = 5000) {
        return QTest::qWaitFor([&] { return m_peers.size() >= n; }, ms);
    }
    bool WaitForTexts(std::size_t peer, std::size_t n, int ms = 5000) {
        return QTest::qWaitFor([&] { return m_peers.size() > peer && m_peers[peer]->texts.size() >= n; }, ms);
    }
    bool WaitForClose(std::size_t peer, int ms = 5000) {
        return QTest::qWaitFor([&] { return m_peers.size() > peer && m_peers[peer]->closed; }, ms);
    }
    std::vector<std::string> Texts(std::size_t peer) { return m_peers.at(peer)->texts; }

    // Frames texts with the same CMsg serialization the client decodes. flush writes now instead
    // of waiting for the event loop.
    void Send(std::size_t peer, std::vector<std::string> texts) {
        CMsg msg;
        msg.m_lstTexts = std::move(texts);
        const std::string bytes = msg.Serialize();
        m_peers.at(peer)->socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
        m_peers.at(peer)->socket->flush();
    }
    void Drop(std::size_t peer) { m_peers.at(peer)->socket->abort(); }

private:
    // Drains every pending connection. Each Peer lives behind unique_ptr, so the address the
    // lambdas capture stays valid while m_peers grows. The final Read picks up bytes that arrived
    // before readyRead was connected.
    void Accept() {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            auto peer = std::make_unique<Peer>();
            Peer* p = peer.get();
            p->socket = s;
            QObject::connect(s, &QTcpSocket::readyRead, [p] { Read(*p); });
            QObject::connect(s, &QTcpSocket::disconnected, [p] {
                // Reads before setting closed, so WaitForClose returns only after the final bytes
                // were decoded.
                Read(*p);
                p->closed = true;
            });
            m_peers.push_back(std::move(peer));
            Read(*p);
        }
    }
    static void Read(Peer& p) {
        // After Drop's abort the socket is closed, and there is nothing to read.
        if (!p.socket->isOpen()) return;
        const QByteArray bytes = p.socket->readAll();
        p.decoder.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        CMsg msg;
        while (p.decoder.Next(msg)) p.texts.push_back(msg.m_strText);
    }

    QTcpServer m_server;
    bool m_bListening = false;
    std::vector<std::unique_ptr<Peer>> m_peers;
};
