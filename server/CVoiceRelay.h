// The voice channel of one room server: a UDP socket on the room server's
// own address and port number. A datagram is "ROOM.SEAT.VOREID.KEY\n"
// followed by the voice data (see VoicePacket.h). The first datagram from a
// member's voice host (the line alone will do) makes its address known; from
// then on, what the seat with the floor sends reaches every other seated
// member whose address is known, with the key taken out. A datagram whose
// claim does not hold (another member's seat or Vore ID, a wrong key, an
// address that is not that member's) is dropped, and so is anything
// malformed; nothing is ever answered.
//
// Each sender address has a budget of datagrams per second (a member who
// speaks sends fifty); beyond it the relay drops that address's datagrams
// before reading them, so a flood from one address does not take the relay
// from the other rooms.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <random>
#include <string>
#include <unordered_map>

class CRoom;
class QUdpSocket;

class CVoiceRelay : public QObject {
    Q_OBJECT
public:
    using RoomFinder = std::function<CRoom*(int roomId)>;

    CVoiceRelay(RoomFinder finder, QObject* parent = nullptr);

    bool Listen(const QHostAddress& address, int port, QString* error);

    // For tests: loses this share (0-100) of the voice datagrams it would pass on.
    void SetDropPercent(int percent) { m_nDropPercent = percent; }

    // The largest datagram passed on.
    static constexpr int kMaxDatagram = 2048;
    // Datagrams per second and sender address, and the burst allowed at once.
    static constexpr double kRatePerSecond = 250;
    static constexpr double kBurst = 250;

private:
    void OnReadyRead();
    bool Admit(const std::string& address);

    struct Budget {
        double tokens = kBurst;
        qint64 lastMs = 0;
    };

    RoomFinder m_finder;
    QUdpSocket* m_pSocket;
    QElapsedTimer m_clock;
    std::unordered_map<std::string, Budget> m_budgets;
    bool m_bContinuePending = false;
    int m_nDropPercent = 0;
    std::minstd_rand m_dropDice{12345};
};
