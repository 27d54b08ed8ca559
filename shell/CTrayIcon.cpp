/*
 * Keeps one notification-area icon and turns its activations into posted window messages for a
 * target window. ShowIcon records whether the icon is shown and its tooltip even without a tray;
 * the platform icon is created on the first non-null icon when a tray exists and is connected to
 * OnActivated. OnActivated maps activation reasons to mouse-message codes and posts them with the
 * icon id; the target passes them back to HandleTrayEvent, which opens a new tray menu on a
 * context click. Each menu entry posts WM_COMMAND with its id to the target. A file-scope override
 * lets tests decide what IsTrayAvailable answers.
 */
#include "CTrayIcon.h"

#include "CSkin.h"
#include "ShellIds.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {
// When set, IsTrayAvailable returns this instead of asking the desktop; std::nullopt restores the
// desktop's answer.
std::optional<bool> g_trayAvailableOverride;
}

CTrayIcon::CTrayIcon(int iconId, int menuId, int altMenuId, QObject* parent)
    : QObject(parent), m_nIconId(iconId), m_nMenuId(menuId), m_nAltMenuId(altMenuId) {
    // Ids without a string give an empty tooltip.
    m_strTip = LoadString(iconId).left(kMaxTipLength);
}

CTrayIcon::~CTrayIcon() {
    // Goes through the null-icon path so the platform icon is hidden; the open menu pointer is
    // already null once that menu has closed and deleted itself.
    ShowIcon(QIcon(), QString());
    delete m_pOpenMenu;
}

QString CTrayIcon::LoadString(int id) {
    if (id == IDI_MESSAGE_TRAY_1 || id == IDI_MESSAGE_TRAY_2) return QStringLiteral("New Parlo Messages");
    return {};
}

bool CTrayIcon::IsTrayAvailable() {
    if (g_trayAvailableOverride) return *g_trayAvailableOverride;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CTrayIcon::SetTrayAvailableForTesting(std::optional<bool> available) { g_trayAvailableOverride = available; }

void CTrayIcon::SetTargetWindow(QObject* window, int callbackMessage) {
    m_pTarget = window;
    m_nCallbackMessage = callbackMessage;
}

bool CTrayIcon::ShowIcon(int resourceId) {
    if (resourceId == 0) return ShowIcon(QIcon(), QString());
    const QPixmap pixmap = CSkin::Pixmap(resourceId);
    // An id whose bitmap cannot be loaded changes nothing and returns false.
    if (pixmap.isNull()) return false;
    m_nShownResource = resourceId;
    return ShowIcon(QIcon(pixmap), LoadString(resourceId));
}

bool CTrayIcon::ShowIcon(const QIcon& icon, const QString& tooltip) {
    // An empty tooltip keeps the previous one.
    if (!tooltip.isEmpty()) m_strTip = tooltip.left(kMaxTipLength);
    if (icon.isNull()) {
        // Removing an icon that is not shown does nothing and still succeeds.
        if (!m_bShown) return true;
        m_bShown = false;
        m_nShownResource = 0;
        if (m_pSystemIcon) m_pSystemIcon->hide();
        return true;
    }
    m_icon = icon;
    m_bShown = true;
    // Without a tray the icon still counts as shown, but no platform icon is made.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return true;
    if (!m_pSystemIcon) {
        m_pSystemIcon = std::make_unique<QSystemTrayIcon>();
        connect(m_pSystemIcon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(static_cast<int>(reason)); });
    }
    // Set on every show, so a menu exported before the platform icon existed still reaches it.
    if (m_pExportedMenu) m_pSystemIcon->setContextMenu(m_pExportedMenu);
    m_pSystemIcon->setIcon(m_icon);
    m_pSystemIcon->setToolTip(m_strTip);
    m_pSystemIcon->show();
    return true;
}

void CTrayIcon::OnActivated(int reason) {
    // With no target or no callback message set, activations are dropped.
    if (!m_pTarget || !m_nCallbackMessage) return;
    int event = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    switch (static_cast<QSystemTrayIcon::ActivationReason>(reason)) {
    case QSystemTrayIcon::Trigger:
        m_nLastTriggerMs = now;
        event = WM_LBUTTONDBLCLK;
        break;
    case QSystemTrayIcon::DoubleClick:
        // The click before it has done what a double click does.
        if (m_nLastTriggerMs >= 0 && now - m_nLastTriggerMs <= QApplication::doubleClickInterval() + 100) return;
        event = WM_LBUTTONDBLCLK;
        break;
    case QSystemTrayIcon::Context:
        if (m_pExportedMenu) return;  // the desktop shows the exported menu
        event = WM_RBUTTONUP;
        break;
    case QSystemTrayIcon::MiddleClick: event = WM_MBUTTONUP; break;
    default: return;
    }
    // The icon id goes in wParam and the mouse-message code in lParam.
    PostWindowMessage(m_pTarget, m_nCallbackMessage, static_cast<quint64>(m_nIconId), event);
}

void CTrayIcon::ShowNotification(const QString& title, const QString& text) {
    // Kept even when the desktop cannot show it.
    m_strLastNotification = text;
    if (m_pSystemIcon && m_pSystemIcon->isVisible() && QSystemTrayIcon::supportsMessages())
        m_pSystemIcon->showMessage(title, text, QSystemTrayIcon::Information);
}

void CTrayIcon::SetExportedMenu(QMenu* menu) {
    m_pExportedMenu = menu;
    if (m_pSystemIcon) m_pSystemIcon->setContextMenu(menu);
}

QMenu* CTrayIcon::CreateTrayMenu(QObject* target) {
    auto* menu = new QMenu();
    // Guarded so that entries chosen after the target is destroyed post nothing.
    QPointer<QObject> receiver(target);
    auto add = [&](const QString& text, int command) {
        QAction* action = menu->addAction(text);
        // The menu is the connection's context, so the handlers go away with the menu.
        QObject::connect(action, &QAction::triggered, menu, [receiver, command] {
            if (receiver) PostWindowMessage(receiver, WM_COMMAND, static_cast<quint64>(command), 0);
        });
        return action;
    };
    menu->setDefaultAction(add(QStringLiteral("&Restore"), ID_TRAY_RESTORE));
    add(QStringLiteral("A&bout"), ID_APP_ABOUT);
    menu->addSeparator();
    add(QStringLiteral("E&xit"), ID_TRAY_EXIT);
    // The menu has no parent; the caller owns it.
    return menu;
}

bool CTrayIcon::HandleTrayEvent(int iconId, int mouseEvent) {
    // Events of other icons return false so the caller can offer them elsewhere.
    if (iconId != m_nIconId) return false;
    if (mouseEvent == WM_RBUTTONUP) {
        // A menu of its own each time, gone once it closes.
        if (m_pOpenMenu) return true;
        QMenu* menu = CreateTrayMenu(m_pTarget);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        m_pOpenMenu = menu;
        menu->popup(QCursor::pos());
        return true;
    }
    // A double click counts as handled but does nothing here; every other event returns false.
    return mouseEvent == WM_LBUTTONDBLCLK;
}
