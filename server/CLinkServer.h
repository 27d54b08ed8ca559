// A TCP listener whose connections are CClientLinks: it accepts up to a cap
// in all and a cap per source address, drops links that stay silent past the
// idle limit (a message that is still incomplete counts as silence) and
// links that have not logged in by the login limit, and hands every text and
// every closed link to the subclass. A subclass marks a link as logged in by
// giving it its Vore ID (m_nUserId).
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <string>
#include <unordered_map>
#include <unordered_set>

class CClientLink;
class CRateLimit;
class CLinkListener;
class QTimer;

struct LinkLimits {
    int maxClients = 0;
    int idleTimeoutMs = 0;
    int loginTimeoutMs = 0;
    int maxPerAddress = 0;
    long long maxOutboundBytes = 0;
};

class CLinkServer : public QObject {
    Q_OBJECT
public:
    CLinkServer(const QString& name, const LinkLimits& limits, QObject* parent = nullptr);
    ~CLinkServer() override;

    bool Listen(const QHostAddress& address, int port, QString* error);
    // Takes over a connected socket as if the listener had accepted it, for
    // drivers inside the process (the request fuzzer).
    void Adopt(int fd) { OnNewConnection(fd); }
    int LinkCount() const { return static_cast<int>(m_links.size()); }
    const QString& Name() const { return m_strName; }

protected:
    virtual void OnText(CClientLink* link, const std::string& text) = 0;
    // The link is already closed; it is deleted after this returns.
    virtual void OnLinkClosed(CClientLink* link, const QString& reason) = 0;
    virtual void OnLinkOpened(CClientLink* /*link*/) {}

    // False when the sender's budget for this kind of request is spent (the
    // request is dropped); a sender who goes on loses the link.
    bool WithinRate(CClientLink* link, CRateLimit& limit, const char* what);

private:
    void OnNewConnection(int fd);
    void Sweep();

    QString m_strName;
    LinkLimits m_limits;
    CLinkListener* m_pListener;
    QTimer* m_pSweep;
    std::unordered_set<CClientLink*> m_links;
    std::unordered_map<std::string, int> m_perAddress;  // open links by peer address
};
