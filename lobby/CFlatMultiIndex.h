// A hash index from 64-bit keys to pointers, several pointers per key
// allowed, kept in one flat array (open addressing, linear probing, erasing
// by moving later entries back), so that indexing a hundred thousand users
// costs neither an allocation per user nor a cache miss per hash node.
// The caller chooses the key (a Vore ID, a hash of a nickname) and filters
// what it finds when keys may collide. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class CFlatMultiIndex {
public:
    void Insert(std::uint64_t key, T* value) {
        if ((m_nCount + 1) * 2 > m_slots.size()) Grow();
        Place(key, value);
        ++m_nCount;
    }

    // Removes the one pair (key, value); false when it is not there.
    bool Erase(std::uint64_t key, T* value) {
        if (m_slots.empty()) return false;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Home(key); m_slots[i].value; i = (i + 1) & mask) {
            if (m_slots[i].key != key || m_slots[i].value != value) continue;
            // Later entries of the same probe run move back into the hole.
            std::size_t hole = i;
            for (std::size_t j = (i + 1) & mask; m_slots[j].value; j = (j + 1) & mask) {
                const std::size_t home = Home(m_slots[j].key);
                const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
                if (stays) continue;
                m_slots[hole] = m_slots[j];
                hole = j;
            }
            m_slots[hole] = Slot{};
            --m_nCount;
            return true;
        }
        return false;
    }

    // Calls f(value) for every value stored under key.
    template <class F>
    void ForEach(std::uint64_t key, F&& f) const {
        if (m_slots.empty()) return;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Home(key); m_slots[i].value; i = (i + 1) & mask)
            if (m_slots[i].key == key) f(m_slots[i].value);
    }

    void Clear() {
        m_slots.clear();
        m_nCount = 0;
    }
    std::size_t Size() const { return m_nCount; }

private:
    struct Slot {
        std::uint64_t key = 0;
        T* value = nullptr;  // null: free
    };

    std::size_t Home(std::uint64_t key) const {
        // Mixes every key bit into the low bits that pick the slot.
        key ^= key >> 30;
        key *= 0xbf58476d1ce4e5b9ULL;
        key ^= key >> 27;
        key *= 0x94d049bb133111ebULL;
        key ^= key >> 31;
        return static_cast<std::size_t>(key) & (m_slots.size() - 1);
    }

    void Place(std::uint64_t key, T* value) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = Home(key);
        while (m_slots[i].value) i = (i + 1) & mask;
        m_slots[i] = Slot{key, value};
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.value) Place(s.key, s.value);
    }

    std::vector<Slot> m_slots;  // a power of two in size, at most half full
    std::size_t m_nCount = 0;
};
