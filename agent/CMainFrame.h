// The agent's main frame: never shown, known to other processes as the
// endpoint "Parlo Agent". It owns the detector and the tray icon, shows and
// removes the icon when the detector posts 1013 and 1014, and turns the tray
// callback 1025 and the menu into commands.
#pragma once

#include "CAgentEnvironment.h"
#include "CAgentTrayIcon.h"
#include "CConnectionDetector.h"
#include "CNamedEndpoint.h"
#include "WindowMessage.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include <QMenu>

class CMainFrame : public QObject, public IWindowMessageTarget {
    Q_OBJECT
public:
    CMainFrame(const QString& clientProgram, const QString& dataDir, QObject* parent = nullptr);
    ~CMainFrame() override;

    // Takes the title "Parlo Agent", starts the detector on the probe
    // address and shows the enabled icon. False when another agent runs.
    bool Create(const QString& address, int port);

    bool OnWindowMessage(int msg, quint64 wParam, qint64 lParam) override;
    void OnCommand(int id);

    CConnectionDetector& Detector() { return m_detector; }
    CAgentTrayIcon& Tray() { return m_tray; }
    // The tray menu: "Launch Quillo" (default), "Enable / Disable", "Info",
    // a separator, "Exit".
    QMenu* Menu() const { return m_pMenu; }

    // The standard message boxes; tests answer them instead.
    using InfoBox = std::function<void(const QString& text)>;
    using QuestionBox = std::function<bool(const QString& text)>;
    void SetMessageBoxes(InfoBox info, QuestionBox question);

protected:
    bool event(QEvent* e) override;

private:
    QMenu* CreateMenu();
    void PopupMenu(int waitedMs);

    CAgentEnvironment m_env;
    CConnectionDetector m_detector;
    CAgentTrayIcon m_tray;
    CNamedEndpoint m_endpoint;
    QPointer<QMenu> m_pMenu;
    InfoBox m_info;
    QuestionBox m_question;
};
