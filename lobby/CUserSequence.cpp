/*
 * Stores user records in a chunked sequence. Insert copies a record and terminates its text slots.
 * It then uses a cached running maximum of the chunks' greatest nicknames to find the first entry
 * not below the new nickname, places the record there, and splits the chunk if it overflows.
 * Erase, StableSort, splits and merges keep several things current: each entry's chunk pointer,
 * and each chunk's index, greatest nickname and in-order flag. PositionOf, FirstChunkNotBelow and
 * the in-chunk binary search rely on these. Insert passes through Index and Erase through Unindex,
 * keeping the ID index, the nickname-hash index and the room-name counts in step with the entries.
 */
#include "CUserSequence.h"

#include <algorithm>
#include <cstring>

namespace {

// Puts a NUL in the last byte of a fixed text slot, so a slot filled to the brim still reads as a
// string that ends inside it.
template <std::size_t N>
void Terminate(char (&slot)[N]) {
    slot[N - 1] = '\0';
}

// Lower case of a Windows-1252 byte: A-Z, the accented capitals (except the
// multiplication sign) and the four capitals the code page keeps in 0x80-0x9F.
unsigned char FoldByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;  // S caron
        case 0x8C: return 0x9C;  // OE
        case 0x8E: return 0x9E;  // Z caron
        case 0x9F: return 0xFF;  // Y diaeresis
        default: return c;
    }
}

using FoldedKey = std::array<unsigned char, sizeof(UserRecord::Nickname)>;

// Folds up to the first NUL and leaves the rest zero, so comparing two keys as arrays gives the
// same order as CompareFolded, which stops where both end.
FoldedKey Folded(const char* nickname) {
    FoldedKey key{};
    for (std::size_t i = 0; i < key.size() && nickname[i]; ++i)
        key[i] = FoldByte(static_cast<unsigned char>(nickname[i]));
    return key;
}

// FoldByte leaves NUL unchanged, so a nickname that is a prefix of another sorts first: "Ann"
// against "anna" meets NUL against 'a' and returns -1.
int CompareFolded(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char fa = FoldByte(static_cast<unsigned char>(*a));
        const unsigned char fb = FoldByte(static_cast<unsigned char>(*b));
        if (fa != fb) return fa < fb ? -1 : 1;
        if (fa == 0) return 0;
    }
}

}  // namespace

CUserSequence::CUserSequence() = default;
CUserSequence::~CUserSequence() = default;

unsigned char CUserSequence::FoldedByte(unsigned char c) { return FoldByte(c); }

std::string CUserSequence::FoldedNickname(std::string_view nickname) {
    std::string folded(nickname);
    for (char& c : folded) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    return folded;
}

bool CUserSequence::Greater(SortKey key, const UserRecord& a, const UserRecord& b) {
    switch (key) {
        case SortKey::Name: return CompareFolded(a.Nickname, b.Nickname) > 0;
        // The cast sorts negative IDs after positive ones: -1 becomes 4294967295, which is above
        // 5.
        case SortKey::Id: return static_cast<std::uint32_t>(a.TalkId) > static_cast<std::uint32_t>(b.TalkId);
        case SortKey::Location:
            return static_cast<std::uint32_t>(a.InRoom) > static_cast<std::uint32_t>(b.InRoom);
    }
    return false;
}

CUserSequence::Nick CUserSequence::NickOf(const UserRecord& record) {
    Nick nick{};
    std::memcpy(nick.data(), record.Nickname, sizeof(record.Nickname));
    return nick;
}

// Plain byte order, unlike the folded order of a name sort; Insert, chunk maxima and inOrder flags
// all use this one.
int CUserSequence::Compare(const Nick& a, const Nick& b) { return std::strcmp(a.data(), b.data()); }

// ---------------------------------------------------------------------------
// Inserting and erasing

