// What the OK box and the Yes/No box share: a frameless window of the message
// box skin at its fixed place on the screen, shaped by the skin outline,
// painting the background bitmap and the message in red, plain text,
// word-wrapped into a text rectangle; a close box in the corner; a press
// anywhere else drags the window; a nested event loop that runs until the
// box is answered, while the rest of the program keeps working.
#pragma once

#include <QDialog>
#include <QPointer>

class QEventLoop;

class CSkinnedBox : public QDialog {
    Q_OBJECT
public:
    QString Text() const { return m_strText; }
    QRect TextRect() const { return m_textRect; }
    bool IsDone() const { return m_bDone; }
    // True while Show() runs for this box (its window is up).
    bool IsShowing() const { return m_bShowing; }

protected:
    CSkinnedBox(const QString& text, QWidget* owner, const QRect& textRect);
    ~CSkinnedBox() override;

    // Puts the window at its place, shapes and shows it.
    void ShowBoxWindow();
    // Runs events until FinishBoxWindow() (or the application quits).
    void RunLoop();
    // Takes the window down and ends the loop.
    void FinishBoxWindow();

    // Releasing the mouse in the close box; Enter; Escape or a close request.
    virtual void OnCloseBox() = 0;
    virtual void OnEnter() = 0;
    virtual void OnEscape() = 0;

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    QString m_strText;
    QPointer<QWidget> m_pOwner;
    bool m_bDone = false;
    bool m_bShowing = false;

private:
    QRect m_textRect;
    QEventLoop* m_pLoop = nullptr;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
