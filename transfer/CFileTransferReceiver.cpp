/*
 * Runs one incoming transfer on an accepted socket descriptor, moving through the Header, Asking,
 * Refusing and Receiving states. ReadHeader feeds socket bytes into the extractor until a framed
 * header is complete, then emits Offer and waits. Answer either refuses (an answer is written and
 * the connection lingers) or opens the part file, sends acceptance and replays any file bytes that
 * arrived with the header. Consume writes at most the announced size, and Complete renames the
 * part file to the chosen path. Cleanup, run once by End or Abort, removes the part file on any
 * end except a completed rename.
 */
#include "CFileTransferReceiver.h"

#include "Cp1252.h"
#include "TransferFraming.h"
#include "TransferIds.h"

#include <QTcpSocket>

#include <filesystem>

using namespace transfer;

namespace {
QString T(const char* text) { return QString::fromLatin1(text); }
QString FromWire(const std::string& text) { return QString::fromStdString(cp1252::ToUtf8(text)); }

// A sender's name as the question shows it: one line, of reasonable length.
QString DisplaySender(const std::string& sender) {
    std::string shown;
    for (char c : sender) {
        const auto b = static_cast<unsigned char>(c);
        shown.push_back(b < 0x20 || b == 0x7F ? ' ' : c);
        if (shown.size() >= 64) break;
    }
    return FromWire(shown);
}
}  // namespace

// The header timer fires only once, and it ends silently only if the header still has not been
// read by then.
CFileTransferReceiver::CFileTransferReceiver(qintptr descriptor)
    : m_descriptor(descriptor), m_extractor(kBeginTag, kEndTag) {
    m_headerTimer.setSingleShot(true);
    connect(&m_headerTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Header) End(QString());
    });
}

CFileTransferReceiver::~CFileTransferReceiver() { Abort(); }

void CFileTransferReceiver::Start() {
    m_pSocket = std::make_unique<QTcpSocket>();
    // If the descriptor cannot be adopted, the transfer ends with no message.
    if (!m_pSocket->setSocketDescriptor(m_descriptor)) return End(QString());
    // While the user is asked, at most one buffer waits in memory.
    m_pSocket->setReadBufferSize(kBufferSize);
    connect(m_pSocket.get(), &QTcpSocket::readyRead, this, &CFileTransferReceiver::OnReadyRead);
    // A NetworkError while asking or receiving gets its own text. Every other error goes to
    // OnPeerGone, which treats only RemoteHostClosedError as a close by the sender.
    connect(m_pSocket.get(), &QTcpSocket::errorOccurred, this, [this] {
        if (m_pSocket->error() == QAbstractSocket::NetworkError &&
            (m_state == State::Asking || m_state == State::Receiving))
            return End(T(text::kNetworkFailed));
        OnPeerGone(m_pSocket->error() == QAbstractSocket::RemoteHostClosedError);
    });
    connect(m_pSocket.get(), &QTcpSocket::disconnected, this, [this] { OnPeerGone(true); });
    m_headerTimer.start(kHeaderTimeoutMs);
    // Bytes already buffered when the descriptor was adopted are handled now, rather than waiting
    // for a further readyRead.
    if (m_pSocket->bytesAvailable() > 0) OnReadyRead();
}

void CFileTransferReceiver::OnReadyRead() {
    if (HasEnded()) return;
    switch (m_state) {
    case State::Header: return ReadHeader();
    // Reading stops while asking. Because the read buffer is limited to kBufferSize, the socket
    // holds at most that much until Answer.
    case State::Asking: return;  // the bytes wait for the answer
    case State::Refusing: m_pSocket->skip(m_pSocket->bytesAvailable()); return;
    case State::Receiving: break;
    }
    char buffer[8192];
    // Reads in chunks of 8192 bytes. It stops as soon as Consume ends the transfer, whether by
    // Complete or by a write failure.
    while (!HasEnded() && m_pSocket->bytesAvailable() > 0) {
        const qint64 n = m_pSocket->read(buffer, sizeof buffer);
        if (n < 0) return End(T(text::kReceiveError));
        if (n == 0) break;
        Consume(buffer, n);
    }
}

void CFileTransferReceiver::ReadHeader() {
    while (m_pSocket->bytesAvailable() > 0) {
        // Header bytes count toward m_nReceived, so received progress includes the header.
        const QByteArray bytes = m_pSocket->read(kBufferSize);
        if (bytes.isEmpty()) break;
        m_nReceived += bytes.size();
        m_extractor.Append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (auto block = m_extractor.Extract()) {
            m_headerTimer.stop();
            const auto offer = TransferFraming::ParseHeader(*block);
            if (!offer) return End(QString());
            // Whatever followed the end tag is already file data. It is kept in m_early until the
            // user answers.
            m_early.assign(m_extractor.Rest());
            m_extractor.Clear();
            m_strName = FromWire(TransferFraming::CleanOfferedName(offer->name));
            // The view gets a size of 0 for a non-positive announced size, so it is shown before
            // the offer is refused.
            emit ShowProgress(T(text::kReceiveCaption), m_strName, offer->size > 0 ? offer->size : 0, QString());
            // An empty or negative size is no file a sender can have.
            if (offer->size <= 0) return Refuse();
            m_nFileSize = offer->size;
            m_state = State::Asking;
            emit Offer(m_strName, DisplaySender(offer->sender));
            return;
        }
        // A header still incomplete after kBufferSize bytes ends the transfer silently, which
        // bounds the memory it can take.
        if (m_extractor.Size() >= static_cast<std::size_t>(kBufferSize)) return End(QString());
    }
    // Reached only while the header is incomplete, so the name is still empty and the size still
    // zero.
    emit ShowProgress(T(text::kReceiveCaption), m_strName, m_nFileSize, QString());
}