int CUserSequence::Insert(const UserRecord& record) {
    auto owned = std::make_unique<Entry>();
    Entry* entry = owned.get();
    UserRecord& r = entry->record;
    r = record;
    Terminate(r.Name);
    Terminate(r.Nickname);
    Terminate(r.Email);
    Terminate(r.AgeGroup);
    Terminate(r.ZipCode);
    Terminate(r.Country);
    Terminate(r.Address);
    Terminate(r.RoomName);
    const Nick nick = NickOf(r);

    // The first chunk whose greatest nickname is not below ours holds the
    // first entry that is not below ours.
    std::size_t ci = FirstChunkNotBelow(nick);
    std::size_t offset = 0;
    // No chunk reaches the new nickname, so the record goes at the end of the last chunk; an empty
    // sequence gets its first chunk here.
    if (ci == m_chunks.size()) {
        if (m_chunks.empty()) m_chunks.push_back(std::make_unique<Chunk>());
        ci = m_chunks.size() - 1;
        offset = m_chunks[ci]->items.size();
    } else {
        const auto& items = m_chunks[ci]->items;
        const auto below = [&nick](const Slot& s) { return Compare(s.nick, nick) < 0; };
        // In an ordered chunk the entries below form a prefix, so a binary search finds where it
        // ends; otherwise a scan stops at the first entry not below.
        if (m_chunks[ci]->inOrder)
            offset = static_cast<std::size_t>(std::partition_point(items.begin(), items.end(), below) - items.begin());
        else
            while (offset < items.size() && below(items[offset])) ++offset;
    }
    // Counts the entries of the earlier chunks, turning the in-chunk offset into a sequence
    // position.
    int before = 0;
    for (std::size_t i = 0; i < ci; ++i) before += static_cast<int>(m_chunks[i]->items.size());

    Chunk& chunk = *m_chunks[ci];
    entry->chunk = &chunk;
    // Everything before the new entry is below it and it is not above what
    // follows it in the chunk: a chunk in order stays in order.
    chunk.items.insert(chunk.items.begin() + static_cast<std::ptrdiff_t>(offset), Slot{nick, std::move(owned)});
    // A size of 1 means the chunk was just created. Otherwise the maximum changes only when the
    // new nickname exceeds it, and the running maxima from this chunk on are then stale.
    if (chunk.items.size() == 1 || Compare(nick, chunk.maxNick) > 0) {
        chunk.maxNick = nick;
        InvalidateRunningMax(ci);
    }
    Index(entry);
    ++m_nSize;
    // A split moves entries between chunks but changes no sequence position, so before plus offset
    // is still the answer.
    SplitIfFull(ci);
    return before + static_cast<int>(offset);
}

bool CUserSequence::Erase(int pos) {
    std::size_t ci = 0, off = 0;
    if (!Locate(pos, ci, off)) return false;
    Chunk& chunk = *m_chunks[ci];
    // Unindexed before the slot is erased, because erasing destroys the owned entry the indexes
    // point to.
    Unindex(chunk.items[off].entry.get());
    // Only removing a nickname equal to the greatest can lower it; if a duplicate of it remains,
    // RecomputeMax finds it again.
    const bool wasMax = Compare(chunk.items[off].nick, chunk.maxNick) == 0;
    chunk.items.erase(chunk.items.begin() + static_cast<std::ptrdiff_t>(off));
    --m_nSize;
    // An emptied chunk is dropped, and the chunks after it are renumbered so that PositionOf still
    // sums the right chunks.
    if (chunk.items.empty()) {
        m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(ci));
        RenumberFrom(ci);
        InvalidateRunningMax(ci);
        return true;
    }
    if (wasMax) {
        RecomputeMax(chunk);
        InvalidateRunningMax(ci);
    }
    // Erasing keeps an ordered chunk ordered, so inOrder needs no update; an unordered chunk stays
    // flagged as unordered.
    MergeIfSmall(ci);
    return true;
}

void CUserSequence::Clear() {
    m_chunks.clear();
    m_runningMax.clear();
    m_runningValid = 0;
    m_byId.Clear();
    m_byNick.Clear();
    m_roomNameCount.clear();
    m_nSize = 0;
}

