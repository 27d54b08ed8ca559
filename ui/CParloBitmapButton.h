// The program's skinned button: drawn from bitmaps of the skin (up, down,
// and optionally focused and disabled; without a disabled bitmap a greyed
// copy of the up bitmap is used).
//
// It never keeps the keyboard to itself: key presses and releases that reach
// it go on to its parent (posted, unchanged) and the button ignores them, so
// that the space bar (push-to-talk) and Enter work wherever the focus is.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class CParloBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CParloBitmapButton(QWidget* parent = nullptr);

    // Places the button on parent at rect, with a control id, and shows it.
    bool Create(const QRect& rect, QWidget* parent, int id);
    // Loads the state bitmaps by skin id (0: none). False without an up bitmap.
    bool LoadBitmaps(int up, int down, int focus = 0, int disabled = 0);

    int ControlId() const { return m_nId; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    // Posts a copy of a key event to the parent widget.
    void ForwardKeyToParent(const QEvent* e);

private:
    int m_nId = 0;
    QPixmap m_up, m_down, m_focus, m_disabled;
};
