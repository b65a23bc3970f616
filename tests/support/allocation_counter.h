// Counts the heap allocations of the whole program: the program that links
// this replaces the global operator new and delete (malloc and free), so every
// allocation and release made through them is seen, and adds the blocks of the
// host allocators (utMalloc and utFree, mxMalloc, mxCalloc and mxFree).
#pragma once

#include <cstdint>

namespace zqalloc {

// Allocations made through operator new and the host allocators, and non-null
// pointers released through operator delete and the host allocators, since the
// program started.
uint64_t allocation_count();
uint64_t release_count();

// The allocations and releases made between its construction and stop() (or
// now, while it has not been stopped).
class AllocationCount {
 public:
  AllocationCount() : allocations_(allocation_count()), releases_(release_count()) {}
  void stop() {
    if (stopped_) return;
    allocations_ = allocation_count() - allocations_;
    releases_ = release_count() - releases_;
    stopped_ = true;
  }
  uint64_t allocations() const {
    return stopped_ ? allocations_ : allocation_count() - allocations_;
  }
  uint64_t releases() const { return stopped_ ? releases_ : release_count() - releases_; }

 private:
  uint64_t allocations_;
  uint64_t releases_;
  bool stopped_ = false;
};

// The allocations and releases one call makes, after a warm-up call so that
// nothing allocated once (a host table growing) is counted.
struct CallCount {
  uint64_t allocations;
  uint64_t releases;
};
template <typename Call>
CallCount count_call(Call call) {
  call();
  AllocationCount count;
  call();
  count.stop();
  return {count.allocations(), count.releases()};
}

}  // namespace zqalloc
