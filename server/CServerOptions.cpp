/*
 * Turns the command line into server settings. Parse resets the tuned values to their defaults,
 * walks the arguments after the program name and fills the members. It stops at the first bad one
 * and leaves a message in *error. Admin options switch the mode from serving. The port accessors
 * derive every listener port from fixed bases plus the offset, and UsageText builds the help text
 * from the same default constants.
 */
#include "CServerOptions.h"

#include "ServerConstants.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// toInt fails on non-numbers and on overflow; out-of-range values are refused and *value keeps its
// old contents.
bool ToInt(const QString& text, int minimum, int maximum, int* value) {
    bool ok = false;
    int v = text.toInt(&ok);
    if (!ok || v < minimum || v > maximum) return false;
    *value = v;
    return true;
}

}  // namespace

QString CServerOptions::UsageText() {
    // Prints a default pair the way Parse reads it: {5, 10} as "5/10", count 0 as "0".
    auto rate = [](const int (&r)[2]) { return RateLimit{r[0], r[1]}.Text(); };
    using namespace server;
    // The part with numbers is built as std::string and converted; the rest is appended as a
    // QString literal.
    return QString::fromStdString(
        "Usage: parlo-server [options]\n"
        "  --bind ADDR             listen on ADDR only (default: every address)\n"
        "  --data DIR              account database folder (default: $XDG_DATA_HOME/parlo-server)\n"
        "  --port-offset N         add N to every port (lobby 1702, rooms 1710+, web 1780)\n"
        "  --room-servers N        number of room servers, 1 to 60 (default 1)\n"
        "  --max-rooms N           rooms open at once (default 500)\n"
        "  --max-clients N         connections per listener (default 10000)\n"
        "  --max-per-address N     connections per source address and listener (default " +
        std::to_string(kDefaultMaxPerAddress) + ")\n"
        "  --idle-timeout-ms MS    drop a client silent this long; a partial message is silence (default 60000)\n"
        "  --login-timeout-ms MS   drop a connection not logged in this long after connecting (default " +
        std::to_string(kDefaultLoginTimeoutMs) + ")\n"
        "  --turn-ms MS            longest turn of a speaker (default 9000)\n"
        "  --reservation-ms MS     how long an assigned seat waits (default 60000)\n"
        "  --max-outbound-bytes N  drop a client that lets this much wait unread (default 1 MiB)\n"
        "  --voice-drop-percent P  lose P % of relayed voice datagrams (for tests; default 0)\n"
        "Rates, as N/S (N per S seconds) or 0 for none; over the rate a sender's messages\n"
        "are dropped, and a sender who goes on loses its connection:\n"
        "  --rate-invitations N/S      invitations per user (default " + rate(kDefaultInvitations) + ")\n"
        "  --rate-join-requests N/S    join requests per user (default " + rate(kDefaultJoinRequests) + ")\n"
        "  --rate-private N/S          private messages per user (default " + rate(kDefaultPrivateMessages) + ")\n"
        "  --rate-chat N/S             room chat lines per user (default " + rate(kDefaultChatLines) + ")\n"
        "  --rate-talk N/S             turn requests, talk starts and stops per user (default " +
        rate(kDefaultTalkRequests) + ")\n"
        "  --rate-registrations N/S    new accounts per source address (default " + rate(kDefaultRegistrations) +
        ")\n") + QStringLiteral(
        "  --no-web                do not serve the banner and help pages\n"
        "  --verbose               one line per connection event on stderr\n"
        "  --trace                 --verbose, and every request received (keep-alives aside)\n"
        "  --notify-ready          print \"READY\" on stdout once listening\n"
        "Operator commands to a running server (same --bind and --port-offset):\n"
        "  --admin-notice TEXT [--to ID]     show TEXT to one user or to everyone\n"
        "  --admin-redirect ADDR [--to ID]   move one user or everyone to server ADDR\n");
}

bool CServerOptions::IsDottedQuad(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3) return false;
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > '9') return false;
        // Each part has 1 to 3 digits and is at most 255; leading zeros pass, as in "010".
        if (part.toInt() > 255) return false;
    }
    return true;
}

QString CServerOptions::DefaultDataDir() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // Falls back to ~/.local/share when XDG_DATA_HOME is unset or empty.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/parlo-server");
}

