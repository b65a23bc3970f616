// The addresses of a chart's own named entry points that the template hands
// to others: the method-table slots it stores for the runtime and the value
// callbacks it registers with the debugger. The entry-point macros
// (chart_entry_points.h) specialize ChartNames<N> for every chart.
//
// A ChartNames<N> provides the static constexpr members
//   chart_output, initialize_chart, terminate_chart, enable_chart, disable_chart,
//   get_simstate, build_simstate_info, set_simstate, write_rtw_chart_type,
//   mdl_set_work_widths, mdl_start
// and the functions callbacks(Shape), which answers the chart's getter and
// setter of a data shape, and has_callbacks(Shape), whether the chart's family
// lists that shape.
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
