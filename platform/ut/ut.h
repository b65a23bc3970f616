// The host allocator of chart instance memory.
#pragma once

#include <cstddef>

// New memory, or nullptr when none is left.
void* utMalloc(size_t size);
void utFree(void* pointer);

// For tests: make the next `count` allocations fail; and the number of blocks
// allocated and not yet freed.
void ut_fail_next_allocations(int count);
long ut_live_allocations();
