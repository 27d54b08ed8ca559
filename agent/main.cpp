// ParloAgent: the notification-area program that starts Quillo when the
// internet can be reached.
#include "CAgentApp.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // The command line is read before the display is opened, so that
    // --help works anywhere.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const CAgentApp::Options options = CAgentApp::ParseCommandLine(args);
    if (options.m_bHelp) {
        std::fputs(qPrintable(CAgentApp::UsageText()), stdout);
        return 0;
    }
    if (!options.m_strError.isEmpty()) {
        std::fprintf(stderr, "ParloAgent: %s\n%s", qPrintable(options.m_strError), qPrintable(CAgentApp::UsageText()));
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ParloAgent"));
    QApplication::setQuitOnLastWindowClosed(false);
    CAgentApp agent;
    const int code = agent.InitInstance(options, QCoreApplication::applicationDirPath());
    if (code >= 0) return code;
    return app.exec();
}
