/*
 * Lines live in a CStringQueuePrivateChat created with a width measurer, and the unread state is
 * shared by pointer with the window that owns it; a null pointer means there is never an unread
 * block. Every change marks the layout dirty and queues at most one zero-delay relayout. Layout
 * then turns the queue, the filter and the unread state into m_drawn. It is also where a reveal
 * request is used up and a finished block is dissolved. paintEvent reads m_drawn and draws only
 * the rows the scroll position shows.
 */
#include "CMsgHistory.h"

#include "CPrivateUnreadState.h"
#include "CSkinFont.h"
#include "ChatIds.h"
#include "MessengerIds.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <memory>

CMsgHistory::CMsgHistory(CPrivateUnreadState* unread, QWidget* parent)
    : QAbstractScrollArea(parent), m_pUnread(unread) {
    // The measurer below is built from this same font, so the widths used for line breaking match
    // the widths painted.
    m_font = CSkinFont::Make({QString::fromLatin1(kChatFontFace)}, kChatFontHeight, kChatFontWidth, kChatFontWeight);
    setFont(m_font);
    viewport()->setFont(m_font);
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    // One arrow step scrolls exactly one row.
    verticalScrollBar()->setSingleStep(kPrivateLineHeight);
    // The user scrolling stops the view from following the newest lines.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { m_bAutoScroll = false; });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { m_bAutoScroll = false; });
    setAccessibleName(QStringLiteral("Conversation history"));
    // This also creates the queue; AddLine and the others dereference m_pQueue, so it must exist
    // before any line is added.
    SetMeasurer(CharWidthMeasurer(m_font));
}

// Widths as the sum of each character's advance, the advances kept once
// measured: a burst of long messages costs no text shaping, and the result
// only decides where lines break.
CStringQueue::Measurer CMsgHistory::CharWidthMeasurer(const QFont& font) {
    // Held by shared_ptr so that every copy of the returned function fills and reads one cache. It
    // is keyed by UTF-16 code unit: for "abca" the advances of a, b and c are measured once, and
    // the second a is read from the cache.
    auto advances = std::make_shared<QHash<char16_t, int>>();
    const QFontMetrics metrics(font);
    return [metrics, advances](const QString& text) {
        int width = 0;
        for (QChar c : text) {
            auto it = advances->constFind(c.unicode());
            if (it == advances->constEnd()) it = advances->insert(c.unicode(), metrics.horizontalAdvance(c));
            width += *it;
        }
        return width;
    };
}

CMsgHistory::~CMsgHistory() = default;

void CMsgHistory::SetMeasurer(CStringQueue::Measurer measure) {
    // A new queue drops every line stored so far; the unread pointer is handed on so the queue
    // sees the same block.
    m_pQueue = std::make_unique<CStringQueuePrivateChat>(std::move(measure), m_pUnread);
    Invalidate();
}

void CMsgHistory::AddLine(const QString& text) {
    m_pQueue->AddPrivateText(text);
    Invalidate();
}

void CMsgHistory::AddMessage(const QString& prefix, const QString& nick, const QString& text) {
    const QString header = prefix + nick + QLatin1Char(':');
    // The header length is given outright rather than parsed: prefix "To " and nick "Ann" store
    // "To Ann: hi" with a header length of 7 ("To Ann:").
    m_pQueue->AddPrivateText(header + QLatin1Char(' ') + text, static_cast<int>(header.size()));
    Invalidate();
}

void CMsgHistory::SetFilter(const QString& filter) {
    m_strFilter = filter;
    Invalidate();
}

void CMsgHistory::SetFiltered(bool filtered) {
    m_bFiltered = filtered;
    Invalidate();
}

void CMsgHistory::Refresh() { Invalidate(); }

void CMsgHistory::ScrollToTop() {
    // Laying out first clears the dirty flag, so the relayout already queued finds nothing to do
    // and cannot move the bar back to the bottom after this.
    LinesToDraw();
    verticalScrollBar()->setValue(0);
}

void CMsgHistory::RemoveAll() {
    m_pQueue->RemoveAll();
    // The revealed count belongs to the block that the queue just dropped.
    m_nRevealed = 0;
    Invalidate();
}

