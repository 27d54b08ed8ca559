// Helpers for driving the shell's windows in tests: answering the skinned
// boxes (which run their own event loops) and the modal dialogs, and
// clicking at window coordinates.
#pragma once

#include "CMessageDlg.h"
#include "CMessageDlgYesNo.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

// Answers every box that comes up while it lives: OK boxes with OK,
// questions with the next queued answer (No when none is queued). Records
// the texts in the order they showed.
class CBoxAnswerer {
public:
    CBoxAnswerer() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    void QueueAnswer(bool yes) { m_answers.push_back(yes); }
    // Leaves the next boxes up until Resume() (to look at them).
    void Pause() { m_bPaused = true; }
    void Resume() { m_bPaused = false; }

    QStringList messages;   // OK boxes
    QStringList questions;  // Yes/No boxes

private:
    void Poll() {
        if (m_bPaused) return;
        if (g_pCurrentMessageBox && g_pCurrentMessageBox->IsShowing()) {
            messages << g_pCurrentMessageBox->Text();
            g_pCurrentMessageBox->Answer();
        }
        if (g_pCurrentYesNoBox && g_pCurrentYesNoBox->IsShowing()) {
            questions << g_pCurrentYesNoBox->Text();
            const bool yes = !m_answers.empty() && m_answers.front();
            if (!m_answers.empty()) m_answers.pop_front();
            if (yes)
                g_pCurrentYesNoBox->Answer();
            else
                g_pCurrentYesNoBox->AnswerNo();
        }
    }

    QTimer m_timer;
    std::deque<bool> m_answers;
    bool m_bPaused = false;
};

// Runs action on the first modal dialog of type T that comes up (within
// the timeout); the action usually fills it in and ends it.
template <class T>
void WhenModal(std::function<void(T*)> action, int timeoutMs = 10000) {
    // Owned by the application and ended with the test (the test main
    // deletes the timers of this name), so a dialog that never comes
    // leaves nothing behind.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setObjectName(QStringLiteral("WaitForDialog"));
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, waited = 0, action = std::move(action), timeoutMs]() mutable {
        waited += 10;
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && waited < timeoutMs) return;
        timer->stop();
        timer->deleteLater();
        if (dialog) action(dialog);
    });
    timer->start();
}

// A left click at a point of a window, delivered to whatever child is there.
inline void ClickAt(QWidget* window, QPoint p) {
    QWidget* target = window->childAt(p);
    if (!target) target = window;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, p));
}
