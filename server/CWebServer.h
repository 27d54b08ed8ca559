// The service's web pages over plain HTTP: six banner pages and the help
// page, built in. Only GET and HEAD of those paths; a request is read up to
// a small cap and must arrive within a few seconds.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <string>

class QTcpServer;
class QTcpSocket;

class CWebServer : public QObject {
    Q_OBJECT
public:
    explicit CWebServer(QObject* parent = nullptr);

    bool Listen(const QHostAddress& address, int port, QString* error);

    // The page at path ("/banners/banner1.htm" ...), or empty when there is none.
    static std::string Page(const std::string& path);

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    static void Respond(QTcpSocket* socket, int status, const std::string& body, bool head);

    QTcpServer* m_pListener;
};
