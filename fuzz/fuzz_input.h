// What every fuzz target shares: a reader that turns the fuzzer's bytes into
// choices, numbers and texts (past the end every read gives zero, so a short
// input is still a whole case), and the check that stops the run when a
// property fails.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// Prints what broke and aborts, so libFuzzer keeps the input as a crash.
#define ZQ_FUZZ_CHECK(condition, ...)                                                   \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "fuzz property failed at %s:%d: %s\n  ", __FILE__, __LINE__, \
                   #condition);                                                         \
      std::fprintf(stderr, __VA_ARGS__);                                                \
      std::fprintf(stderr, "\n");                                                       \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

namespace zqfuzz {

// With ZQ_FUZZ_TRACE set in the environment the targets print what each input
// did (for looking at seeds and crashes, not for fuzzing).
inline bool tracing() {
  static const bool on = std::getenv("ZQ_FUZZ_TRACE") != nullptr;
  return on;
}

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool flag() { return (byte() & 1) != 0; }
  // A value in [0, n) (n > 0).
  size_t below(size_t n) { return n <= 256 ? byte() % n : word() % n; }
  uint32_t word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | byte();
    return w;
  }
  // Eight bytes taken as the bits of a double (any NaN payload, subnormal or
  // infinity can come out).
  double raw_double() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | byte();
    return std::bit_cast<double>(bits);
  }
  // Up to `most` bytes as they are (NULs included).
  std::string bytes(size_t most) {
    const size_t n = std::min(below(most + 1), remaining());
    std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }
  // Everything not read yet.
  std::string_view rest() {
    const size_t n = remaining();
    std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ = size_;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace zqfuzz
