#include "bench_block.h"

#include <algorithm>

#include "chart_table.h"
#include "debug_recorder.h"
#include "method_driver.h"

namespace zqbench {

BenchBlock::BenchBlock(int chart, const std::vector<std::vector<double>>& inputs, bool debugger)
    : previousSession_(zqmx::set_session(&session_)), previousEnabled_(zqdbg::default_enabled()) {
  zqdbg::set_default_enabled(debugger);
  block_ = zqhost::make_chart_block(chart, &session_.blocks());
  if (block_ == nullptr) {
    error_ = "the host has no chart " + std::to_string(chart);
    return;
  }
  for (size_t port = 0; port < inputs.size() && static_cast<int>(port) < block_->num_inputs();
       ++port) {
    std::span<double> buffer = block_->input(static_cast<int>(port));
    std::copy_n(inputs[port].begin(), std::min(inputs[port].size(), buffer.size()), buffer.begin());
  }
  for (auto method : {zqhost::set_up, zqhost::start, zqhost::initialize}) {
    const zqhost::MethodResult result = method(*block_);
    if (!result.ok()) {
      error_ = result.failure();
      return;
    }
  }
}

BenchBlock::~BenchBlock() {
  if (block_ != nullptr && block_->sfcn()->userData != nullptr) zqhost::terminate(*block_);
  block_.reset();
  zqdbg::set_default_enabled(previousEnabled_);
  zqmx::set_session(previousSession_);
}

}  // namespace zqbench
