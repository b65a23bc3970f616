// The host allocator of chart instance memory.
#pragma once

#include <cstddef>

// New memory, or nullptr when none is left.
void* utMalloc(size_t size);
void utFree(void* pointer);

// For tests: make the next `count` allocations fail; the number of blocks
// allocated and not yet freed; and the number of blocks allocated and freed
// since the program started.
void ut_fail_next_allocations(int count);
long ut_live_allocations();
long ut_allocations_made();
long ut_frees_made();
