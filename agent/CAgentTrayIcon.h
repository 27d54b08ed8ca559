// The agent's icon in the notification area. Mouse events reach the target
// window as a posted window message (the callback message with lParam 515
// for a double click, 517 for the context click). On a StatusNotifier host,
// which reports a single click and never a double click, the click counts as
// the double click, and the host shows the exported menu itself.
//
// Whether the icon is shown is kept here whatever the desktop offers; the
// platform icon exists only where the desktop has a notification area.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <QMenu>
class QSystemTrayIcon;

class CAgentTrayIcon : public QObject {
    Q_OBJECT
public:
    CAgentTrayIcon(QObject* target, int callbackMessage, QObject* parent = nullptr);
    ~CAgentTrayIcon() override;

    // Shows the icon with this id (130 or 137) and its tooltip.
    void ShowIcon(int iconId);
    void RemoveIcon();
    bool IsShown() const { return m_bShown; }
    int ShownIconId() const { return m_bShown ? m_nIconId : 0; }
    QString Tooltip() const { return m_strTip; }

    // The menu a StatusNotifier host shows on its own.
    void SetContextMenu(QMenu* menu);

    // What the desktop reported on the icon (QSystemTrayIcon's reason).
    void OnActivated(int reason);

    static QString TooltipFor(int iconId);
    // Whether the session's tray is a StatusNotifier host; tests may decide
    // for the icons created after.
    static bool IsStatusNotifierHost();
    static void SetStatusNotifierHostForTesting(std::optional<bool> host);

private:

    QPointer<QObject> m_pTarget;
    int m_nCallbackMessage;
    bool m_bShown = false;
    int m_nIconId = 0;
    QString m_strTip;
    bool m_bStatusNotifier;
    QPointer<QMenu> m_pMenu;
    std::unique_ptr<QSystemTrayIcon> m_pSystemIcon;
};