// ---------------------------------------------------------------------------
// Looking up

const UserRecord* CUserSequence::At(int pos) const {
    std::size_t ci = 0, off = 0;
    if (!Locate(pos, ci, off)) return nullptr;
    return &m_chunks[ci]->items[off].entry->record;
}

int CUserSequence::FindById(std::int32_t talkId) const {
    int first = -1;
    // One ID may have several entries; the smallest position wins, and each candidate costs a
    // PositionOf.
    m_byId.ForEach(IdKey(talkId), [&](const Entry* e) {
        if (e->record.TalkId != talkId) return;
        const int pos = PositionOf(e);
        if (first < 0 || pos < first) first = pos;
    });
    return first;
}

int CUserSequence::FindByAddressAndNick(std::string_view address, std::string_view nickname) const {
    int first = -1;
    m_byNick.ForEach(NickKey(nickname), [&](const Entry* e) {
        // The nickname key is a hash that different nicknames can share; the exact text comparison
        // drops those.
        if (nickname != std::string_view(e->record.Nickname) || address != std::string_view(e->record.Address)) return;
        const int pos = PositionOf(e);
        if (first < 0 || pos < first) first = pos;
    });
    return first;
}

bool CUserSequence::HasRoomName(std::string_view roomName) const {
    return m_roomNameCount.find(std::string(roomName)) != m_roomNameCount.end();
}

int CUserSequence::PositionOfRecord(const UserRecord* record, std::int32_t talkId) const {
    const Entry* found = nullptr;
    m_byId.ForEach(IdKey(talkId), [&](const Entry* e) {
        // Matches by address rather than contents, so another entry that holds the same ID is not
        // taken for this one.
        if (&e->record == record) found = e;
    });
    return found ? PositionOf(found) : -1;
}

int CUserSequence::PositionOf(const Entry* entry) const {
    const Chunk* chunk = entry->chunk;
    int pos = 0;
    // Relies on Chunk::index, which RenumberFrom keeps current after every split, merge or chunk
    // removal.
    for (std::size_t i = 0; i < chunk->index; ++i) pos += static_cast<int>(m_chunks[i]->items.size());
    for (const Slot& slot : chunk->items) {
        if (slot.entry.get() == entry) return pos;
        ++pos;
    }
    return -1;  // not reached: an indexed entry is always in its chunk
}

