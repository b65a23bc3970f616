// The named entry points every chart of charts.def offers the model registry
// (the registry group of the role list), and the registry's table of them by
// chart file number.
#pragma once

#include <cstdint>

#include "chart_role_list.h"
#include "mex.h"
#include "simstruc.h"

#define ZQ_CHART(N, family) ZQ_ROLES_registry(ZQ_DECLARE_ROLE, N)
#include "charts.def"
#undef ZQ_CHART

// What the registry reaches of one chart: a member per registry role, named
// as the role.
#define ZQ_ENTRY_MEMBER(N, result, role, parameters, ...) result(*role) parameters;
struct ChartEntries {
  int chartFileNumber;
  ZQ_ROLES_registry(ZQ_ENTRY_MEMBER, 0) const char* autoinheritanceChecksum;
};
#undef ZQ_ENTRY_MEMBER

// The entries of chart N, or nullptr when N names no chart of this module.
const ChartEntries* zq_chart_entries(int chartFileNumber);
