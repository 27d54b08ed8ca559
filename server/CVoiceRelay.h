// The voice channel of one room server: a UDP socket on the room server's
// own address and port number. A datagram is "ROOM.SEAT.VOREID\n" followed
// by the voice data. The first datagram from a member's voice host (the
// header alone will do) makes its address known; from then on, what the
// seat with the floor sends reaches every other seated member whose address
// is known, unchanged. Anything else is dropped without an answer.
#pragma once

#include <QHostAddress>
#include <QObject>

#include <functional>

class CRoom;
class QUdpSocket;

class CVoiceRelay : public QObject {
    Q_OBJECT
public:
    using RoomFinder = std::function<CRoom*(int roomId)>;

    CVoiceRelay(RoomFinder finder, QObject* parent = nullptr);

    bool Listen(const QHostAddress& address, int port, QString* error);

    // The largest datagram passed on.
    static constexpr int kMaxDatagram = 2048;

private:
    void OnReadyRead();

    RoomFinder m_finder;
    QUdpSocket* m_pSocket;
};
