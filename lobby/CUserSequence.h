// The storage behind a user list: an ordered sequence of owned UserRecord
// copies that stays fast for a lobby of a hundred thousand users.
//
// The order is whatever insertions and sorts made it (not necessarily sorted
// by anything), so the sequence is kept in chunks of a few hundred entries,
// each knowing its greatest nickname and whether its own nicknames are in
// byte order. "The first entry whose nickname is not less than X" is found
// by a binary search over the running maximum of the chunks' greatest
// nicknames (that running maximum first reaches X at the chunk holding the
// answer), then inside the chunk by a binary search when the chunk is in
// order, else by a scan. Inserting or erasing moves only the entries of one
// chunk. Lookups by Vore ID, by nickname and address and by room name go
// through hash indexes. Every operation is at most about the square root of
// the size; a sort is n log n.
//
// Positions are 0-based here. Standard library only.
#pragma once

#include "CFlatMultiIndex.h"
#include "UserRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CUserSequence {
public:
    enum class SortKey {
        Name,      // nickname, case-insensitive (Windows-1252 letters folded to lower case)
        Id,        // TalkId as an unsigned 32-bit number
        Location,  // InRoom as an unsigned number: lobby first
    };

    CUserSequence();
    ~CUserSequence();
    CUserSequence(const CUserSequence&) = delete;
    CUserSequence& operator=(const CUserSequence&) = delete;

    int Size() const { return m_nSize; }

    // Copies record in before the first entry whose nickname is equal to or
    // greater than its own (byte-wise, as strcmp), or at the end. Every text
    // slot of the copy is NUL-terminated within its width. Returns the
    // position it took.
    int Insert(const UserRecord& record);

    // The entry at pos, or null outside 0..Size()-1.
    const UserRecord* At(int pos) const;

    // Erases the entry at pos; false outside the range.
    bool Erase(int pos);
    void Clear();

    // Position of the first entry (in sequence order) with that Vore ID, or
    // with that address and nickname (exact, case-sensitive); -1 if none.
    int FindById(std::int32_t talkId) const;
    int FindByAddressAndNick(std::string_view address, std::string_view nickname) const;
    // Position of the entry whose record is *record (as At gave it) and whose
    // Vore ID is talkId; -1 when that entry is gone. record is compared,
    // never read.
    int PositionOfRecord(const UserRecord* record, std::int32_t talkId) const;
    // Whether some entry's RoomName equals roomName exactly.
    bool HasRoomName(std::string_view roomName) const;

    // For every entry with that Vore ID: kind 1 puts it in roomName (cut to
    // the slot), kind 2 back in the lobby; other kinds change nothing.
    void SetLocation(int kind, std::int32_t talkId, std::string_view roomName);

    // Reorders stably by key: the order a bubble sort that swaps only
    // strictly greater neighbours would leave.
    void StableSort(SortKey key);

    // Calls f(position, record) for count entries from position from on
    // (fewer at the end). f returns false to stop.
    template <class F>
    void ForRange(int from, int count, F&& f) const;

    // The name-sort key of a nickname: its bytes with the upper-case letters
    // of Windows-1252 folded to lower case.
    static std::string FoldedNickname(std::string_view nickname);
    // One Windows-1252 byte with its upper-case letter folded to lower case.
    static unsigned char FoldedByte(unsigned char c);
    // The comparisons of the three sort keys: whether a sorts after b.
    static bool Greater(SortKey key, const UserRecord& a, const UserRecord& b);

private:
    // A nickname as the order compares it: NUL-padded bytes.
    using Nick = std::array<char, sizeof(UserRecord::Nickname) + 1>;

    struct Chunk;
    struct Entry {
        UserRecord record;
        Chunk* chunk = nullptr;
    };
    // The nickname is kept beside the entry so that searches read one
    // contiguous array rather than a record per step.
    struct Slot {
        Nick nick;
        std::unique_ptr<Entry> entry;  // owned
    };
    struct Chunk {
        std::vector<Slot> items;  // in sequence order
        Nick maxNick{};           // the greatest nickname of items
        std::size_t index = 0;    // place in m_chunks
        bool inOrder = true;      // the nicknames of items are in byte order
    };

    // A chunk grows to this many entries, then splits in halves; sorting
    // rebuilds chunks of half this size.
    static constexpr std::size_t kChunkMax = 512;
    static constexpr std::size_t kChunkFill = kChunkMax / 2;
    // A chunk this small is merged with its neighbour when they fit in one.
    static constexpr std::size_t kChunkLow = kChunkMax / 8;

    static Nick NickOf(const UserRecord& record);
    static int Compare(const Nick& a, const Nick& b);
    int PositionOf(const Entry* entry) const;
    // The chunk holding pos and pos's index inside it.
    bool Locate(int pos, std::size_t& chunk, std::size_t& offset) const;
    static void RecomputeMax(Chunk& chunk);
    static bool ComputeInOrder(const Chunk& chunk);
    // The first chunk whose greatest nickname is not below nick, or the
    // number of chunks.
    std::size_t FirstChunkNotBelow(const Nick& nick);
    void InvalidateRunningMax(std::size_t fromChunk);
    void SplitIfFull(std::size_t chunkIndex);
    void MergeIfSmall(std::size_t chunkIndex);
    void RenumberFrom(std::size_t chunkIndex);
    void Index(Entry* entry);
    void Unindex(Entry* entry);
    static std::uint64_t IdKey(std::int32_t talkId) { return static_cast<std::uint32_t>(talkId); }
    static std::uint64_t NickKey(std::string_view nickname);

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    // Running maximum of the chunks' greatest nicknames; valid below
    // m_runningValid.
    std::vector<Nick> m_runningMax;
    std::size_t m_runningValid = 0;
    CFlatMultiIndex<Entry> m_byId;    // by Vore ID
    CFlatMultiIndex<Entry> m_byNick;  // by a hash of the nickname
    std::unordered_map<std::string, int> m_roomNameCount;
    int m_nSize = 0;
};

template <class F>
void CUserSequence::ForRange(int from, int count, F&& f) const {
    if (count <= 0) return;
    std::size_t ci = 0, off = 0;
    if (!Locate(from, ci, off)) return;
    int pos = from;
    for (; ci < m_chunks.size(); ++ci, off = 0) {
        const Chunk& c = *m_chunks[ci];
        for (; off < c.items.size(); ++off) {
            if (!f(pos, static_cast<const UserRecord&>(c.items[off].entry->record))) return;
            ++pos;
            if (--count == 0) return;
        }
    }
}
