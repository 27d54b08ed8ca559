// The operator's way into a running server: a local socket (owner only)
// named after the lobby's address and port. One command per connection, one
// line each:
//   notice <id> <text>      message 76 to user id, or to everyone when id is 0
//   redirect <id> <addr>    message 75 likewise
// The answer is one line, "ok <users reached>" or "error <why>".
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

class CAdminEndpoint : public QObject {
    Q_OBJECT
public:
    using Command = std::function<int(int target, const std::string& argument)>;

    CAdminEndpoint(Command notice, Command redirect, QObject* parent = nullptr);

    bool Listen(const QString& name, QString* error);

    // Runs one command line; returns the answer line (without the newline).
    QString Execute(const QByteArray& line);

private:
    void OnNewConnection();

    Command m_notice;
    Command m_redirect;
    QLocalServer* m_pServer;
};
