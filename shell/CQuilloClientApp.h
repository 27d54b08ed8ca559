// Starts the client: one instance per user, the splash unless started
// minimised, then the main window for the whole run.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

class CNamedEndpoint;

class CQuilloClientApp {
public:
    struct Options {
        bool m_bMinimized = false;  // "-MIN" anywhere on the line, any case
        QString m_strServer;        // --server HOST, else the built-in default
        QHostAddress m_bindAddress; // --bind ADDR, else the system's choice
        QString m_strWebBase;       // --web URL (banners, help), else http://<server>:1780
    };

    // The arguments after the program name.
    static Options ParseCommandLine(const QStringList& args);

    // The built-in default server address.
    static QString DefaultServer();

    // Runs the whole program; returns the process exit code. Returns 1
    // without creating anything when another instance is running.
    int InitInstance(const QStringList& args);
};
