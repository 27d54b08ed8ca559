// The receiving side of one transfer: reads the header (at most one buffer
// of bytes and thirty seconds for it), offers the file to the user, answers,
// and writes exactly the announced bytes to "<chosen path>.part", which
// becomes the chosen path only once every byte has arrived. Any other end
// removes the partial file.
#pragma once

#include "CDataExtractor.h"
#include "CFileTransferWorker.h"

#include <QFile>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>

class QTcpSocket;

class CFileTransferReceiver : public CFileTransferWorker {
    Q_OBJECT
public:
    explicit CFileTransferReceiver(qintptr descriptor);
    ~CFileTransferReceiver() override;

    void Start() override;
    // The user's answer to Offer: the path to save to, or "" to refuse.
    void Answer(const QString& path);

signals:
    // The header has arrived: the cleaned name and the sender, for the
    // question. Answer() follows.
    void Offer(const QString& name, const QString& sender);

protected:
    void Cleanup(bool success) override;

private:
    enum class State { Header, Asking, Refusing, Receiving };

    void OnReadyRead();
    void OnPeerGone(bool closedByPeer);
    void ReadHeader();
    void Refuse();
    void Consume(const char* data, qint64 n);
    void Complete();

    qintptr m_descriptor;
    State m_state = State::Header;
    CDataExtractor m_extractor;
    std::string m_early;        // file bytes that came with the header
    qint64 m_nReceived = 0;     // every byte, header included
    qint64 m_nFileSize = 0;
    qint64 m_nWritten = 0;
    QString m_strName;
    QString m_strPath;          // chosen by the user
    QFile m_file;               // m_strPath + ".part"
    std::unique_ptr<QTcpSocket> m_pSocket;
    QTimer m_headerTimer;
};
