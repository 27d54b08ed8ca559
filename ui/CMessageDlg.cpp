#include "CMessageDlg.h"

#include "UiIds.h"

#include <algorithm>

CMessageDlg* g_pCurrentMessageBox = nullptr;
QString g_strShownMessage;

std::vector<CMessageDlg*> CMessageDlg::s_shown;

CMessageDlg::CMessageDlg(const QString& text, QWidget* owner)
    : CSkinnedBox(text, owner, kMsgBoxTextRect) {}

CMessageDlg::~CMessageDlg() { Unregister(); }

bool CMessageDlg::IsTextShown(const QString& text) {
    return std::any_of(s_shown.begin(), s_shown.end(), [&](const CMessageDlg* box) { return box->m_strText == text; });
}

void CMessageDlg::Sync() {
    g_pCurrentMessageBox = s_shown.empty() ? nullptr : s_shown.back();
    g_strShownMessage = s_shown.empty() ? QString() : s_shown.back()->m_strText;
}

void CMessageDlg::Unregister() {
    s_shown.erase(std::remove(s_shown.begin(), s_shown.end(), this), s_shown.end());
    Sync();
}

int CMessageDlg::Show() {
    if (m_bShowing) return 1;
    m_bDone = false;
    // The same message already on screen: once is enough. The box on screen
    // stays the current one.
    if (IsTextShown(m_strText)) {
        m_bDone = true;
        return 1;
    }
    m_bShowing = true;
    s_shown.push_back(this);
    Sync();

    if (!m_bButtonsCreated) {
        m_bButtonsCreated = true;
        m_OkButton.Create(kMsgBoxOkRect, this, IDC_MSGBOX_OK);
        m_OkButton.LoadBitmaps(IDB_MSGBOX_OK_UP, IDB_MSGBOX_OK_DOWN);
        m_OkButton.setAccessibleName(QStringLiteral("OK"));
        connect(&m_OkButton, &QAbstractButton::clicked, this, &CMessageDlg::Answer);
    }
    ShowBoxWindow();
    RunLoop();
    if (!m_bDone) Answer();  // the loop ended without an answer: the program quits
    m_bShowing = false;
    return 1;
}

void CMessageDlg::Answer() {
    // Only a box that is up can be answered; answering another box's
    // stand-in must not take the shown one's state down.
    if (!m_bShowing || m_bDone) return;
    m_bDone = true;
    Unregister();
    FinishBoxWindow();
}
