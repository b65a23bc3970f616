// Where a table's bytes come from: a file descriptor (a file, a pipe, a
// terminal) or a C++ stream. A reader asks whether bytes are ready before it
// waits for them, so that it can flush what it has written first.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <utility>

namespace zqhost {

class ByteSource {
 public:
  // `name` is the source as messages name it: a quoted path
  // (quote_path("in.csv")) or "the standard input".
  explicit ByteSource(std::string name) : name_(std::move(name)) {}
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`, waiting until there is at least one;
  // `count` is 0 at the end of the input. False when reading failed, with
  // error() telling why.
  virtual bool read(char* buffer, size_t size, size_t& count) = 0;
  // Whether read would return without waiting.
  virtual bool ready() = 0;

  const std::string& name() const { return name_; }
  // The errno value of the read that failed last (0 while none did).
  int error() const { return error_; }

 protected:
  int error_ = 0;

 private:
  std::string name_;
};

// A file descriptor, read with read(2); not owned. A descriptor left
// non-blocking is waited for with poll(2).
class FdSource : public ByteSource {
 public:
  FdSource(int fd, std::string name) : ByteSource(std::move(name)), fd_(fd) {}
  bool read(char* buffer, size_t size, size_t& count) override;
  bool ready() override;

 private:
  int fd_;
};

// A C++ stream; not owned. Its bytes are ready while its buffer holds some.
// A read waits until the stream has given `size` bytes or ended, so a stream
// over a pipe does not stream row by row: zq-host reads its input as an
// FdSource. A stream gone bad fails with EIO (a stream keeps no cause).
class StreamSource : public ByteSource {
 public:
  explicit StreamSource(std::istream& in, std::string name = "the stream")
      : ByteSource(std::move(name)), in_(in) {}
  bool read(char* buffer, size_t size, size_t& count) override;
  bool ready() override;

 private:
  std::istream& in_;
};

}  // namespace zqhost
