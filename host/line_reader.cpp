#include "line_reader.h"

#include <cstring>

#include "csv_input.h"

namespace zqhost {

namespace {

constexpr size_t kReadSize = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first LF or CR in [first, last), or last.
const char* line_end(const char* first, const char* last) {
  const void* lf = std::memchr(first, '\n', static_cast<size_t>(last - first));
  const char* end = lf != nullptr ? static_cast<const char*>(lf) : last;
  const void* cr = std::memchr(first, '\r', static_cast<size_t>(end - first));
  return cr != nullptr ? static_cast<const char*>(cr) : end;
}

}  // namespace

LineReader::LineReader(ByteSource& source, std::function<void()> before_wait)
    : source_(source), beforeWait_(std::move(before_wait)), buffer_(kReadSize) {}

bool LineReader::fill(const char* table) {
  if (ended_) return false;
  if (beforeWait_ && !source_.ready()) beforeWait_();
  size_t count = 0;
  if (!source_.read(buffer_.data(), buffer_.size(), count)) {
    throw InputError(std::string("the ") + table + " could not be read");
  }
  begin_ = 0;
  end_ = count;
  ended_ = count == 0;
  return !ended_;
}

bool LineReader::next(std::string_view& line, const char* table) {
  spanning_.clear();
  bool crosses = false;
  for (;;) {
    if (begin_ == end_ && !fill(table)) {
      if (!crosses) return false;
      line = spanning_;
      break;
    }
    if (afterCr_) {
      afterCr_ = false;
      if (buffer_[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    const char* const first = buffer_.data() + begin_;
    const char* const last = buffer_.data() + end_;
    const char* at = line_end(first, last);
    if (at == last) {
      spanning_.append(first, last);
      crosses = true;
      begin_ = end_;
      continue;
    }
    afterCr_ = *at == '\r';
    begin_ = static_cast<size_t>(at - buffer_.data()) + 1;
    if (crosses) {
      spanning_.append(first, at);
      line = spanning_;
    } else {
      line = std::string_view(first, static_cast<size_t>(at - first));
    }
    break;
  }
  ++line_;
  if (line_ == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    line.remove_prefix(kByteOrderMark.size());
  }
  return true;
}

}  // namespace zqhost
