/*
 * Serves the built-in pages over HTTP/1.0. Each accepted socket becomes a child of this object,
 * and its request head is peeked until a blank line shows up. The request line is then parsed, and
 * Respond writes one answer and closes the connection. A socket property marks answered
 * connections so later input is discarded, and a timer per socket aborts any connection still open
 * after the timeout.
 */
#include "CWebServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>

namespace {

// Cap on the request head. The socket's read buffer is one byte larger, so a head that passes the
// cap can be detected.
constexpr qint64 kMaxRequestBytes = 8 * 1024;
constexpr int kRequestTimeoutMs = 10000;
constexpr int kMaxOpenRequests = 256;

const char* const kStyle =
    "body{margin:0;font-family:Verdana,Arial,sans-serif;background:#10243f;color:#e8f0ff}"
    ".box{margin:6px 10px;padding:8px 14px;border-radius:10px;background:#1d3d66}"
    "h1{margin:0 0 4px;font-size:18px;color:#7fe07f}p{margin:2px 0;font-size:12px}"
    "h2{font-size:14px;color:#7fe07f;margin:14px 0 4px}li{font-size:12px;margin:3px 0}";

struct Banner {
    const char* title;
    const char* text;
};

// Friendly notes about what Quillo does, one per banner page.
const Banner kBanners[6] = {
    {"Talk, don't type", "Hold the space bar and speak: four seats, one green light, everyone gets a turn."},
    {"Bring your friends", "Invite anyone in the lobby into a room of your own, with a name you choose."},
    {"Private messages", "Write to any Parloer privately. Your conversations can be saved for later."},
    {"Send a file", "Drop a file on a friend's seat and it goes straight to them, no upload needed."},
    {"Your sound, your way", "The sound panel sets your microphone and speakers without leaving the room."},
    {"Friends list", "Keep the people you like on your friends list and see at once when they are online."},
};

// Called only with n from 1 to 6 by Page; banner n is kBanners[n - 1].
std::string BannerPage(int n) {
    const Banner& b = kBanners[n - 1];
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Quillo</title><style>") + kStyle +
           "</style></head><body><div class=\"box\"><h1>" + b.title + "</h1><p>" + b.text +
           "</p></div></body></html>\n";
}

std::string HelpPage() {
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Quillo help</title><style>") +
           kStyle +
           "</style></head><body><div class=\"box\"><h1>Quillo help</h1>"
           "<h2>Getting started</h2><ul>"
           "<li>Register once with your name and a nickname; the server gives you your Vore ID.</li>"
           "<li>The lobby lists everyone online, with where they are: in the lobby or in a room.</li></ul>"
           "<h2>Rooms</h2><ul>"
           "<li>Invite a user from the lobby into a new room, or ask to join someone who is in a room.</li>"
           "<li>Pick an avatar for your seat. A room has four seats.</li>"
           "<li>Press the space bar to ask for the floor; when your light turns green, hold it and speak.</li></ul>"
           "<h2>Messages and files</h2><ul>"
           "<li>Private messages reach one user; the room chat reaches everyone in your room.</li>"
           "<li>Drop a file on another user's seat to send it directly.</li></ul>"
           "</div></body></html>\n";
}

}  // namespace

CWebServer::CWebServer(QObject* parent) : QObject(parent), m_pListener(new QTcpServer(this)) {
    connect(m_pListener, &QTcpServer::newConnection, this, &CWebServer::OnNewConnection);
}

bool CWebServer::Listen(const QHostAddress& address, int port, QString* error) {
    if (!m_pListener->listen(address, static_cast<quint16>(port))) {
        *error = QStringLiteral("web pages: cannot listen on %1 port %2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(m_pListener->errorString());
        return false;
    }
    return true;
}

// Example: "/banners/banner3.htm" matches at n = 3 and returns the third banner.
// "/banners/banner7.htm" matches nothing and yields the empty string, which OnReadyRead answers
// with 404.
std::string CWebServer::Page(const std::string& path) {
    for (int n = 1; n <= 6; ++n)
        if (path == "/banners/banner" + std::to_string(n) + ".htm") return BannerPage(n);
    if (path == "/help/index.htm" || path == "/help/" || path == "/") return HelpPage();
    return {};
}

void CWebServer::OnNewConnection() {
    while (QTcpSocket* socket = m_pListener->nextPendingConnection()) {
        // Counts sockets already accepted and still alive: each one is reparented to this object
        // and deleted on disconnect or timeout. Over the limit, the newcomer is aborted at once.
        if (findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly).size() > kMaxOpenRequests) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        // Qt stops reading from the socket once this much is buffered, so a client cannot grow
        // memory past the cap.
        socket->setReadBufferSize(kMaxRequestBytes + 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context, so the timer is dropped if the socket is deleted
        // first.
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

void CWebServer::OnReadyRead(QTcpSocket* socket) {
    // Once a connection has been answered, further input is drained and ignored.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    // peek leaves the bytes buffered, so an incomplete head is read again in full on the next
    // readyRead. A bare "\n\n" is also accepted as the end of the head.
    QByteArray head = socket->peek(kMaxRequestBytes + 1);
    int end = head.indexOf("\r\n\r\n");
    if (end < 0) end = head.indexOf("\n\n");
    if (end < 0) {
        // Example: 9000 bytes with no blank line makes peek return 8193 bytes, more than 8192, so
        // the answer is 400. A shorter incomplete head just waits for more data.
        if (head.size() > kMaxRequestBytes) Respond(socket, 400, "<html><body>Bad request</body></html>\n", false);
        return;
    }
    socket->readAll();
    // Example: "GET /help/?lang=en HTTP/1.1" splits into three parts, and the path is cut at '?'
    // to "/help/", which gives the help page. A line with a single part gets 400; any method other
    // than GET or HEAD gets 405.
    QList<QByteArray> parts = head.left(head.indexOf('\n')).trimmed().split(' ');
    if (parts.size() < 2 || (parts[0] != "GET" && parts[0] != "HEAD")) {
        Respond(socket, parts.size() < 2 ? 400 : 405, "<html><body>Not supported</body></html>\n", false);
        return;
    }
    std::string path = parts[1].toStdString();
    std::size_t query = path.find_first_of("?#");
    if (query != std::string::npos) path.resize(query);
    std::string page = Page(path);
    bool head_only = parts[0] == "HEAD";
    if (page.empty())
        Respond(socket, 404, "<html><body>No such page</body></html>\n", head_only);
    else
        Respond(socket, 200, page, head_only);
}

void CWebServer::Respond(QTcpSocket* socket, int status, const std::string& body, bool head) {
    socket->setProperty("answered", true);
    // Any status other than 200, 404 and 405 is labelled Bad Request.
    const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 405 ? "Method Not Allowed" : "Bad Request";
    std::string out = "HTTP/1.0 " + std::to_string(status) + ' ' + reason +
                      "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n\r\n";
    // HEAD gets the same Content-Length as GET but no body.
    if (!head) out += body;
    socket->write(out.data(), static_cast<qint64>(out.size()));
    // Each connection ends after one answer; the disconnected connection made in OnNewConnection
    // then deletes the socket.
    socket->disconnectFromHost();
}
