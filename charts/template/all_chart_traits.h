// The data of every chart family the module carries (ChartTraits<N> for each
// chart of charts.def).
#pragma once

#include "attitude_charts.h"
#include "conversion_charts.h"
#include "field_correction_chart.h"
#include "position_difference_chart.h"
#include "rotation_charts.h"
#include "velocity_charts.h"
#include "zero_clamp_charts.h"
