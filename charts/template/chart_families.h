// What the chart families differ in at the level of named entry points: the
// data shapes each family's charts have (one set of value functions per shape)
// and whether their step has a separate kernel. charts.def names a family for
// every chart; each family used there needs its two lines here.
//
// ZQ_SHAPES_<family>(SCALAR, MATRIX, N) expands SCALAR(N) for the 1x1 double
// shape and MATRIX(N, suffix, rows, cols) for each matrix shape.
// ZQ_KERNEL_<family>(KERNEL, N) expands KERNEL(N) when the step has a separate
// kernel c<N>_Zorvek_Quelsim1_chart_kernel.
#pragma once

#define ZQ_SHAPES_conversion(SCALAR, MATRIX, N) SCALAR(N)
#define ZQ_KERNEL_conversion(KERNEL, N)

#define ZQ_SHAPES_attitude(SCALAR, MATRIX, N) \
  SCALAR(N) MATRIX(N, double_2x1, 2, 1) MATRIX(N, double_2x2, 2, 2)
#define ZQ_KERNEL_attitude(KERNEL, N) KERNEL(N)

#define ZQ_SHAPES_velocity(SCALAR, MATRIX, N) \
  SCALAR(N) MATRIX(N, double_2x1, 2, 1) MATRIX(N, double_2x2, 2, 2)
#define ZQ_KERNEL_velocity(KERNEL, N)
