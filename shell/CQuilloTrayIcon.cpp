/*
 * Gives each tray icon its own tray menu, created with it and deleted with it.
 */
#include "CQuilloTrayIcon.h"

#include <QMenu>

CQuilloTrayIcon::CQuilloTrayIcon(int iconId, int menuId, int altMenuId, QObject* parent)
    : CTrayIcon(iconId, menuId, altMenuId, parent), m_pMenu(CreateTrayMenu(parent)) {}

CQuilloTrayIcon::~CQuilloTrayIcon() { delete m_pMenu; }
