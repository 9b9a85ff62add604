#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A string-keyed table of 32-bit values with a fixed number of buckets. The surface engine maps surface and
// texture names to their indices through it, so Find runs on every drawing call that names a picture: it
// computes the key's 16-bit hash once and compares hashes before strings. Keys are case-sensitive.

struct THashRecord {
    int32_t Hash;
    int32_t Value;
    std::string Key;
};

// The byte permutation behind every table's hash. It is always the same table; each table's creation builds
// it from the runtime generator seeded with 255, and puts the generator's state back afterwards.
extern std::array<uint8_t, 256> HashPermutation;

class TBrimHash {
public:
    static constexpr int32_t BucketMask = 127;
    static constexpr int32_t BucketCount = 128;
    std::array<std::vector<THashRecord>, BucketCount> Buckets;

    TBrimHash();

    // True when the key is present. The bucket is always the key's bucket; the position is the record's index
    // in it, or -1 when the key is missing. Callers read or write Buckets[bucket][position].Value directly.
    bool Find(std::string_view key, int32_t& bucket, int32_t& position) const;
    // Replaces the value of a present key, or appends a new record to the key's bucket.
    void SetValue(std::string_view key, int32_t value);
    // Removes a present key by moving the last record of its bucket into its place; a missing key is ignored.
    void Remove(std::string_view key);
    // The key's hash, 1 to 65535: never 0.
    int32_t HashOf(std::string_view key) const;

private:
    // Index of the key's record in the bucket of the given hash, or -1.
    int32_t PositionOf(std::string_view key, int32_t hash) const;
};
