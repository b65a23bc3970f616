/*
 * Swaps its own session and debugger default into shared settings while the object lives, and
 * takes the block through its opening methods. A failed step ends construction early with error_
 * set, and the destructor still restores both settings. Since each object puts back what it found,
 * overlapping ones must be destroyed in reverse order.
 */
#include "bench_block.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>

#include "chart_table.h"
#include "debug_recorder.h"
#include "method_driver.h"

namespace zqbench {

BenchBlock::BenchBlock(int chart, const std::vector<double>& inputs, bool debugger)
    : previousSession_(zqmx::set_session(&session_)), previousEnabled_(zqdbg::default_enabled()) {
  zqdbg::set_default_enabled(debugger);
  block_ = zqhost::make_chart_block(chart, &session_.blocks());
  if (block_ == nullptr) {
    error_ = "the host has no chart " + std::to_string(chart);
    return;
  }
  if (!load_inputs(inputs)) {
    error_ = "the inputs do not fill the ports of chart " + std::to_string(chart);
    return;
  }
  for (auto method : {zqhost::set_up, zqhost::start, zqhost::initialize}) {
    const zqhost::MethodResult result = method(*block_);
    if (!result.ok()) {
      error_ = result.failure();
      return;
    }
  }
}

bool BenchBlock::load_inputs(const std::vector<double>& inputs) {
  // Totalling the widths first lets a mismatch return before any port is written; chart 1 takes 7
  // + 4 + 1 + 2 + 1 + 1 = 16.
  size_t elements = 0;
  for (int port = 0; port < block_->num_inputs(); ++port) elements += block_->input(port).size();
  if (elements != inputs.size()) return false;
  auto next = inputs.begin();
  for (int port = 0; port < block_->num_inputs(); ++port) {
    const std::span<double> buffer = block_->input(port);
    std::copy_n(next, buffer.size(), buffer.begin());
    next += static_cast<std::ptrdiff_t>(buffer.size());
  }
  return true;
}

BenchBlock::~BenchBlock() {
  if (block_ != nullptr && block_->sfcn()->userData != nullptr) zqhost::terminate(*block_);
  // Released explicitly because member destruction would come only after the previous session is
  // back.
  block_.reset();
  zqdbg::set_default_enabled(previousEnabled_);
  zqmx::set_session(previousSession_);
}

}  // namespace zqbench
