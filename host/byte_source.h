// Where a table's bytes come from: a file descriptor (a file, a pipe, a
// terminal) or a C++ stream. A reader asks whether bytes are ready before it
// waits for them, so that it can flush what it has written first.
#pragma once

#include <cstddef>
#include <istream>

namespace zqhost {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`, waiting until there is at least one;
  // `count` is 0 at the end of the input. False when reading failed.
  virtual bool read(char* buffer, size_t size, size_t& count) = 0;
  // Whether read would return without waiting.
  virtual bool ready() = 0;
};

// A file descriptor, read with read(2); not owned. A descriptor left
// non-blocking is waited for with poll(2).
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  bool read(char* buffer, size_t size, size_t& count) override;
  bool ready() override;

 private:
  int fd_;
};

// A C++ stream; not owned. Its bytes are ready while its buffer holds some.
// A read waits until the stream has given `size` bytes or ended, so a stream
// over a pipe does not stream row by row: zq-host reads its input as an
// FdSource.
class StreamSource : public ByteSource {
 public:
  explicit StreamSource(std::istream& in) : in_(in) {}
  bool read(char* buffer, size_t size, size_t& count) override;
  bool ready() override;

 private:
  std::istream& in_;
};

}  // namespace zqhost
