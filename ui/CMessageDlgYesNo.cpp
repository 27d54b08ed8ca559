/*
 * Keeps a stack of the Yes/No boxes being shown, mirrored into two globals, and a weak pointer to
 * the main window. Show registers the box and runs its event loop until Answer, AnswerNo or a
 * close key calls Finish. Finish records the answer, unregisters the box and ends its window. The
 * destructor also unregisters, so a destroyed box never stays in the stack.
 */
#include "CMessageDlgYesNo.h"

#include "UiIds.h"

#include <algorithm>

CMessageDlgYesNo* g_pCurrentYesNoBox = nullptr;
QString g_strShownQuestion;

std::vector<CMessageDlgYesNo*> CMessageDlgYesNo::s_shown;
// Because this is a QPointer, it becomes null when the main window is destroyed, and Show then
// skips the restore.
QPointer<QWidget> CMessageDlgYesNo::s_mainWindow;

CMessageDlgYesNo::CMessageDlgYesNo(const QString& text, QWidget* owner)
    : CSkinnedBox(text, owner, kYesNoTextRect) {}

CMessageDlgYesNo::~CMessageDlgYesNo() { Unregister(); }

void CMessageDlgYesNo::SetMainWindow(QWidget* mainWindow) { s_mainWindow = mainWindow; }

QWidget* CMessageDlgYesNo::MainWindow() { return s_mainWindow; }

bool CMessageDlgYesNo::IsTextShown(const QString& text) {
    return std::any_of(s_shown.begin(), s_shown.end(),
                       [&](const CMessageDlgYesNo* box) { return box->m_strText == text; });
}

// The top of the stack is the box pushed last, and both globals follow it.
void CMessageDlgYesNo::Sync() {
    g_pCurrentYesNoBox = s_shown.empty() ? nullptr : s_shown.back();
    g_strShownQuestion = s_shown.empty() ? QString() : s_shown.back()->m_strText;
}

void CMessageDlgYesNo::Unregister() {
    s_shown.erase(std::remove(s_shown.begin(), s_shown.end(), this), s_shown.end());
    Sync();
}

int CMessageDlgYesNo::Show() {
    // A call on a box that is already showing returns 0 at once, without starting a second loop.
    if (m_bShowing) return 0;
    m_bDone = false;
    m_nAnswer = 0;

    // A question must be seen: a main window waiting minimised comes up for it.
    bool restored = false;
    // restored records whether this call brought the window up, so only such a call minimises it
    // again.
    if (s_mainWindow && s_mainWindow->isMinimized()) {
        s_mainWindow->showNormal();
        restored = true;
    }

    // A duplicate question returns No because m_nAnswer stays 0.
    if (IsTextShown(m_strText)) {
        m_bDone = true;  // asked already: counts as No
    } else {
        m_bShowing = true;
        s_shown.push_back(this);
        Sync();
        // The buttons and their connections are made on the first show only and reused if the box
        // is shown again.
        if (!m_bButtonsCreated) {
            m_bButtonsCreated = true;
            m_YesButton.Create(kYesNoYesRect, this, IDC_MSGBOX_YES);
            m_YesButton.LoadBitmaps(IDB_MSGBOX_YES_UP, IDB_MSGBOX_YES_DOWN);
            m_NoButton.Create(kYesNoNoRect, this, IDC_MSGBOX_NO);
            m_NoButton.LoadBitmaps(IDB_MSGBOX_NO_UP, IDB_MSGBOX_NO_DOWN);
            m_YesButton.setAccessibleName(QStringLiteral("Yes"));
            m_NoButton.setAccessibleName(QStringLiteral("No"));
            connect(&m_YesButton, &QAbstractButton::clicked, this, &CMessageDlgYesNo::Answer);
            connect(&m_NoButton, &QAbstractButton::clicked, this, &CMessageDlgYesNo::AnswerNo);
        }
        ShowBoxWindow();
        RunLoop();
        if (!m_bDone) AnswerNo();  // the loop ended without an answer: the program quits
        m_bShowing = false;
    }

    // s_mainWindow is checked again because the window may have gone away during the loop.
    if (restored && s_mainWindow) {
        s_mainWindow->showMinimized();
        s_mainWindow->hide();
    }
    return m_nAnswer;
}

void CMessageDlgYesNo::Answer() { Finish(1); }

void CMessageDlgYesNo::AnswerNo() { Finish(0); }

void CMessageDlgYesNo::Finish(int answer) {
    // Only the first answer given while the box is shown counts; a second click, or a call on a
    // box that is not up, is ignored.
    if (!m_bShowing || m_bDone) return;
    m_nAnswer = answer;
    m_bDone = true;
    Unregister();
    FinishBoxWindow();
}
