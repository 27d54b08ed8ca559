/*
 * Keeps the users of one list in m_Items and shows a scrolling page of them, one nickname, id and
 * location per line. Indexes here are 1-based list lines and count only the users the filter
 * keeps, while positions are 0-based places in m_Items. When a filter is set, View holds the
 * positions it keeps, and PositionOf and IndexOfPosition convert between the two numberings. The
 * selection is stored as a record pointer plus its id and turned back into an index on each query,
 * so it follows its user through sorts and filters. m_nTopIndex is the first line shown, and the
 * scroll methods keep it within the users counted.
 */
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
    // If the column start is already past the last stop, it is returned unchanged. The next column
    // then has zero width, and TextDontClip lets its text continue.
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
    // A null record is ignored. m_nCount caches the size so unfiltered counting needs no call into
    // m_Items.
    if (!record) return;
    m_Items.Insert(*record);
    m_nCount = m_Items.Size();
    Changed();
}

void CUserList::RemoveById(int talkId) {
    const int pos = m_Items.FindById(talkId);
    if (pos >= 0) EraseAt(pos);
}

int CUserList::RemoveSelected() {
    const int pos = PositionOf(Selected());
    if (pos < 0) return 0;
    EraseAt(pos);
    return 1;
}

void CUserList::EraseAt(int pos) {
    // The selection pointer is dropped before the record is erased, so it never refers to a
    // removed user.
    if (m_Items.At(pos) == m_pSelected) m_pSelected = nullptr;
    m_Items.Erase(pos);
    m_nCount = m_Items.Size();
    Changed();
    KeepTopInRange();
}

void CUserList::KeepTopInRange() {
    // A first line past the end would show an empty list while users are
    // still listed: bring the last page back into view.
    const int count = Count();
    // This acts only when the top line is past the end. With 20 users and a 12-line page, a top of
    // 25 becomes max(1, 20 - 12 + 1) = 9.
    if (m_nTopIndex > count) m_nTopIndex = std::max(1, count - m_nPageLines + 1);
}

const std::vector<int>& CUserList::View() const {
    // The view is rebuilt lazily. Positions are pushed in ascending order, which the lower_bound
    // in IndexOfPosition relies on.
    if (m_bViewStale) {
        m_view.clear();
        m_Items.ForRange(0, m_nCount, [this](int pos, const UserRecord& r) {
            if (m_filter.Matches(r)) m_view.push_back(pos);
            return true;
        });
        m_bViewStale = false;
    }
    return m_view;
}

int CUserList::Count() const { return Filtered() ? static_cast<int>(View().size()) : m_nCount; }

// With a view of {2, 5, 9}, index 2 gives position 5 and index 4 gives -1. Unfiltered, index 3 is
// simply position 2.
int CUserList::PositionOf(int index) const {
    if (index < 1) return -1;
    if (!Filtered()) return index <= m_nCount ? index - 1 : -1;
    const std::vector<int>& view = View();
    return static_cast<std::size_t>(index) <= view.size() ? view[static_cast<std::size_t>(index - 1)] : -1;
}

// This is the inverse of PositionOf: with the view {2, 5, 9}, position 5 gives index 2, and
// position 3, filtered out, gives 0.
int CUserList::IndexOfPosition(int pos) const {
    if (pos < 0) return 0;
    if (!Filtered()) return pos + 1;
    const std::vector<int>& view = View();
    const auto it = std::lower_bound(view.begin(), view.end(), pos);
    return it != view.end() && *it == pos ? static_cast<int>(it - view.begin()) + 1 : 0;
}

UserRecord* CUserList::GetItem(int index) {
    return const_cast<UserRecord*>(m_Items.At(PositionOf(index)));
}

const UserRecord* CUserList::GetItem(int index) const { return m_Items.At(PositionOf(index)); }

UserRecord* CUserList::FindById(int talkId) {
    return const_cast<UserRecord*>(m_Items.At(m_Items.FindById(talkId)));
}

UserRecord* CUserList::FindByAddressAndNick(const char* address, const char* nickname) {
    if (!address || !nickname) return nullptr;
    return const_cast<UserRecord*>(m_Items.At(m_Items.FindByAddressAndNick(address, nickname)));
}

bool CUserList::HasRoomName(const char* roomName) const {
    return roomName && m_Items.HasRoomName(roomName);
}

int CUserList::IndexOfId(int talkId) const { return IndexOfPosition(m_Items.FindById(talkId)); }

bool CUserList::HasId(int talkId) const { return m_Items.FindById(talkId) >= 0; }

int CUserList::Selected() const {
    if (!m_pSelected) return 0;
    // The result is 0 when nothing is selected, and also when the selected user is filtered out of
    // the view.
    return IndexOfPosition(m_Items.PositionOfRecord(m_pSelected, m_nSelectedId));
}

std::optional<std::int32_t> CUserList::SelectedId() const {
    if (!m_pSelected) return std::nullopt;
    return m_nSelectedId;
}

