/*
 * Sends one file. The file is checked and opened and a header is built, then the code connects
 * within a timeout, writes the header and reads the receiver's answer. After acceptance, Pump
 * keeps reading the file into a bounded socket queue, while OnBytesWritten counts what the socket
 * really wrote and calls Pump again. The transfer ends with success once every file byte is
 * written. Check runs the same tests as Start in the starting thread, so a bad file can be
 * reported before any thread exists.
 */
#include "CFileTransferSender.h"

#include "Cp1252.h"
#include "TransferFraming.h"
#include "TransferIds.h"

#include <QFileInfo>
#include <QTcpSocket>

using namespace transfer;

namespace {
QString T(const char* text) { return QString::fromLatin1(text); }
}  // namespace

// Only the last path component is used, converted from UTF-8 to Windows-1252.
std::string CFileTransferSender::WireFileName(const QString& path) {
    return cp1252::FromUtf8(QFileInfo(path).fileName().toStdString());
}

// The tests run in order: directory or unreadable, empty, too large, then whether a header can be
// built from the name and the sender. The first test that fails picks the text.
QString CFileTransferSender::Check(const QString& path, const std::string& senderName) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) return T(text::kCannotOpen);
    const qint64 size = file.size();
    if (size <= 0) return T(text::kEmptyFile);
    if (size > kMaxFileSize) return T(text::kTooLarge);
    if (!TransferFraming::BuildHeader(static_cast<std::int32_t>(size), WireFileName(path), senderName))
        return T(text::kBadName);
    return QString();
}

CFileTransferSender::CFileTransferSender(Job job) : m_job(std::move(job)) {
    m_connectTimer.setSingleShot(true);
    // If no connection is made within kConnectTimeoutMs, the receiver counts as unreachable.
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { End(T(text::kUnreachable)); });
}

CFileTransferSender::~CFileTransferSender() { Abort(); }

void CFileTransferSender::Start() {
    // The file is opened again here: it may have changed since the check.
    m_file.setFileName(m_job.path);
    if (!m_file.open(QIODevice::ReadOnly)) return End(T(text::kCannotOpen));
    m_nSize = m_file.size();
    if (m_nSize <= 0) return End(T(text::kEmptyFile));
    if (m_nSize > kMaxFileSize) return End(T(text::kTooLarge));
    auto header = TransferFraming::BuildHeader(static_cast<std::int32_t>(m_nSize), WireFileName(m_job.path),
                                               m_job.senderName);
    if (!header) return End(T(text::kBadName));
    m_header = std::move(*header);
    m_buffer.resize(kBufferSize);

    // A size of 1 stands in until the answer, when SetFile gives the real size.
    emit ShowProgress(T(text::kSendCaption), QString(), 1, T(text::kConnecting));

    m_pSocket = std::make_unique<QTcpSocket>();
    connect(m_pSocket.get(), &QTcpSocket::connected, this, &CFileTransferSender::OnConnected);
    connect(m_pSocket.get(), &QTcpSocket::readyRead, this, &CFileTransferSender::OnReadyRead);
    connect(m_pSocket.get(), &QTcpSocket::bytesWritten, this, &CFileTransferSender::OnBytesWritten);
    connect(m_pSocket.get(), &QTcpSocket::errorOccurred, this, &CFileTransferSender::OnSocketError);
    connect(m_pSocket.get(), &QTcpSocket::disconnected, this, &CFileTransferSender::OnDisconnected);
    // A null bindAddress leaves the local address to the system. Port 0 lets it pick the port.
    if (!m_job.bindAddress.isNull() && !m_pSocket->bind(m_job.bindAddress, 0))
        return End(T(text::kNoSendSocket));
    // The timer starts before connectToHost, so a connection that never completes ends the
    // transfer.
    m_connectTimer.start(kConnectTimeoutMs);
    m_pSocket->connectToHost(m_job.host, m_job.port);
}

