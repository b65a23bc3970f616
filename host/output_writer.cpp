#include "output_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "csv_input.h"
#include "number_text.h"

namespace zqhost {

namespace {

// The buffer goes to the sink when it is full.
constexpr size_t kWriteSize = 64 * 1024;

}  // namespace

OutputWriter::OutputWriter(ByteSink& out) : out_(out), buffer_(kWriteSize) {}

OutputWriter::OutputWriter(std::ostream& out)
    : ownSink_(std::make_unique<StreamSink>(out)), out_(*ownSink_), buffer_(kWriteSize) {}

void OutputWriter::spill() {
  if (used_ != 0) out_.write(buffer_.data(), used_);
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
