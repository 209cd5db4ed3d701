/*
 * Implements the chained hash set. A bucket is chosen as the caller's hash modulo the prime bucket
 * count, and a new bin goes at the head of its chain. Look-up, insert and remove walk only that
 * one chain, comparing with the caller's equality function. After an insert, unless growth is
 * deferred, the table is rebuilt at a larger prime and every bin is moved by its stored hash.
 */
#include "tvHashSet.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The 0 ends the table; next_prime aborts on reaching it.
const int primes[] = {5,        11,       17,       37,        67,        131,       257,      521,
                      1031,     2053,     4099,     8209,      16411,     32771,     65537,    131101,
                      262147,   524309,   1048583,  2097169,   4194319,   8388617,   16777259, 33554467,
                      67108879, 134217757, 268435459, 536870923, 1073741827, 0};

void resize(tvHashSet* set, int newSize) {
    auto** table = new tvHashSetBin*[newSize]();
    for (int i = 0; i < set->bucketCount; ++i) {
        tvHashSetBin* bin = set->buckets[i];
        while (bin) {
            tvHashSetBin* next = bin->link;
            // Each bin is re-bucketed by its stored hash, and a chain's order comes out reversed.
            uint32_t idx = bin->hashValue % static_cast<uint32_t>(newSize);
            bin->link = table[idx];
            table[idx] = bin;
            bin = next;
        }
    }
    delete[] set->buckets;
    set->buckets = table;
    set->bucketCount = newSize;
}

void growIfFull(tvHashSet* set) {
    while (static_cast<int64_t>(set->count) >= 3 * static_cast<int64_t>(set->bucketCount)) resize(set, next_prime(set->bucketCount + 1));
}

}  // namespace

int next_prime(int n) {
    int i = 0;
    // Takes the first prime that is at least n, so any n up to 5 gives 5.
    while (n > primes[i]) {
        ++i;
        if (!primes[i]) {
            std::fprintf(stderr, "tarvo2d/Support/tvHashSet:71: next_prime: Assertion `primes[i]' failed.\n");
            std::abort();
        }
    }
    return primes[i];
}

uint32_t tv_hash_oat(const void* bytes, size_t length) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    // Each byte is added, then mixed by a shift-add and a shift-xor; the three steps after the
    // loop spread the last bytes through all bits.
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        h += p[i];
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

tvHashSet* tvHashSetNew(int size, tvHashSetEqlFunc eqlFunc) {
    auto* set = new tvHashSet{};
    return tvHashSetInit(set, size, eqlFunc);
}

tvHashSet* tvHashSetInit(tvHashSet* set, int size, tvHashSetEqlFunc eqlFunc) {
    // The requested size is rounded up along the table: 20 gives 37.
    set->bucketCount = next_prime(size);
    set->count = 0;
    set->equal = eqlFunc;
    set->missValue = nullptr;
    set->growthDeferred = 0;
    set->buckets = new tvHashSetBin*[set->bucketCount]();
    return set;
}

void tvHashSetDestroy(tvHashSet* set) {
    for (int i = 0; i < set->bucketCount; ++i) {
        tvHashSetBin* bin = set->buckets[i];
        while (bin) {
            tvHashSetBin* next = bin->link;
            delete bin;
            bin = next;
        }
    }
    delete[] set->buckets;
    set->buckets = nullptr;
    set->count = 0;
}

void tvHashSetFree(tvHashSet* set) {
    if (set) tvHashSetDestroy(set);
    delete set;
}

void* tvHashSetInsert(tvHashSet* set, uint32_t hash, void* elt) {
    uint32_t idx = hash % static_cast<uint32_t>(set->bucketCount);
    // A duplicate is found by equality within the bucket, and the stored element is returned
    // instead of the new one.
    for (tvHashSetBin* bin = set->buckets[idx]; bin; bin = bin->link)
        if (set->equal(elt, bin->element)) return bin->element;
    set->buckets[idx] = new tvHashSetBin{elt, hash, set->buckets[idx]};
    ++set->count;
    if (!set->growthDeferred) growIfFull(set);
    return elt;
}

void* tvHashSetFind(tvHashSet* set, uint32_t hash, void* key) {
    uint32_t idx = hash % static_cast<uint32_t>(set->bucketCount);
    for (tvHashSetBin* bin = set->buckets[idx]; bin; bin = bin->link)
        if (set->equal(key, bin->element)) return bin->element;
    return set->missValue;
}

void* tvHashSetRemove(tvHashSet* set, uint32_t hash, void* key) {
    uint32_t idx = hash % static_cast<uint32_t>(set->bucketCount);
    tvHashSetBin** prev = &set->buckets[idx];
    // prev points at the link that holds bin, so unlinking a chain head and a later bin is the
    // same step; removal never shrinks the table.
    for (tvHashSetBin* bin = *prev; bin; prev = &bin->link, bin = bin->link) {
        if (set->equal(key, bin->element)) {
            *prev = bin->link;
            void* elt = bin->element;
            delete bin;
            --set->count;
            return elt;
        }
    }
    return nullptr;
}

void tvHashSetSetGrowthDeferred(tvHashSet* set, int deferred) {
    set->growthDeferred = deferred;
    // Clearing the deferral runs any growth the inserts skipped.
    if (!deferred) growIfFull(set);
}