// Changes are worked out once the event loop is free again, so that a burst
// of messages costs one layout, not one per message.
void CMsgHistory::Invalidate() {
    m_bDirty = true;
    viewport()->update();
    // A repaint is asked for on every change, but only one timer is queued; a paint that comes
    // before the timer fires lays out through LinesToDraw itself.
    if (m_bRelayoutQueued) return;
    m_bRelayoutQueued = true;
    // Bound to this as context, so the timer is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_bRelayoutQueued = false;
        LinesToDraw();
    });
}

const QVector<CMsgHistory::DrawnLine>& CMsgHistory::LinesToDraw() {
    if (m_bDirty) Layout();
    return m_drawn;
}

QStringList CMsgHistory::DrawnTexts() {
    QStringList texts;
    for (const DrawnLine& line : LinesToDraw()) texts.append(m_pQueue->at(line.index));
    return texts;
}

bool CMsgHistory::LineVisibleByFilter(int index, const std::vector<int>& owners) const {
    // Lines that come before the first header have owner -1 and never pass a filter.
    const int owner = owners[static_cast<std::size_t>(index)];
    return owner >= 0 && m_pQueue->IsLineOfUser(owner, m_strFilter);
}

void CMsgHistory::Layout() {
    m_bDirty = false;
    m_drawn.clear();
    const CStringQueuePrivateChat& queue = *m_pQueue;
    const int count = static_cast<int>(queue.size());

    // Each line's message: the nearest header line at or before it.
    std::vector<int> owners(static_cast<std::size_t>(count), -1);
    for (int i = 0, owner = -1; i < count; ++i) {
        if (queue.HeaderLength(i) > 0) owner = i;
        owners[static_cast<std::size_t>(i)] = owner;
    }
    // The "Display all" filter turns filtering off, whatever SetFiltered asked for.
    if (m_strFilter == QLatin1String(kDisplayAll)) m_bFiltered = false;
    auto add = [this, &queue](int index, bool revealed) {
        m_drawn.append({index, queue.HeaderLength(index), revealed});
    };

    CPrivateUnreadState* unread = m_pUnread;
    // The reveal request is one-shot: it is set by the owner before Refresh and cleared again
    // before this pass ends.
    const bool reveal = unread && unread->m_bRevealUnread;
    // Nothing left unread (the messenger was closed, or the last message
    // opened): the block is no more, so that the next one starts afresh.
    if (unread && unread->HasBlock() && !reveal && unread->m_nUnreadPrivate <= 0) {
        unread->DissolveBlock();
        m_nRevealed = 0;
    }
    // A block counts only while its first line is still in the queue.
    const bool block = unread && unread->HasBlock() && unread->m_nFirstUnreadLine < count;

    if (!block) {
        // With no block to open, a reveal request is dropped.
        if (unread) unread->m_bRevealUnread = false;
        for (int i = 0; i < count; ++i)
            if (!m_bFiltered || LineVisibleByFilter(i, owners)) add(i, false);
        UpdateScrollRange();
        if (m_bAutoScroll) {
            QScrollBar* bar = verticalScrollBar();
            // Fewer than kHistoryLinesBeforeScroll rows stay at the top; beyond that the view
            // follows the bottom.
            bar->setValue(m_drawn.size() < kHistoryLinesBeforeScroll ? 0 : bar->maximum());
        }
        return;
    }

    // The unread block: its messages, each a header line and the lines
    // without header that follow it.
    const int first = unread->m_nFirstUnreadLine;
    // Clamped in case the queue holds fewer lines than the block says.
    const int last = std::min(unread->m_nLastUnreadLine, count - 1);
    std::vector<std::pair<int, int>> messages;
    for (int i = first; i <= last; ++i) {
        // The block's first line always starts a message, header or not, so messages.back() is
        // never read on an empty vector.
        if (i == first || queue.HeaderLength(i) > 0)
            messages.push_back({i, i});
        else
            messages.back().second = i;
    }
    const int messageCount = static_cast<int>(messages.size());
    // Each reveal opens one more message, never more than the block holds.
    if (reveal) m_nRevealed = std::min(m_nRevealed + 1, messageCount);
    // Just after an opening the lines outside the block follow the filter
    // (the opened message's sender) whatever was shown before; "Display
    // all" names nobody and filters nothing.
    const bool useFilter = m_bFiltered || (reveal && m_strFilter != QLatin1String(kDisplayAll));
    auto addMessage = [&](int m) {
        for (int i = messages[static_cast<std::size_t>(m)].first; i <= messages[static_cast<std::size_t>(m)].second; ++i)
            add(i, true);
    };

    for (int i = 0; i < first; ++i)
        if (!useFilter || LineVisibleByFilter(i, owners)) add(i, false);
    // Messages opened on earlier passes stay in block order between the lines before and after the
    // block; unopened ones are not drawn. With 3 messages and m_nRevealed now 2 after a reveal:
    // message 0 sits in place and message 1 goes at the bottom. On the next pass without a reveal,
    // inPlace is 2 and both sit in place.
    const int inPlace = reveal ? m_nRevealed - 1 : m_nRevealed;
    for (int m = 0; m < inPlace; ++m) addMessage(m);
    for (int i = last + 1; i < count; ++i)
        if (!useFilter || LineVisibleByFilter(i, owners)) add(i, false);
    // The message just opened comes last, below everything else.
    if (reveal && m_nRevealed > 0) addMessage(m_nRevealed - 1);
    if (reveal) {
        // Only after a reveal is the block dissolved here; otherwise the check at the top of the
        // next pass does it.
        if (unread->m_nUnreadPrivate <= 0) {
            unread->DissolveBlock();
            m_nRevealed = 0;
        }
        unread->m_bRevealUnread = false;
    }
    UpdateScrollRange();
    QScrollBar* bar = verticalScrollBar();
    // Unlike the path without a block, this scrolls even when auto-scroll is off, so an opened
    // message at the bottom comes into view.
    bar->setValue(m_drawn.size() < kHistoryLinesBeforeScroll ? 0 : bar->maximum());
}

