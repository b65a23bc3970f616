// The declarations of every named entry point c<N>_Zorvek_Quelsim1_<role> of
// every chart that charts.def lists, from the role list.
#pragma once

#include <cstdint>

#include "chart_families.h"
#include "chart_instance.h"
#include "chart_methods.h"
#include "chart_role_list.h"
#include "chart_traits.h"
#include "mex.h"
#include "sf_runtime.h"
#include "simstruc.h"

// All roles of chart N of `family`.
#define ZQ_DECLARE_CHART(N, family) ZQ_CHART_ROLES(ZQ_DECLARE_ROLE, N, family)

#define ZQ_CHART(N, family) ZQ_DECLARE_CHART(N, family)
#include "charts.def"
#undef ZQ_CHART
