// The skinned OK box through which the program tells the user something.
//
//   CMessageDlg box(QStringLiteral("Socket library could not be initialized."), owner);
//   box.Show();  // returns 1 once the box is closed
//
// Show() runs its own event loop, so sockets, timers and other windows keep
// working while the box is up. A box whose text equals that of a box being
// shown does not appear (Show() returns at once). Answer() closes a shown
// box from outside.
#pragma once

#include "CParloBitmapButton.h"
#include "CSkinnedBox.h"

#include <vector>

class CMessageDlg;

// The OK box on top (the one shown last), or null; and its text, empty
// when no box is shown.
extern CMessageDlg* g_pCurrentMessageBox;
extern QString g_strShownMessage;

class CMessageDlg : public CSkinnedBox {
    Q_OBJECT
public:
    explicit CMessageDlg(const QString& text, QWidget* owner = nullptr);
    ~CMessageDlg() override;

    int Show();
    void Answer();

protected:
    void OnCloseBox() override { Answer(); }
    void OnEnter() override { Answer(); }
    void OnEscape() override { Answer(); }

private:
    void Unregister();
    static bool IsTextShown(const QString& text);
    static void Sync();

    CParloBitmapButton m_OkButton;
    bool m_bButtonsCreated = false;

    // Every OK box being shown, oldest first. Boxes can nest: one raised
    // while another waits for its answer.
    static std::vector<CMessageDlg*> s_shown;
};