void CUserList::SetSelected(int index) {
    m_pSelected = GetItem(index);
    // An index that names no user clears the selection, and the id then reads 0.
    m_nSelectedId = m_pSelected ? m_pSelected->TalkId : 0;
}

bool CUserList::MoveSelection(int delta) {
    const int count = Count();
    if (count == 0) return false;
    const int current = Selected();
    // With no selection, the first shown line is selected whatever delta is. Otherwise the move is
    // clamped to 1..count, and a move that stays put returns false.
    const int next = current == 0 ? std::clamp(m_nTopIndex, 1, count) : std::clamp(current + delta, 1, count);
    if (next == current) return false;
    SetSelected(next);
    if (next < m_nTopIndex) m_nTopIndex = next;
    // This scrolls just enough to show the new line. With a top of 1, 12 lines a page and a move
    // from 12 to 13, the top becomes 2.
    if (next > m_nTopIndex + m_nPageLines - 1) m_nTopIndex = next - m_nPageLines + 1;
    return true;
}

void CUserList::SetFilter(const QString& text) {
    if (text == m_filterText) return;
    m_filterText = text;
    const std::string wire = CWireText::ToWire(text);
    // A text that changes on its round trip through the code page cannot be held in the wire text,
    // so the filter then matches nobody.
    m_filter = CUserFilter(wire, CWireText::ToQString(wire) == text);
    Changed();
    // The matches are shown from the first, or around the selected user.
    m_nTopIndex = 1;
    const int selected = Selected();
    if (selected > m_nPageLines) m_nTopIndex = selected - m_nPageLines / 2;
    KeepTopInRange();
}

void CUserList::SetLocation(int kind, int talkId, const char* roomName) {
    m_Items.SetLocation(kind, talkId, roomName ? std::string_view(roomName) : std::string_view(""));
}

void CUserList::Sort(int order) {
    // Any order other than by name or by id sorts by location. The sort is stable, so users with
    // equal keys keep their order.
    const CUserSequence::SortKey key = order == kSortByName ? CUserSequence::SortKey::Name
                                       : order == kSortById ? CUserSequence::SortKey::Id
                                                            : CUserSequence::SortKey::Location;
    m_Items.StableSort(key);
    Changed();
}

int CUserList::ScrollDown() {
    const int count = Count();
    // Nothing scrolls when every line fits on one page or the last line is already shown.
    if (m_nPageLines >= count) return 0;
    if (m_nTopIndex + m_nPageLines - 1 >= count) return 0;
    ++m_nTopIndex;
    return 1;
}

int CUserList::ScrollUp() {
    if (m_nTopIndex == 1) return 0;
    --m_nTopIndex;
    return 1;
}

int CUserList::PageDown() {
    // The first step plus m_nPageLines - 2 more moves at most one line short of a page, so the old
    // last line stays in view. The return value reflects only whether the first step moved.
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
    // A measurer that is set replaces the font metrics.
    if (m_measure) return m_measure(text);
    return QFontMetrics(m_Font).horizontalAdvance(text);
}

QString CUserList::ShortenToWidth(const QString& text, int maxWidth, const Measurer& measure) {
    // Characters are dropped from the end until the rest fits, and then ".." is added, which the
    // width check does not include. If "Alexander" is too wide but "Alexa" fits, the result is
    // "Alexa..", and when no prefix fits only ".." is returned.
    if (measure(text) <= maxWidth) return text;
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        const QString rest = text.left(n);
        if (measure(rest) <= maxWidth) return rest + QStringLiteral("..");
    }
    return QStringLiteral("..");
}

QString CUserList::LocationText(const UserRecord& record) {
    // A user not in a room shows "Lobby", and a room with a blank name shows "Room".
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
    // The cast makes a negative id a large unsigned value in the comparison against
    // kUserListMaxShownId, so ids above that limit show "...".
    texts.id = static_cast<std::uint32_t>(r->TalkId) <= kUserListMaxShownId ? QString::number(r->TalkId)
                                                                            : QStringLiteral("...");
    texts.location = LocationText(*r);
    // Only room names are shortened; "Lobby" is drawn as it is.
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
    const int selected = Selected();
    const int count = Count();
    // The loop stops at the page size or at the last user counted, whichever comes first, so a
    // short list leaves the lower lines blank.
    for (int line = 0; line < m_nPageLines && m_nTopIndex + line <= count; ++line) {
        const int index = m_nTopIndex + line;
        const LineTexts t = DisplayTexts(index);
        painter.setPen(QColor::fromRgb(index == selected ? kUserListSelectedRgb : kUserListLineRgb));
        const int y = m_rcList.top() + line * m_nLineHeight;
        painter.drawText(QRect(x, y, idX - x, m_nLineHeight), flags, t.nickname);
        painter.drawText(QRect(idX, y, locationX - idX, m_nLineHeight), flags, t.id);
        painter.drawText(QRect(locationX, y, m_rcList.right() + 1 - locationX, m_nLineHeight), flags, t.location);
    }
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.restore();
}
