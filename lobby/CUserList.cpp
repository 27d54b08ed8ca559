#include "CUserList.h"

#include "CSkinFont.h"
#include "CWireText.h"
#include "LobbyIds.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The first tab stop right of x; past the last stop text just continues.
int NextTabStop(int x) {
    for (int stop : kUserListTabStops)
        if (stop > x) return stop;
    return x;
}

}  // namespace

CUserList::CUserList()
    : m_rcList(kUserListRect), m_nLineHeight(kUserListLineHeight), m_nPageLines(kUserListPageLines) {
    // A small plain sans face: ten pixels a line, five a character.
    m_Font = CSkinFont::Make({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial")}, 10, 5, 400);
}

CUserList::~CUserList() = default;

void CUserList::Insert(const UserRecord* record) {
    if (!record) return;
    const int pos = m_Items.Insert(*record);
    m_nCount = m_Items.Size();
    if (pos < m_nSelected) ++m_nSelected;
}

void CUserList::RemoveById(int talkId) {
    const int pos = m_Items.FindById(talkId);
    if (pos < 0) return;
    m_Items.Erase(pos);
    m_nCount = m_Items.Size();
    KeepTopInRange();
}

int CUserList::RemoveSelected() {
    if (m_nSelected < 1 || m_nSelected > m_nCount) return 0;
    m_Items.Erase(m_nSelected - 1);
    m_nCount = m_Items.Size();
    KeepTopInRange();
    return 1;
}

void CUserList::KeepTopInRange() {
    // A first line past the end would show an empty list while users are
    // still listed: bring the last page back into view.
    if (m_nTopIndex > m_nCount) m_nTopIndex = std::max(1, m_nCount - m_nPageLines + 1);
}

UserRecord* CUserList::GetItem(int index) {
    return const_cast<UserRecord*>(m_Items.At(index - 1));
}

const UserRecord* CUserList::GetItem(int index) const { return m_Items.At(index - 1); }

UserRecord* CUserList::FindById(int talkId) {
    return GetItem(m_Items.FindById(talkId) + 1);
}

UserRecord* CUserList::FindByAddressAndNick(const char* address, const char* nickname) {
    if (!address || !nickname) return nullptr;
    return GetItem(m_Items.FindByAddressAndNick(address, nickname) + 1);
}

bool CUserList::HasRoomName(const char* roomName) const {
    return roomName && m_Items.HasRoomName(roomName);
}

int CUserList::IndexOfId(int talkId) const { return m_Items.FindById(talkId) + 1; }

void CUserList::SetLocation(int kind, int talkId, const char* roomName) {
    m_Items.SetLocation(kind, talkId, roomName ? std::string_view(roomName) : std::string_view(""));
}

void CUserList::Sort(int order) {
    const CUserSequence::SortKey key = order == kSortByName ? CUserSequence::SortKey::Name
                                       : order == kSortById ? CUserSequence::SortKey::Id
                                                            : CUserSequence::SortKey::Location;
    m_Items.StableSort(key);
}

int CUserList::ScrollDown() {
    if (m_nPageLines >= m_nCount) return 0;
    if (m_nTopIndex + m_nPageLines - 1 >= m_nCount) return 0;
    ++m_nTopIndex;
    return 1;
}

int CUserList::ScrollUp() {
    if (m_nTopIndex == 1) return 0;
    --m_nTopIndex;
    return 1;
}

int CUserList::PageDown() {
    const int moved = ScrollDown();
    if (moved)
        for (int i = 1; i < m_nPageLines - 1; ++i) ScrollDown();
    return moved;
}

int CUserList::PageUp() {
    const int moved = ScrollUp();
    if (moved)
        for (int i = 1; i < m_nPageLines - 1; ++i) ScrollUp();
    return moved;
}

int CUserList::Measure(const QString& text) const {
    if (m_measure) return m_measure(text);
    return QFontMetrics(m_Font).horizontalAdvance(text);
}

QString CUserList::ShortenToWidth(const QString& text, int maxWidth, const Measurer& measure) {
    if (measure(text) <= maxWidth) return text;
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        const QString rest = text.left(n);
        if (measure(rest) <= maxWidth) return rest + QStringLiteral("..");
    }
    return QStringLiteral("..");
}

QString CUserList::LocationText(const UserRecord& record) {
    if (record.InRoom == 0) return QStringLiteral("Lobby");
    const QString room = CWireText::FromField(record.RoomName, sizeof(record.RoomName)).trimmed();
    return room.isEmpty() ? QStringLiteral("Room") : room;
}

CUserList::LineTexts CUserList::DisplayTexts(int index) const {
    LineTexts texts;
    const UserRecord* r = GetItem(index);
    if (!r) return texts;
    const Measurer measure = [this](const QString& t) { return Measure(t); };
    texts.nickname = ShortenToWidth(CWireText::FromField(r->Nickname, sizeof(r->Nickname)), kUserListNickWidth,
                                    measure);
    texts.id = static_cast<std::uint32_t>(r->TalkId) <= kUserListMaxShownId ? QString::number(r->TalkId)
                                                                            : QStringLiteral("...");
    texts.location = LocationText(*r);
    if (r->InRoom != 0) texts.location = ShortenToWidth(texts.location, kUserListRoomWidth, measure);
    return texts;
}

void CUserList::Draw(QPainter& painter) const {
    painter.save();
    painter.setFont(m_Font);
    painter.setBackgroundMode(Qt::TransparentMode);

    const int x = m_rcList.left() + kUserListTextIndent;
    const int idX = NextTabStop(x);
    const int locationX = NextTabStop(idX);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    int line = 0;
    m_Items.ForRange(m_nTopIndex - 1, m_nPageLines, [&](int pos, const UserRecord&) {
        const int index = pos + 1;
        const LineTexts t = DisplayTexts(index);
        painter.setPen(QColor::fromRgb(index == m_nSelected ? kUserListSelectedRgb : kUserListLineRgb));
        const int y = m_rcList.top() + line * m_nLineHeight;
        painter.drawText(QRect(x, y, idX - x, m_nLineHeight), flags, t.nickname);
        painter.drawText(QRect(idX, y, locationX - idX, m_nLineHeight), flags, t.id);
        painter.drawText(QRect(locationX, y, m_rcList.right() + 1 - locationX, m_nLineHeight), flags, t.location);
        ++line;
        return true;
    });
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.restore();
}