// Refusing makes OnReadyRead discard further bytes. The connection is kept for kRefusalLingerMs
// instead of being aborted at once, and then ends without a message.
void CFileTransferReceiver::Refuse() {
    m_state = State::Refusing;
    m_pSocket->write(kRefuseAnswer, kAnswerLength);
    QTimer::singleShot(kRefusalLingerMs, this, [this] { End(QString()); });
}

void CFileTransferReceiver::Answer(const QString& path) {
    // An answer counts only while the offer is pending. A late answer, after a timeout or a
    // disconnect, is ignored.
    if (HasEnded() || m_state != State::Asking) return;
    if (path.isEmpty()) return Refuse();
    // A file of that name beside the chosen one is never overwritten.
    m_file.setFileName(path + QString::fromLatin1(kPartSuffix));
    // NewOnly makes an existing part file a refusal. m_strPath is set only after the open
    // succeeds, and before any later End, so Cleanup removes this part file if anything after it
    // fails.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return Refuse();
    m_strPath = path;
    m_state = State::Receiving;
    if (m_pSocket->write(kAcceptAnswer, kAnswerLength) != kAnswerLength) return End(T(text::kAnswerFailed));
    if (!m_early.empty()) {
        const std::string early = std::move(m_early);
        // For example, if a 140-byte chunk held a 100-byte header and 40 file bytes, m_nReceived
        // drops from 140 to 100, and Consume brings it back to 140.
        m_nReceived -= static_cast<qint64>(early.size());  // counted again as they are written
        Consume(early.data(), static_cast<qint64>(early.size()));
    }
    // Next come the bytes held in the socket while asking.
    OnReadyRead();
    // If the socket is already unconnected and not every announced byte has arrived, the sender is
    // reported lost.
    if (!HasEnded() && m_pSocket->state() == QAbstractSocket::UnconnectedState) End(T(text::kSenderLost));
}

void CFileTransferReceiver::Consume(const char* data, qint64 n) {
    m_nReceived += n;
    // Never more than announced; the rest of a longer stream is dropped
    // with the connection.
    const qint64 take = std::min(n, m_nFileSize - m_nWritten);
    if (take > 0) {
        if (m_file.write(data, take) != take) return End(T(text::kWriteFailed));
        m_nWritten += take;
    }
    ReportProgress(m_nReceived, m_nFileSize);
    if (m_nWritten >= m_nFileSize) Complete();
}

// The part file is flushed and closed, then renamed over the chosen path. If the rename fails,
// m_strPath is still set, so Cleanup removes the part file.
void CFileTransferReceiver::Complete() {
    const QString part = m_file.fileName();
    if (!m_file.flush()) return End(T(text::kWriteFailed));
    m_file.close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(part.toStdString()), std::filesystem::path(m_strPath.toStdString()),
                            error);
    if (error) return End(T(text::kWriteFailed));
    m_strPath.clear();  // nothing left to remove
    // Success makes Cleanup close the socket gracefully instead of aborting it.
    End(T(text::kReceived), true);
}

void CFileTransferReceiver::OnPeerGone(bool closedByPeer) {
    if (HasEnded()) return;
    // What arrived before the close still counts.
    if (m_state == State::Receiving && m_pSocket->bytesAvailable() > 0) OnReadyRead();
    if (HasEnded()) return;
    // Only the Refusing state survives a close here; its linger timer ends it.
    switch (m_state) {
    case State::Header: return End(QString());
    case State::Refusing: return;  // ends when its second is up
    case State::Asking:
    case State::Receiving: return End(T(closedByPeer ? text::kSenderLost : text::kReceiveError));
    }
}

void CFileTransferReceiver::Cleanup(bool success) {
    m_headerTimer.stop();
    if (m_file.isOpen()) m_file.close();
    // m_strPath is non-empty only when Answer opened the part file and no rename has completed.
    if (!success && !m_strPath.isEmpty()) QFile::remove(m_file.fileName());
    if (!m_pSocket) return;
    // Detaching this object first keeps socket signals from reaching handlers after the end.
    m_pSocket->disconnect(this);
    if (success)
        m_pSocket->close();
    else
        m_pSocket->abort();
}
