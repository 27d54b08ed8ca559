/*
 * Paints a skinned button from up, down, focus and disabled pixmaps, choosing among them by state
 * at paint time, and passes every key event to its parent. Create places the button and
 * LoadBitmaps fills the pixmaps from the skin. Without a disabled id, the disabled pixmap is
 * derived from the up pixmap.
 */
#include "CParloBitmapButton.h"

#include "CSkin.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {
QPixmap Greyed(const QPixmap& pixmap) {
    if (pixmap.isNull()) return pixmap;
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Lighter grey of the same brightness: plainly not clickable.
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}
}  // namespace

CParloBitmapButton::CParloBitmapButton(QWidget* parent) : QAbstractButton(parent) {}

bool CParloBitmapButton::Create(const QRect& rect, QWidget* parent, int id) {
    // Without a parent nothing is placed and false is returned.
    if (!parent) return false;
    setParent(parent);
    setGeometry(rect);
    m_nId = id;
    show();
    return true;
}

bool CParloBitmapButton::LoadBitmaps(int up, int down, int focus, int disabled) {
    m_up = up ? CSkin::Pixmap(up) : QPixmap();
    m_down = down ? CSkin::Pixmap(down) : QPixmap();
    m_focus = focus ? CSkin::Pixmap(focus) : QPixmap();
    // m_up is set just above, so the greyed copy is made from the new up bitmap.
    m_disabled = disabled ? CSkin::Pixmap(disabled) : Greyed(m_up);
    update();
    return !m_up.isNull();
}

QSize CParloBitmapButton::sizeHint() const {
    return m_up.isNull() ? QSize(16, 16) : CSkin::LogicalSize(m_up);
}

void CParloBitmapButton::ForwardKeyToParent(const QEvent* e) {
    // A copy is posted because posted events must live on the heap and Qt deletes them, while e
    // belongs to the sender.
    if (QWidget* parent = parentWidget())
        QCoreApplication::postEvent(parent, static_cast<const QKeyEvent*>(e)->clone());
}

bool CParloBitmapButton::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        ForwardKeyToParent(e);
        // Marking the event handled keeps QAbstractButton from seeing space or Enter, so it never
        // clicks from the keyboard.
        return true;  // the button itself never acts on keys
    }
    return QAbstractButton::event(e);
}

void CParloBitmapButton::paintEvent(QPaintEvent*) {
    const QPixmap* pixmap = &m_up;
    // Disabled wins, then down, then focus; a missing down or focus pixmap falls back to the up
    // pixmap.
    if (!isEnabled()) pixmap = &m_disabled;
    else if (isDown() && !m_down.isNull()) pixmap = &m_down;
    else if (hasFocus() && !m_focus.isNull()) pixmap = &m_focus;
    QPainter painter(this);
    if (!pixmap->isNull()) painter.drawPixmap(0, 0, *pixmap);
}
