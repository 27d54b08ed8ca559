// The peer file-transfer listener on port 1905 and the start of every
// transfer: each accepted connection and each send runs in a
// CFileTransferThread of its own. Offers are put to the user one at a time;
// a few more wait their turn, and further ones are refused. The main window
// creates it at start-up and hands it to the windows that send files.
//
//   CFileTransfer transfer(&asker);
//   QString error;
//   if (!transfer.Listen(address, transfer::kPort, &error)) ... // show error
//   transfer.StartSend("127.0.0.3", path, name, transfer::kPort, &error);
#pragma once

#include "IFileTransferStarter.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>

#include <deque>
#include <vector>

class CFileTransferThread;
class ITransferAsker;

class CFileTransfer : public QTcpServer, public IFileTransferStarter {
    Q_OBJECT
public:
    explicit CFileTransfer(ITransferAsker* asker, QObject* parent = nullptr);
    // Ends every running transfer; partly received files are removed.
    ~CFileTransfer() override;

    // Listens on address (any when null) and port; false with the text to
    // show when it cannot.
    bool Listen(const QHostAddress& address, quint16 port, QString* errorText);
    // The local address outgoing transfers use (null: the system's choice).
    void SetLocalAddress(const QHostAddress& address) { m_localAddress = address; }

    bool StartSend(const std::string& address, const QString& path, const std::string& senderName, int port,
                   QString* errorText) override;

    int RunningTransfers() const { return static_cast<int>(m_transfers.size()); }

signals:
    // A transfer has ended with this text for the user ("" for none).
    void TransferEnded(const QString& text);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void Track(CFileTransferThread* transfer);
    void OnOffer(CFileTransferThread* transfer);
    void AskNextOffer();
    void OnDone(CFileTransferThread* transfer, const QString& text);

    ITransferAsker* m_pAsker;
    QHostAddress m_localAddress;
    std::vector<CFileTransferThread*> m_transfers;
    std::deque<QPointer<CFileTransferThread>> m_offers;
    bool m_bAsking = false;
};
