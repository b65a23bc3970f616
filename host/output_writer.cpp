#include "output_writer.h"

#include <algorithm>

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

void OutputWriter::begin_row(double time) {
  char* at = room(kDoubleTextSize);
  used_ = static_cast<size_t>(write_double(at, time) - buffer_.data());
}

void OutputWriter::values(std::span<const double> values) {
  for (double value : values) {
    char* at = room(1 + kDoubleTextSize);
    *at++ = ',';
    used_ = static_cast<size_t>(write_double(at, value) - buffer_.data());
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
