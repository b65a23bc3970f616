// What the runtime's method entries share: the error guard and the way to the
// block's chart method table.
#pragma once

#include "chart_methods.h"
#include "sf_runtime.h"
#include "simstruc.h"

namespace sf_entries {

// Runs body under the runtime's error guard: an error raised inside it ends the
// body and becomes the block's error status; nothing else is caught.
template <class Body>
void run_guarded(SFcnBlock* block, Body&& body) {
  try {
    body();
  } catch (const SfRuntimeError& error) {
    ssSetErrorStatus(block, error.message.c_str());
  }
}

// The block's chart method table; a block without one (its construction never
// ran or failed) cannot run `methodName`, which is the runtime's internal error.
ChartMethods* chart_table(SFcnBlock* block, const char* methodName);

}  // namespace sf_entries
