/*
 * Speaks the lobby and room protocol through CConnection. Each received text is queued per link,
 * or handed to an observer for the lobby. Tests read the texts in order with Next-style calls that
 * poll the Qt event loop until a text arrives or a deadline passes. The id and secret learned from
 * a registration (60) are then used by later logins, room logins and LobbySync. Connect() must
 * come before any lobby send, and EnterRoomServer() before any room send; without them the sends
 * are silently skipped.
 */
#include "CTestClient.h"

#include "CServerProcess.h"
#include "MsgCodec.h"
#include "MsgTypes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// Texts a client composes, exactly as the client's request builders do.
std::string Compose(std::initializer_list<std::string> fields) {
    std::string out;
    // An empty field is written as "NULL". For example, Compose({"1", "5", ""}) gives "1^5^NULL^",
    // which is why ExpectedInfo() with no room name ends in "^NULL^".
    for (const std::string& f : fields) out += (f.empty() ? std::string("NULL") : f) + '^';
    return out;
}

}  // namespace

CTestClient::CTestClient(const CServerProcess& server, int addressIndex, std::string nickname)
    : m_server(server), m_strAddress(server.ClientAddress(addressIndex)), m_strNickname(std::move(nickname)) {}

CTestClient::~CTestClient() = default;

std::string CTestClient::LoginText(int voreId) const {
    // The login's last field has no '^' after it.
    return Compose({"30", std::to_string(voreId), m_strNickname + " Tester", m_strNickname,
                    m_strNickname + "@example.org", "20-25", "1", "75001", "France", "20"}) +
           "cpp" + (m_strSecret.empty() ? std::string() : '^' + m_strSecret + '^');
}

// Both the room id and the room name are placed after the address.
std::string CTestClient::ExpectedInfo(int roomId, const std::string& roomName) const {
    return Compose({"61", std::to_string(m_nId), m_strNickname + " Tester", m_strNickname,
                    m_strNickname + "@example.org", "20-25", "1", "75001", "France", std::to_string(roomId),
                    Address(), roomName});
}

bool CTestClient::Connect() {
    // Texts handed to the observer are not queued, so NextLobby() and PendingLobby() never see
    // them.
    m_pLobby = std::make_unique<CConnection>([this](const std::string& t) {
        if (m_lobbyObserver)
            m_lobbyObserver(t);
        else
            m_lobbyTexts.push_back(t);
    });
    // The local address is a class-wide setting, so it is set again right before every Open. The
    // link then starts from this client's own address.
    CConnection::SetLocalAddress(QHostAddress(m_strAddress));
    return m_pLobby->Open(m_server.Address().toStdString(), kLobbyPortBase + m_server.PortOffset()) == 1;
}

// Only a text of exactly "60^id^secret^" passes, with a secret of 32 lowercase hex digits and no
// extra fields. On any mismatch, m_nId and m_strSecret stay unchanged.
int CTestClient::TakeRegistration(const std::string& text) {
    const std::string secret = GetMsgField(text, 3);
    if (GetMsgType(text) != ServerMsg::Registered || secret.size() != 32 ||
        secret.find_first_not_of("0123456789abcdef") != std::string::npos ||
        text != "60^" + GetMsgField(text, 2) + "^" + secret + "^")
        return 0;
    m_nId = MsgToInt(GetMsgField(text, 2));
    m_strSecret = secret;
    return m_nId;
}

void CTestClient::Login(int voreId) { SendLobby(LoginText(voreId)); }

bool CTestClient::LoginAndWait(int voreId) {
    if (!Connect()) return false;
    Login(voreId);
    // When no registration arrives, the own 61 is found by the Vore ID given here.
    m_nId = voreId;
    for (;;) {
        std::string t = NextLobby();
        if (t.empty()) return false;
        // A registration with a malformed secret ends the login with failure.
        if (GetMsgType(t) == ServerMsg::Registered && TakeRegistration(t) == 0) return false;
        if (GetMsgType(t) == ServerMsg::UserInfo && MsgToInt(GetMsgField(t, 2)) == m_nId &&
            GetMsgField(t, 4) == m_strNickname)
            break;
    }
    // The rest of the initial list.
    return LobbySync();
}

