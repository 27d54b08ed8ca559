#include "CStringQueuePrivateChat.h"

#include "CPrivateUnreadState.h"
#include "MessengerIds.h"

#include <QIODevice>
#include <QWidget>

namespace {

// A character that would upset a single drawn line (tabs, stray carriage
// returns, other control characters, paragraph separators) is shown as a
// blank: every line stays one plain line of text.
bool IsLayoutControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029;
}

// The header the text would carry by the parse rule: up to and including
// the first ':' (or the whole text), if that begins with "From" or "To".
int ParsedHeaderLength(const QString& text) {
    if (text.isEmpty()) return 0;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype length = colon < 0 ? text.size() : colon + 1;
    const QStringView head = QStringView(text).left(length);
    if (head.startsWith(u"From") || head.startsWith(u"To")) return static_cast<int>(length);
    return 0;
}

}  // namespace

CStringQueuePrivateChat::CStringQueuePrivateChat(QWidget* owner, CPrivateUnreadState* unread)
    : CStringQueue(kPrivateChatCapacity, owner), m_pUnread(unread) {
    m_nLineWidth = kPrivateLineWidth;
    m_nLineHeight = kPrivateLineHeight;
}

CStringQueuePrivateChat::CStringQueuePrivateChat(Measurer measure, CPrivateUnreadState* unread)
    : CStringQueue(kPrivateChatCapacity, kPrivateLineWidth, std::move(measure)), m_pUnread(unread) {
    m_nLineHeight = kPrivateLineHeight;
}

void CStringQueuePrivateChat::StorePiece(const QString& line, int headerLength) {
    const bool full = m_nLineCount >= m_nCapacity;
    StoreLine(line);
    if (full) {
        m_headerLengths.erase(m_headerLengths.begin());
        // The unread block's line numbers move with its lines; a block whose
        // lines are all gone is no block.
        if (m_pUnread && m_pUnread->HasBlock()) {
            --m_pUnread->m_nLastUnreadLine;
            if (m_pUnread->m_nFirstUnreadLine > 0) --m_pUnread->m_nFirstUnreadLine;
            if (m_pUnread->m_nLastUnreadLine < 0) m_pUnread->DissolveBlock();
        }
    }
    m_headerLengths.push_back(std::min<int>(headerLength, static_cast<int>(line.size())));
    ++m_nStored;
    if (m_pUnread && m_pUnread->m_bMarkingUnread) {
        const int index = m_nLineCount - 1;
        m_pUnread->m_nLastUnreadLine = index;
        if (m_pUnread->m_nFirstUnreadLine < 0) m_pUnread->m_nFirstUnreadLine = index;
    }
}

// The word split: with limit = 62 characters, while the latest space of what
// is left lies at or beyond limit, the line up to the space before it goes
// (the next line begins with that space). A first word of limit characters
// or more (no usable space before the far one) is cut hard at limit, so the
// split always makes progress. What is left: if longer than limit and
// holding a space after its first character, the part up to its latest space
// goes first; anything still longer than limit is cut hard at limit.
void CStringQueuePrivateChat::WordSplit(const QString& piece, int headerLength) {
    const int limit = m_nCharWidth > 0 ? m_nLineWidth / m_nCharWidth : 62;
    const qsizetype n = piece.size();
    qsizetype front = 0;
    auto store = [&](qsizetype cut) {
        StorePiece(piece.mid(front, cut), front == 0 ? headerLength : 0);
        front += cut;
    };
    for (;;) {
        qsizetype latest = -1, before = -1;
        bool far = false;
        for (qsizetype k = front; k < n; ++k) {
            if (piece.at(k) != QLatin1Char(' ')) continue;
            before = latest;
            latest = k;
            if (latest - front >= limit) {
                far = true;
                break;
            }
        }
        if (!far) break;
        qsizetype cut = before - front;
        if (before < 0 || cut <= 0) cut = limit;
        store(cut);
    }
    if (n - front > limit) {
        const qsizetype space = piece.lastIndexOf(QLatin1Char(' '));
        if (space > front) store(space - front);
    }
    while (n - front > limit) store(limit);
    if (front < n) store(n - front);
}

