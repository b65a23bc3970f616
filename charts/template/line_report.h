// The notice a chart's MATLAB function sends before each of its lines (+N)
// and at its end (-N). A line breakpoint or a debugger step holds the
// simulation inside the notice, so a kernel reads its operands from the
// symbols' storage only after the notice returns.
#pragma once

#include "chart_instance.h"
#include "machine.h"
#include "sf_debug.h"

namespace zq_chart {

class LineReport {
 public:
  explicit LineReport(const ChartInstance* instance) : instance_(instance) {}

  void operator()(int line) const {
    sf_debug_eml_line(machine_debug_instance, machine_debug_number, instance_->chartNumber,
                      instance_->instanceNumber, 0, instance_->currentEvent, line, machine_time, 0);
  }

 private:
  const ChartInstance* instance_;
};

}  // namespace zq_chart
