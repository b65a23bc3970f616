#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "csv_input.h"

namespace zqhost {

namespace {

constexpr size_t kReadSize = 64 * 1024;
// A line that fits one read is never too long: only lines that cross reads
// are measured.
static_assert(kReadSize <= kMaxLineLength);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

LineReader::LineReader(ByteSource& source, std::function<void()> before_wait)
    : source_(source), beforeWait_(std::move(before_wait)), buffer_(kReadSize) {}

size_t LineReader::line_end() {
  // Each kind of end is searched for once per stretch of the buffer, so a file
  // that uses only one kind is not searched to its end for the other at every line.
  const auto next = [this](size_t& found, char end) {
    if (found != kUnknown && found >= begin_) return;
    const void* at = std::memchr(buffer_.data() + begin_, end, end_ - begin_);
    found =
        at != nullptr ? static_cast<size_t>(static_cast<const char*>(at) - buffer_.data()) : end_;
  };
  next(nextLf_, '\n');
  next(nextCr_, '\r');
  return std::min(nextLf_, nextCr_);
}

bool LineReader::fill() {
  if (ended_) return false;
  if (beforeWait_ && !source_.ready()) beforeWait_();
  size_t count = 0;
  if (!source_.read(buffer_.data(), buffer_.size(), count)) {
    throw InputError("line " + std::to_string(line_ + 1) + ": reading " + source_.name() +
                     " failed: " + std::strerror(source_.error()));
  }
  begin_ = 0;
  end_ = count;
  nextLf_ = nextCr_ = kUnknown;
  ended_ = count == 0;
  return !ended_;
}

void LineReader::span(const char* first, size_t count) {
  if (count > kMaxLineLength - spanning_.size()) {
    throw InputError("line " + std::to_string(line_ + 1) + ": longer than " +
                     std::to_string(kMaxLineLength) + " bytes, the longest line read");
  }
  spanning_.append(first, count);
}

bool LineReader::next_line(std::string_view& line) {
  spanning_.clear();
  bool crosses = false;
  for (;;) {
    if (begin_ == end_ && !fill()) {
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
    const char* at = buffer_.data() + line_end();
    if (at == last) {
      span(first, static_cast<size_t>(last - first));
      crosses = true;
      begin_ = end_;
      continue;
    }
    afterCr_ = *at == '\r';
    begin_ = static_cast<size_t>(at - buffer_.data()) + 1;
    if (crosses) {
      span(first, static_cast<size_t>(at - first));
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
