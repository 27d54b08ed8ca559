// The skinned Yes/No box through which the program asks the user.
//
//   CMessageDlgYesNo box(QStringLiteral("Are you sure you want to exit?"), owner);
//   if (box.Show() == 1) ...  // 1 Yes; 0 No, the close box, or not asked
//
// Like the OK box it runs its own event loop and does not ask a question
// that is being asked already (that counts as No). While it asks, a
// minimised main window is restored, and minimised and hidden again after.
#pragma once

#include "CParloBitmapButton.h"
#include "CSkinnedBox.h"

#include <QPointer>

#include <vector>

class CMessageDlgYesNo;

// The question on top (asked last), or null; and its text, empty when none.
extern CMessageDlgYesNo* g_pCurrentYesNoBox;
extern QString g_strShownQuestion;

class CMessageDlgYesNo : public CSkinnedBox {
    Q_OBJECT
public:
    explicit CMessageDlgYesNo(const QString& text, QWidget* owner = nullptr);
    ~CMessageDlgYesNo() override;

    int Show();
    void Answer();    // Yes
    void AnswerNo();  // No
    int AnswerValue() const { return m_nAnswer; }

    // The program's main window, restored for the time of a question.
    static void SetMainWindow(QWidget* mainWindow);
    static QWidget* MainWindow();

protected:
    void OnCloseBox() override { AnswerNo(); }
    void OnEnter() override { Answer(); }
    void OnEscape() override { AnswerNo(); }

private:
    void Finish(int answer);
    void Unregister();
    static bool IsTextShown(const QString& text);
    static void Sync();

    int m_nAnswer = 0;
    CParloBitmapButton m_YesButton;
    CParloBitmapButton m_NoButton;
    bool m_bButtonsCreated = false;

    static std::vector<CMessageDlgYesNo*> s_shown;
    static QPointer<QWidget> s_mainWindow;
};
