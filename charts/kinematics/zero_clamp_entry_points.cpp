// The named entry points c<N>_Zorvek_Quelsim1_<role> of the clamp charts: every
// chart of charts.def of family clamp, each forwarding to the chart module
// template instantiated with that chart's data.
#include "chart_entry_points.h"
#include "zero_clamp_charts.h"

#define ZQ_SELECT_FAMILY_clamp ~, 1
#define ZQ_CHART(N, family) ZQ_FAMILY_ENTRY_POINTS(N, family)
#include "charts.def"
#undef ZQ_CHART
