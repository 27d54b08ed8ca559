// Shapes a top-level window after one of the skin's outlines. Qt takes a
// window mask in logical pixels, so on a screen with two device pixels per
// logical pixel its outline would step two pixels at a time; on X11 the
// shape is set again from the same polygon scaled to the window's device
// pixels, whenever the window is shown or moves to another screen.
#pragma once

#include <QObject>
#include <QPolygon>
#include <QRegion>

class QWidget;

class CWindowShape : public QObject {
    Q_OBJECT
public:
    // Masks the window (also for Qt's own hit testing) and keeps its native
    // shape at full resolution. Calling it again replaces the outline.
    static void Apply(QWidget* window, const QPolygon& outline);

    // The region of the outline scaled to a device pixel ratio.
    static QRegion DeviceRegion(const QPolygon& outline, qreal ratio);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CWindowShape(QWidget* window, const QPolygon& outline);
    void ApplyNative();
    void FollowScreen();

    QWidget* m_pWindow;
    QPolygon m_outline;
    bool m_bFollowingScreen = false;
};
