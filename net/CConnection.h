// One TCP link to a chat server carrying CMsg objects both ways. Reads are
// incremental: bytes are kept until a whole message is there, and every text
// of its list goes to the text handler in order.
#pragma once

#include "CMsgDecoder.h"
#include "CMsgTexts.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <string_view>

class QTcpSocket;

class CConnection : public QObject {
    Q_OBJECT
public:
    using TextHandler = std::function<void(const std::string&)>;

    // handler receives every incoming message text; without one the
    // process-wide handler (the dispatcher) does.
    explicit CConnection(TextHandler handler = {});
    ~CConnection() override;

    // Connects to host at TCP port portBase + 1700, waiting (with the event
    // loop running) until the attempt ends. 1 on success, 0 on failure.
    int Open(const std::string& host, int portBase);

    // Sends one message whose text is text: 1 when written, 0 otherwise.
    // Up to three tries.
    int SendText(std::string_view text);

    // Reads and dispatches every whole message that has arrived. A large
    // batch is handed on in slices, the rest a moment later in the same
    // order, so that the window never freezes behind a lobby of thousands.
    void ReadMessages();

    // Texts handed on per pass of the event loop.
    static constexpr std::size_t kDispatchSlice = 1000;

    bool IsConnected() const { return m_bConnected; }
    void SetConnected(bool connected) { m_bConnected = connected; }
    bool IsReading() const { return m_bReading; }
    QTcpSocket* Socket() const { return m_pSocket; }

    // Process-wide settings: the handler for connections made without one,
    // the local address of every connection (--bind), how long a connect may
    // take, and who shows a socket-creation failure to the user.
    static void SetDefaultHandler(TextHandler handler);
    static void SetLocalAddress(const QHostAddress& address);
    static QHostAddress LocalAddress();
    static void SetConnectTimeout(int ms);
    static void SetErrorReporter(std::function<void(const std::string&)> reporter);
    // Who hears that an open link was lost: closed by the server, or sending
    // a stream that cannot be read. Called once per link, from the event
    // loop, after every message that arrived whole before has been handed on.
    static void SetLostHandler(std::function<void(CConnection*)> handler);

protected:
    // One try at writing a serialized message; a subclass in the tests makes
    // it fail on purpose.
    virtual bool WriteOnce(const std::string& bytes);

private:
    // Decodes what the socket holds into m_pending.
    void TakeArrivedBytes();

    QTcpSocket* m_pSocket = nullptr;
    CMsgDecoder m_decoder;
    // The next text to hand on: from the message being handed on, else
    // from the next whole message in the decoder. False when none is there
    // (or the stream turned out malformed: then the link is lost).
    bool NextText(std::string& text);
    bool HasTextsLeft() const { return m_current.Remaining() > 0; }
    // The link is gone (closed by the server or malformed): tell the lost
    // handler once, after every text that came before has been handed on.
    void ReportLost();

    // The message whose texts are being handed on, as its wire bytes; the
    // messages after it wait in the decoder, also as the bytes that arrived.
    CMsgTexts m_current;
    bool m_bLostReported = false;
    TextHandler m_handler;
    bool m_bConnected = false;
    bool m_bReading = true;
    int m_nReadDepth = 0;
    bool m_bContinuationQueued = false;
};

// The two process-wide links: the lobby (main) server and the room server.
extern CConnection* g_pLobbyConnection;
extern CConnection* g_pRoomConnection;
