// Where the output's bytes go: a file descriptor (a file, a pipe, a terminal,
// a device) or a C++ stream. Every write is checked where it happens: a sink
// that cannot take the bytes throws an OutputError naming itself and the
// cause, so the run stops at the first failure.
#pragma once

#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>

namespace zqhost {

// "cannot write NAME: CAUSE": NAME is "the standard output" or a quoted path,
// CAUSE the system's text for the error (strerror).
class OutputError : public std::runtime_error {
 public:
  OutputError(const std::string& name, const std::string& cause);
  // The cause as strerror(error) tells it.
  static OutputError from_errno(const std::string& name, int error);
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // All `size` bytes, or an OutputError.
  virtual void write(const char* data, size_t size) = 0;
  // Hands on whatever the sink holds back, so that a reader sees every byte
  // written so far; an OutputError when that fails.
  virtual void flush() = 0;
};

// A file descriptor, written with write(2); not owned. A short write goes on
// with the rest, an interrupted one is repeated, and a descriptor left
// non-blocking is waited for with poll(2). Nothing is held back.
class FdSink : public ByteSink {
 public:
  // `name` as messages name the descriptor ("the standard output", a quoted path).
  FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  void write(const char* data, size_t size) override;
  void flush() override {}
  const std::string& name() const { return name_; }

 private:
  int fd_;
  std::string name_;
};

// A C++ stream; not owned. A stream gives no cause for its failure, so the
// error names the stream alone.
class StreamSink : public ByteSink {
 public:
  explicit StreamSink(std::ostream& out, std::string name = "the output stream")
      : out_(out), name_(std::move(name)) {}
  void write(const char* data, size_t size) override;
  void flush() override;

 private:
  std::ostream& out_;
  std::string name_;
};

}  // namespace zqhost
