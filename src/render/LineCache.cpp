/*
 * Keeps the least recently drawn order as a doubly linked list threaded through Slots by the Newer
 * and Older indices, from Newest to Oldest, while Index maps each key to its slot. Find and Add
 * both move the slot they touch to the front through MakeNewest, which unlinks it first.
 */
#include "render/LineCache.h"

#include <bit>

size_t TLineCache::TKeyHash::operator()(const TKey& key) const {
    // Equal keys hash equally: -0 and +0 compare equal, so both hash as +0.
    const auto bits = [](double value) { return std::bit_cast<uint64_t>(value == 0 ? 0.0 : value); };
    // Colour, alpha and fill take separate bit ranges of the seed, then each corner is mixed in by
    // xor and a multiply.
    uint64_t hash = uint64_t(key.Colour) << 16 | uint64_t(key.Alpha) << 8 | uint64_t(key.Filled);
    for (double value : {key.X1, key.Y1, key.X2, key.Y2})
        hash = (hash ^ bits(value)) * 0x9E3779B97F4A7C15u;
    // Folds the high bits into the low ones so they also reach the bucket choice.
    return size_t(hash ^ hash >> 29);
}

TLineCache::TKey TLineCache::KeyOf(const TLine& line) {
    return {line.X1, line.Y1, line.X2, line.Y2, line.Colour, line.Alpha, line.Filled};
}

int32_t TLineCache::Find(const TLine& line) {
    const auto found = Index.find(KeyOf(line));
    if (found == Index.end()) return -1;
    MakeNewest(found->second);
    return int32_t(found->second);
}

int32_t TLineCache::Add(const TLine& line) {
    uint32_t slot = 0;
    if (Slots.size() < Capacity) {
        slot = uint32_t(Slots.size());
        Slots.push_back({line, None, None});
    } else {
        slot = Oldest;
        Unlink(slot);
        // A key with a corner that is not a number never went into the index.
        if (const TKey old = KeyOf(Slots[slot].Line); old == old) Index.erase(old);
        Slots[slot].Line = line;
    }
    // A key with a NaN corner is unequal to itself, so it is left out of the index and its slot is
    // reached only by position.
    if (const TKey key = KeyOf(line); key == key) Index.insert_or_assign(key, slot);
    MakeNewest(slot);
    return int32_t(slot);
}

void TLineCache::clear() {
    Slots.clear();
    Index.clear();
    Newest = Oldest = None;
}

void TLineCache::Unlink(uint32_t slot) {
    TSlot& s = Slots[slot];
    if (s.Newer != None)
        Slots[s.Newer].Older = s.Older;
    else if (Newest == slot)
        Newest = s.Older;
    if (s.Older != None)
        Slots[s.Older].Newer = s.Newer;
    else if (Oldest == slot)
        Oldest = s.Newer;
    // Cleared links keep a detached slot from pointing back into the list.
    s.Newer = s.Older = None;
}

void TLineCache::MakeNewest(uint32_t slot) {
    // Returning early keeps the newest slot from being unlinked while Newest still names it.
    if (Newest == slot) return;
    Unlink(slot);
    Slots[slot].Older = Newest;
    if (Newest != None) Slots[Newest].Newer = slot;
    Newest = slot;
    if (Oldest == None) Oldest = slot;
}
