// What the chart families differ in at the level of named entry points: the
// optional role groups their charts have and the value shapes of their data
// and symbols (chart_role_list.h gives each group's roles). charts.def names a
// family for every chart; each family used there needs its line here.
//
// ZQ_FAMILY_<family>(GROUP, SHAPE, X, N) expands GROUP(X, N, group) for each
// optional group and SHAPE(X, N, group, suffix, rows, cols, dims) for each
// value shape: its value group (scalar_values, state_values or
// kernel_values), the suffix of its roles, its rows and columns and the
// number of dimensions its host arrays are marshalled with.
//   split_step      the step body calls a separate c<N>_Zorvek_Quelsim1_chart_kernel
//   kernel_hook     the kernel calls the empty c<N>_Zorvek_Quelsim1_kernel_hook
//   resolved_table  the resolved functions come from
//                   c<N>_Zorvek_Quelsim1_fill_resolved_functions_table
#pragma once

// Charts whose data and symbols are all real double scalars and whose step
// runs its kernel inline.
#define ZQ_SCALAR_FAMILY(GROUP, SHAPE, X, N) SHAPE(X, N, scalar_values, double, 1, 1, 0)

#define ZQ_FAMILY_conversion ZQ_SCALAR_FAMILY
#define ZQ_FAMILY_correction ZQ_SCALAR_FAMILY
#define ZQ_FAMILY_differencing ZQ_SCALAR_FAMILY
#define ZQ_FAMILY_clamp ZQ_SCALAR_FAMILY

#define ZQ_FAMILY_attitude(GROUP, SHAPE, X, N)   \
  GROUP(X, N, split_step)                        \
  SHAPE(X, N, scalar_values, double, 1, 1, 0)    \
  SHAPE(X, N, state_values, double_2x1, 2, 1, 2) \
  SHAPE(X, N, state_values, double_2x2, 2, 2, 2)

#define ZQ_FAMILY_velocity(GROUP, SHAPE, X, N)   \
  SHAPE(X, N, scalar_values, double, 1, 1, 0)    \
  SHAPE(X, N, state_values, double_2x1, 2, 1, 2) \
  SHAPE(X, N, state_values, double_2x2, 2, 2, 2)

#define ZQ_FAMILY_rotation(GROUP, SHAPE, X, N)  \
  GROUP(X, N, split_step)                       \
  GROUP(X, N, kernel_hook)                      \
  GROUP(X, N, resolved_table)                   \
  SHAPE(X, N, scalar_values, double, 1, 1, 0)   \
  SHAPE(X, N, kernel_values, double_3, 3, 1, 1) \
  SHAPE(X, N, kernel_values, double_3x3, 3, 3, 2)
