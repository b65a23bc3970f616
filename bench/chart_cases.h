// The charts the step benchmark measures: for each, its floor (bare_kernels.h)
// and the input sets its floor is checked on against the step. The first set
// is the one the benchmarks time; the others hold signed zeros, NaNs and
// infinities where the chart's arithmetic or branches treat them apart.
//
// No set lets two different NaNs meet in one operation (an input NaN and one
// an invalid operation made, or a NaN and its negation): which of the two an
// x86 operation passes on follows the operand order the compiler chose for a
// commutative operation, which neither the chart's lines nor the floor's fix.
#pragma once

#include <vector>

#include "bare_kernels.h"

namespace zqbench {

// The elements of input ports 0..n-1, one port after another.
using Inputs = std::vector<double>;

struct ChartCase {
  int chart;
  Kernel kernel;
  std::vector<Inputs> inputSets;  // the first is timed
};

// Every family: conversion (c2, c16), attitude (c1), velocity (c23),
// rotation (c22, c28, c31), field correction (c5), position differencing
// (c10) and the clamps (c30, c32).
const std::vector<ChartCase>& chart_cases();

}  // namespace zqbench
