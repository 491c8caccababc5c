// The set of live GDI handles: an open-addressed table of addresses, so a
// lookup is a multiply and a probe or two, and making or deleting an object
// allocates nothing once the table has grown to the program's needs.
#ifndef PIXMORA_CORE_HANDLE_SET_H
#define PIXMORA_CORE_HANDLE_SET_H

#include <cstddef>

struct HandleSet {
    const void** slots = nullptr;  // null marks an empty slot
    size_t capacity = 0;           // a power of two, or 0 before the first insert
    size_t size = 0;
};

// False only when the table is full and cannot grow; the set is unchanged.
bool HandleSetInsert(HandleSet* set, const void* handle);
void HandleSetErase(HandleSet* set, const void* handle);
bool HandleSetContains(const HandleSet& set, const void* handle);

#endif
