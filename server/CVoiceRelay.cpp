/*
 * Reads voice datagrams from one UDP socket and charges each one to its sender address's token
 * budget. It then parses the datagram and asks the room returned by m_finder to check the claim
 * and supply the listeners, and sends the rewritten datagram to each of them. Reading stops after
 * a batch and resumes from a zero-delay timer, so a busy socket yields to the event loop.
 */
#include "CVoiceRelay.h"

#include "CClientLink.h"
#include "CRoom.h"
#include "VoicePacket.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QVariant>
#include <QUdpSocket>

#include <algorithm>
#include <vector>

namespace {

// Datagrams handled before the relay lets the rest of the server run.
constexpr int kBatch = 256;
// Budgets kept at most; idle ones go first when there are too many.
constexpr std::size_t kMaxBudgets = 4096;
constexpr qint64 kIdleBudgetMs = 10000;
// A 1 MiB receive buffer holds the datagrams that arrive while the event loop is busy elsewhere.
constexpr int kReceiveBufferBytes = 1 << 20;

}  // namespace

CVoiceRelay::CVoiceRelay(RoomFinder finder, QObject* parent)
    : QObject(parent), m_finder(std::move(finder)), m_pSocket(new QUdpSocket(this)) {
    connect(m_pSocket, &QUdpSocket::readyRead, this, &CVoiceRelay::OnReadyRead);
    m_clock.start();
}

bool CVoiceRelay::Listen(const QHostAddress& address, int port, QString* error) {
    if (!m_pSocket->bind(address, static_cast<quint16>(port))) {
        *error = QStringLiteral("voice relay: cannot bind %1 port %2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(m_pSocket->errorString());
        return false;
    }
    m_pSocket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(kReceiveBufferBytes));
    return true;
}

// Token bucket per sender. A new address starts full at kBurst; each call adds 250 tokens per
// second elapsed since the last call, capped at kBurst, and spends one. Example: 10 tokens left
// and a call 100 ms later gives 10 + 100*250/1000 = 35, so the datagram is admitted and 34 remain.
bool CVoiceRelay::Admit(const std::string& address) {
    const qint64 now = m_clock.elapsed();
    // Only an address not yet in the map can overflow it. Budgets idle for more than 10 s are
    // dropped first.
    if (m_budgets.size() >= kMaxBudgets && !m_budgets.count(address)) {
        std::erase_if(m_budgets, [now](const auto& entry) { return now - entry.second.lastMs > kIdleBudgetMs; });
        if (m_budgets.size() >= kMaxBudgets) return false;  // too many senders at once: newcomers wait
    }
    Budget& b = m_budgets.try_emplace(address, Budget{kBurst, now}).first->second;
    b.tokens = std::min(kBurst, b.tokens + static_cast<double>(now - b.lastMs) * kRatePerSecond / 1000.0);
    b.lastMs = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

void CVoiceRelay::OnReadyRead() {
    m_bContinuePending = false;
    std::vector<CRoom::VoiceEndpoint> targets;
    // After kBatch datagrams the rest waits for a zero-delay timer, so the lobby and other rooms
    // get a turn. The flag keeps a second such timer from being queued within the same run.
    for (int handled = 0; m_pSocket->hasPendingDatagrams(); ++handled) {
        if (handled == kBatch) {
            if (!m_bContinuePending) QTimer::singleShot(0, this, &CVoiceRelay::OnReadyRead);
            m_bContinuePending = true;
            return;
        }
        // Reading one byte past kMaxDatagram lets an oversized datagram show as too long, so it is
        // dropped below.
        QNetworkDatagram datagram = m_pSocket->receiveDatagram(kMaxDatagram + 1);
        std::string from = CClientLink::Dotted(datagram.senderAddress());
        // The budget is charged before the size check and parsing, so malformed datagrams also
        // count against their sender.
        if (!Admit(from)) continue;
        const QByteArray data = datagram.data();
        if (data.size() > kMaxDatagram) continue;
        std::optional<voice::Datagram> d = voice::ParseDatagram(std::string_view(data.constData(), data.size()));
        if (!d || d->speaker.key.empty()) continue;
        CRoom* target = m_finder(d->speaker.room);
        if (!target) continue;
        // RouteVoice checks the claim against the room and puts the endpoints to send to in
        // targets. A refused claim is dropped without an answer.
        if (!target->RouteVoice(d->speaker.seat, d->speaker.user, d->speaker.key, from,
                                static_cast<quint16>(datagram.senderPort()), &targets))
            continue;
        if (!d->hasBody || targets.empty()) continue;  // a greeting, or nobody to hear it
        // Test option: with m_nDropPercent at 10, about one datagram in ten is discarded before it
        // is passed on.
        if (m_nDropPercent > 0 && static_cast<int>(m_dropDice() % 100) < m_nDropPercent) continue;
        const std::string out = voice::ComposeRelayed(d->speaker, d->body);
        const QByteArray bytes(out.data(), static_cast<qsizetype>(out.size()));
        for (const CRoom::VoiceEndpoint& t : targets)
            m_pSocket->writeDatagram(bytes, QHostAddress(QString::fromStdString(t.address)), t.port);
    }
}
