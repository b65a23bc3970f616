// The host allocator of the array library: plain heap memory.
#include <cstdlib>

#include "mex.h"

extern "C" {

void* mxMalloc(size_t n) {
  return std::malloc(n);
}
void* mxCalloc(size_t n, size_t size) {
  return std::calloc(n, size);
}
void mxFree(void* ptr) {
  std::free(ptr);
}

}  // extern "C"
