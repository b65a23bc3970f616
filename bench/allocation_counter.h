// Counts the heap allocations of the whole program: this program replaces the
// global operator new, so every allocation made through it is seen.
#pragma once

#include <cstdint>

namespace zqbench {

// Allocations made through operator new since the program started.
uint64_t allocation_count();

}  // namespace zqbench
