// The runtime's output entry (method 104) and its hook path. Whether the
// chart's output slot runs depends on the block's sample-time value:
//   -1.0  always when the table's outputAtMinusOneTime is set, otherwise only
//         under the host's output flag;
//    0.0  through the hook path, unless the table's outputSkipsHooks is set;
//   other only under the host's output flag.
#include "sf_entries_guard.h"
#include "sf_runtime.h"

namespace {

void run_output(ChartMethods* table) {
  if (table->outputFn != nullptr) table->outputFn(table->instance, table);
}

}  // namespace

void sf_outputs_with_hooks(SFcnBlock* block, ChartMethods* table) {
  if (block == nullptr || table == nullptr) return;
  if (block->outputFlag != 0) {
    if (table->preOutputFn != nullptr) table->preOutputFn(table->instance, table);
    run_output(table);
    if (table->postOutputFn != nullptr) table->postOutputFn(table->instance);
    return;
  }
  // Without the output flag only one pre-output hook runs: the same-time hook
  // when the current time equals the host's other time, the other one otherwise.
  if (block->time == block->otherTime) {
    if (table->preOutputSameTimeFn != nullptr) table->preOutputSameTimeFn(table->instance, table);
  } else {
    if (table->preOutputFn != nullptr) table->preOutputFn(table->instance, table);
  }
  run_output(table);
}

void sf_mdl_outputs(SFcnBlock* block) {
  if (block == nullptr) return;
  sf_entries::run_guarded(block, [block] {
    ChartMethods* table = sf_entries::chart_table(block, "mdlOutputs");
    const double sampleTime = block->sampleTimeValue;
    if (sampleTime == -1.0) {
      if (table->outputAtMinusOneTime != 0 || block->outputFlag != 0) run_output(table);
    } else if (sampleTime == 0.0) {
      if (table->outputSkipsHooks != 0) {
        run_output(table);
      } else {
        sf_outputs_with_hooks(block, table);
      }
    } else if (block->outputFlag != 0) {
      run_output(table);
    }
  });
}
