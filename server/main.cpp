// parlo-server: the reference lobby and room servers, or, with an admin
// option, the operator's command to a running one.
#include "CAdminClient.h"
#include "CParloServer.h"
#include "CServerOptions.h"
#include "CShutdownSignal.h"
#include "ServerLog.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    CServerOptions options;
    QString error;
    // Bad arguments exit with 2, printing the error and the usage text on stderr.
    if (!options.Parse(QCoreApplication::arguments(), &error)) {
        std::fprintf(stderr, "parlo-server: %s\n%s", qPrintable(error), qPrintable(CServerOptions::UsageText()));
        return 2;
    }
    if (options.m_mode == CServerOptions::Mode::Help) {
        std::fputs(qPrintable(CServerOptions::UsageText()), stdout);
        return 0;
    }
    // An admin mode sends a single command text, "verb target argument", such as "notice 0 Back
    // soon", where target 0 means every user. The exit code is 0 with the answer on stdout, or 1
    // with it on stderr.
    if (options.m_mode != CServerOptions::Mode::Serve) {
        QString verb = options.m_mode == CServerOptions::Mode::AdminNotice ? QStringLiteral("notice")
                                                                            : QStringLiteral("redirect");
        QString argument = options.m_strAdminArgument;
        // Newlines become spaces, so the argument stays inside the one command text.
        argument.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QString answer;
        bool ok = CAdminClient::Send(options.AdminEndpointName(),
                                     QStringLiteral("%1 %2 %3").arg(verb).arg(options.m_nAdminTarget).arg(argument),
                                     &answer);
        std::fprintf(ok ? stdout : stderr, "%s\n", qPrintable(answer));
        return ok ? 0 : 1;
    }

    SetServerLogVerbose(options.m_bVerbose);
    SetServerLogTrace(options.m_bTrace);
    // Declared before the server, so it is destroyed after it and the handlers stay installed
    // while the server shuts down. Requested quits the loop, so app.exec returns and the server's
    // destructor runs instead of the process being killed.
    CShutdownSignal shutdown;
    QObject::connect(&shutdown, &CShutdownSignal::Requested, &app, [](int number) {
        ServerLog(QStringLiteral("parlo-server: signal %1, stopping").arg(number));
        QCoreApplication::quit();
    });
    CParloServer server(options);
    if (!server.Start(&error)) {
        std::fprintf(stderr, "parlo-server: %s\n", qPrintable(error));
        return 1;
    }
    // READY is printed only after Start has succeeded, so a process waiting for it knows the
    // server is up.
    if (options.m_bNotifyReady) {
        std::fputs("READY\n", stdout);
        std::fflush(stdout);
    }
    return app.exec();
}
