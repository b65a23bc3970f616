// The method table every chart instance embeds; the chart runtime reaches a
// block's chart only through it (the block's userData holds its address). The
// slot order is the runtime's.
#pragma once

#include <cstdint>

#include "mex.h"
#include "simstruc.h"

struct ChartMethods;

// Slots the runtime calls with the chart instance (an opaque pointer here: the
// runtime knows no chart's record).
typedef void (*SfInstanceFn)(void* instance);
typedef void (*SfInstanceTableFn)(void* instance, ChartMethods* table);
typedef mxArray* (*SfGetSimStateFn)(SFcnBlock* block);
typedef mxArray* (*SfSimStateInfoFn)(void);
typedef void (*SfSetSimStateFn)(SFcnBlock* block, const mxArray* state);
typedef void (*SfBlockFn)(SFcnBlock* block);

struct ChartMethods {
  int32_t outputAtMinusOneTime;
  void* instance;
  int32_t initialized;
  SfInstanceTableFn outputFn;
  SfInstanceFn extModeExecFn;
  SfInstanceTableFn preOutputFn;
  SfInstanceTableFn preOutputSameTimeFn;
  SfInstanceFn postOutputFn;
  SfInstanceFn initializeFn;
  SfInstanceFn terminateFn;
  SfInstanceTableFn enableFn;
  SfInstanceTableFn disableFn;
  SfGetSimStateFn getSimStateFn;
  SfSimStateInfoFn simStateInfoFn;
  SfSetSimStateFn setSimStateFn;
  SfInstanceTableFn unnamedMethodFn;
  intptr_t outputSkipsHooks;
  SfInstanceFn derivativesFn;
  SfBlockFn rtwFn;
  SfBlockFn setWorkWidthsFn;
  SfBlockFn startFn;
};

// The table a block's userData points to, or nullptr.
inline ChartMethods* sf_block_chart_methods(SFcnBlock* block) {
  return static_cast<ChartMethods*>(block->userData);
}
