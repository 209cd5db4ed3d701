/*
 * Implements the pointer array: appending retains the object and, when the block is full, first
 * copies the pointers into a new block of twice the capacity. Taking an object slides later
 * pointers down to keep append order and returns the array's reference without releasing it. Every
 * slot past count is kept null.
 */
#include "tvArray.h"

#include <cstring>

tvArray* tvArrayNew(uint32_t capacity) {
    // A capacity of 0 becomes 1, so doubling always adds room.
    if (capacity == 0) capacity = 1;
    return new tvArray{0, capacity, new tv::Ref*[capacity]()};
}

void tvArrayFree(tvArray* arr) {
    if (!arr) return;
    tvArrayRemoveAllObjects(arr);
    delete[] arr->items;
    delete arr;
}

void tvArrayDoubleCapacity(tvArray* arr) {
    uint32_t capacity = arr->capacity * 2;
    auto** items = new tv::Ref*[capacity]();
    // Only the count slots in use are copied; the rest of the new block stays null.
    if (arr->count) std::memcpy(items, arr->items, arr->count * sizeof(tv::Ref*));
    delete[] arr->items;
    arr->items = items;
    arr->capacity = capacity;
}

void tvArrayAppendObject(tvArray* arr, tv::Ref* object) {
    if (arr->count == arr->capacity) tvArrayDoubleCapacity(arr);
    object->retain();
    arr->items[arr->count++] = object;
}

uint32_t tvArrayGetIndexOfObject(const tvArray* arr, const tv::Ref* object) {
    for (uint32_t i = 0; i < arr->count; ++i)
        if (arr->items[i] == object) return i;
    return tvArrayNotFound;
}

tv::Ref* tvArrayTakeObjectAtIndex(tvArray* arr, uint32_t index) {
    tv::Ref* object = arr->items[index];
    --arr->count;
    // Taking the last object needs no move.
    if (index < arr->count)
        std::memmove(&arr->items[index], &arr->items[index + 1], (arr->count - index) * sizeof(tv::Ref*));
    arr->items[arr->count] = nullptr;
    return object;
}

void tvArrayRemoveAllObjects(tvArray* arr) {
    while (arr->count > 0) {
        tv::Ref* object = arr->items[--arr->count];
        arr->items[arr->count] = nullptr;
        object->release();
    }
}
