// A part of a skinned window that is painted rather than a control (a seat,
// the talk light, a button drawn on a background) as screen readers and
// other assistive tools see it: an invisible child over the part, with a
// name, a description, a role and, when the part does something on a
// click, a "press" action that does the same.
//
// It takes no mouse input and no focus, and paints nothing: clicks,
// tooltips and drawing stay with the window under it.
#pragma once

#include <QAccessible>
#include <QWidget>

#include <functional>

class CAccessibleHotSpot : public QWidget {
    Q_OBJECT
public:
    // press: what a click on the part does; null for a part that only
    // shows something (its role is then StaticText unless given).
    CAccessibleHotSpot(QWidget* parent, const QRect& rect, const QString& name, std::function<void()> press = {},
                       QAccessible::Role role = QAccessible::NoRole);

    void SetName(const QString& name);
    void SetDescription(const QString& description);
    // For a part that works only at times: asked whenever a tool looks;
    // while it answers false the part reads as unavailable and a press
    // does nothing (as a click does then).
    void SetAvailable(std::function<bool()> available) { m_available = std::move(available); }
    bool IsAvailable() const { return !m_available || m_available(); }
    bool CanPress() const { return static_cast<bool>(m_press); }
    // Does what a click on the part does.
    void Press();
    QAccessible::Role Role() const { return m_role; }

private:
    std::function<void()> m_press;
    std::function<bool()> m_available;
    QAccessible::Role m_role;
};
