// One icon in the desktop's notification area. The icon reports the mouse to
// its target window as a posted window message (the callback message, with
// the icon id in wParam and the mouse event in lParam: 515 double click, 517
// context click), and the target decides what the event does.
//
// A plain click counts as a double click: hosts of the StatusNotifier
// protocol (KDE Plasma, GNOME's AppIndicator) only ever report a click. On
// a desktop that reports both, the double click that follows a click within
// the double-click time is not reported again.
//
// Whether the icon is shown is kept here, whatever the desktop offers; the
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

class CTrayIcon : public QObject {
    Q_OBJECT
public:
    // Tooltips are limited to this many characters.
    static constexpr int kMaxTipLength = 64;

    CTrayIcon(int iconId, int menuId, int altMenuId = 0, QObject* parent = nullptr);
    ~CTrayIcon() override;

    void SetTargetWindow(QObject* window, int callbackMessage);
    QObject* TargetWindow() const { return m_pTarget; }

    // 0 removes the icon; otherwise shows the icon and tooltip of that id.
    bool ShowIcon(int resourceId);
    // A null icon removes it; a tooltip that is not empty replaces the old one.
    bool ShowIcon(const QIcon& icon, const QString& tooltip);
    bool IsShown() const { return m_bShown; }
    QString Tooltip() const { return m_strTip; }
    int IconId() const { return m_nIconId; }
    // The tray menu's resource ids (the menu and an alternative one).
    int MenuId() const { return m_nMenuId; }
    int AltMenuId() const { return m_nAltMenuId; }
    int ShownResourceId() const { return m_nShownResource; }

    // The context click on this icon opens the tray menu; a double click is
    // the target's business; other icons' events are not ours.
    virtual bool HandleTrayEvent(int iconId, int mouseEvent);

    // One desktop notification from this icon (where the desktop shows
    // them); the last one asked for is kept for tests.
    void ShowNotification(const QString& title, const QString& text);
    QString LastNotification() const { return m_strLastNotification; }

    // The menu that the icon exports to the desktop (hosts of the
    // StatusNotifier protocol show only that one); null: none. An icon that
    // exports its menu leaves the context click to the desktop.
    void SetExportedMenu(QMenu* menu);

    // The menu the context click opens last, while it is up (tests).
    QMenu* OpenMenu() const { return m_pOpenMenu; }

    // The tooltip string with this id, empty when there is none.
    static QString LoadString(int id);

    // Whether the desktop has a notification area; tests may decide.
    static bool IsTrayAvailable();
    static void SetTrayAvailableForTesting(std::optional<bool> available);

    // The tray menu: "&Restore" (124), "A&bout" (32776), a separator, "E&xit"
    // (125), Restore the default item. Each entry posts WM_COMMAND with its
    // id to target.
    static QMenu* CreateTrayMenu(QObject* target);

private:
    void OnActivated(int reason);

    int m_nIconId;
    int m_nMenuId;
    int m_nAltMenuId;
    QPointer<QObject> m_pTarget;
    int m_nCallbackMessage = 0;
    bool m_bShown = false;
    int m_nShownResource = 0;
    QString m_strTip;
    QIcon m_icon;
    std::unique_ptr<QSystemTrayIcon> m_pSystemIcon;
    QPointer<QMenu> m_pOpenMenu;
    QPointer<QMenu> m_pExportedMenu;
    QString m_strLastNotification;
    qint64 m_nLastTriggerMs = -1;
};
