// The lines of a table as they arrive. A line ends at LF, CR or CRLF (a CRLF
// is one end); the last line needs no end. A UTF-8 byte-order mark at the start
// of the input is skipped. A line holds at most kMaxLineLength bytes: a longer
// one is refused once its first kMaxLineLength + 1 bytes are in, so that an
// input without line ends (/dev/zero) cannot fill the memory. Before it waits
// for input that is not there yet, the reader calls `before_wait`, so that
// what was written so far can be flushed.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"

namespace zqhost {

// A line's number (1-based): a streamed input has no bound on its length.
using LineNumber = uint64_t;

// The longest line read, in bytes without its end: far above any real row.
inline constexpr size_t kMaxLineLength = size_t{1} << 20;

class LineReader {
 public:
  explicit LineReader(ByteSource& source, std::function<void()> before_wait = {});

  // The next line without its end, valid until the next call; false at the end
  // of the input. Throws InputError "line N: ..." for a line longer than
  // kMaxLineLength and for a read that failed (naming the source and the cause).
  bool next(std::string_view& line) {
    // The common line: after the first, after a LF, whole in the buffer and
    // before the next CR (the buffer's CR, when it has one, is known).
    if (!afterCr_ && line_ != 0 && nextCr_ != kUnknown && nextCr_ >= begin_) {
      const char* const first = buffer_.data() + begin_;
      if (const void* lf = std::memchr(first, '\n', nextCr_ - begin_)) {
        const char* const at = static_cast<const char*>(lf);
        line = std::string_view(first, static_cast<size_t>(at - first));
        nextLf_ = static_cast<size_t>(at - buffer_.data());
        begin_ = nextLf_ + 1;
        ++line_;
        return true;
      }
    }
    return next_line(line);
  }
  // The number (1-based) of the line `next` gave last.
  LineNumber line() const { return line_; }

 private:
  bool next_line(std::string_view& line);
  bool fill();
  // Adds `count` bytes at `first` to the line that crosses reads.
  void span(const char* first, size_t count);
  // The offset of the first LF or CR at or after begin_, or end_.
  size_t line_end();

  static constexpr size_t kUnknown = static_cast<size_t>(-1);

  ByteSource& source_;
  std::function<void()> beforeWait_;
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  size_t nextLf_ = kUnknown;  // the first LF at or after begin_ (end_: none), once searched
  size_t nextCr_ = kUnknown;
  std::string spanning_;  // a line that crosses reads
  bool afterCr_ = false;  // the previous line ended at a CR: a LF next is its end too
  bool ended_ = false;
  LineNumber line_ = 0;
};

}  // namespace zqhost
