// Debugger and coverage registration of a chart instance: the chart's
// description (once per debugger instance), the coverage objects of its MATLAB
// function, and each datum's type, shape, value callbacks and storage address.
#pragma once

#include <cstdint>

#include "chart_instance.h"
#include "chart_layout.h"
#include "chart_names.h"
#include "chart_signals.h"
#include "machine.h"
#include "sf_debug.h"
#include "sf_runtime.h"

namespace zq_chart {

template <int N>
struct ChartRegistration {
  using Layout = ChartLayout<N>;
  using Traits = ChartTraits<N>;
  using Names = ChartNames<N>;

  // Called once per new chart description; the charts have nothing to add.
  static void register_chart_hook(int /*machineNumber*/, uint32_t /*chartNumber*/) {}

  // full = 1 registers the instance (or only resets its debugger record when
  // the host sets bit 15 of the model-information flags); 0 only resets it.
  static void register_with_debugger(SFcnBlock* block, int full) {
    if (sf_is_codegen_mode(block)) return;
    ChartInstance* inst = chart_instance_of(block);
    DebugInstance* debug = machine_debug_instance;
    const int machine = machine_debug_number;
    if ((block->modelInfoFlags & 0x8000u) != 0 || full != 1) {
      sf_debug_reset_instance(debug, machine, inst->chartNumber, inst->instanceNumber);
      return;
    }
    const int described = sf_debug_register_chart_instance(
        debug, machine, N, 1, 1, Layout::kDataCount, 0, 0, 0, 0, 0, &inst->chartNumber,
        &inst->instanceNumber, block->path != nullptr ? block->path : "", block);
    if (described == 0) describe_chart(debug, machine, inst->chartNumber);
    setup_coverage(debug, machine, inst->chartNumber, inst->instanceNumber);
    if (described == 0) {
      sf_debug_store_state_action_spans(debug, machine, inst->chartNumber, 0, 0, nullptr, nullptr,
                                        0, nullptr, nullptr, 1, nullptr, nullptr, 0, nullptr,
                                        nullptr);
    }
    describe_instance_data(debug, machine, inst->chartNumber, inst->instanceNumber);
    // An input without a signal has been reported by the accessor; the other
    // data are registered all the same, so the debugger can still show them.
    ChartSignals<N> signals;
    signals.template take_all<Layout::kRegistrationAddressOrder>(block);
    for (int d = 0; d < Layout::kDataCount; ++d) {
      if (signals.address[d] == nullptr) continue;
      sf_debug_push_data_ptr(debug, machine, inst->chartNumber, inst->instanceNumber, d,
                             signals.address[d], nullptr);
    }
  }

 private:
  static void describe_chart(DebugInstance* debug, int machine, uint32_t chart) {
    register_chart_hook(machine, chart);
    sf_debug_store_chart_flag(debug, machine, chart, 1);
    sf_debug_store_chart_event_limits(debug, machine, chart, 0, 0, 0);
    for (int d = 0; d < Layout::kDataCount; ++d) {
      const DataItem& item = Traits::kData[d];
      const bool input = item.scope == Scope::Input;
      sf_debug_describe_chart_data(debug, machine, chart, d, static_cast<int>(item.scope),
                                   input ? 1 : 0, input ? 0 : 1, item.name);
    }
    sf_debug_describe_state(debug, machine, chart, 0, 0, 2);
    sf_debug_alloc_chart_substates(debug, machine, chart, 0);
    sf_debug_store_chart_decomposition(debug, machine, chart, 0);
  }

  static void setup_coverage(DebugInstance* debug, int machine, uint32_t chart, uint32_t instance) {
    sf_cov_setup_chart(debug, machine, chart, instance, 0, 0, 0, 0);
    sf_cov_setup_state(debug, machine, chart, instance, 0, 0, 0, 0, 0, 0, nullptr, nullptr);
    sf_cov_setup_transition(debug, machine, chart, instance, 0, 0, nullptr, nullptr, 0, nullptr);
    constexpr auto& coverage = Traits::kCoverage;
    constexpr auto& n = coverage.counts;
    sf_cov_setup_script(debug, machine, chart, instance, 0, 1, n[0], n[1], n[2], n[3], n[4], n[5],
                        n[6], n[7], n[8]);
    sf_cov_setup_script_function(debug, machine, chart, instance, 0, 0, "eML_blk_kernel", 0, -1,
                                 Traits::kScriptEndOffset);
    for (size_t k = 0; k < coverage.ifs.size(); ++k) {
      const IfDecision& d = coverage.ifs[k];
      sf_cov_setup_script_if(debug, machine, chart, instance, 0, 1, static_cast<int>(k), d.ifStart,
                             d.conditionEnd, d.elseStart, d.ifEnd);
    }
    for (size_t k = 0; k < coverage.mcdcs.size(); ++k) {
      const McdcDecision& d = coverage.mcdcs[k];
      sf_cov_setup_script_mcdc(debug, machine, chart, instance, 0, 1, static_cast<int>(k),
                               d.spanStart, d.spanEnd, d.conditionCount, d.firstCondition,
                               d.conditionStarts, d.conditionEnds, d.predicateCount, d.predicate);
    }
    sf_debug_alloc_state_marks(debug, machine, chart, instance, 0, 0, 0, 1, 0);
  }

  // The counts given to the coverage tool must agree with the decisions set up.
  static_assert(Traits::kCoverage.counts[1] == static_cast<int>(Traits::kCoverage.ifs.size()) &&
                    Traits::kCoverage.counts[8] == static_cast<int>(Traits::kCoverage.mcdcs.size()),
                "the coverage counts must match the chart's decisions");

  static void describe_instance_data(DebugInstance* debug, int machine, uint32_t chart,
                                     uint32_t instance) {
    for (int d = 0; d < Layout::kDataCount; ++d) {
      const DataItem& item = Traits::kData[d];
      const ValueCallbacks callbacks = Names::callbacks(item.shape);
      // The debugger copies the dimensions; they may live on this frame.
      const unsigned dims[2] = {static_cast<unsigned>(item.shape.rows),
                                static_cast<unsigned>(item.shape.cols)};
      const bool scalar = item.shape.scalar();
      sf_debug_describe_instance_data(debug, machine, chart, instance, d, sfTypeDouble,
                                      scalar ? 0 : 2, scalar ? nullptr : dims, 0, 0, 0, 0.0, 1.0, 0,
                                      0, callbacks.getter,
                                      item.scope == Scope::Output ? callbacks.setter : nullptr);
    }
  }
};

}  // namespace zq_chart
