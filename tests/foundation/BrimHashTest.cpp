/*
 * Tests TBrimHash through its public Buckets, HashOf and Find. A key's bucket is its hash masked
 * with BucketMask, and each bucket is a vector of records holding hash, key and value. ValueOf and
 * RecordCount read the table directly. KeysInOneBucket tries generated keys until three collide,
 * so removal inside a shared bucket can be checked.
 */
#include "foundation/BrimHash.h"

#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

int32_t ValueOf(const TBrimHash& table, std::string_view key) {
    int32_t bucket = 0;
    int32_t position = 0;
    // -1 marks a missing key; the tests store only non-negative values, so it cannot be confused
    // with a stored one.
    if (!table.Find(key, bucket, position)) return -1;
    return table.Buckets[bucket][position].Value;
}

size_t RecordCount(const TBrimHash& table) {
    size_t count = 0;
    for (const auto& bucket : table.Buckets)
        count += bucket.size();
    return count;
}

// Three distinct keys that share one bucket.
std::vector<std::string> KeysInOneBucket(const TBrimHash& table) {
    std::array<std::vector<std::string>, TBrimHash::BucketCount> byBucket;
    // The loop ends once any bucket holds three keys, which must happen within 2 × BucketCount + 1
    // keys.
    for (int i = 0;; ++i) {
        std::string key = "key" + std::to_string(i);
        auto& keys = byBucket[table.HashOf(key) & TBrimHash::BucketMask];
        keys.push_back(key);
        if (keys.size() == 3) return keys;
    }
}

} // namespace

TEST(BrimHash, PermutationIsTheFixedTableAndLeavesTheGeneratorAlone) {
    // Building a table must not consume the shared random generator, so its state is checked for
    // being unchanged.
    Random::SetState(0xDEADBEEF);
    TBrimHash table;
    EXPECT_EQ(Random::State(), 0xDEADBEEFu);
    const std::vector<int> firstEntries(HashPermutation.begin() + 1, HashPermutation.begin() + 9);
    EXPECT_EQ(firstEntries, (std::vector<int>{152, 248, 35, 199, 75, 73, 86, 254}));
    EXPECT_EQ(HashPermutation[0], 0);
    // Sorted, the table must be exactly 0 to 255, so it is a permutation of all byte values.
    auto sorted = HashPermutation;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(sorted[i], i);
}

TEST(BrimHash, ReferenceHashes) {
    TBrimHash table;
    EXPECT_EQ(table.HashOf("abc"), 14524);
    EXPECT_EQ(table.HashOf("abc") & TBrimHash::BucketMask, 60);
    EXPECT_EQ(table.HashOf(""), 1);
    // Byte 0 maps to 0, so keys of zero bytes hash to 0 and take their length modulo 8, plus 1, instead.
    EXPECT_EQ(table.HashOf(std::string(3, '\0')), 4);
    EXPECT_EQ(table.HashOf(std::string(8, '\0')), 1);
    EXPECT_EQ(table.HashOf(std::string(9, '\0')), 2);
    // Each single-byte key hashes strictly between 0 and 65536: the hash fits in 16 bits and is
    // never 0.
    for (int c = 0; c < 256; ++c) {
        const int32_t hash = table.HashOf(std::string(1, static_cast<char>(c)));
        ASSERT_GT(hash, 0);
        ASSERT_LT(hash, 65536);
    }
}

TEST(BrimHash, FindGivesBucketAndPosition) {
    TBrimHash table;
    int32_t bucket = -1;
    int32_t position = 0;
    // A miss still reports the bucket the key would use, with position -1.
    EXPECT_FALSE(table.Find("abc", bucket, position));
    EXPECT_EQ(bucket, 60);
    EXPECT_EQ(position, -1);
    table.SetValue("abc", 42);
    ASSERT_TRUE(table.Find("abc", bucket, position));
    EXPECT_EQ(bucket, 60);
    EXPECT_EQ(position, 0);
    const THashRecord& record = table.Buckets[bucket][position];
    EXPECT_EQ(record.Hash, 14524);
    EXPECT_EQ(record.Value, 42);
    EXPECT_EQ(record.Key, "abc");
    // Records can be written directly through Buckets, and Find sees the change.
    table.Buckets[bucket][position].Value = 7;
    EXPECT_EQ(ValueOf(table, "abc"), 7);
}

