/*
 * Turns the command line into options and decides whether the agent may run. main calls
 * ParseCommandLine before any display opens, and only then InitInstance. InitInstance checks the
 * client's program beside the agent, ends quietly when another agent's endpoint already exists,
 * and otherwise builds the main frame and starts it on the probe address. Its result gives main
 * either an exit code or, as -1, the sign to enter the event loop.
 */
#include "CAgentApp.h"

#include "AgentIds.h"
#include "CAgentEnvironment.h"
#include "CMainFrame.h"
#include "CNamedEndpoint.h"

#include <QFileInfo>
#include <QMessageBox>

#ifndef QUILLO_DEFAULT_SERVER
// Build setting for the probe's default host; without it the probe goes to the local loopback
// address.
#define QUILLO_DEFAULT_SERVER "127.0.0.1"
#endif

CAgentApp::CAgentApp() = default;
CAgentApp::~CAgentApp() = default;

QString CAgentApp::DefaultServer() { return QStringLiteral(QUILLO_DEFAULT_SERVER); }

QString CAgentApp::UsageText() {
    return QStringLiteral(
               "Usage: ParloAgent [--probe HOST:PORT]\n"
               "Sits in the notification area and checks every 5 seconds whether the\n"
               "internet can be reached: a TCP connect to HOST:PORT that is accepted or\n"
               "refused means online, no answer within 20 seconds means offline. Once per\n"
               "online period it starts Quillo hidden in the tray (\"quillo -min\", the\n"
               "program beside this one, in $XDG_DATA_HOME/quillo). Its icon hides while\n"
               "Quillo runs. Double-click the icon to start Quillo; right-click for the menu.\n"
               "  --probe HOST:PORT  probe this address (default %1:%2)\n"
               "  --help             show this text\n")
        .arg(DefaultServer())
        .arg(kProbePort);
}

CAgentApp::Options CAgentApp::ParseCommandLine(const QStringList& args) {
    Options options;
    options.m_strProbeAddress = DefaultServer();
    options.m_nProbePort = kProbePort;
    // Options are read in order, and the first wrong one stops the parse with m_strError set. A
    // later --probe replaces an earlier one, and --help only sets a flag, which main checks before
    // the error.
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.m_bHelp = true;
        } else if (arg == QLatin1String("--probe") || arg.startsWith(QLatin1String("--probe="))) {
            QString value;
            // The value is what follows '=' in "--probe=HOST:PORT", else the next argument. With
            // neither, it stays empty and fails the check below.
            if (arg.contains(QLatin1Char('='))) {
                value = arg.mid(arg.indexOf(QLatin1Char('=')) + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            }
            // The last colon splits host from port, so "[::1]:8080" gives host "[::1]", which
            // loses its brackets on the next line to become "::1", and port 8080.
            const int colon = value.lastIndexOf(QLatin1Char(':'));
            QString host = value.left(colon);
            if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
            bool ok = false;
            const int port = colon < 0 ? 0 : value.mid(colon + 1).toInt(&ok);
            // colon <= 0 also rejects ":80", whose host would be empty. A port that is not a
            // number, or lies outside 1..65535, fails the same way.
            if (colon <= 0 || host.isEmpty() || !ok || port < 1 || port > 65535) {
                options.m_strError = QStringLiteral("--probe needs HOST:PORT, got \"%1\"").arg(value);
                return options;
            }
            options.m_strProbeAddress = host;
            options.m_nProbePort = port;
        } else {
            options.m_strError = QStringLiteral("unknown option \"%1\"").arg(arg);
            return options;
        }
    }
    return options;
}

// Missing and NotRunnable choose between the two texts shown before the agent ends. A directory
// with the client's name counts as NotRunnable.
CAgentApp::Installation CAgentApp::CheckInstallation(const QString& clientProgram) {
    const QFileInfo info(clientProgram);
    if (!info.exists()) return Installation::Missing;
    if (!info.isFile() || !info.isExecutable()) return Installation::NotRunnable;
    return Installation::Installed;
}

int CAgentApp::InitInstance(const Options& options, const QString& programDir) {
    const QString client = CAgentEnvironment::ClientProgramBeside(programDir);
    const Installation installation = CheckInstallation(client);
    if (installation != Installation::Installed) {
        QMessageBox::critical(nullptr, QString::fromLatin1(kAgentTitle),
                              QString::fromLatin1(installation == Installation::Missing ? kNotInstalledText
                                                                                         : kNotInstalledProgramText));
        return 1;
    }
    // Another agent of this user runs: end without a word.
    if (CNamedEndpoint::Exists(QString::fromLatin1(kAgentTitle))) return 0;
    m_pFrame = std::make_unique<CMainFrame>(client, CAgentEnvironment::ClientDataDir());
    // Create fails when the "Parlo Agent" title cannot be registered, for example by an agent that
    // started after the check above; that also ends with code 0.
    if (!m_pFrame->Create(options.m_strProbeAddress, options.m_nProbePort)) return 0;
    // -1 is never returned as an exit code here, so main reads it as the sign to run the event
    // loop.
    return -1;
}
