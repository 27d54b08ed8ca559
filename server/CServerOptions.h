// The command line of parlo-server: how the server runs, or, with one of the
// admin options, which command the operator sends to a running server.
#pragma once

#include "CRateLimit.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

class CServerOptions {
public:
    enum class Mode { Serve, AdminNotice, AdminRedirect, Help };

    Mode m_mode = Mode::Serve;
    QHostAddress m_bindAddress{QHostAddress::Any};
    bool m_bBindAny = true;
    QString m_strDataDir;
    int m_nPortOffset = 0;
    int m_nRoomServers = 1;
    int m_nMaxRooms = 0;
    int m_nMaxClients = 0;
    int m_nIdleTimeoutMs = 0;
    int m_nTurnMs = 0;
    int m_nReservationMs = 0;
    int m_nVoiceDropPercent = 0;  // test option: relayed voice datagrams lost on purpose
    long long m_nMaxOutboundBytes = 0;
    int m_nLoginTimeoutMs = 0;
    int m_nMaxPerAddress = 0;
    RateLimit m_invitations;
    RateLimit m_joinRequests;
    RateLimit m_privateMessages;
    RateLimit m_chatLines;
    RateLimit m_talkRequests;
    RateLimit m_registrations;
    bool m_bWeb = true;
    bool m_bVerbose = false;
    bool m_bTrace = false;
    bool m_bNotifyReady = false;

    // Admin commands.
    QString m_strAdminArgument;  // the notice text or the redirect address
    int m_nAdminTarget = 0;      // 0 = every user

    // Parses arguments (argv, program name first). On failure returns false
    // and fills *error.
    bool Parse(const QStringList& arguments, QString* error);

    static QString UsageText();

    // Four decimal parts from 0 to 255: the only address form message 75
    // may carry (the client takes it as dotted text).
    static bool IsDottedQuad(const QString& text);

    // $XDG_DATA_HOME/parlo-server, or ~/.local/share/parlo-server.
    static QString DefaultDataDir();

    int LobbyPort() const;
    int WebPort() const;
    int RoomPort(int index) const;
    // The port base field announced for room server index (field + 1710 = port).
    int RoomPortField(int index) const;
    // The admin endpoint's name, derived from the lobby address and port so
    // that the operator's command finds its server.
    QString AdminEndpointName() const;
};
