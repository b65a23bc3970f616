// The terminate-time export of a chart's filter values to the MATLAB base
// workspace: each exported datum as its port holds it at terminate. Charts
// with an empty export list make no call at all.
#pragma once

#include "chart_instance.h"
#include "chart_layout.h"
#include "chart_signals.h"
#include "sf_runtime.h"

namespace zq_chart {

template <int N>
struct ChartExport {
  using Layout = ChartLayout<N>;
  using Traits = ChartTraits<N>;

  static void terminate_workspace_export(ChartInstance* inst) {
    if constexpr (!Traits::kExports.empty()) {
      ChartSignals<N> signals;
      const bool taken = signals.take(inst->simStruct, [](int d) { return exported(d); });
      if (!taken) return;
      for (const ExportItem& item : Traits::kExports) {
        const Shape shape = Traits::kData[item.dataNumber].shape;
        double values[shape_capacity()];
        for (int e = 0; e < shape.elements(); ++e) values[e] = signals.address[item.dataNumber][e];
        mxArray* array = shape.scalar()
                             ? sf_mx_from_native(item.variable, values, sfTypeDouble, 0, 0, 0, 0)
                             : sf_mx_from_native(item.variable, values, sfTypeDouble, 0, 1, 0, 2,
                                                 shape.rows, shape.cols);
        sf_workspace_put(item.variable, array, 0);
      }
    }
  }

 private:
  static constexpr bool exported(int dataNumber) {
    for (const ExportItem& item : Traits::kExports) {
      if (item.dataNumber == dataNumber) return true;
    }
    return false;
  }
  static constexpr int shape_capacity() {
    int most = 1;
    for (const ExportItem& item : Traits::kExports) {
      const int n = Traits::kData[item.dataNumber].shape.elements();
      if (n > most) most = n;
    }
    return most;
  }
};

}  // namespace zq_chart
