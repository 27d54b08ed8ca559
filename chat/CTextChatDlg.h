// The room text chat: a small skinned window docked below the main window,
// with the four-line display, two scroll arrows, the input box, a Send tab
// and a Close tab. Lines typed here go to everybody in the room through the
// host; lines from the room are added with AddChatLine.
//
// Closing hides the window and posts WM_CLIENT_CHAT_CLOSED to the window
// that owns the chat (by default the dialog's parent), which then destroys
// the dialog.
#pragma once

#include "CEnterEdit.h"
#include "CStaticChatWnd.h"
#include "CTimerSet.h"

#include <QDialog>
#include <QPointer>

#include <array>

class ITextChatHost;

class CTextChatDlg : public QDialog {
    Q_OBJECT
public:
    // The buttons, in the order they are hit-tested.
    enum Button { SendButton = 0, CloseButton = 1, UpButton = 2, DownButton = 3, kButtonCount = 4 };

    // parent: the main window (the input box's grandparent, who receives the
    // space bar); closeTarget: who is told of the closing (null: parent).
    CTextChatDlg(ITextChatHost* host, QWidget* parent, QObject* closeTarget = nullptr);
    ~CTextChatDlg() override;

    // Adds a line to the display; a line of our own empties the input. The
    // caret goes to the end of the input, which gets the focus.
    void AddChatLine(const QString& text, bool fromSelf);
    // Sends what the input holds (see the host), first 256 characters.
    void SendInput();

    bool HasHandedOverSpace() const;
    void MoveCaretToEnd();

    // Ends the dialog: hides it and tells the close target.
    void Close();
    bool IsClosed() const { return m_bClosed; }

    CStaticChatWnd* Display() { return &m_display; }
    CEnterEdit* Input() { return &m_input; }
    CTimerSet* Timers() { return &m_timers; }

    bool IsPressed(Button b) const { return m_pressed[b]; }
    bool IsScrollUpHeld() const { return m_bScrollUpHeld; }
    bool IsScrollDownHeld() const { return m_bScrollDownHeld; }

    // The button whose hit rectangle holds p, or -1.
    static int ButtonAt(QPoint p);

public slots:
    // Enter and Escape on the dialog itself do nothing.
    void accept() override {}
    void reject() override {}

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    // The wheel scrolls the lines as the arrows do, a line a notch.
    void wheelEvent(QWheelEvent* e) override;

private:
    void OnTimer(int id);
    void ReleaseElsewhere();

    ITextChatHost* m_pHost;
    QPointer<QObject> m_pCloseTarget;
    CStaticChatWnd m_display;
    CEnterEdit m_input;
    CTimerSet m_timers;
    std::array<bool, kButtonCount> m_pressed{};
    bool m_bScrollUpHeld = false;
    bool m_bScrollDownHeld = false;
    int m_nWheelRest = 0;  // wheel turns short of a notch
    bool m_bMouseCaptured = false;
    bool m_bClosed = false;
};