// Walks chunk sizes from the front: with chunks of 256 and 300 entries, pos 300 is chunk 1, offset
// 44.
bool CUserSequence::Locate(int pos, std::size_t& chunk, std::size_t& offset) const {
    if (pos < 0 || pos >= m_nSize) return false;
    std::size_t rest = static_cast<std::size_t>(pos);
    for (std::size_t i = 0; i < m_chunks.size(); ++i) {
        const std::size_t n = m_chunks[i]->items.size();
        if (rest < n) {
            chunk = i;
            offset = rest;
            return true;
        }
        rest -= n;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Changing locations and order

void CUserSequence::SetLocation(int kind, std::int32_t talkId, std::string_view roomName) {
    // Only InRoom and RoomName change, never the nickname, so no chunk order, maximum or flag
    // needs touching. The room-name count moves from the old name to the new one.
    if (kind != 1 && kind != 2) return;
    m_byId.ForEach(IdKey(talkId), [&](Entry* e) {
        UserRecord& r = e->record;
        if (r.TalkId != talkId) return;
        const auto count = m_roomNameCount.find(r.RoomName);
        if (count != m_roomNameCount.end() && --count->second == 0) m_roomNameCount.erase(count);
        if (kind == 1) {
            r.InRoom = 1;
            SetRecordText(r.RoomName, roomName);
        } else {
            r.InRoom = 0;
            SetRecordText(r.RoomName, "");
        }
        ++m_roomNameCount[r.RoomName];
    });
}

void CUserSequence::StableSort(SortKey key) {
    // With fewer than two entries there is nothing to reorder, and the chunk list stays as it is.
    if (m_nSize < 2) return;
    std::vector<Slot> all;
    all.reserve(static_cast<std::size_t>(m_nSize));
    for (auto& chunk : m_chunks)
        for (Slot& slot : chunk->items) all.push_back(std::move(slot));
    m_chunks.clear();

    if (key == SortKey::Name) {
        // The folded nicknames once, rather than at every comparison.
        std::vector<std::pair<FoldedKey, std::size_t>> keyed;
        keyed.reserve(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) keyed.emplace_back(Folded(all[i].nick.data()), i);
        // std::array compares element by element as unsigned bytes, which matches CompareFolded.
        // The stable sort keeps "Bob" and "bob" in their earlier order.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Slot> sorted;
        sorted.reserve(all.size());
        for (const auto& k : keyed) sorted.push_back(std::move(all[k.second]));
        all = std::move(sorted);
    } else {
        std::stable_sort(all.begin(), all.end(), [key](const Slot& a, const Slot& b) {
            // The arguments are swapped, so a goes first only when b is strictly greater; equal
            // keys keep their order.
            return Greater(key, b.entry->record, a.entry->record);
        });
    }

    // Rebuilt chunks hold 256 entries, leaving room to grow before a split: 600 entries give
    // chunks of 256, 256 and 88.
    for (std::size_t i = 0; i < all.size(); i += kChunkFill) {
        auto chunk = std::make_unique<Chunk>();
        chunk->index = m_chunks.size();
        const std::size_t end = std::min(all.size(), i + kChunkFill);
        chunk->items.reserve(kChunkMax + 1);
        for (std::size_t j = i; j < end; ++j) {
            all[j].entry->chunk = chunk.get();
            chunk->items.push_back(std::move(all[j]));
        }
        RecomputeMax(*chunk);
        // A name sort folds case while chunk order is byte order, so a sorted chunk can still be
        // out of byte order, as "a" before "B" is. The flag is therefore computed.
        chunk->inOrder = ComputeInOrder(*chunk);
        m_chunks.push_back(std::move(chunk));
    }
    // Every chunk is new, so the whole running-maximum cache is stale.
    InvalidateRunningMax(0);
}

// ---------------------------------------------------------------------------
// Chunks

std::size_t CUserSequence::FirstChunkNotBelow(const Nick& nick) {
    const std::size_t n = m_chunks.size();
    // The cache is resized when the chunk count changed. Entries below m_runningValid are kept,
    // because every change invalidates from the first chunk it touched.
    if (m_runningMax.size() != n) {
        m_runningMax.resize(n);
        m_runningValid = std::min(m_runningValid, n);
    }
    for (std::size_t i = m_runningValid; i < n; ++i) {
        const Nick& own = m_chunks[i]->maxNick;
        // The running maximum never decreases, which lets partition_point search it. Chunk maxima
        // "m", "d", "t" give "m", "m", "t", and a search for "p" returns chunk 2.
        m_runningMax[i] = i == 0 || Compare(own, m_runningMax[i - 1]) > 0 ? own : m_runningMax[i - 1];
    }
    m_runningValid = n;
    const auto it = std::partition_point(m_runningMax.begin(), m_runningMax.end(),
                                         [&nick](const Nick& max) { return Compare(max, nick) < 0; });
    return static_cast<std::size_t>(it - m_runningMax.begin());
}

// Only lowers the valid bound; the next FirstChunkNotBelow recomputes from that chunk.
void CUserSequence::InvalidateRunningMax(std::size_t fromChunk) { m_runningValid = std::min(m_runningValid, fromChunk); }

void CUserSequence::RecomputeMax(Chunk& chunk) {
    chunk.maxNick = Nick{};
    for (const Slot& slot : chunk.items)
        if (Compare(slot.nick, chunk.maxNick) > 0) chunk.maxNick = slot.nick;
}

bool CUserSequence::ComputeInOrder(const Chunk& chunk) {
    for (std::size_t i = 1; i < chunk.items.size(); ++i)
        if (Compare(chunk.items[i - 1].nick, chunk.items[i].nick) > 0) return false;
    return true;
}

void CUserSequence::SplitIfFull(std::size_t chunkIndex) {
    Chunk& chunk = *m_chunks[chunkIndex];
    if (chunk.items.size() <= kChunkMax) return;
    auto upper = std::make_unique<Chunk>();
    // A chunk of 513 entries splits into 256 and 257; the upper half moves in order, and its
    // entries are repointed to the new chunk.
    const std::size_t half = chunk.items.size() / 2;
    upper->items.reserve(kChunkMax + 1);
    for (std::size_t i = half; i < chunk.items.size(); ++i) {
        chunk.items[i].entry->chunk = upper.get();
        upper->items.push_back(std::move(chunk.items[i]));
    }
    chunk.items.resize(half);
    RecomputeMax(chunk);
    RecomputeMax(*upper);
    // Both halves of an ordered chunk are ordered. The halves of an unordered chunk are checked,
    // because either may now be in order.
    if (chunk.inOrder) {
        upper->inOrder = true;
    } else {
        chunk.inOrder = ComputeInOrder(chunk);
        upper->inOrder = ComputeInOrder(*upper);
    }
    m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunkIndex + 1), std::move(upper));
    RenumberFrom(chunkIndex + 1);
    // The lower half's maximum may have dropped, so the cache is stale from it on.
    InvalidateRunningMax(chunkIndex);
}