int CStringQueuePrivateChat::AddPrivateText(const QString& whole, int headerLength) {
    const QString text = whole.left(kMaxPrivateTextChars);
    if (headerLength < 0) headerLength = ParsedHeaderLength(text);
    const int storedBefore = m_nStored;

    // The newline split: each line feed ends a piece, and a carriage return
    // just before it goes with it; a last piece that is empty is not kept.
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\n')) continue;
        qsizetype end = i;
        if (end > start && text.at(end - 1) == QLatin1Char('\r')) --end;
        pieces.append(text.mid(start, end - start));
        start = i + 1;
    }
    if (start < text.size()) pieces.append(text.mid(start));

    // A piece narrower than the line is one line; a wider one is split.
    for (int p = 0; p < pieces.size(); ++p) {
        const QString piece = PlainText(pieces.at(p));
        const int header = p == 0 ? headerLength : 0;
        if (Measure(piece) < m_nLineWidth)
            StorePiece(piece, header);
        else
            WordSplit(piece, header);
    }
    const int stored = m_nStored - storedBefore;
    if (m_pUnread) m_pUnread->m_bMarkingUnread = false;
    return stored;
}

QString CStringQueuePrivateChat::PlainText(QString text) {
    for (QChar& c : text)
        if (IsLayoutControl(c)) c = QLatin1Char(' ');
    return text;
}

int CStringQueuePrivateChat::HeaderLength(int index) const {
    if (index < 0 || index >= static_cast<int>(m_headerLengths.size())) return 0;
    return m_headerLengths[static_cast<std::size_t>(index)];
}

bool CStringQueuePrivateChat::GetLineHeader(int index, QString* header) const {
    const int length = HeaderLength(index);
    if (length <= 0) return false;
    if (header) *header = at(index).left(length);
    return true;
}

QString CStringQueuePrivateChat::NickOfHeader(const QString& header) {
    if (!header.endsWith(QLatin1Char(':'))) return {};
    if (header.startsWith(QLatin1String(kFromPrefix)))
        return header.mid(5, header.size() - 6);
    if (header.startsWith(QLatin1String(kToPrefix)))
        return header.mid(3, header.size() - 4);
    return {};
}

bool CStringQueuePrivateChat::IsLineOfUser(int index, const QString& nick, QString* header) const {
    QString h;
    if (!GetLineHeader(index, &h)) return false;
    if (header) *header = h;
    if (!h.startsWith(QLatin1String(kFromPrefix)) && !h.startsWith(QLatin1String(kToPrefix))) return false;
    // A header that names nobody ("Toxyz:" has no space) matches nobody, not
    // even the empty nick.
    const bool named = h.endsWith(QLatin1Char(':'));
    return named && NickOfHeader(h) == nick;
}

QString CStringQueuePrivateChat::GetLineRemainder(int index, const QString& header) const {
    if (index < 0 || index >= size()) return {};
    return at(index).mid(header.size());
}

QString CStringQueuePrivateChat::DateLine(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("\t\tDate/Time: %1.%2.%3\t%4.%5\n")
        .arg(d.month())
        .arg(d.day())
        .arg(d.year())
        .arg(t.hour())
        .arg(t.minute());
}

bool CStringQueuePrivateChat::SaveConversation(QIODevice& file, const QDateTime& now) const {
    auto write = [&file](const QString& text) {
        QString crlf = text;
        crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        const QByteArray bytes = crlf.toUtf8();
        return file.write(bytes) == bytes.size();
    };
    const QString date = DateLine(now);
    if (!write(date)) return false;
    if (!write(QStringLiteral("\t\t") + QString(date.size() - 1, QLatin1Char('-')) + QLatin1Char('\n'))) return false;
    for (const QString& line : Lines())
        if (!write(line + QLatin1Char('\n'))) return false;
    return true;
}

void CStringQueuePrivateChat::RemoveAll() {
    clear();
    m_headerLengths.clear();
    m_nLineCount = 0;
    m_nViewEnd = 0;
    if (m_pUnread) m_pUnread->DissolveBlock();
}
