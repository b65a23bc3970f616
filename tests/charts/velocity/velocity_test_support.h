// Shared by the velocity chart tests: the charts, the inputs and results of
// two reference steps, and port loading, reading and comparison for the
// charts' eleven inputs and five outputs.
//
// Every expected number here was computed apart from the module, by a short
// python3 program (its floats are IEEE doubles and it fuses no operations)
// that runs the function's lines 2 to 32 over a table of named variables, one
// IEEE operation per step in the order of the line table: t = dt*P22; t -= P12;
// t -= P21; t += Qangolo; P11 += dt*t for line 9, and so on; line 25 reads P11
// as line 23 left it and line 26 reads P12 as line 24 left it.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_facts.h"
#include "chart_ports.h"
#include "chart_roles.h"

namespace zqcharttest {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// The charts of the velocity family, from the facts table.
inline const std::vector<int>& velocity_charts() {
  static const std::vector<int> charts = family_charts("velocity");
  return charts;
}

// Input ports 0..10, each as its elements in storage order: Qangolo, Qbias,
// Rmisura, dt, ax, vxgps, Piii (4), bias, K (2), y, vxk.
using VelocityInputs = std::array<std::vector<double>, 11>;
// Output ports 1..5 the same way: P (4), bias1, K1 (2), y1, Vx.
using VelocityOutputs = std::array<std::vector<double>, 5>;

enum VelocityInputPort : int {
  kQangolo = 0,
  kQbias,
  kRmisura,
  kDt,
  kAx,
  kVxgps,
  kPiii,
  kBias,
  kK,
  kY,
  kVxk
};

inline const char* const kVelocityOutputNames[5] = {"P", "bias1", "K1", "y1", "Vx"};

// The worked step: identity covariance, no process noise, unit measurement
// noise and time step. K and y carry values the step must not read.
inline VelocityInputs worked_inputs() {
  return {{{0.0},
           {0.0},
           {1.0},
           {1.0},
           {2.0},
           {6.0},
           {1.0, 0.0, 0.0, 1.0},
           {1.0},
           {7.0, 7.0},
           {7.0},
           {3.0}}};
}

// The worked step's results as doubles: P (2/3, -7/9, -1/3, 8/9 rounded the
// way the step's operations round them), bias1, K1 (2/3, -1/3), y1 2, Vx 16/3.
inline VelocityOutputs worked_outputs() {
  return {
      {{0x1.5555555555556p-1, -0x1.8e38e38e38e39p-1, -0x1.5555555555556p-2, 0x1.c71c71c71c71cp-1},
       {0x1.5555555555556p-2},
       {0x1.5555555555555p-1, -0x1.5555555555555p-2},
       {0x1.0000000000000p+1},
       {0x1.5555555555555p+2}}};
}

// A step from a covariance whose off-diagonal elements are non-zero and
// unequal (P21 = 0.25, P12 = -0.75), with every noise, the time step and the
// bias non-zero: a P12/P21 mix-up, a wrong sign or a stale operand in any
// covariance line changes the result.
inline VelocityInputs skewed_inputs() {
  return {{{0.01},
           {0.003},
           {0.5},
           {0.1},
           {1.25},
           {2.0},
           {1.5, 0.25, -0.75, 2.0},
           {0.125},
           {7.0, -3.0},
           {9.0},
           {1.0}}};
}

inline VelocityOutputs skewed_outputs() {
  return {
      {{0x1.8463624578460p-2, 0x1.4e95db2b84984p-5, -0x1.d5b98a919d5b8p-3, 0x1.00bf476522ed3p+1},
       {0x1.2be1d6b6b2be2p-3},
       {0x1.8463624578464p-1, 0x1.8b8ec58818b8ep-6},
       {0x1.c666666666666p-1},
       {0x1.c925b39ba0926p+0}}};
}

// The velocity charts share their data; c23's row stands for the six.
inline const zqfacts::ChartFacts& velocity_facts() {
  return facts_row(23);
}

template <size_t Ports>
zqtest::PortValues port_values(const std::array<std::vector<double>, Ports>& ports) {
  return zqtest::PortValues(ports.begin(), ports.end());
}
template <size_t Ports>
std::array<std::vector<double>, Ports> port_array(const zqtest::PortValues& values) {
  std::array<std::vector<double>, Ports> ports;
  for (size_t k = 0; k < Ports && k < values.size(); ++k) ports[k] = values[k];
  return ports;
}

inline void load_inputs(HostBlock& block, const VelocityInputs& inputs) {
  zqtest::load_inputs(block, velocity_facts(), port_values(inputs));
}
inline void load_outputs(HostBlock& block, const VelocityOutputs& outputs) {
  zqtest::load_outputs(block, velocity_facts(), port_values(outputs));
}
inline VelocityInputs read_inputs(HostBlock& block) {
  return port_array<11>(zqtest::read_inputs(block, velocity_facts()));
}
inline VelocityOutputs read_outputs(HostBlock& block) {
  return port_array<5>(zqtest::read_outputs(block, velocity_facts()));
}
// Bit comparison of every port.
inline void expect_outputs(const VelocityOutputs& expected, HostBlock& block) {
  zqtest::expect_outputs(velocity_facts(), port_values(expected), block);
}
inline void expect_inputs(const VelocityInputs& expected, HostBlock& block) {
  zqtest::expect_inputs(velocity_facts(), port_values(expected), block);
}

// As expect_outputs, but an expected NaN stands for any NaN: where a NaN comes
// from an operation on a NaN input or 0/0, its sign and payload are the
// processor's, not the chart's.
inline void expect_outputs_nan_as_any(const VelocityOutputs& expected, HostBlock& block) {
  for (int k = 0; k < 5; ++k) {
    const std::vector<double>& want = expected[static_cast<size_t>(k)];
    std::span<const double> got = block.output(k + 1);
    ASSERT_EQ(got.size(), want.size()) << kVelocityOutputNames[k];
    for (size_t e = 0; e < want.size(); ++e) {
      if (std::isnan(want[e])) {
        EXPECT_TRUE(std::isnan(got[e]))
            << kVelocityOutputNames[k] << " element " << e << " is " << got[e];
      } else {
        EXPECT_SAME_DOUBLE(want[e], got[e]) << kVelocityOutputNames[k] << " element " << e;
      }
    }
  }
}

// The value callbacks of one chart, by shape.
struct ValueCallbackSet {
  DataValueGetter scalarGet;
  DataValueSetter scalarSet;
  DataValueGetter columnGet;
  DataValueSetter columnSet;
  DataValueGetter matrixGet;
  DataValueSetter matrixSet;
};

#define ZQ_VALUE_CALLBACKS(N)                                                               \
  ::zqcharttest::ValueCallbackSet {                                                         \
    &c##N##_Zorvek_Quelsim1_data_to_mx_double, &c##N##_Zorvek_Quelsim1_data_from_mx_double, \
        &c##N##_Zorvek_Quelsim1_data_to_mx_double_2x1,                                      \
        &c##N##_Zorvek_Quelsim1_data_from_mx_double_2x1,                                    \
        &c##N##_Zorvek_Quelsim1_data_to_mx_double_2x2,                                      \
        &c##N##_Zorvek_Quelsim1_data_from_mx_double_2x2                                     \
  }

}  // namespace zqcharttest
