// A chart block's life: the constructor (method 117), initialize, enable and
// disable, the output slot, terminate, the code-generation record and the
// simulation-state slots.
#pragma once

#include <cstring>
#include <new>

#include "chart_export.h"
#include "chart_instance.h"
#include "chart_names.h"
#include "chart_registration.h"
#include "chart_simstate.h"
#include "chart_step.h"
#include "machine.h"
#include "sf_runtime.h"
#include "simstruc.h"
#include "ut.h"

namespace zq_chart {

template <int N>
struct ChartLifecycle {
  using Names = ChartNames<N>;

  static void mdl_start(SFcnBlock* block) {
    void* memory = utMalloc(sizeof(ChartInstance));
    if (memory == nullptr) sf_raise_error("Could not allocate memory for chart instance.");
    std::memset(memory, 0, sizeof(ChartInstance));
    ChartInstance* inst = ::new (memory) ChartInstance{};
    ChartMethods& m = inst->methods;
    m.instance = inst;
    m.outputAtMinusOneTime = 1;
    m.initialized = 0;
    m.outputFn = Names::chart_output;
    m.initializeFn = Names::initialize_chart;
    m.terminateFn = Names::terminate_chart;
    m.enableFn = Names::enable_chart;
    m.disableFn = Names::disable_chart;
    m.getSimStateFn = Names::get_simstate;
    m.setSimStateFn = Names::set_simstate;
    m.simStateInfoFn = Names::build_simstate_info;
    m.rtwFn = Names::write_rtw_chart_type;
    m.setWorkWidthsFn = Names::mdl_set_work_widths;
    m.startFn = Names::mdl_start;
    inst->simStruct = block;
    block->userData = &inst->methods;
    after_instance_alloc(inst);
    start_hook(static_cast<ChartInstance*>(inst->methods.instance));
    ChartRegistration<N>::register_with_debugger(block, 1);
  }

  static void after_instance_alloc(ChartInstance* /*inst*/) {}
  static void start_hook(ChartInstance* inst) { start_hook_body(inst); }
  static void start_hook_body(ChartInstance* /*inst*/) {}

  static void initialize_chart(ChartInstance* inst) {
    ChartRegistration<N>::register_with_debugger(inst->simStruct, 0);
    load_parameters(inst);
    reset_chart_data(inst);
  }

  // The charts have no parameters of their own.
  static void load_parameters(ChartInstance* /*inst*/) {}

  static void reset_chart_data(ChartInstance* inst) {
    inst->currentEvent = -1;
    machine_time = inst->simStruct->time;
    inst->is_active = 0;
  }

  static void enable_chart(ChartInstance* inst) { note_enable_time(inst); }
  static void note_enable_time(ChartInstance* inst) { machine_time = inst->simStruct->time; }
  static void disable_chart(ChartInstance* inst) { note_disable_time(inst); }
  static void note_disable_time(ChartInstance* inst) { machine_time = inst->simStruct->time; }

  static void chart_output(ChartInstance* inst) { ChartStep<N>::chart_output_body(inst); }

  static void terminate_chart(ChartInstance* inst) {
    if (inst == nullptr) return;
    SFcnBlock* block = inst->simStruct;
    if (sf_is_codegen_mode(block) || sf_is_external_mode(block)) {
      sf_release_dwork_names(block);
      Zorvek_Quelsim1_release_optimization_info();
    }
    // The record is freed and the block let go of it also when the export
    // raises an error, so a failed terminate leaves nothing behind.
    struct FreeInstance {
      ChartInstance* inst;
      SFcnBlock* block;
      ~FreeInstance() {
        utFree(inst);
        block->userData = nullptr;
      }
    } release{inst, block};
    ChartExport<N>::terminate_workspace_export(inst);
  }

  static void write_rtw_chart_type(SFcnBlock* block) {
    if (sf_is_codegen_mode(block)) {
      ssWriteRTWNameValuePair(block, 1, "StateflowChartType", "Embedded MATLAB");
    }
  }

  static mxArray* get_simstate(SFcnBlock* block) {
    return ChartSimState<N>::simctx_raw2high(block);
  }
  static void set_simstate(SFcnBlock* block, const mxArray* state) {
    ChartSimState<N>::simctx_high2raw(block, state);
  }
};

}  // namespace zq_chart