void CTestClient::SendLobby(const std::string& text) {
    if (m_pLobby) m_pLobby->SendText(text);
}

void CTestClient::SendRoom(const std::string& text) {
    if (m_pRoom) m_pRoom->SendText(text);
}

bool CTestClient::EnterRoomServer(const std::string& assignment) {
    int portField = MsgToInt(GetMsgField(assignment, 3));
    m_pRoom = std::make_unique<CConnection>([this](const std::string& t) { m_roomTexts.push_back(t); });
    CConnection::SetLocalAddress(QHostAddress(m_strAddress));
    // The host comes from field 2 of the assignment, and the port is field 3 plus
    // kRoomPortBaseAdd. The room login carries the secret only once one is known.
    if (m_pRoom->Open(GetMsgField(assignment, 2), portField + kRoomPortBaseAdd) != 1) return false;
    SendRoom(m_strSecret.empty() ? Compose({"1", std::to_string(m_nId)})
                                 : Compose({"1", std::to_string(m_nId), m_strSecret}));
    return true;
}

void CTestClient::CloseRoom() { m_pRoom.reset(); }
void CTestClient::CloseLobby() { m_pLobby.reset(); }

void CTestClient::WaitForEvents(int maxMs) {
    QTimer wake;
    wake.setSingleShot(true);
    // The single-shot timer ensures that WaitForMoreEvents returns within maxMs even when nothing
    // else happens. maxMs is raised to at least 1.
    wake.start(std::max(1, maxMs));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::string CTestClient::Next(std::deque<std::string>& queue, int timeoutMs) {
    // Waits in slices of at most 50 ms. The empty string returned on timeout is the same as a
    // received empty text.
    QDeadlineTimer deadline(timeoutMs);
    while (queue.empty() && !deadline.hasExpired())
        WaitForEvents(static_cast<int>(std::min<qint64>(50, deadline.remainingTime())));
    if (queue.empty()) return {};
    std::string t = queue.front();
    queue.pop_front();
    return t;
}

std::string CTestClient::NextLobby(int timeoutMs) { return Next(m_lobbyTexts, timeoutMs); }
std::string CTestClient::NextRoom(int timeoutMs) { return Next(m_roomTexts, timeoutMs); }

std::string CTestClient::SkipLobbyTo(int type, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The wait is kept at 1 ms or more, so each round still checks the queue after the
        // deadline has passed.
        std::string t = NextLobby(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        if (t.empty() || GetMsgType(t) == type) return t;
    }
}

bool CTestClient::LobbySync(std::string* extra) {
    // The counter makes each token unique, so a late echo from an earlier sync cannot end this
    // one. For example, "77^Obs^3^sync-1^3^".
    std::string token = "sync-" + std::to_string(++m_nSync);
    SendLobby(Compose({"77", m_strNickname, std::to_string(m_nId), token, std::to_string(m_nId)}));
    std::string got;
    bool clean = true;
    for (;;) {
        std::string t = NextLobby();
        // If no echo arrives within NextLobby's default 5 s, the result is not clean.
        if (t.empty()) {
            got += "(no answer to the sync)\n";
            clean = false;
            break;
        }
        // The server names the sender by the nickname it knows, so only the
        // token and the id are compared.
        if (GetMsgType(t) == ServerMsg::PrivateMessage && GetMsgField(t, 3) == token &&
            MsgToInt(GetMsgField(t, 4)) == m_nId)
            break;
        clean = false;
        got += t + '\n';
    }
    if (extra) *extra = got;
    return clean;
}

bool CTestClient::WaitClosed(CConnection* connection, int timeoutMs) {
    // A link that was never opened or has been reset counts as closed.
    if (!connection || !connection->Socket()) return true;
    QTcpSocket* socket = connection->Socket();
    QDeadlineTimer deadline(timeoutMs);
    while (socket->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
        WaitForEvents(static_cast<int>(std::min<qint64>(50, deadline.remainingTime())));
    return socket->state() != QAbstractSocket::ConnectedState;
}

bool CTestClient::WaitLobbyClosed(int timeoutMs) { return WaitClosed(m_pLobby.get(), timeoutMs); }
bool CTestClient::WaitRoomClosed(int timeoutMs) { return WaitClosed(m_pRoom.get(), timeoutMs); }
