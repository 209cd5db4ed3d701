// The pointer hash set the action manager keeps its targets in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tvHashSet.h"

namespace {

// Elements are compared only by key, so two distinct Items with the same key count as the same
// element.
struct Item {
    int key;
};

// The set stores bare pointers and compares them only through this callback; a nonzero result
// means equal.
int sameKey(void* a, void* b) { return static_cast<Item*>(a)->key == static_cast<Item*>(b)->key; }
// The caller supplies every hash. Hashing the int's bytes gives equal keys equal hashes, which is
// what lets otherA find a.
uint32_t hashOf(int key) { return tv_hash_oat(&key, sizeof key); }

struct SetDeleter {
    void operator()(tvHashSet* s) const { tvHashSetFree(s); }
};
using SetPtr = std::unique_ptr<tvHashSet, SetDeleter>;

// Fixed inputs pin the one-at-a-time hash; the empty input hashes to 0.
TEST(ActionHashSet, OneAtATimeHashOfKnownInputs) {
    struct Case {
        const char* text;
        uint32_t hash;
    } cases[] = {{"", 0}, {"a", 0xca2e9442u}, {"The quick brown fox jumps over the lazy dog", 0x519e91f5u}};
    for (const auto& c : cases) EXPECT_EQ(tv_hash_oat(c.text, std::strlen(c.text)), c.hash) << c.text;
}

// next_prime gives the smallest table prime not below n. So anything up to 5, negatives included,
// gives 5, and 132 skips to 257 because the table holds only some primes.
TEST(ActionHashSet, NextPrimeWalksTheTable) {
    struct Case {
        int n, prime;
    } cases[] = {{-7, 5}, {0, 5}, {5, 5}, {6, 11}, {131, 131}, {132, 257}, {1073741827, 1073741827}};
    for (const auto& c : cases) EXPECT_EQ(next_prime(c.n), c.prime) << c.n;
}

// Past the last table prime the lookup fails its assertion on primes[i], and the process ends.
TEST(ActionHashSetDeathTest, NextPrimePastTheTableEndsTheProcess) {
    EXPECT_DEATH(next_prime(1073741828), "primes\\[i\\]");
}

TEST(ActionHashSet, InsertFindRemove) {
    SetPtr set(tvHashSetNew(131, sameKey));
    EXPECT_EQ(set->bucketCount, 131);
    Item a{1}, b{2}, otherA{1};

    EXPECT_EQ(tvHashSetInsert(set.get(), hashOf(1), &a), &a);
    EXPECT_EQ(tvHashSetInsert(set.get(), hashOf(2), &b), &b);
    // An equal element already stored wins; nothing is added.
    EXPECT_EQ(tvHashSetInsert(set.get(), hashOf(1), &otherA), &a);
    EXPECT_EQ(set->count, 2);

    EXPECT_EQ(tvHashSetFind(set.get(), hashOf(1), &otherA), &a);
    Item missing{3};
    EXPECT_EQ(tvHashSetFind(set.get(), hashOf(3), &missing), nullptr);

    // Remove returns the stored element, not the key passed in; a second remove finds nothing and
    // returns null.
    EXPECT_EQ(tvHashSetRemove(set.get(), hashOf(1), &otherA), &a);
    EXPECT_EQ(tvHashSetRemove(set.get(), hashOf(1), &otherA), nullptr);
    EXPECT_EQ(tvHashSetFind(set.get(), hashOf(1), &a), nullptr);
    EXPECT_EQ(set->count, 1);
}

// The table grows when the count reaches three times the bucket count: 393 = 3 × 131 moves it to
// 257, and 771 = 3 × 257 moves it to 521.
TEST(ActionHashSet, GrowsAtThreeElementsPerBucketAndKeepsEveryElement) {
    SetPtr set(tvHashSetNew(131, sameKey));
    std::vector<Item> items(800);
    for (int i = 0; i < 800; ++i) {
        items[i].key = i;
        tvHashSetInsert(set.get(), hashOf(i), &items[i]);
        int expected = i + 1 < 393 ? 131 : i + 1 < 771 ? 257 : 521;
        ASSERT_EQ(set->bucketCount, expected) << "after " << i + 1 << " elements";
    }
    for (int i = 0; i < 800; ++i) {
        Item key{i};
        ASSERT_EQ(tvHashSetFind(set.get(), hashOf(i), &key), &items[i]) << i;
    }
    // It never shrinks.
    for (int i = 0; i < 800; ++i) tvHashSetRemove(set.get(), hashOf(i), &items[i]);
    EXPECT_EQ(set->count, 0);
    EXPECT_EQ(set->bucketCount, 521);
}

// While growth is deferred, 800 inserts stay in 131 buckets. Clearing the flag resizes at once to
// 521, the same size reached without deferring, and the last element is still found after the
// rehash.
TEST(ActionHashSet, DeferredGrowthCatchesUpToTheSameSize) {
    SetPtr set(tvHashSetNew(131, sameKey));
    std::vector<Item> items(800);
    tvHashSetSetGrowthDeferred(set.get(), 1);
    for (int i = 0; i < 800; ++i) {
        items[i].key = i;
        tvHashSetInsert(set.get(), hashOf(i), &items[i]);
    }
    EXPECT_EQ(set->bucketCount, 131);
    tvHashSetSetGrowthDeferred(set.get(), 0);
    EXPECT_EQ(set->bucketCount, 521);
    Item key{799};
    EXPECT_EQ(tvHashSetFind(set.get(), hashOf(799), &key), &items[799]);
}

}  // namespace
