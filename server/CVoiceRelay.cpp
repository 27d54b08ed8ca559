#include "CVoiceRelay.h"

#include "CClientLink.h"
#include "CRoom.h"
#include "MsgCodec.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <vector>

namespace {

// "ROOM.SEAT.VOREID": three positive decimal numbers.
bool ParseHeader(const QByteArray& header, int* room, int* seat, int* user) {
    QList<QByteArray> parts = header.split('.');
    if (parts.size() != 3) return false;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok || values[i] <= 0) return false;
    }
    *room = values[0];
    *seat = values[1];
    *user = values[2];
    return true;
}

constexpr int kMaxHeader = 40;

}  // namespace

CVoiceRelay::CVoiceRelay(RoomFinder finder, QObject* parent)
    : QObject(parent), m_finder(std::move(finder)), m_pSocket(new QUdpSocket(this)) {
    connect(m_pSocket, &QUdpSocket::readyRead, this, &CVoiceRelay::OnReadyRead);
}

bool CVoiceRelay::Listen(const QHostAddress& address, int port, QString* error) {
    if (!m_pSocket->bind(address, static_cast<quint16>(port))) {
        *error = QStringLiteral("voice relay: cannot bind %1 port %2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(m_pSocket->errorString());
        return false;
    }
    return true;
}

void CVoiceRelay::OnReadyRead() {
    std::vector<CRoom::VoiceEndpoint> targets;
    while (m_pSocket->hasPendingDatagrams()) {
        QNetworkDatagram datagram = m_pSocket->receiveDatagram(kMaxDatagram + 1);
        QByteArray data = datagram.data();
        if (data.size() > kMaxDatagram) continue;
        int end = data.indexOf('\n');
        int room = 0, seat = 0, user = 0;
        if (end <= 0 || end > kMaxHeader || !ParseHeader(data.left(end), &room, &seat, &user)) continue;
        CRoom* target = m_finder(room);
        if (!target) continue;
        std::string from = CClientLink::Dotted(datagram.senderAddress());
        if (!target->RouteVoice(seat, user, from, static_cast<quint16>(datagram.senderPort()), &targets)) continue;
        if (data.size() == end + 1) continue;  // the header alone: only an introduction
        for (const CRoom::VoiceEndpoint& t : targets)
            m_pSocket->writeDatagram(data, QHostAddress(QString::fromStdString(t.address)), t.port);
    }
}
