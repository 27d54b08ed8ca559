/*
 * Keeps the agent's tray state and mirrors it onto a QSystemTrayIcon, created on the first
 * ShowIcon where a notification area exists. Clicks come back through OnActivated, which turns
 * Qt's activation reasons into the mouse codes the frame expects and posts them as the callback
 * message. Whether the session has a StatusNotifier host is decided once per icon, at
 * construction. That decision changes both how a single click is read and who opens the menu.
 */
#include "CAgentTrayIcon.h"

#include "AgentIds.h"
#include "CSkin.h"
#include "WindowMessage.h"

#include <QMenu>
#include <QSystemTrayIcon>

#ifdef QUILLO_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif

namespace {
// Set only by tests; while it is empty, the session bus is asked instead.
std::optional<bool> g_statusNotifierOverride;
}

void CAgentTrayIcon::SetStatusNotifierHostForTesting(std::optional<bool> host) { g_statusNotifierOverride = host; }

CAgentTrayIcon::CAgentTrayIcon(QObject* target, int callbackMessage, QObject* parent)
    : QObject(parent), m_pTarget(target), m_nCallbackMessage(callbackMessage),
      m_bStatusNotifier(IsStatusNotifierHost()) {}

CAgentTrayIcon::~CAgentTrayIcon() { RemoveIcon(); }

QString CAgentTrayIcon::TooltipFor(int iconId) {
    if (iconId == IDI_AGENT_ENABLED) return QString::fromLatin1(kTipEnabled);
    if (iconId == IDI_AGENT_DISABLED) return QString::fromLatin1(kTipDisabled);
    return {};
}

bool CAgentTrayIcon::IsStatusNotifierHost() {
    if (g_statusNotifierOverride) return *g_statusNotifierOverride;
#ifdef QUILLO_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
#else
    return false;
#endif
}

void CAgentTrayIcon::SetContextMenu(QMenu* menu) {
    m_pMenu = menu;
    // Outside a StatusNotifier host the menu is not attached, and the frame pops it up itself on
    // the context click.
    if (m_pSystemIcon && m_bStatusNotifier) m_pSystemIcon->setContextMenu(menu);
}

void CAgentTrayIcon::ShowIcon(int iconId) {
    // The detector asks every 2 s; an icon that is up stays untouched.
    // A notification area that comes up after the agent gets the icon then.
    const bool upToDate = m_pSystemIcon ? m_pSystemIcon->isVisible() : !QSystemTrayIcon::isSystemTrayAvailable();
    if (m_bShown && m_nIconId == iconId && upToDate) return;
    m_nIconId = iconId;
    m_strTip = TooltipFor(iconId);
    m_bShown = true;
    // The state is recorded even with no notification area, so IsShown and ShownIconId answer as
    // if the icon were shown.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!m_pSystemIcon) {
        m_pSystemIcon = std::make_unique<QSystemTrayIcon>();
        connect(m_pSystemIcon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(static_cast<int>(reason)); });
        if (m_bStatusNotifier && m_pMenu) m_pSystemIcon->setContextMenu(m_pMenu);
    }
    m_pSystemIcon->setIcon(QIcon(CSkin::Pixmap(iconId)));
    m_pSystemIcon->setToolTip(m_strTip);
    m_pSystemIcon->show();
}

void CAgentTrayIcon::RemoveIcon() {
    m_bShown = false;
    // Hidden, not destroyed: the next ShowIcon finds it invisible and shows it again.
    if (m_pSystemIcon) m_pSystemIcon->hide();
}

void CAgentTrayIcon::OnActivated(int reason) {
    int event = 0;
    switch (static_cast<QSystemTrayIcon::ActivationReason>(reason)) {
    case QSystemTrayIcon::Trigger: event = m_bStatusNotifier ? kTrayLeftDoubleClick : kTrayLeftUp; break;
    case QSystemTrayIcon::DoubleClick: event = kTrayLeftDoubleClick; break;
    case QSystemTrayIcon::Context:
        // A StatusNotifier host opens the exported menu itself.
        if (m_bStatusNotifier) return;
        event = kTrayRightUp;
        break;
    default: return;
    }
    // wParam is always the enabled icon's id, whichever icon is showing.
    PostWindowMessage(m_pTarget, m_nCallbackMessage, static_cast<quint64>(IDI_AGENT_ENABLED), event);
}
