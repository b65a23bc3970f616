// The lines of a table as they arrive. A line ends at LF, CR or CRLF (a CRLF
// is one end); the last line needs no end. A UTF-8 byte-order mark at the start
// of the input is skipped. Before it waits for input that is not there yet, the
// reader calls `before_wait`, so that what was written so far can be flushed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"

namespace zqhost {

class LineReader {
 public:
  explicit LineReader(ByteSource& source, std::function<void()> before_wait = {});

  // The next line without its end, valid until the next call; false at the end
  // of the input. Throws InputError("... could not be read") naming `table`.
  bool next(std::string_view& line, const char* table);
  // The number (1-based) of the line `next` gave last.
  int line() const { return line_; }

 private:
  bool fill(const char* table);

  ByteSource& source_;
  std::function<void()> beforeWait_;
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  std::string spanning_;  // a line that crosses reads
  bool afterCr_ = false;  // the previous line ended at a CR: a LF next is its end too
  bool ended_ = false;
  int line_ = 0;
};

}  // namespace zqhost
