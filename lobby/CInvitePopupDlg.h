// The popup of an invitation sent from the lobby: the plain popup plus a
// field for the new room's name. Its OK checks the room name before it lets
// the popup go: a blank name or one that a listed user's room already has
// is refused with a message, and the popup stays open.
#pragma once

#include "CPopupDlg.h"

#include <functional>
#include <string>

class CInvitePopupDlg : public CPopupDlg {
    Q_OBJECT
public:
    // Whether a room of that name (wire bytes, exactly as typed) exists.
    using RoomNameCheck = std::function<bool(const std::string& roomName)>;

    CInvitePopupDlg(QWidget* owner, QObject* target, RoomNameCheck roomNameInUse);

    // Fill the room-name field with g_szLastRoomName at creation.
    void SetPrefill(bool prefill) { m_bPrefill = prefill; }

    void Create() override;
    void OnOK() override;

    QLineEdit* RoomNameField() const { return m_pRoomName; }

private:
    QLineEdit* m_pRoomName = nullptr;
    bool m_bPrefill = true;
    RoomNameCheck m_roomNameInUse;
};
