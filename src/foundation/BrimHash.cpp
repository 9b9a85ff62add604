#include "foundation/BrimHash.h"

#include "foundation/Random.h"

#include <utility>

std::array<uint8_t, 256> HashPermutation{};

namespace {

void BuildHashPermutation() {
    for (int i = 0; i < 256; ++i)
        HashPermutation[i] = static_cast<uint8_t>(i);
    const uint32_t saved = Random::State();
    Random::SetState(255);
    for (int i = 1; i < 256; ++i) {
        uint32_t r = 0;
        while (r == 0)
            r = Random::Below(255);
        std::swap(HashPermutation[i], HashPermutation[r]);
    }
    Random::SetState(saved);
}

} // namespace

TBrimHash::TBrimHash() {
    BuildHashPermutation();
}

int32_t TBrimHash::HashOf(std::string_view key) const {
    // Each byte feeds the 16-bit hash a nibble at a time: h = (h >> 4) ^ (((h ^ nibble) & 15) << 12), the low
    // nibble of its permuted value first. The two nibble steps of a byte add up to one byte step: the high
    // byte becomes the low one, and the low byte mixed with the permuted value becomes the high one.
    uint32_t h = 0;
    for (char c : key)
        h = (h >> 8) | ((h ^ HashPermutation[static_cast<uint8_t>(c)]) & 0xFFu) << 8;
    if (h == 0) h = static_cast<uint32_t>(key.size() % 8) + 1;
    return static_cast<int32_t>(h);
}

int32_t TBrimHash::PositionOf(std::string_view key, int32_t hash) const {
    const std::vector<THashRecord>& records = Buckets[hash & BucketMask];
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].Hash == hash && records[i].Key == key) return static_cast<int32_t>(i);
    }
    return -1;
}

bool TBrimHash::Find(std::string_view key, int32_t& bucket, int32_t& position) const {
    const int32_t hash = HashOf(key);
    bucket = hash & BucketMask;
    position = PositionOf(key, hash);
    return position >= 0;
}

void TBrimHash::SetValue(std::string_view key, int32_t value) {
    const int32_t hash = HashOf(key);
    std::vector<THashRecord>& records = Buckets[hash & BucketMask];
    const int32_t position = PositionOf(key, hash);
    if (position >= 0) {
        records[position].Value = value;
        return;
    }
    records.push_back(THashRecord{hash, value, std::string(key)});
}

void TBrimHash::Remove(std::string_view key) {
    const int32_t hash = HashOf(key);
    std::vector<THashRecord>& records = Buckets[hash & BucketMask];
    const int32_t position = PositionOf(key, hash);
    if (position < 0) return;
    if (static_cast<size_t>(position) + 1 != records.size()) records[position] = std::move(records.back());
    records.pop_back();
}