TEST(BrimHash, KeysAreCaseSensitiveAndTheEmptyKeyIsValid) {
    TBrimHash table;
    table.SetValue("Ball", 1);
    table.SetValue("ball", 2);
    table.SetValue("", 3);
    EXPECT_EQ(ValueOf(table, "Ball"), 1);
    EXPECT_EQ(ValueOf(table, "ball"), 2);
    EXPECT_EQ(ValueOf(table, ""), 3);
    EXPECT_EQ(ValueOf(table, "BALL"), -1);
    // The empty key's hash of 1 puts it in bucket 1, where it is alone among these keys.
    EXPECT_EQ(table.Buckets[1].size(), 1u);
}

TEST(BrimHash, SetValueOfAPresentKeyReplacesItsValue) {
    TBrimHash table;
    table.SetValue("x", 1);
    table.SetValue("x", 2);
    EXPECT_EQ(ValueOf(table, "x"), 2);
    // Replacing a value adds no record.
    EXPECT_EQ(RecordCount(table), 1u);
}

TEST(BrimHash, RemovingTheFirstOfThreeKeysInABucketKeepsTheOthers) {
    TBrimHash table;
    const auto keys = KeysInOneBucket(table);
    for (int i = 0; i < 3; ++i)
        table.SetValue(keys[i], i + 10);
    const int32_t bucket = table.HashOf(keys[0]) & TBrimHash::BucketMask;
    ASSERT_EQ(table.Buckets[bucket].size(), 3u);
    table.Remove(keys[0]);
    // Removing shrinks the bucket by one and leaves the other two keys findable.
    EXPECT_EQ(table.Buckets[bucket].size(), 2u);
    EXPECT_EQ(ValueOf(table, keys[0]), -1);
    EXPECT_EQ(ValueOf(table, keys[1]), 11);
    EXPECT_EQ(ValueOf(table, keys[2]), 12);
    // The last record moved into the freed place.
    EXPECT_EQ(table.Buckets[bucket][0].Key, keys[2]);
    table.Remove(keys[2]);
    table.Remove(keys[1]);
    // Removing the rest, in this order, empties the bucket.
    EXPECT_TRUE(table.Buckets[bucket].empty());
}

TEST(BrimHash, RemovingAMissingKeyChangesNothing) {
    TBrimHash table;
    table.SetValue("a", 1);
    table.SetValue("b", 2);
    table.Remove("c");
    // Lookup is case-sensitive, so "A" does not remove "a".
    table.Remove("A");
    EXPECT_EQ(RecordCount(table), 2u);
    EXPECT_EQ(ValueOf(table, "a"), 1);
    EXPECT_EQ(ValueOf(table, "b"), 2);
}

TEST(BrimHash, ManyKeysStayInTheirBuckets) {
    TBrimHash table;
    // 2000 keys spread over many buckets, so removing half exercises removal across them.
    for (int i = 0; i < 2000; ++i)
        table.SetValue("surface" + std::to_string(i), i);
    for (int i = 0; i < 2000; i += 2)
        table.Remove("surface" + std::to_string(i));
    EXPECT_EQ(RecordCount(table), 1000u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(ValueOf(table, "surface" + std::to_string(i)), i % 2 ? i : -1);
    // Each surviving record still holds its own hash and sits in the bucket that hash selects.
    for (int b = 0; b < TBrimHash::BucketCount; ++b) {
        for (const THashRecord& record : table.Buckets[b]) {
            ASSERT_EQ(record.Hash, table.HashOf(record.Key));
            ASSERT_EQ(record.Hash & TBrimHash::BucketMask, b);
        }
    }
}
