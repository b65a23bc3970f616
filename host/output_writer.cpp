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
  ++spills_;
}

void OutputWriter::make_room(size_t size) {
  spill();
  if (buffer_.size() < size) buffer_.resize(size);
}

void OutputWriter::header(const ChartTraits& chart) {
  std::string text;
  write_output_header(text, chart);
  std::copy(text.begin(), text.end(), room(text.size()));
  used_ += text.size();
}

void OutputWriter::flush() {
  spill();
  out_.flush();
}

}  // namespace zqhost
