// The program's replacement of the global operator new and delete: malloc and
// free, with a count of the allocations; the host allocators (utMalloc,
// mxMalloc, mxCalloc) count their own blocks, which are added in.
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

#include "mx_host.h"
#include "ut.h"

// The replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Both counters start at a constant zero, set before any constructor of a static object runs, so
// allocations made during start-up are counted as well.
uint64_t g_allocations = 0;
uint64_t g_releases = 0;

// A request for 0 bytes asks malloc for 1, since malloc(0) may return null and that would be taken
// for exhausted memory. The count rises before the attempt, so a failed request is counted too.
void* allocate(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

// Deleting null is legal and frees nothing, so it is left out of the count.
void release(void* p) {
  if (p != nullptr) ++g_releases;
  std::free(p);
}

}  // namespace

namespace zqalloc {

uint64_t allocation_count() {
  return g_allocations + static_cast<uint64_t>(ut_allocations_made()) +
         zqmx::memory_blocks_allocated();
}

uint64_t release_count() {
  return g_releases + static_cast<uint64_t>(ut_frees_made()) + zqmx::memory_blocks_freed();
}

}  // namespace zqalloc

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
// Does not go through allocate(), because this form must report failure by returning null and not
// by throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  ++g_allocations;
  const std::size_t a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc traditionally
  // requires: 40 bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  // Forwards to the single-object form, which does the counting, so the request is counted once.
  return ::operator new(size, align);
}
// Memory from aligned_alloc goes back through plain free, so the aligned forms can share release()
// with the others.
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}
