// The chart module template: every role of a chart, generic over the chart's
// data (ChartTraits<N>) and reaching the chart's own named entry points through
// ChartNames<N>.
#pragma once

#include "chart_export.h"
#include "chart_info.h"
#include "chart_instance.h"
#include "chart_layout.h"
#include "chart_lifecycle.h"
#include "chart_names.h"
#include "chart_registration.h"
#include "chart_setup.h"
#include "chart_signals.h"
#include "chart_simstate.h"
#include "chart_step.h"
#include "chart_traits.h"
#include "chart_values.h"
#include "kernel_context.h"
