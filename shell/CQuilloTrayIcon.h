// The client's tray icons: the main tray icon (390), shown while the main
// window hides in the notification area, and the message tray icon (140 and
// 141 in turn), which blinks while private messages are unread. Both carry
// the tray menu; only the main one ever opens it (the main window passes
// every tray event to the main icon, and the message icon's id does not
// match there).
#pragma once

#include "CTrayIcon.h"

class QMenu;

class CQuilloTrayIcon : public CTrayIcon {
    Q_OBJECT
public:
    CQuilloTrayIcon(int iconId, int menuId, int altMenuId = 0, QObject* parent = nullptr);
    ~CQuilloTrayIcon() override;

    // The icon's own copy of the tray menu, loaded at construction.
    QMenu* Menu() const { return m_pMenu; }

private:
    QMenu* m_pMenu;
};
