/*
 * Ties the environment, the detector and the tray icon together around one hidden QObject. Create
 * registers the "Parlo Agent" endpoint, starts probing and builds the menu. From then on, window
 * messages from the detector, the tray and other processes arrive through event(). OnWindowMessage
 * shows or removes the icon, or turns tray clicks into launches and the menu. Menu actions reach
 * OnCommand queued, and message boxes go through replaceable callbacks.
 */
#include "CMainFrame.h"

#include "AgentIds.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace {
// How long the menu waits for the right button to come up, and how often
// it looks.
constexpr int kMenuButtonWaitMs = 2000;
// Polling every 20 ms for at most 2000 ms gives at most 100 polls before the menu opens anyway.
constexpr int kMenuPollMs = 20;
}  // namespace

// m_env is built first, by declaration order, and points back at this frame, so the detector's
// posts land in event().
CMainFrame::CMainFrame(const QString& clientProgram, const QString& dataDir, QObject* parent)
    : QObject(parent), m_env(this, clientProgram, dataDir), m_detector(m_env, this),
      m_tray(this, WM_AGENT_TRAY_NOTIFY, this) {
    m_info = [](const QString& text) {
        QMessageBox::information(nullptr, QString::fromLatin1(kAgentTitle), text);
    };
    m_question = [](const QString& text) {
        return QMessageBox::question(nullptr, QString::fromLatin1(kAgentTitle), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // Messages that other processes post to "Parlo Agent".
    connect(&m_endpoint, &CNamedEndpoint::messageReceived, this, [this](int msg, quint64 wParam, qint64 lParam) {
        // Only show and hide are accepted from other processes; tray callbacks and menu commands
        // cannot arrive this way.
        if (msg == WM_AGENT_SHOW_ICON || msg == WM_AGENT_HIDE_ICON) OnWindowMessage(msg, wParam, lParam);
    });
}

// The menu is created without a parent, so the frame deletes it itself.
CMainFrame::~CMainFrame() { delete m_pMenu; }

void CMainFrame::SetMessageBoxes(InfoBox info, QuestionBox question) {
    m_info = std::move(info);
    m_question = std::move(question);
}

bool CMainFrame::Create(const QString& address, int port) {
    // Registration fails when another agent holds the title, and nothing is started then.
    if (!m_endpoint.Register(QString::fromLatin1(kAgentTitle))) return false;
    m_detector.Start(address, port);
    m_pMenu = CreateMenu();
    m_tray.SetContextMenu(m_pMenu);
    m_tray.ShowIcon(IDI_AGENT_ENABLED);
    return true;
}

QMenu* CMainFrame::CreateMenu() {
    auto* menu = new QMenu();
    auto add = [&](const char* text, int id) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        // Queued: a command that asks something runs after the menu is gone.
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
        return action;
    };
    menu->setDefaultAction(add("Launch Quillo", ID_AGENT_LAUNCH));
    add("Enable / Disable", ID_AGENT_ENABLE_DISABLE);
    add("Info", ID_AGENT_INFO);
    menu->addSeparator();
    add("Exit", ID_AGENT_EXIT);
    return menu;
}

bool CMainFrame::event(QEvent* e) {
    // Posted window messages are handled here first; every other event goes on to QObject.
    if (DispatchWindowMessage(e, this)) return true;
    return QObject::event(e);
}

bool CMainFrame::OnWindowMessage(int msg, quint64 /*wParam*/, qint64 lParam) {
    switch (msg) {
    case WM_AGENT_SHOW_ICON:
        m_tray.ShowIcon(m_detector.IsEnabled() ? IDI_AGENT_ENABLED : IDI_AGENT_DISABLED);
        return true;
    case WM_AGENT_HIDE_ICON:
        m_tray.RemoveIcon();
        return true;
    case WM_AGENT_TRAY_NOTIFY:
        // A single left click (514) does nothing; on a StatusNotifier host it already arrives as
        // 515.
        if (lParam == kTrayLeftDoubleClick) {
            m_detector.LaunchOnRequest();
        } else if (lParam == kTrayRightUp) {
            PopupMenu(0);
        }
        return true;
    default:
        return false;
    }
}

void CMainFrame::PopupMenu(int waitedMs) {
    // Desktops report the context click when the button goes down; the menu
    // opens once it is up again, so that the release does not pick the item
    // under the pointer.
    if ((QGuiApplication::mouseButtons() & Qt::RightButton) && waitedMs < kMenuButtonWaitMs) {
        QTimer::singleShot(kMenuPollMs, this, [this, waitedMs] { PopupMenu(waitedMs + kMenuPollMs); });
        return;
    }
    // A second context click while the menu is open does not reopen it.
    if (m_pMenu && !m_pMenu->isVisible()) m_pMenu->popup(QCursor::pos());
}

void CMainFrame::OnCommand(int id) {
    switch (id) {
    case ID_AGENT_LAUNCH:
        m_detector.LaunchOnRequest();
        break;
    case ID_AGENT_ENABLE_DISABLE:
        // The icon shows the state after the toggle, so while enabled it switches to the disabled
        // icon 137, and then the detector switches off.
        m_tray.ShowIcon(m_detector.IsEnabled() ? IDI_AGENT_DISABLED : IDI_AGENT_ENABLED);
        m_detector.ToggleEnabled();
        break;
    case ID_AGENT_INFO:
        m_info(QString::fromLatin1(kInfoText));
        break;
    case ID_AGENT_EXIT:
        // Teardown happens only after a yes: probing stops, the icon goes and the title is freed,
        // all before the event loop ends.
        if (m_question(QString::fromLatin1(kExitQuestion))) {
            m_detector.Stop();
            m_tray.RemoveIcon();
            m_endpoint.Unregister();
            QCoreApplication::quit();
        }
        break;
    default:
        break;
    }
}
