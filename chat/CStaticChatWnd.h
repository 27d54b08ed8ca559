// The room chat's four-line display: the lines of its queue on the display
// background, the newest four while following, else the four that end at
// the queue's view end (the scroll position the arrows move).
#pragma once

#include "CStringQueue.h"

#include <QFont>
#include <QWidget>

#include <memory>
#include <utility>

class CStaticChatWnd : public QWidget {
    Q_OBJECT
public:
    explicit CStaticChatWnd(QWidget* parent = nullptr);
    ~CStaticChatWnd() override;

    // Places the display on parent at rect with a control id, and builds its
    // queue (80 lines, broken to the display's width).
    bool Create(const QRect& rect, QWidget* parent, int id);
    int ControlId() const { return m_nId; }

    CStringQueue* Queue() const { return m_pQueue.get(); }
    // Replaces the queue (tests give one with a measurer of their own).
    void SetQueue(std::unique_ptr<CStringQueue> queue);

    // While set, the display shows the newest lines.
    bool IsFollowing() const { return m_bFollow; }
    void SetFollow(bool follow) { m_bFollow = follow; }

    // One step of the arrows: the view end moves up (not above line 4) or
    // down (not past the last line). Returns whether it moved.
    bool ScrollUp();
    bool ScrollDown();

    // The lines the next paint draws, [first, last) in the queue.
    std::pair<int, int> VisibleRange() const;
    QStringList VisibleLines() const;

    QFont DisplayFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::unique_ptr<CStringQueue> m_pQueue;
    QFont m_font;
    bool m_bFollow = false;
    int m_nId = 0;
};
