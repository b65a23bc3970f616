// Every chart's named entry points c<N>_Zorvek_Quelsim1_<role>, each
// forwarding to the chart module template instantiated with that chart's data.
#include "chart_entry_points.h"

#include "all_chart_traits.h"

#define ZQ_CHART(N, family) ZQ_DEFINE_CHART_ENTRY_POINTS(N, family)
#include "charts.def"
#undef ZQ_CHART
