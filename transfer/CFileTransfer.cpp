/*
 * Accepts incoming transfer connections and starts outgoing sends, each run by its own
 * CFileTransferThread that is tracked in m_transfers until its Done signal. Incoming offers wait
 * in a queue of guarded pointers and are put to the ITransferAsker one at a time from the event
 * loop; the answer is a save path, empty for refusal.
 */
#include "CFileTransfer.h"

#include "CFileTransferThread.h"
#include "ITransferAsker.h"
#include "TransferIds.h"

#include <QTimer>

#include <unistd.h>

#include <algorithm>

using namespace transfer;

CFileTransfer::CFileTransfer(ITransferAsker* asker, QObject* parent) : QTcpServer(parent), m_pAsker(asker) {}

// The list is moved into a local, leaving m_transfers empty, and each thread is disconnected
// before deletion so none of its signals reach this object while it is being destroyed.
CFileTransfer::~CFileTransfer() {
    close();
    const std::vector<CFileTransferThread*> transfers = std::move(m_transfers);
    for (CFileTransferThread* t : transfers) {
        t->disconnect(this);
        delete t;
    }
}

bool CFileTransfer::Listen(const QHostAddress& address, quint16 port, QString* errorText) {
    setListenBacklogSize(kListenBacklog);
    if (listen(address.isNull() ? QHostAddress(QHostAddress::Any) : address, port)) return true;
    if (errorText)
        *errorText = QString::fromLatin1(serverError() == QAbstractSocket::SocketResourceError
                                             ? text::kListenerNotCreated
                                             : text::kListenerNotInitialized);
    return false;
}

bool CFileTransfer::StartSend(const std::string& address, const QString& path, const std::string& senderName,
                              int port, QString* errorText) {
    const QString problem = CFileTransferSender::Check(path, senderName);
    if (!problem.isEmpty()) {
        if (errorText) *errorText = problem;
        return false;
    }
    CFileTransferSender::Job job;
    job.host = QString::fromStdString(address);
    job.port = static_cast<quint16>(port);
    job.path = path;
    job.senderName = senderName;
    job.bindAddress = m_localAddress;
    auto* transfer = new CFileTransferThread(std::move(job), m_pAsker);
    Track(transfer);
    transfer->start();
    return true;
}

void CFileTransfer::incomingConnection(qintptr descriptor) {
    // Only receiving transfers count toward kMaxIncoming; past it the descriptor is closed without
    // a thread, so the peer is simply dropped.
    const auto incoming = std::count_if(m_transfers.begin(), m_transfers.end(),
                                        [](const CFileTransferThread* t) { return t->IsReceiver(); });
    if (incoming >= kMaxIncoming) {
        ::close(static_cast<int>(descriptor));
        return;
    }
    auto* transfer = new CFileTransferThread(descriptor, m_pAsker);
    connect(transfer, &CFileTransferThread::OfferReceived, this, &CFileTransfer::OnOffer);
    Track(transfer);
    transfer->start();
}

void CFileTransfer::Track(CFileTransferThread* transfer) {
    // Connected before start() so that a Done emitted at once is not missed.
    connect(transfer, &CFileTransferThread::Done, this, &CFileTransfer::OnDone);
    m_transfers.push_back(transfer);
}

void CFileTransfer::OnOffer(CFileTransferThread* transfer) {
    // A full queue refuses the offer with an empty path, the same answer a declined offer gets.
    if (m_offers.size() >= static_cast<std::size_t>(kMaxWaitingOffers)) {
        transfer->Answer(QString());
        return;
    }
    m_offers.emplace_back(transfer);
    // Asked from the event loop, not from inside the signal.
    QTimer::singleShot(0, this, &CFileTransfer::AskNextOffer);
}

void CFileTransfer::AskNextOffer() {
    // m_bAsking stops a second call from nesting; the running loop drains the queue, including
    // offers added while the user is being asked.
    if (m_bAsking || !m_pAsker) return;
    QPointer<CFileTransfer> self(this);
    m_bAsking = true;
    while (!m_offers.empty()) {
        QPointer<CFileTransferThread> transfer = m_offers.front();
        m_offers.pop_front();
        if (!transfer) continue;
        const QString name = transfer->OfferedName();
        const QString question = QStringLiteral("A file: ") + name + QStringLiteral("\nFrom ") +
                                 transfer->OfferSender() +
                                 QStringLiteral(" Is going to be sent to you.\nWould you like to accept it?");
        const bool yes = m_pAsker->AskAccept(question);
        // This object may be deleted during an asker call, and then it returns at once; the
        // transfer may be gone too, so it is checked again before each use.
        if (!self) return;
        QString path;
        if (yes && transfer) path = m_pAsker->ChooseSavePath(name);
        if (!self) return;
        if (transfer) transfer->Answer(path);
    }
    m_bAsking = false;
}

void CFileTransfer::OnDone(CFileTransferThread* transfer, const QString& text) {
    m_transfers.erase(std::remove(m_transfers.begin(), m_transfers.end(), transfer), m_transfers.end());
    // deleteLater rather than delete, since this runs from the thread's own Done signal.
    transfer->deleteLater();
    emit TransferEnded(text);
    if (text.isEmpty() || !m_pAsker) return;
    ITransferAsker* asker = m_pAsker;
    // The lambda copies the asker pointer and text so it uses no member, and with this as context
    // it is dropped if this object is destroyed first.
    QTimer::singleShot(0, this, [asker, text] { asker->ShowMessage(text); });
}
