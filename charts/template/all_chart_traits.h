// The data of every chart family the module carries (ChartTraits<N> for each
// chart of charts.def).
#pragma once

#include "conversion_charts.h"
#if __has_include("attitude_charts.h")
#include "attitude_charts.h"
#endif
#if __has_include("velocity_charts.h")
#include "velocity_charts.h"
#endif
#if __has_include("kinematics_charts.h")
#include "kinematics_charts.h"
#endif
