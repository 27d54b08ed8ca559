// The sending side of one transfer: connects to the receiver, sends the
// header, waits for the six-byte answer and streams the file, keeping at
// most a few buffers queued in the socket so memory stays flat whatever the
// file's size.
#pragma once

#include "CFileTransferWorker.h"

#include <QFile>
#include <QHostAddress>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

class CFileTransferSender : public CFileTransferWorker {
    Q_OBJECT
public:
    struct Job {
        QString host;               // the receiver's address, dotted
        quint16 port = 0;
        QString path;               // the file
        std::string senderName;     // Windows-1252, sent in the header
        QHostAddress bindAddress;   // our local address; null for any
    };

    // The checks made before a transfer starts, in the starting thread:
    // "" when the file can be sent, else the text to show the user.
    static QString Check(const QString& path, const std::string& senderName);
    // The file's name as the header carries it (Windows-1252).
    static std::string WireFileName(const QString& path);

    explicit CFileTransferSender(Job job);
    ~CFileTransferSender() override;

    void Start() override;

protected:
    void Cleanup(bool success) override;

private:
    enum class State { Connecting, WaitingForAnswer, Streaming };

    void OnConnected();
    void OnReadyRead();
    void OnBytesWritten(qint64 n);
    void OnSocketError();
    void OnDisconnected();
    void OnPeerGone(bool closedByPeer);
    void Pump();

    Job m_job;
    State m_state = State::Connecting;
    QFile m_file;
    qint64 m_nSize = 0;
    qint64 m_nQueued = 0;  // file bytes handed to the socket
    qint64 m_nSent = 0;    // file bytes the socket has written
    std::string m_header;
    std::string m_answer;
    std::vector<char> m_buffer;
    std::unique_ptr<QTcpSocket> m_pSocket;
    QTimer m_connectTimer;
};
