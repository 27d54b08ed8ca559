// The agent's application: command line, installation check, one agent per
// user, and the main frame.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;

class CAgentApp {
public:
    struct Options {
        QString m_strProbeAddress;
        int m_nProbePort = 0;
        bool m_bHelp = false;
        QString m_strError;  // not empty: the command line is wrong
    };

    // Arguments without the program name.
    static Options ParseCommandLine(const QStringList& args);
    static QString UsageText();
    static QString DefaultServer();

    enum class Installation { Installed, Missing, NotRunnable };
    // The client's program must be there and runnable.
    static Installation CheckInstallation(const QString& clientProgram);

    CAgentApp();
    ~CAgentApp();

    // Returns the exit code when the agent must end at once, or -1 when
    // the frame runs and the event loop should start.
    int InitInstance(const Options& options, const QString& programDir);
    CMainFrame* MainFrame() const { return m_pFrame.get(); }

private:
    std::unique_ptr<CMainFrame> m_pFrame;
};
