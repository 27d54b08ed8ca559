#include "CStringQueue.h"

#include "ChatIds.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

CStringQueue::CStringQueue(int capacity, QWidget* owner)
    : m_pOwner(owner),
      m_nLineHeight(kChatLineHeight),
      m_nCharWidth(kChatCharWidth),
      m_nCapacity(std::max(capacity, 1)) {
    // The metrics are taken now and kept: the lines stored keep the breaks
    // they were given whatever happens to the window's font later.
    const QFontMetrics metrics = owner ? QFontMetrics(owner->font()) : QFontMetrics(QFont());
    m_measure = [metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    m_nLineWidth = owner ? owner->width() : 0;
}

CStringQueue::CStringQueue(int capacity, int lineWidth, Measurer measure)
    : m_measure(std::move(measure)),
      m_nLineWidth(lineWidth),
      m_nLineHeight(kChatLineHeight),
      m_nCharWidth(kChatCharWidth),
      m_nCapacity(std::max(capacity, 1)) {}

CStringQueue::~CStringQueue() = default;

int CStringQueue::Measure(const QString& text) const { return m_measure ? m_measure(text) : 0; }

void CStringQueue::StoreLine(const QString& line) {
    if (m_nLineCount < m_nCapacity) {
        append(line);
        ++m_nViewEnd;
    } else {
        removeFirst();
        append(line);
        m_nViewEnd = m_nCapacity;
    }
    if (m_nLineCount < m_nCapacity) ++m_nLineCount;
}

// The rule: with W the line width and limit = W / (average character width),
// a text shorter than limit / 2 characters is one line. Otherwise, for i from
// limit / 2 on (never reset), whenever the first i characters of what is
// left measure W or more, a line is cut off the front: up to the space before
// the latest space (the latest being the first one at or beyond limit, or the
// last one there is), if that lies beyond position 5; else the first i
// characters. What is left at the end is the last line.
//
// What is left is tracked as an offset into the text instead of by deleting
// from its front, and the spaces beyond limit are known from the last space
// of the whole text, so that a very long text from a server costs time in
// proportion to its length, not to its square.
void CStringQueue::AddChatText(const QString& whole) {
    const QString text = whole.left(kMaxChatTextChars);
    const int width = m_nLineWidth;
    const int limit = m_nCharWidth > 0 ? width / m_nCharWidth : 0;
    const int start = std::max(limit / 2, 0);
    if (text.size() < start) {
        StoreLine(text);
        return;
    }

    const qsizetype lastSpace = text.lastIndexOf(QLatin1Char(' '));
    qsizetype front = 0;  // what is left begins here
    for (qsizetype i = start; i < text.size() - front; ++i) {
        if (Measure(text.mid(front, i)) < width) continue;

        // The last two spaces before limit; whether a space lies at or
        // beyond limit decides which of them is "the space before the latest".
        qsizetype latest = -1, before = -1;
        const qsizetype end = std::min<qsizetype>(limit, text.size() - front);
        for (qsizetype k = 0; k < end; ++k) {
            if (text.at(front + k) == QLatin1Char(' ')) {
                before = latest;
                latest = k;
            }
        }
        if (lastSpace >= front + limit) before = latest;  // the latest is that far space

        qsizetype cut = before > 5 ? before : i;
        if (cut <= 0) continue;  // a width of nothing: never store an empty piece
        StoreLine(text.mid(front, cut));
        front += cut;
    }
    if (front < text.size()) StoreLine(text.mid(front));
}
