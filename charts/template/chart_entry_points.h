// ZQ_DEFINE_CHART_ENTRY_POINTS(N, family) defines chart N's named entry
// points from the role list, each forwarding to the template instantiated with
// ChartTraits<N>, and the ChartNames<N> through which the template hands those
// names to the runtime and the debugger. Expanded once per chart of
// charts.def, after the chart's ChartTraits and the declarations of
// chart_roles.h.
//
// Each family's charts are defined in a unit of their own (so the families
// compile in parallel), which expands charts.def through
// ZQ_FAMILY_ENTRY_POINTS after selecting its family:
//
//   #define ZQ_SELECT_FAMILY_attitude ~, 1
//   #define ZQ_CHART(N, family) ZQ_FAMILY_ENTRY_POINTS(N, family)
//   #include "charts.def"
//
// A family no unit selects leaves its charts' names undefined and a family
// two units select defines them twice: either way the module does not link.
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

// ZQ_FAMILY_ENTRY_POINTS(N, family): chart N's entry points if the unit
// selected `family` (ZQ_SELECT_FAMILY_<family> defined as `~, 1`), else
// nothing. An unselected family leaves ZQ_SELECT_FAMILY_<family> one
// unexpanded token, so the second argument ZQ_SELECTED_FAMILY finds is the 0
// it appends; a selected one expands to two arguments, the second 1.
#define ZQ_SECOND_ARGUMENT(first, second, ...) second
#define ZQ_SELECTED_FAMILY_IN(...) ZQ_SECOND_ARGUMENT(__VA_ARGS__, 0, ~)
#define ZQ_SELECTED_FAMILY(family) ZQ_SELECTED_FAMILY_IN(ZQ_SELECT_FAMILY_##family)
#define ZQ_ENTRY_POINTS_IF_1(N, family) ZQ_DEFINE_CHART_ENTRY_POINTS(N, family)
#define ZQ_ENTRY_POINTS_IF_0(N, family)
#define ZQ_ENTRY_POINTS_IF(selected) ZQ_ENTRY_POINTS_IF_IN(selected)
#define ZQ_ENTRY_POINTS_IF_IN(selected) ZQ_ENTRY_POINTS_IF_##selected
#define ZQ_FAMILY_ENTRY_POINTS(N, family) ZQ_ENTRY_POINTS_IF(ZQ_SELECTED_FAMILY(family))(N, family)
