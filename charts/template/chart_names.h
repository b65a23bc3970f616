// The addresses of a chart's own named entry points that the template hands
// to others: the method-table slots it stores for the runtime, the value
// callbacks it registers with the debugger and the optional roles it calls.
// The entry-point macros (chart_entry_points.h) specialize ChartNames<N> for
// every chart with one static constexpr member per role the chart has, named
// as the role (chart_output, mdl_start, kernel_hook, ...), so the template
// asks `requires { ChartNames<N>::kernel_hook; }` whether a chart has a role.
// Two functions answer by data shape: callbacks(Shape), the chart's getter and
// setter of that shape, and has_callbacks(Shape), whether the chart's family
// lists the shape.
#pragma once

#include "chart_traits.h"
#include "sf_debug.h"

namespace zq_chart {

struct ValueCallbacks {
  DataValueGetter getter;
  DataValueSetter setter;
};

template <int N>
struct ChartNames;

}  // namespace zq_chart
