// The output CSV of zq-host, written through a buffer: rows go to the sink in
// large blocks, and whenever flush() is called (before the run waits for
// input, and at its end), so a reader at the other end of a pipe sees every
// row computed so far. A sink that fails throws its OutputError out of the
// call that handed it the bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart_table.h"
#include "number_text.h"
#include "output_sink.h"

namespace zqhost {

class OutputWriter {
 public:
  explicit OutputWriter(ByteSink& out);
  // Onto a C++ stream, through a StreamSink of the writer's own.
  explicit OutputWriter(std::ostream& out);

  // "t", then the outputs' columns in port order (see csv_input.h).
  void header(const ChartTraits& chart);
  // A row: the time, then values, in the order of the calls.
  void begin_row(double time) {
    column_ = 0;
    append(time);
  }
  // A row whose time is written as `text`: what write_double writes for it
  // (an input's text that prints_as_itself vouches for), copied as it stands.
  void begin_row(std::string_view text) {
    // The time's column keeps no cached text: the next row's time is not
    // compared with this one.
    if (columns_.empty()) [[unlikely]]
      columns_.emplace_back();
    columns_[0].length = 0;
    column_ = 1;
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  void values(std::span<const double> values) {
    for (double value : values) {
      *room(kDoubleTextSize + 1) = ',';
      ++used_;
      append(value);
    }
  }
  void end_row() {
    *room(1) = '\n';
    ++used_;
  }
  // Hands everything buffered to the sink and flushes it.
  void flush();

 private:
  // Room for `size` more bytes at the buffer's end (the buffer goes to the
  // sink first when it lacks the room).
  char* room(size_t size) {
    if (buffer_.size() - used_ < size) [[unlikely]]
      make_room(size);
    return buffer_.data() + used_;
  }
  void make_room(size_t size);
  void spill();

  // Where each column's latest value was written: a value that repeats the
  // one above it (a converged covariance, a constant) is copied from there,
  // not formatted again, while that text is still in the buffer (no spill
  // since). The text stays where it was formatted: copying it out at once
  // would read bytes the formatter has only just stored.
  struct Cached {
    uint64_t bits = 0;
    uint64_t spill = 0;  // the writer's spill count when the text was written
    uint32_t offset = 0;
    uint8_t length = 0;  // 0: nothing cached
  };
  void append(double value) {
    if (column_ == columns_.size()) [[unlikely]]
      columns_.emplace_back();
    Cached& cached = columns_[column_++];
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    char* at = room(kDoubleTextSize);
    if (cached.length != 0 && cached.bits == bits && cached.spill == spills_) {
      // A whole room's worth, loaded before it is stored: the two may
      // overlap, and the bytes past the text are the buffer's own.
      std::memmove(at, buffer_.data() + cached.offset, kDoubleTextSize);
    } else {
      cached.length = static_cast<uint8_t>(write_double(at, value) - at);
      cached.bits = bits;
      cached.spill = spills_;
    }
    cached.offset = static_cast<uint32_t>(used_);
    used_ += cached.length;
  }

  std::unique_ptr<StreamSink> ownSink_;
  ByteSink& out_;
  std::vector<char> buffer_;
  size_t used_ = 0;
  std::vector<Cached> columns_;
  size_t column_ = 0;
  uint64_t spills_ = 0;  // how many times the buffer went to the sink
};

}  // namespace zqhost
