// The runtime's entries for the block's lifecycle: set-work-widths, start,
// parameter change and terminate.
#include "sf_entries_guard.h"
#include "sf_machine.h"
#include "sf_runtime.h"

namespace {

// Bit of the block's option word that the start entry sets.
constexpr uint32_t kStartOptionBit = 1u << 21;

// What terminate does after the chart's own terminate: the block has no chart
// instance any more, the model counts its stop, and the module is unlocked.
void end_of_block(SFcnBlock* block) {
  block->userData = nullptr;
  machine_stop();
  while (mexIsLocked()) mexUnlock();
}

}  // namespace

namespace sf_entries {

ChartMethods* chart_table(SFcnBlock* block, const char* methodName) {
  ChartMethods* table = sf_block_chart_methods(block);
  if (table == nullptr) {
    sf_raise_error("Stateflow Internal Error: \nThe block has no chart instance for %s.\n",
                   methodName);
  }
  return table;
}

}  // namespace sf_entries

void sf_mdl_set_work_widths(SFcnBlock* block) {
  if (block == nullptr) return;
  sf_route_method_to_chart(block, 111, 1);
}

void sf_mdl_process_parameters(SFcnBlock* block) {
  if (block == nullptr) return;
  sf_route_method_to_chart(block, 118, 0);
}

void sf_mdl_start(SFcnBlock* block) {
  if (block == nullptr) return;
  sf_entries::run_guarded(block, [block] {
    if (machine_skip_method(1) != 0) return;
    block->options |= kStartOptionBit;
    // The chart's constructor stores its method table here; until it has, the
    // block has none, also when the construction fails.
    block->userData = nullptr;
    machine_start(block);
    sf_route_method_to_chart(block, 117, 0);
    if (!mexIsLocked()) mexLock();
  });
}

void sf_mdl_terminate(SFcnBlock* block) {
  if (block == nullptr) return;
  if (machine_skip_method(0) != 0) return;
  sf_reset_error_state();
  ChartMethods* table = sf_block_chart_methods(block);
  // The block's end is counted and the module unlocked also when the chart's
  // terminate raises an error (a port it reads is missing): the error still
  // reaches MATLAB, but the model's stop is not lost with it.
  try {
    if (table != nullptr && table->terminateFn != nullptr) table->terminateFn(table->instance);
  } catch (...) {
    end_of_block(block);
    throw;
  }
  end_of_block(block);
}
