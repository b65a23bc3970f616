#include "output_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "csv_input.h"
#include "number_text.h"

namespace zqhost {

namespace {

// The buffer goes to the stream when it is full.
constexpr size_t kWriteSize = 64 * 1024;

}  // namespace

OutputWriter::OutputWriter(std::ostream& out) : out_(out), buffer_(kWriteSize) {}

void OutputWriter::spill() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

char* OutputWriter::room(size_t size) {
  if (buffer_.size() - used_ < size) {
    spill();
    if (buffer_.size() < size) buffer_.resize(size);
  }
  return buffer_.data() + used_;
}

void OutputWriter::header(const ChartTraits& chart) {
  std::string text;
  write_output_header(text, chart);
  std::copy(text.begin(), text.end(), room(text.size()));
  used_ += text.size();
}

void OutputWriter::append(double value) {
  if (column_ == columns_.size()) columns_.emplace_back();
  Cached& cached = columns_[column_++];
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  char* at = room(kDoubleTextSize);
  if (cached.length != 0 && cached.bits == bits) {
    std::memcpy(at, cached.text, kDoubleTextSize);
  } else {
    // Formatted in place; the whole room is kept (its tail is never read).
    cached.length = static_cast<uint8_t>(write_double(at, value) - at);
    cached.bits = bits;
    std::memcpy(cached.text, at, kDoubleTextSize);
  }
  used_ += cached.length;
}

void OutputWriter::begin_row(double time) {
  column_ = 0;
  append(time);
}

void OutputWriter::begin_row(std::string_view text) {
  // The time's column keeps no cached text: the next row's time is not
  // compared with this one.
  if (columns_.empty()) columns_.emplace_back();
  columns_[0].length = 0;
  column_ = 1;
  std::memcpy(room(text.size()), text.data(), text.size());
  used_ += text.size();
}

void OutputWriter::values(std::span<const double> values) {
  for (double value : values) {
    *room(1) = ',';
    ++used_;
    append(value);
  }
}

void OutputWriter::end_row() {
  *room(1) = '\n';
  ++used_;
}

void OutputWriter::flush() {
  spill();
  out_.flush();
}

}  // namespace zqhost
