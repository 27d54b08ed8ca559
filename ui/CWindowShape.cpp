/*
 * Keeps a top-level window shaped after a skin outline. Apply sets Qt's logical mask and attaches
 * a CWindowShape child, found again by object name, that holds the outline and filters the
 * window's events. On each Show it starts following screen changes and sets the native X11
 * bounding and input shapes from the outline scaled to device pixels. A screen change repeats that
 * through a queued connection.
 */
#include "CWindowShape.h"

#include "CSkin.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPolygonF>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef QUILLO_HAVE_XCB_SHAPE
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <vector>
#endif

CWindowShape::CWindowShape(QWidget* window, const QPolygon& outline)
    : QObject(window), m_pWindow(window), m_outline(outline) {
    // Apply looks shapers up by this name, so a second Apply reuses this object instead of adding
    // another.
    setObjectName(QStringLiteral("CWindowShape"));
    window->installEventFilter(this);
}

void CWindowShape::Apply(QWidget* window, const QPolygon& outline) {
    if (!window) return;
    window->setMask(CSkin::ShapeFromPolygon(outline));
    auto* shape = window->findChild<CWindowShape*>(QStringLiteral("CWindowShape"), Qt::FindDirectChildrenOnly);
    if (shape)
        shape->m_outline = outline;
    else
        shape = new CWindowShape(window, outline);
    // A hidden window gets its native shape from the Show event instead.
    if (window->isVisible()) shape->ApplyNative();
}

QRegion CWindowShape::DeviceRegion(const QPolygon& outline, qreal ratio) {
    if (outline.size() < 3) return QRegion();
    QPolygonF scaled;
    scaled.reserve(outline.size());
    // Example: at ratio 2 the vertex (5, 7) becomes (10, 14), so slanted edges step one device
    // pixel at a time, not two.
    for (const QPoint& point : outline) scaled << QPointF(point) * ratio;
    return QRegion(scaled.toPolygon(), Qt::WindingFill);
}

bool CWindowShape::eventFilter(QObject* watched, QEvent* event) {
    // Qt sets its own (logical) shape when it creates the native window,
    // which happens just before the window is shown.
    if (watched == m_pWindow && event->type() == QEvent::Show) {
        FollowScreen();
        ApplyNative();
    }
    // Returns false, so the Show event still reaches the window.
    return false;
}

void CWindowShape::FollowScreen() {
    QWindow* handle = m_pWindow->windowHandle();
    // Without a native window it returns unmarked, so a later Show tries again.
    if (m_bFollowingScreen || !handle) return;
    m_bFollowingScreen = true;
    connect(handle, &QWindow::screenChanged, this, [this] { ApplyNative(); }, Qt::QueuedConnection);
}

void CWindowShape::ApplyNative() {
#ifdef QUILLO_HAVE_XCB_SHAPE
    if (!m_pWindow->isWindow() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const qreal ratio = m_pWindow->devicePixelRatioF();
    if (ratio == 1.0) return;  // Qt's own shape is already exact
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const QRegion region = DeviceRegion(m_outline, ratio);
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<std::size_t>(region.rectCount()));
    for (const QRect& r : region)
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                         static_cast<uint16_t>(r.height())});
    const auto window = static_cast<xcb_window_t>(m_pWindow->winId());
    // Bounding and input shapes get the same rectangles, so the window neither shows nor takes
    // input outside the outline.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window, 0,
                         0, static_cast<uint32_t>(rects.size()), rects.data());
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
    xcb_flush(connection);
#endif
}
