/*
 * Exposes a CAccessibleHotSpot to assistive tools through a QAccessibleWidget subclass, which a
 * factory installed by the first spot ever made creates. The interface reads the role, visibility
 * and availability from the spot on every query. Its press action calls Press, which runs the
 * stored callback only while the spot is available.
 */
#include "CAccessibleHotSpot.h"

#include <QAccessibleWidget>

namespace {

class CHotSpotAccessible : public QAccessibleWidget {
public:
    explicit CHotSpotAccessible(CAccessibleHotSpot* spot) : QAccessibleWidget(spot, spot->Role()) {}

    QStringList actionNames() const override {
        // The press action is offered only when the spot has a click callback.
        return Spot()->CanPress() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) Spot()->Press();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = false;
        // State is worked out on each query, so a change in the availability function shows at the
        // next look.
        s.invisible = !Spot()->isVisible();
        s.disabled = !Spot()->IsAvailable();
        return s;
    }

private:
    CAccessibleHotSpot* Spot() const { return static_cast<CAccessibleHotSpot*>(widget()); }
};

QAccessibleInterface* HotSpotFactory(const QString& className, QObject* object) {
    // Only objects whose class name is exactly CAccessibleHotSpot get this interface; others fall
    // through to other factories.
    if (className == QLatin1String("CAccessibleHotSpot") && object && object->isWidgetType())
        return new CHotSpotAccessible(static_cast<CAccessibleHotSpot*>(object));
    return nullptr;
}

}  // namespace

CAccessibleHotSpot::CAccessibleHotSpot(QWidget* parent, const QRect& rect, const QString& name,
                                       std::function<void()> press, QAccessible::Role role)
    : QWidget(parent),
      m_press(std::move(press)),
      m_role(role != QAccessible::NoRole ? role : m_press ? QAccessible::Button : QAccessible::StaticText) {
    // The static local installs the factory once per process, when the first spot is built.
    static const bool installed = [] {
        QAccessible::installFactory(HotSpotFactory);
        return true;
    }();
    (void)installed;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(rect);
    setAccessibleName(name);
    show();
}

void CAccessibleHotSpot::SetName(const QString& name) {
    // Skipping an unchanged name avoids sending tools a needless name-change notice.
    if (accessibleName() == name) return;
    setAccessibleName(name);
}

void CAccessibleHotSpot::SetDescription(const QString& description) {
    if (accessibleDescription() == description) return;
    setAccessibleDescription(description);
}

void CAccessibleHotSpot::Press() {
    if (m_press && IsAvailable()) m_press();
}
