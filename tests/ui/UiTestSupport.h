// Small helpers for driving skinned windows in tests.
#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Clicks at a point of a window as a user would: the child under the point
// receives the press and release.
inline void ClickAt(QWidget* window, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = window->childAt(p);
    if (!target) target = window;
    QTest::mouseClick(target, button, Qt::NoModifier, target->mapFrom(window, p));
}

// Runs action once the event loop (a box's own loop, for instance) runs.
inline void WhenRunning(std::function<void()> action) {
    QTimer::singleShot(0, qApp, std::move(action));
}

#include "CMessageDlg.h"
#include "CMessageDlgYesNo.h"

#include <gtest/gtest.h>

// A failed check inside a box's loop must not leave the test waiting for an
// answer forever: after a generous time every box shown is closed, and the
// test fails.
class BoxWatchdog {
public:
    explicit BoxWatchdog(int ms = 20000) {
        m_timer.setInterval(ms);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (g_pCurrentMessageBox || g_pCurrentYesNoBox) {
                ADD_FAILURE() << "a box was left waiting for an answer";
                m_timer.setInterval(10);
            }
            if (g_pCurrentMessageBox) g_pCurrentMessageBox->Answer();
            if (g_pCurrentYesNoBox) g_pCurrentYesNoBox->AnswerNo();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};
