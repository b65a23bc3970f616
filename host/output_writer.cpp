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
  if (cached.length == 0 || cached.bits != bits) {
    const char* end = write_double(cached.text, value);
    cached.bits = bits;
    cached.length = static_cast<uint8_t>(end - cached.text);
  }
  std::memcpy(at, cached.text, cached.length);
  used_ += cached.length;
}

void OutputWriter::begin_row(double time) {
  column_ = 0;
  append(time);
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
