// The host allocator for chart instance memory, with a failure hook so that
// callers' handling of an exhausted allocator can be exercised.
#include <cstdlib>

#include "ut.h"

namespace {

int g_failures_pending = 0;
long g_live_allocations = 0;
long g_allocations_made = 0;
long g_frees_made = 0;

}  // namespace

void* utMalloc(size_t size) {
  if (g_failures_pending > 0) {
    --g_failures_pending;
    return nullptr;
  }
  // A request for nothing still yields a distinct block that utFree accepts.
  void* memory = std::malloc(size != 0 ? size : 1);
  if (memory != nullptr) {
    ++g_live_allocations;
    ++g_allocations_made;
  }
  return memory;
}

void utFree(void* pointer) {
  if (pointer == nullptr) return;
  std::free(pointer);
  --g_live_allocations;
  ++g_frees_made;
}

void ut_fail_next_allocations(int count) {
  g_failures_pending = count > 0 ? count : 0;
}

long ut_live_allocations() {
  return g_live_allocations;
}

long ut_allocations_made() {
  return g_allocations_made;
}

long ut_frees_made() {
  return g_frees_made;
}
