// ZQ_DEFINE_CHART_ENTRY_POINTS(N, family) defines chart N's named entry
// points from the role list, each forwarding to the template instantiated with
// ChartTraits<N>, and the ChartNames<N> through which the template hands those
// names to the runtime and the debugger. Expanded once per chart of
// charts.def, after the chart's ChartTraits and the declarations of
// chart_roles.h.
#pragma once

#include "chart_module.h"
#include "chart_roles.h"

// A ChartNames<N> member per role: the address of c<N>_Zorvek_Quelsim1_<role>.
#define ZQ_NAME_ROLE(N, result, role, parameters, ...) \
  static constexpr auto role = &c##N##_Zorvek_Quelsim1_##role;

// The getter and setter of a value shape.
#define ZQ_NO_NAMES(X, N, group)
#define ZQ_SHAPE_CALLBACKS(X, N, group, suffix, rows, cols, dims) \
  if (shape == ::zq_chart::Shape{rows, cols}) {                   \
    return {&c##N##_Zorvek_Quelsim1_data_to_mx_##suffix,          \
            &c##N##_Zorvek_Quelsim1_data_from_mx_##suffix};       \
  }
#define ZQ_SHAPE_LISTED(X, N, group, suffix, rows, cols, dims) \
  if (shape == ::zq_chart::Shape{rows, cols}) return true;

#define ZQ_DEFINE_CHART_NAMES(N, family)                                                   \
  namespace zq_chart {                                                                     \
  template <>                                                                              \
  struct ChartNames<N> {                                                                   \
    ZQ_CHART_ROLES(ZQ_NAME_ROLE, N, family)                                                \
    static constexpr ValueCallbacks callbacks(Shape shape) {                               \
      ZQ_FAMILY_##family(ZQ_NO_NAMES, ZQ_SHAPE_CALLBACKS, _, N) return {nullptr, nullptr}; \
    }                                                                                      \
    static constexpr bool has_callbacks(Shape shape) {                                     \
      ZQ_FAMILY_##family(ZQ_NO_NAMES, ZQ_SHAPE_LISTED, _, N) return false;                 \
    }                                                                                      \
  };                                                                                       \
  }

#define ZQ_DEFINE_CHART_ENTRY_POINTS(N, family) \
  ZQ_DEFINE_CHART_NAMES(N, family)              \
  ZQ_CHART_ROLES(ZQ_DEFINE_ROLE, N, family)
