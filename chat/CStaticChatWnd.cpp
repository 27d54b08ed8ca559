#include "CStaticChatWnd.h"

#include "CSkinFont.h"
#include "CSkin.h"
#include "ChatIds.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {
// A line is drawn on one row: control characters (a line break in a text
// from a server, say) show as blanks.
QString OneRow(QString line) {
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return line;
}
}  // namespace

CStaticChatWnd::CStaticChatWnd(QWidget* parent)
    : QWidget(parent),
      m_font(CSkinFont::Make({QString::fromLatin1(kChatFontFace)}, kChatFontHeight, kChatFontWidth,
                             kChatFontWeight)) {}

CStaticChatWnd::~CStaticChatWnd() = default;

bool CStaticChatWnd::Create(const QRect& rect, QWidget* parent, int id) {
    if (!parent) return false;
    setParent(parent);
    setGeometry(rect);
    m_nId = id;
    m_pQueue = std::make_unique<CStringQueue>(kRoomChatCapacity, this);
    show();
    return true;
}

void CStaticChatWnd::SetQueue(std::unique_ptr<CStringQueue> queue) {
    m_pQueue = std::move(queue);
    update();
}

bool CStaticChatWnd::ScrollUp() {
    if (!m_pQueue || m_pQueue->ViewEnd() <= kRoomChatVisibleLines) return false;
    m_pQueue->SetViewEnd(m_pQueue->ViewEnd() - 1);
    return true;
}

bool CStaticChatWnd::ScrollDown() {
    if (!m_pQueue || m_pQueue->ViewEnd() >= m_pQueue->LineCount()) return false;
    m_pQueue->SetViewEnd(m_pQueue->ViewEnd() + 1);
    return true;
}

std::pair<int, int> CStaticChatWnd::VisibleRange() const {
    if (!m_pQueue) return {0, 0};
    const int n = m_pQueue->size();
    const int end = m_pQueue->ViewEnd();
    if (end <= 0) return {0, 0};
    if (m_bFollow && n > kRoomChatVisibleLines) return {n - kRoomChatVisibleLines, n};
    if (m_pQueue->LineCount() < kRoomChatVisibleLines) return {0, m_pQueue->LineCount()};
    // The view end always lies within the queue; kept so even if it did not.
    const int last = std::min(end, n);
    return {std::max(last - kRoomChatVisibleLines, 0), last};
}

QStringList CStaticChatWnd::VisibleLines() const {
    const auto [first, last] = VisibleRange();
    QStringList lines;
    for (int i = first; i < last; ++i) lines << m_pQueue->at(i);
    return lines;
}

void CStaticChatWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, CSkin::Pixmap(IDB_CHAT_DISPLAY_BACKGROUND));
    if (!m_pQueue) return;

    painter.setFont(m_font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(m_font);
    // The text keeps clear of the frame the display picture draws.
    const int room = width() - 2 * kChatTextMargin;
    int y = kChatTextTop;
    for (const QString& stored : VisibleLines()) {
        const QString line = OneRow(stored);
        const int advance = metrics.horizontalAdvance(line);
        // The breaking rule counts characters as well as pixels, so now and
        // then a line comes out a little wider than the display: it is drawn
        // that much narrower rather than cut off at the edge.
        painter.save();
        painter.translate(kChatTextMargin, 0);
        if (advance > room) painter.scale(static_cast<qreal>(room) / advance, 1.0);
        // drawText never reads markup: every line stays plain text.
        const QRect row(0, y, std::max(advance, room), metrics.height());
        painter.drawText(row, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
        painter.restore();
        y += metrics.height();
    }

    // Following shows the newest four and leaves the view end one short of
    // the newest line, so that the first step of an arrow starts from there.
    const int n = m_pQueue->size();
    if (m_bFollow && n > kRoomChatVisibleLines && m_pQueue->ViewEnd() > 0) m_pQueue->SetViewEnd(n - 1);
}
