// The host allocator of the array library: plain heap memory, with a count of
// the blocks it handed out and took back, for tests.
#include <cstdlib>

#include "mex.h"
#include "mx_host.h"

namespace {

size_t g_blocks_allocated = 0;
size_t g_blocks_freed = 0;

void* counted(void* block) {
  if (block != nullptr) ++g_blocks_allocated;
  return block;
}

}  // namespace

extern "C" {

void* mxMalloc(size_t n) {
  return counted(std::malloc(n));
}
void* mxCalloc(size_t n, size_t size) {
  return counted(std::calloc(n, size));
}
void mxFree(void* ptr) {
  if (ptr != nullptr) ++g_blocks_freed;
  std::free(ptr);
}

}  // extern "C"

namespace zqmx {

size_t memory_blocks_allocated() {
  return g_blocks_allocated;
}

size_t memory_blocks_freed() {
  return g_blocks_freed;
}

}  // namespace zqmx
