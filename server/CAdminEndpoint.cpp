/*
 * Serves the admin local socket. Each accepted connection yields one line, which Execute splits
 * into a verb, a user id and an argument and hands to the notice or redirect callback given at
 * construction. The callback's count of users reached comes back as "ok <n>". Every connection is
 * answered at most once and then disconnected, or aborted after kCommandTimeoutMs.
 */
#include "CAdminEndpoint.h"

#include "CServerOptions.h"
#include "Cp1252.h"
#include "ServerLog.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

namespace {
constexpr qint64 kMaxCommandBytes = 4096;
constexpr int kCommandTimeoutMs = 5000;
}  // namespace

CAdminEndpoint::CAdminEndpoint(Command notice, Command redirect, QObject* parent)
    : QObject(parent), m_notice(std::move(notice)), m_redirect(std::move(redirect)), m_pServer(new QLocalServer(this)) {
    // UserAccessOption limits the socket to the user the server runs as.
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &CAdminEndpoint::OnNewConnection);
}

bool CAdminEndpoint::Listen(const QString& name, QString* error) {
    if (!m_pServer->listen(name)) {
        // A server that died leaves its socket file behind; a live one answers.
        QLocalSocket probe;
        probe.connectToServer(name);
        // Only a live server accepts within 500 ms; a socket file left by a dead one gets no
        // answer, so it is removed and the listen tried again.
        if (probe.waitForConnected(500)) {
            *error = QStringLiteral("another parlo-server already uses the admin endpoint %1").arg(name);
            return false;
        }
        QLocalServer::removeServer(name);
        if (!m_pServer->listen(name)) {
            *error = QStringLiteral("cannot open the admin endpoint %1: %2").arg(name, m_pServer->errorString());
            return false;
        }
    }
    return true;
}

QString CAdminEndpoint::Execute(const QByteArray& line) {
    QByteArray text = line.trimmed();
    int first = text.indexOf(' ');
    // Two spaces are required: "notice 5 hi there" gives first=6, second=8, id text "5" and
    // argument "hi there"; "notice 5" has no second space and is refused.
    int second = first < 0 ? -1 : text.indexOf(' ', first + 1);
    if (second < 0) return QStringLiteral("error expected: notice|redirect <id> <text>");
    QByteArray verb = text.left(first);
    bool ok = false;
    int target = text.mid(first + 1, second - first - 1).toInt(&ok);
    // Zero passes and reaches the callback as the target; negative ids and non-numbers are
    // refused.
    if (!ok || target < 0) return QStringLiteral("error bad user id");
    // The command comes in UTF-8; the wire speaks Windows-1252.
    std::string argument = cp1252::FromUtf8(text.mid(second + 1).toStdString());
    if (argument.empty()) return QStringLiteral("error empty argument");
    int reached = 0;
    if (verb == "notice") {
        reached = m_notice(target, argument);
    } else if (verb == "redirect") {
        // Checked on the converted text, so the redirect callback only ever receives a dotted
        // address.
        if (!CServerOptions::IsDottedQuad(QString::fromStdString(argument)))
            return QStringLiteral("error not a dotted address");
        reached = m_redirect(target, argument);
    } else {
        return QStringLiteral("error unknown command");
    }
    ServerLog(QStringLiteral("admin: %1 to %2 reached %3").arg(QString::fromLatin1(verb)).arg(target).arg(reached));
    return QStringLiteral("ok %1").arg(reached);
}

void CAdminEndpoint::OnNewConnection() {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never completes a line is cut off; the socket is the timer's context, so
        // the call is dropped if the socket was deleted first.
        QTimer::singleShot(kCommandTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // The "done" flag makes each connection answer once, even if more data arrives before
            // the disconnect completes.
            if (socket->property("done").toBool()) return;
            if (!socket->canReadLine()) {
                // Without a newline nothing is read, so the buffer could only grow; past
                // kMaxCommandBytes the client is refused and disconnected.
                if (socket->bytesAvailable() > kMaxCommandBytes) {
                    socket->setProperty("done", true);
                    socket->write("error command too long\n");
                    socket->disconnectFromServer();
                }
                return;
            }
            QByteArray line = socket->readLine(kMaxCommandBytes);
            socket->setProperty("done", true);
            socket->write(Execute(line).toUtf8() + '\n');
            socket->disconnectFromServer();
        });
    }
}
