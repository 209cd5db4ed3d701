#pragma once
// A growable block of object pointers that holds one reference to each object, kept in the order
// appended. It grows only when asked (tvArrayDoubleCapacity) and never shrinks.
#include <cstdint>

#include "Ref.h"

struct tvArray {
    uint32_t count;     // objects held
    uint32_t capacity;  // room in items
    tv::Ref** items;
};

inline constexpr uint32_t tvArrayNotFound = UINT32_MAX;

tvArray* tvArrayNew(uint32_t capacity);
// Releases every object still held (last first), then frees the block and the record.
void tvArrayFree(tvArray* arr);
void tvArrayDoubleCapacity(tvArray* arr);
// Takes a reference; the caller makes room first.
void tvArrayAppendObject(tvArray* arr, tv::Ref* object);
// Index of the object (pointer identity), or tvArrayNotFound.
uint32_t tvArrayGetIndexOfObject(const tvArray* arr, const tv::Ref* object);
// Removes the object at index, closing the gap, and hands the array's reference to the caller.
tv::Ref* tvArrayTakeObjectAtIndex(tvArray* arr, uint32_t index);
// Releases every object, last first, leaving the array empty with its capacity. Each object is
// out of the array before it is released, so code run by a release sees a consistent array.
void tvArrayRemoveAllObjects(tvArray* arr);
