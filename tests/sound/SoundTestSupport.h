// What the sound tests share: a main window stand-in that keeps the window
// messages and space-bar keys it gets.
#pragma once

#include "WindowMessage.h"

#include <QKeyEvent>
#include <QWidget>

#include <vector>

class CSoundOwner : public QWidget, public IWindowMessageTarget {
public:
    std::vector<int> messages;
    std::vector<QEvent::Type> spaceKeys;

    bool OnWindowMessage(int msg, quint64, qint64) override {
        messages.push_back(msg);
        return true;
    }

protected:
    bool event(QEvent* e) override {
        if (DispatchWindowMessage(e, this)) return true;
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
            spaceKeys.push_back(e->type());
            return true;
        }
        return QWidget::event(e);
    }
};