void CMsgHistory::UpdateScrollRange() {
    // Content height is rows times row height plus slack. The range ends at 0 when everything
    // fits.
    const int height = static_cast<int>(m_drawn.size()) * kPrivateLineHeight + kHistoryScrollSlack;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(std::max(1, viewport()->height()));
    bar->setRange(0, std::max(0, height - viewport()->height()));
}

void CMsgHistory::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The scroll range depends on the viewport height, which a resize changes.
    UpdateScrollRange();
}

void CMsgHistory::paintEvent(QPaintEvent*) {
    const QVector<DrawnLine>& lines = LinesToDraw();
    QPainter painter(viewport());
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    const int top = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int ascent = metrics.ascent();
    // Only rows that meet the viewport are drawn: with top 45, row height 15 and viewport height
    // 100, k runs from 3 to 9, because (45 + 100) / 15 + 1 = 10.
    const int firstShown = std::max(0, top / kPrivateLineHeight);
    const int lastShown = std::min<int>(static_cast<int>(lines.size()), (top + height) / kPrivateLineHeight + 1);
    for (int k = firstShown; k < lastShown; ++k) {
        const DrawnLine& line = lines[k];
        const QString& text = m_pQueue->at(line.index);
        // y is the text baseline, one ascent below the row's top.
        const int y = k * kPrivateLineHeight - top + ascent;
        if (line.headerLength <= 0) {
            painter.setPen(Qt::black);
            painter.drawText(kHistoryLeft, y, text);
            continue;
        }
        const QString header = text.left(line.headerLength);
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(kHistoryLeft, y, header);
        const int shift = line.revealed ? kRevealedRemainderShift : kRemainderShift;
        painter.setPen(Qt::black);
        // The remainder starts after the header's advance plus a second left margin, pulled back
        // by a shift that differs for opened messages of the unread block.
        painter.drawText(2 * kHistoryLeft + metrics.horizontalAdvance(header) - shift, y, text.mid(line.headerLength));
    }
}
