#include "CQuilloClientApp.h"

#include "CConnection.h"
#include "CMessageDlg.h"
#include "CMySplashWnd.h"
#include "CNamedEndpoint.h"
#include "CProtocolHost.h"
#include "CQuilloClientDlg.h"
#include "ShellIds.h"

#include <QApplication>
#include <QPalette>

#include <memory>

#ifndef QUILLO_DEFAULT_SERVER
#define QUILLO_DEFAULT_SERVER "127.0.0.1"
#endif

CQuilloClientDlg* g_pMainWindow = nullptr;

QString CQuilloClientApp::DefaultServer() { return QStringLiteral(QUILLO_DEFAULT_SERVER); }

CQuilloClientApp::Options CQuilloClientApp::ParseCommandLine(const QStringList& args) {
    Options options;
    // The switch is looked for in the whole upper-cased line, so it also
    // counts inside longer words; the agent relies on " -min".
    options.m_bMinimized = args.join(QLatin1Char(' ')).toUpper().contains(QLatin1String("-MIN"));
    options.m_strServer = DefaultServer();
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString value;
        auto takeValue = [&](const QString& name) {
            if (arg == name && i + 1 < args.size()) {
                value = args[++i];
                return true;
            }
            if (arg.startsWith(name + QLatin1Char('='))) {
                value = arg.mid(name.size() + 1);
                return true;
            }
            return false;
        };
        if (takeValue(QStringLiteral("--server"))) {
            if (!value.isEmpty()) options.m_strServer = value;
        } else if (takeValue(QStringLiteral("--bind"))) {
            options.m_bindAddress = QHostAddress(value);
        } else if (takeValue(QStringLiteral("--web"))) {
            options.m_strWebBase = value;
        }
    }
    return options;
}

int CQuilloClientApp::InitInstance(const QStringList& args) {
    // One client per user: the main window's endpoint is taken by the first.
    auto endpoint = std::make_unique<CNamedEndpoint>();
    if (!endpoint->Register(QString::fromLatin1(kMainWindowTitle))) {
        CMessageDlg box(QStringLiteral("Parlo is already running.\nPlease check the taskbar and restore it from there."),
                        nullptr);
        box.Show();
        return 1;
    }

    const Options options = ParseCommandLine(args);
    if (!options.m_bindAddress.isNull()) CConnection::SetLocalAddress(options.m_bindAddress);
    CConnection::SetErrorReporter([](const std::string& text) {
        CMessageDlg box(QString::fromStdString(text), g_pMainWindow);
        box.Show();
    });

    CMySplashWnd* splash = nullptr;
    if (!options.m_bMinimized) {
        splash = new CMySplashWnd(IDB_SPLASH, kSplashDisplayMs);
        if (!splash->Create()) {
            delete splash;
            splash = nullptr;
        }
    }

    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(kDialogRed, kDialogGreen, kDialogBlue));
    palette.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(palette);

    auto* dlg = new CQuilloClientDlg(options);
    g_pMainWindow = dlg;
    // Every server message reaches the main window through the dispatcher.
    CProtocolHost protocolHost;
    CProtocolHost::Install(dlg, &protocolHost);
    // Another start of the client, or the agent, asks the running one to come forward.
    QObject::connect(endpoint.get(), &CNamedEndpoint::messageReceived, dlg,
                     [dlg](int msg, quint64, qint64) { dlg->OnEndpointMessage(msg); });
    dlg->RunModal();
    CProtocolHost::Install(nullptr, nullptr);
    g_pMainWindow = nullptr;
    delete dlg;
    // The links go with the window: a last farewell already went out.
    delete g_pRoomConnection;
    g_pRoomConnection = nullptr;
    delete g_pLobbyConnection;
    g_pLobbyConnection = nullptr;
    return 0;
}