void CUserSequence::MergeIfSmall(std::size_t chunkIndex) {
    // Runs only below 64 entries. It pairs with the previous chunk when that one is smaller than
    // the next or there is no next: 50 entries between chunks of 200 and 100 pair with the 100.
    if (m_chunks[chunkIndex]->items.size() >= kChunkLow) return;
    // Merge with whichever neighbour leaves the smaller chunk.
    std::size_t keep = chunkIndex, gone = chunkIndex + 1;
    if (chunkIndex > 0 &&
        (gone >= m_chunks.size() || m_chunks[chunkIndex - 1]->items.size() < m_chunks[gone]->items.size())) {
        keep = chunkIndex - 1;
        gone = chunkIndex;
    }
    if (gone >= m_chunks.size()) return;
    Chunk& a = *m_chunks[keep];
    Chunk& b = *m_chunks[gone];
    // No merge past 256 entries, so a merged chunk keeps room before its next split.
    if (a.items.size() + b.items.size() > kChunkFill) return;
    for (Slot& slot : b.items) {
        slot.entry->chunk = &a;
        a.items.push_back(std::move(slot));
    }
    if (Compare(b.maxNick, a.maxNick) > 0) a.maxNick = b.maxNick;
    // Two ordered chunks joined end to end need not be ordered, so the flag is recomputed.
    a.inOrder = ComputeInOrder(a);
    m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(gone));
    RenumberFrom(gone);
    InvalidateRunningMax(keep);
}

void CUserSequence::RenumberFrom(std::size_t chunkIndex) {
    for (std::size_t i = chunkIndex; i < m_chunks.size(); ++i) m_chunks[i]->index = i;
}

// ---------------------------------------------------------------------------
// Indexes

std::uint64_t CUserSequence::NickKey(std::string_view nickname) {
    std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    for (const char c : nickname) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

void CUserSequence::Index(Entry* entry) {
    const UserRecord& r = entry->record;
    m_byId.Insert(IdKey(r.TalkId), entry);
    m_byNick.Insert(NickKey(r.Nickname), entry);
    // Counting every entry's room name lets HasRoomName answer from the map; Unindex and
    // SetLocation decrement and drop a name whose count reaches zero.
    ++m_roomNameCount[r.RoomName];
}

void CUserSequence::Unindex(Entry* entry) {
    const UserRecord& r = entry->record;
    m_byId.Erase(IdKey(r.TalkId), entry);
    m_byNick.Erase(NickKey(r.Nickname), entry);
    const auto count = m_roomNameCount.find(r.RoomName);
    if (count != m_roomNameCount.end() && --count->second == 0) m_roomNameCount.erase(count);
}
