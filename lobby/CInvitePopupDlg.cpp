/*
 * Adds a room-name field to the plain popup and checks the name when OK is pressed. The typed name
 * is saved to g_szLastRoomName before any check, so the next popup that prefills shows it again. A
 * blank name or one the check callback reports as taken shows a message and keeps the popup open.
 * A valid name ends the popup with the Yes answer.
 */
#include "CInvitePopupDlg.h"

#include "CMessageDlg.h"
#include "LobbyMessages.h"
#include "CWireText.h"
#include "PopupTexts.h"

#include <QLineEdit>
#include <QPointer>

#include <cstring>

CInvitePopupDlg::CInvitePopupDlg(QWidget* owner, QObject* target, RoomNameCheck roomNameInUse)
    : CPopupDlg(PopupKind::Inviting, owner, target), m_roomNameInUse(std::move(roomNameInUse)) {}

void CInvitePopupDlg::Create() {
    CPopupDlg::Create();
    m_bLine2Arial = true;
    m_pRoomName = CreateField(kPopupRoomNameRect, kPopupRoomNameCtrlId, kPopupRoomNameMaxChars);
    if (m_bPrefill)
        m_pRoomName->setText(CWireText::FromField(g_szLastRoomName, sizeof(g_szLastRoomName)));
    m_pRoomName->show();
    // Puts the cursor after any prefilled name without selecting it.
    m_pRoomName->end(false);
    m_pRoomName->setFocus();
    update();
}

void CInvitePopupDlg::OnOK() {
    if (IsEnded()) return;
    CopyMessageText();
    // Saves at most kLastRoomNameSize - 1 bytes, so the zeroed global always keeps a terminating
    // zero.
    const std::string room = CWireText::ToWire(m_pRoomName ? m_pRoomName->text() : QString(), kLastRoomNameSize - 1);
    std::memset(g_szLastRoomName, 0, sizeof(g_szLastRoomName));
    std::memcpy(g_szLastRoomName, room.data(), room.size());

    // The message box runs its own event loop, and the popup can be destroyed meanwhile, so the
    // field is touched only if the popup still exists.
    QPointer<CInvitePopupDlg> self(this);
    if (CWireText::ToQString(room).trimmed().isEmpty()) {
        CMessageDlg box(QStringLiteral("Please type a vaild room name."), this);
        box.Show();
        if (self && m_pRoomName) m_pRoomName->setFocus();
        return;
    }
    // Passes the wire bytes as they were typed, untrimmed, to the room-name check.
    if (m_roomNameInUse && m_roomNameInUse(room)) {
        CMessageDlg box(QStringLiteral("The chosen room name already exists.\nPlease type other name."), this);
        box.Show();
        if (self && m_pRoomName) m_pRoomName->setFocus();
        return;
    }
    End(WM_CLIENT_POPUP_YES);
}
