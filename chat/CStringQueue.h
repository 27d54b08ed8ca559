// The room chat's lines: a bounded queue of display lines, each already
// broken to the width of the window that shows them. Index 0 is the oldest
// line; once the queue is full, every new line drops the oldest.
//
// Widths are measured by a text measurer. Built on a window, the queue
// measures with the font that window carries by default and takes the
// window's width at that moment; tests give a measurer of their own, so that
// line breaking is exact and independent of the fonts installed.
//
// The queue is a string list that only it may change: readers use the list's
// const side (size, at, ...), writers go through AddChatText.
#pragma once

#include <QStringList>

#include <functional>

class QWidget;

class CStringQueue : protected QStringList {
public:
    // The width in pixels of a text.
    using Measurer = std::function<int(const QString& text)>;

    // Lines broken to owner's width, measured in owner's default font.
    CStringQueue(int capacity, QWidget* owner);
    // Lines broken to lineWidth pixels, measured by measure.
    CStringQueue(int capacity, int lineWidth, Measurer measure);
    virtual ~CStringQueue();

    CStringQueue(const CStringQueue&) = delete;
    CStringQueue& operator=(const CStringQueue&) = delete;

    // Breaks text by the room chat's rule and stores every piece. Texts
    // longer than kMaxChatTextChars are cut to that length first.
    void AddChatText(const QString& text);

    // Read access to the lines.
    using QStringList::at;
    using QStringList::constBegin;
    using QStringList::constEnd;
    using QStringList::isEmpty;
    using QStringList::size;
    const QStringList& Lines() const { return *this; }

    int LineCount() const { return m_nLineCount; }
    int Capacity() const { return m_nCapacity; }
    // One past the last line a four-line view shows: the view's scroll position.
    int ViewEnd() const { return m_nViewEnd; }
    void SetViewEnd(int viewEnd) { m_nViewEnd = viewEnd; }
    int LineWidth() const { return m_nLineWidth; }
    int LineHeight() const { return m_nLineHeight; }
    int CharWidth() const { return m_nCharWidth; }
    QWidget* Owner() const { return m_pOwner; }

protected:
    // Appends one line; a full queue drops its oldest line first.
    void StoreLine(const QString& line);
    int Measure(const QString& text) const;

    QWidget* m_pOwner = nullptr;
    Measurer m_measure;
    int m_nLineCount = 0;
    int m_nViewEnd = 0;
    int m_nLineWidth = 0;
    int m_nLineHeight = 12;
    int m_nCharWidth = 5;
    int m_nCapacity = 1;
};