bool CServerOptions::Parse(const QStringList& arguments, QString* error) {
    // Defaults are set at each call, so options given earlier on another call do not linger in
    // these fields.
    m_nMaxRooms = server::kDefaultMaxRooms;
    m_nMaxClients = server::kDefaultMaxClients;
    m_nIdleTimeoutMs = server::kDefaultIdleTimeoutMs;
    m_nTurnMs = server::kDefaultTurnMs;
    m_nReservationMs = server::kDefaultReservationMs;
    m_nMaxOutboundBytes = server::kDefaultMaxOutboundBytes;
    m_strDataDir = DefaultDataDir();
    m_nLoginTimeoutMs = server::kDefaultLoginTimeoutMs;
    m_nMaxPerAddress = server::kDefaultMaxPerAddress;
    m_invitations = {server::kDefaultInvitations[0], server::kDefaultInvitations[1]};
    m_joinRequests = {server::kDefaultJoinRequests[0], server::kDefaultJoinRequests[1]};
    m_privateMessages = {server::kDefaultPrivateMessages[0], server::kDefaultPrivateMessages[1]};
    m_chatLines = {server::kDefaultChatLines[0], server::kDefaultChatLines[1]};
    m_talkRequests = {server::kDefaultTalkRequests[0], server::kDefaultTalkRequests[1]};
    m_registrations = {server::kDefaultRegistrations[0], server::kDefaultRegistrations[1]};

    bool sawTo = false;
    // Index 0 is the program name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        auto value = [&](QString* out) {
            // An option given as the last argument has no value to take.
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            *out = arguments[++i];
            return true;
        };
        auto number = [&](int minimum, int maximum, int* out) {
            QString text;
            if (!value(&text)) return false;
            if (!ToInt(text, minimum, maximum, out)) {
                *error = QStringLiteral("%1: %2 is not a number from %3 to %4")
                             .arg(arg, text).arg(minimum).arg(maximum);
                return false;
            }
            return true;
        };
        auto rate = [&](RateLimit* out) {
            QString text;
            if (!value(&text)) return false;
            if (!RateLimit::Parse(text.toStdString(), out)) {
                *error = QStringLiteral("%1: %2 is not N/S (N per S seconds) or 0").arg(arg, text);
                return false;
            }
            return true;
        };
        QString text;
        if (arg == QLatin1String("--bind")) {
            if (!value(&text)) return false;
            QHostAddress address;
            if (!address.setAddress(text)) {
                *error = QStringLiteral("--bind: %1 is not an address").arg(text);
                return false;
            }
            m_bindAddress = address;
            // Any of the three wildcard forms counts as binding everywhere; only otherwise does
            // AdminEndpointName add the address.
            m_bBindAny = address == QHostAddress(QHostAddress::Any) ||
                         address == QHostAddress(QHostAddress::AnyIPv4) ||
                         address == QHostAddress(QHostAddress::AnyIPv6);
        } else if (arg == QLatin1String("--data")) {
            if (!value(&m_strDataDir)) return false;
        } else if (arg == QLatin1String("--port-offset")) {
            // Only a loose bound; the port check after the loop rejects offsets that push a real
            // port out of range.
            if (!number(-1700, 60000, &m_nPortOffset)) return false;
        } else if (arg == QLatin1String("--room-servers")) {
            if (!number(1, server::kMaxRoomServers, &m_nRoomServers)) return false;
        } else if (arg == QLatin1String("--max-rooms")) {
            if (!number(0, 1000000, &m_nMaxRooms)) return false;
        } else if (arg == QLatin1String("--max-clients")) {
            if (!number(1, 1000000, &m_nMaxClients)) return false;
        } else if (arg == QLatin1String("--idle-timeout-ms")) {
            if (!number(50, 86400000, &m_nIdleTimeoutMs)) return false;
        } else if (arg == QLatin1String("--login-timeout-ms")) {
            if (!number(50, 86400000, &m_nLoginTimeoutMs)) return false;
        } else if (arg == QLatin1String("--max-per-address")) {
            if (!number(1, 1000000, &m_nMaxPerAddress)) return false;
        } else if (arg == QLatin1String("--rate-invitations")) {
            if (!rate(&m_invitations)) return false;
        } else if (arg == QLatin1String("--rate-join-requests")) {
            if (!rate(&m_joinRequests)) return false;
        } else if (arg == QLatin1String("--rate-private")) {
            if (!rate(&m_privateMessages)) return false;
        } else if (arg == QLatin1String("--rate-chat")) {
            if (!rate(&m_chatLines)) return false;
        } else if (arg == QLatin1String("--rate-talk")) {
            if (!rate(&m_talkRequests)) return false;
        } else if (arg == QLatin1String("--rate-registrations")) {
            if (!rate(&m_registrations)) return false;
        } else if (arg == QLatin1String("--turn-ms")) {
            if (!number(50, 3600000, &m_nTurnMs)) return false;
        } else if (arg == QLatin1String("--voice-drop-percent")) {
            if (!number(0, 100, &m_nVoiceDropPercent)) return false;
        } else if (arg == QLatin1String("--reservation-ms")) {
            if (!number(50, 3600000, &m_nReservationMs)) return false;
        } else if (arg == QLatin1String("--max-outbound-bytes")) {
            int n = 0;
            // From 4 KiB to 1 GiB (1 << 30), read through an int and then stored.
            if (!number(4096, 1 << 30, &n)) return false;
            m_nMaxOutboundBytes = n;
        } else if (arg == QLatin1String("--no-web")) {
            m_bWeb = false;
        } else if (arg == QLatin1String("--verbose")) {
            m_bVerbose = true;
        } else if (arg == QLatin1String("--trace")) {
            // Trace implies verbose.
            m_bVerbose = true;
            m_bTrace = true;
        } else if (arg == QLatin1String("--notify-ready")) {
            m_bNotifyReady = true;
        } else if (arg == QLatin1String("--admin-notice") || arg == QLatin1String("--admin-redirect")) {
            // A second admin option is refused, whichever kind it is.
            if (m_mode != Mode::Serve) {
                *error = QStringLiteral("only one admin command at a time");
                return false;
            }
            if (!value(&m_strAdminArgument)) return false;
            m_mode = arg == QLatin1String("--admin-notice") ? Mode::AdminNotice : Mode::AdminRedirect;
        } else if (arg == QLatin1String("--to")) {
            // --to may come before or after its admin option; the pairing is checked after the
            // loop.
            if (!number(1, 2147483647, &m_nAdminTarget)) return false;
            sawTo = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Help does not end parsing: a later bad option still fails.
            m_mode = Mode::Help;
        } else {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        }
    }
    if (sawTo && (m_mode == Mode::Serve)) {
        *error = QStringLiteral("--to goes with --admin-notice or --admin-redirect");
        return false;
    }
    if (m_mode == Mode::AdminRedirect) {
        // The redirect target must be a dotted IPv4 quad, not a host name or IPv6 address.
        if (!IsDottedQuad(m_strAdminArgument)) {
            *error = QStringLiteral("--admin-redirect: %1 is not a dotted address").arg(m_strAdminArgument);
            return false;
        }
    }
    // The lobby port is the lowest; the last room server's port and the web port are the ones that
    // can exceed 65535.
    if (LobbyPort() < 1 || RoomPort(m_nRoomServers - 1) > 65535 || WebPort() > 65535) {
        *error = QStringLiteral("--port-offset %1 puts a port out of range").arg(m_nPortOffset);
        return false;
    }
    return true;
}

int CServerOptions::LobbyPort() const { return server::kLobbyPort + m_nPortOffset; }
int CServerOptions::WebPort() const { return server::kWebPort + m_nPortOffset; }
int CServerOptions::RoomPort(int index) const { return server::kRoomPortFirst + m_nPortOffset + index; }
int CServerOptions::RoomPortField(int index) const {
    // Equals the port offset plus index: with offset 100 and index 2, the field is 102.
    return RoomPort(index) - server::kRoomPortFirst;
}

QString CServerOptions::AdminEndpointName() const {
    QString name = QStringLiteral("parlo-server-admin-%1").arg(LobbyPort());
    // Colons become underscores, so an IPv6 bind address can sit in the name.
    if (!m_bBindAny) name += QLatin1Char('-') + m_bindAddress.toString().replace(QLatin1Char(':'), QLatin1Char('_'));
    return name;
}
