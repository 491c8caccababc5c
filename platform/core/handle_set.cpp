// Linear probing with deletion by backward shift: no tombstones, so a probe
// stops at the first empty slot however many objects have come and gone.
#include "handle_set.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Fibonacci hashing: neighbouring allocations, which differ only in a few
// middle bits, spread over the whole table.
size_t Home(const void* handle, size_t capacity)
{
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(handle)) * 0x9E3779B97F4A7C15u;
    return size_t(h >> 32) & (capacity - 1);
}

void Place(const void** slots, size_t capacity, const void* handle)
{
    size_t i = Home(handle, capacity);
    while (slots[i])
        i = (i + 1) & (capacity - 1);
    slots[i] = handle;
}

bool Grow(HandleSet* set)
{
    const size_t capacity = set->capacity ? set->capacity * 2 : 64;
    auto** slots = static_cast<const void**>(std::calloc(capacity, sizeof(const void*)));
    if (!slots)
        return false;
    for (size_t i = 0; i < set->capacity; ++i)
        if (set->slots[i])
            Place(slots, capacity, set->slots[i]);
    std::free(set->slots);
    set->slots = slots;
    set->capacity = capacity;
    return true;
}

}  // namespace

bool HandleSetInsert(HandleSet* set, const void* handle)
{
    // At most half full, so probes stay short; a table that cannot grow is
    // still used until its last free slot.
    if ((set->size + 1) * 2 > set->capacity && !Grow(set) && set->size + 1 >= set->capacity)
        return false;
    Place(set->slots, set->capacity, handle);
    ++set->size;
    return true;
}

bool HandleSetContains(const HandleSet& set, const void* handle)
{
    if (set.size == 0)
        return false;
    for (size_t i = Home(handle, set.capacity); set.slots[i]; i = (i + 1) & (set.capacity - 1))
        if (set.slots[i] == handle)
            return true;
    return false;
}

void HandleSetErase(HandleSet* set, const void* handle)
{
    if (set->size == 0)
        return;
    const size_t mask = set->capacity - 1;
    size_t hole = Home(handle, set->capacity);
    while (set->slots[hole] != handle) {
        if (!set->slots[hole])
            return;
        hole = (hole + 1) & mask;
    }
    // Every later entry of the same run that may not sit past the hole
    // (its home lies cyclically at or before the hole) moves into it.
    for (size_t i = (hole + 1) & mask; set->slots[i]; i = (i + 1) & mask) {
        const size_t home = Home(set->slots[i], set->capacity);
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            set->slots[hole] = set->slots[i];
            hole = i;
        }
    }
    set->slots[hole] = nullptr;
    --set->size;
}
