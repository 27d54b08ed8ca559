// Greets a newly registered user. The waiting form (shown while the server
// has not yet given the Vore ID) shows that the registration is on its way;
// the thank-you form shows the nickname and the new Vore ID. Either form
// closes by itself two seconds after it appears.
//
// Waiting form: a press anywhere drags the window. Thank-you form: pressing
// and releasing inside the close box closes it; a press elsewhere drags.
#pragma once

#include "CTimerSet.h"

#include <QDialog>
#include <QPixmap>

class CThankYouDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr QPoint kScreenPos{150, 150};
    static constexpr QSize kSize{400, 268};
    static constexpr QRect kCloseBox{5, 5, 19, 19};  // (5,5)-(24,24)
    static constexpr QPoint kTextPos{160, 165};
    static constexpr QPoint kNumberPos{160, 195};

    // form: kWaitingForm or kThankYouForm.
    CThankYouDlg(const QString& text, int number, int form, QWidget* parent = nullptr);

    int Form() const { return m_nForm; }
    QString Text() const { return m_strText; }
    int Number() const { return m_nNumber; }
    bool ClosePressed() const { return m_bClosePressed; }
    CTimerSet& Timers() { return m_timers; }

    // Places, shapes and shows the window (modeless); the modal run (exec)
    // does the same through showEvent.
    void ShowModeless();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void InitDialog();
    void OnTimer(int id);

    QString m_strText;
    int m_nNumber;
    int m_nForm;
    bool m_bClosePressed = false;
    bool m_bInitDone = false;
    bool m_bDragging = false;
    QPoint m_dragOffset;
    QPixmap m_background;
    CTimerSet m_timers;
};
