// What a chart's kernel is given besides its symbols' storage: the notice it
// sends before each of its MATLAB lines (+N) and at its end (-N), the coverage
// record of a decision, whose answer the kernel branches on, and the chart's
// own kernel hook, for the charts whose family has one. A step the debugger
// records gives its kernel a KernelContext; a step it does not record gives
// the same kernel a QuietKernelContext, which sends nothing.
//
// A line breakpoint or a debugger step holds the simulation inside the line
// notice, so a kernel reads its operands from the symbols' storage only after
// the notice returns.
#pragma once

#include "chart_instance.h"
#include "chart_names.h"
#include "machine.h"
#include "sf_debug.h"

namespace zq_chart {

// The kind of a coverage record (the first argument after the four leading
// ones of sf_cov_record_eval): the entry of the MATLAB function, which every
// step records, and the outcomes of its if decisions, conditions and
// multi-condition decisions.
enum CoverageEvalKind : int {
  coverageFunction = 0,
  coverageIf = 1,
  coverageCondition = 4,
  coverageMcdc = 5,
};

// Whether a step reports to the debugger and the coverage tool (chart_step.h).
enum class StepMode { Recorded, Quiet };

template <int N>
class KernelContext {
 public:
  explicit KernelContext(ChartInstance* instance) : instance_(instance) {}

  void line(int line) const {
    sf_debug_eml_line(machine_debug_instance, machine_debug_number, instance_->chartNumber,
                      instance_->instanceNumber, 0, instance_->currentEvent, line, machine_time, 0);
  }

  // Records `value` as the outcome of a coverage object and answers what the
  // recorder returns: the value itself, whether or not coverage is collected.
  int record_eval(int kind, int objectNumber, int isState, int index, int value) const {
    return sf_cov_record_eval(machine_debug_instance, machine_debug_number, instance_->chartNumber,
                              instance_->instanceNumber, kind, objectNumber, isState, index, value);
  }

  void hook() const requires(requires { ChartNames<N>::kernel_hook; }) {
    ChartNames<N>::kernel_hook(instance_);
  }

 private:
  ChartInstance* instance_;
};

// The context of a step the debugger does not record: no line notice, a
// decision answers the value it is given (what the recorder answers), and the
// chart's hook is still called.
template <int N>
class QuietKernelContext {
 public:
  explicit QuietKernelContext(ChartInstance* instance) : instance_(instance) {}

  void line(int /*line*/) const {}

  int record_eval(int /*kind*/, int /*objectNumber*/, int /*isState*/, int /*index*/,
                  int value) const {
    return value;
  }

  void hook() const requires(requires { ChartNames<N>::kernel_hook; }) {
    ChartNames<N>::kernel_hook(instance_);
  }

 private:
  ChartInstance* instance_;
};

}  // namespace zq_chart
