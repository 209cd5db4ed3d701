#pragma once
// A chained hash set of element pointers, keyed by a caller-supplied hash and equality. The set
// owns its bins and bucket table, never the elements. The bucket count runs along a fixed prime
// table and grows when the set holds three elements per bucket; it never shrinks.
#include <cstddef>
#include <cstdint>

// Non-zero when the two elements count as the same.
typedef int (*tvHashSetEqlFunc)(void* a, void* b);

struct tvHashSetBin {
    void* element;
    uint32_t hashValue;  // kept so that growth can re-bucket without hashing again
    tvHashSetBin* link;  // next bin of the same bucket
};

struct tvHashSet {
    int count;        // elements stored
    int bucketCount;  // always a value of the prime table
    tvHashSetEqlFunc equal;
    void* missValue;  // what a failed look-up returns
    tvHashSetBin** buckets;
    // While set, an insert never grows the table (a caller walking the buckets keeps its place);
    // tvHashSetSetGrowthDeferred(set, 0) catches up.
    int growthDeferred;
};

tvHashSet* tvHashSetNew(int size, tvHashSetEqlFunc eqlFunc);
tvHashSet* tvHashSetInit(tvHashSet* set, int size, tvHashSetEqlFunc eqlFunc);
// Frees every bin and the table, not the elements and not the record.
void tvHashSetDestroy(tvHashSet* set);
// tvHashSetDestroy (when set is not NULL), then frees the record.
void tvHashSetFree(tvHashSet* set);

// The stored element equal to elt if there is one (nothing inserted), else elt after inserting it.
void* tvHashSetInsert(tvHashSet* set, uint32_t hash, void* elt);
// The stored element equal to key, else missValue.
void* tvHashSetFind(tvHashSet* set, uint32_t hash, void* key);
// Unlinks and returns the stored element equal to key, else NULL.
void* tvHashSetRemove(tvHashSet* set, uint32_t hash, void* key);

void tvHashSetSetGrowthDeferred(tvHashSet* set, int deferred);

// One-at-a-time hash of a byte buffer.
uint32_t tv_hash_oat(const void* bytes, size_t length);
// The first bucket count of the prime table that is at least n; ends the process past the table.
int next_prime(int n);