void CFileTransferSender::OnConnected() {
    m_connectTimer.stop();
    // A short write of the header ends the transfer. The state changes only after the write, so
    // the bytesWritten signal for the header arrives while waiting and is not counted as file
    // data.
    if (m_pSocket->write(m_header.data(), static_cast<qint64>(m_header.size())) !=
        static_cast<qint64>(m_header.size()))
        return End(T(text::kSendSetupFailed));
    m_state = State::WaitingForAnswer;
}

void CFileTransferSender::OnReadyRead() {
    if (HasEnded()) return;
    if (m_state != State::WaitingForAnswer) {
        // Nothing is expected after the answer; it is read and dropped.
        m_pSocket->skip(m_pSocket->bytesAvailable());
        return;
    }
    // An answer is six bytes; reading one more tells a longer one apart.
    const QByteArray bytes = m_pSocket->read(kAnswerLength + 1 - static_cast<qint64>(m_answer.size()));
    if (bytes.isEmpty()) return;
    m_answer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Exactly six bytes with more still waiting are taken as a refusal, not as an acceptance.
    if (m_answer.size() == static_cast<std::size_t>(kAnswerLength) && m_pSocket->bytesAvailable() > 0)
        return End(T(text::kRefused));
    switch (TransferFraming::ReadAnswer(m_answer)) {
    case AnswerState::Incomplete: return;
    case AnswerState::Refused: return End(T(text::kRefused));
    case AnswerState::Accepted: break;
    }
    m_state = State::Streaming;
    // Streaming begins with the view updated to the full path and the real size.
    emit SetFile(m_job.path, m_nSize, QString());
    Pump();
}

void CFileTransferSender::Pump() {
    // Each step reads at most kBufferSize bytes. Filling stops once the socket holds
    // kSendQueueBytes or more. For example, a 20000-byte file with an 8192-byte buffer is read as
    // 8192, 8192 and 3616 bytes.
    while (!HasEnded() && m_nQueued < m_nSize && m_pSocket->bytesToWrite() < kSendQueueBytes) {
        const qint64 want = std::min<qint64>(kBufferSize, m_nSize - m_nQueued);
        const qint64 got = m_file.read(m_buffer.data(), want);
        // A read that stops before the size found at Start means the file shrank or failed.
        if (got <= 0) return End(T(text::kFileChanged));
        if (m_pSocket->write(m_buffer.data(), got) != got) return End(T(text::kDataSendFailed));
        m_nQueued += got;
    }
}

void CFileTransferSender::OnBytesWritten(qint64 n) {
    // Only bytes written while streaming count, so the header is never added to m_nSent.
    if (HasEnded() || m_state != State::Streaming) return;
    m_nSent += n;
    ReportProgress(m_nSent, m_nSize);
    // Success ends with disconnectFromHost, which lets data still queued be sent.
    if (m_nSent >= m_nSize) return End(T(text::kSent), true);
    Pump();
}

void CFileTransferSender::OnSocketError() {
    if (HasEnded()) return;
    // A NetworkError after connecting has its own text. Otherwise the state decides the message in
    // OnPeerGone.
    if (m_state != State::Connecting && m_pSocket->error() == QAbstractSocket::NetworkError)
        return End(T(text::kNetworkFailed));
    OnPeerGone(m_pSocket->error() == QAbstractSocket::RemoteHostClosedError);
}

void CFileTransferSender::OnDisconnected() {
    if (HasEnded()) return;
    OnPeerGone(true);
}

void CFileTransferSender::OnPeerGone(bool closedByPeer) {
    // An answer that came with the close is still read first.
    if (m_state == State::WaitingForAnswer && m_pSocket->bytesAvailable() > 0) OnReadyRead();
    if (HasEnded()) return;
    switch (m_state) {
    case State::Connecting: return End(T(text::kUnreachable));
    case State::WaitingForAnswer: return End(T(closedByPeer ? text::kReceiverLost : text::kReceiveError));
    case State::Streaming: return End(T(closedByPeer ? text::kReceiverLost : text::kDataSendFailed));
    }
}

void CFileTransferSender::Cleanup(bool success) {
    m_connectTimer.stop();
    m_file.close();
    if (!m_pSocket) return;
    m_pSocket->disconnect(this);
    if (success)
        m_pSocket->disconnectFromHost();
    else
        m_pSocket->abort();
}
