// The runtime's entries that reach the chart through the method table in the
// block's userData: initialize, derivatives, method 108, code-generation
// record, external-mode execution, enable, disable and the simulation state.
#include "sf_entries_guard.h"
#include "sf_runtime.h"

using sf_entries::chart_table;
using sf_entries::run_guarded;

// An error raised in the chart's function becomes the block's error status and leaves the table's
// initialized field as it was.
void sf_mdl_initialize_conditions(SFcnBlock* block) {
  if (block == nullptr) return;
  run_guarded(block, [block] {
    // chart_table raises an error instead of returning null, so the table needs no check here or
    // in the other entries.
    ChartMethods* table = chart_table(block, "mdlInitializeConditions");
    // An empty slot is no failure: the flag below is still set to 1.
    if (table->initializeFn != nullptr) table->initializeFn(table->instance);
    // Reached only when the chart's initialization did not fail.
    table->initialized = 1;
  });
}

// A chart without a derivatives function is a quiet no-op, while a block without a method table
// gets an error status.
void sf_mdl_derivatives(SFcnBlock* block) {
  if (block == nullptr) return;
  run_guarded(block, [block] {
    ChartMethods* table = chart_table(block, "mdlDerivatives");
    if (table->derivativesFn != nullptr) table->derivativesFn(table->instance);
  });
}

void sf_mdl_flag108(SFcnBlock* block) {
  if (block == nullptr) return;
  run_guarded(block, [block] {
    ChartMethods* table = chart_table(block, "method 108");
    // No chart of the model gives a function for this method.
    if (table->unnamedMethodFn != nullptr) table->unnamedMethodFn(table->instance, table);
  });
}

void sf_mdl_rtw(SFcnBlock* block) {
  if (block == nullptr) return;
  // run_guarded leaves the pending error set after it has filled the block's status, so without
  // this reset sf_error_pending could still report an earlier method's error.
  sf_reset_error_state();
  ChartMethods* table = chart_table(block, "mdlRTW");
  // This slot takes the block itself, not the chart instance, and runs unguarded: an
  // SfRuntimeError passes on to the caller.
  if (table->rtwFn != nullptr) table->rtwFn(block);
}

void sf_mdl_ext_mode_exec(SFcnBlock* block) {
  if (block == nullptr) return;
  run_guarded(block, [block] {
    ChartMethods* table = chart_table(block, "mdlExtModeExec");
    if (table->extModeExecFn != nullptr) table->extModeExecFn(table->instance);
  });
}

void sf_mdl_enable(SFcnBlock* block) {
  if (block == nullptr) return;
  run_guarded(block, [block] {
    ChartMethods* table = chart_table(block, "mdlEnable");
    // The enable and disable slots also receive the table, unlike the initialize and derivatives
    // slots.
    if (table->enableFn != nullptr) table->enableFn(table->instance, table);
  });
}

void sf_mdl_disable(SFcnBlock* block) {
  if (block == nullptr) return;
  run_guarded(block, [block] {
    ChartMethods* table = chart_table(block, "mdlDisable");
    if (table->disableFn != nullptr) table->disableFn(table->instance, table);
  });
}

mxArray* sf_mdl_get_sim_state(SFcnBlock* block) {
  if (block == nullptr) return nullptr;
  ChartMethods* table = chart_table(block, "mdlGetSimState");
  // The caller expects an array back, so an empty slot is an error here and not a no-op.
  if (table->getSimStateFn == nullptr) {
    sf_raise_error("Stateflow Internal Error: \nThe chart has no simulation state to give.\n");
  }
  return table->getSimStateFn(block);
}

void sf_mdl_set_sim_state(SFcnBlock* block, const mxArray* state) {
  if (block == nullptr) return;
  ChartMethods* table = chart_table(block, "mdlSetSimState");
  // Raising here keeps a state from being dropped silently; the error leaves through the caller,
  // not through the block's status.
  if (table->setSimStateFn == nullptr) {
    sf_raise_error("Stateflow Internal Error: \nThe chart cannot take a simulation state.\n");
  }
  table->setSimStateFn(block, state);
}
