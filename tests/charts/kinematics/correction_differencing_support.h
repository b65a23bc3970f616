// Shared by the tests of the field correction chart (c5: The, Phi, Bx, By, Bz
// -> Cxxx, Cyyy) and the position differencing chart (c10: X, Y, Z, Xo, Yo,
// Zo -> Vx, Vy, Vz, Xold, Yold, Zold): the charts' port names, a reference of
// their MATLAB functions, and a comparison that lets a table say "any NaN".
//
// The reference is written apart from the module, line by line from the
// charts' statement tables, in the tables' order and grouping: c5 forms Cyyy
// (line 10) before Cxxx (line 11), each as a = 1.0 + cosine; b = field * a;
// c = Bz * sine; b - c; c10 subtracts, copies the position and divides each
// difference by the literal 0.1. Every operation is one IEEE double operation
// (the tests are built with -ffp-contract=off, like the module); the cosines
// and sines come from the C library at run time, as the module's math layer
// takes them. It works on the rotation tests' table of named variables, so a
// test can change a variable before any line as the debugger would.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "rotation_test_support.h"

namespace zqcharttest {

// Scalar values of one block, one per port: inputs in input-port order,
// outputs in output-port order.
using Scalars = std::vector<double>;

// A NaN that, written as an expected value, stands for any NaN: one made by
// an operation from no NaN (Inf - Inf, 0 x Inf) or by the math library from
// an infinite angle has the processor's or the library's bits, not the
// chart's. Every other expected value, NaNs included, is compared bit for bit.
inline const double kAnyNaN = std::bit_cast<double>(uint64_t{0x7ff80000000a7a7aull});

inline bool is_any_nan(double value) {
  return std::bit_cast<uint64_t>(value) == std::bit_cast<uint64_t>(kAnyNaN);
}

// NaNs with payloads: quiet positive and negative, and a signaling one, which
// arithmetic hands on quieted and a copy hands on as it is.
inline const double kPayloadNaN = std::bit_cast<double>(uint64_t{0x7ff8000000000123ull});
inline const double kNegativePayloadNaN = std::bit_cast<double>(uint64_t{0xfff800000000abcdull});
inline const double kSignalingNaN = std::bit_cast<double>(uint64_t{0x7ff0000000000456ull});
inline const double kQuietedSignalingNaN = std::bit_cast<double>(uint64_t{0x7ff8000000000456ull});

inline constexpr double kMax = std::numeric_limits<double>::max();
inline constexpr double kMinNormal = std::numeric_limits<double>::min();
inline constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();

inline void expect_same_value(double expected, double actual, const std::string& what) {
  if (is_any_nan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << " is " << actual;
  } else {
    EXPECT_SAME_DOUBLE(expected, actual) << what;
  }
}

inline const std::vector<std::string>& scalar_input_names(int chart) {
  static const std::vector<std::string> c5 = {"The", "Phi", "Bx", "By", "Bz"};
  static const std::vector<std::string> c10 = {"X", "Y", "Z", "Xo", "Yo", "Zo"};
  return chart == 5 ? c5 : c10;
}
inline const std::vector<std::string>& scalar_output_names(int chart) {
  static const std::vector<std::string> c5 = {"Cxxx", "Cyyy"};
  static const std::vector<std::string> c10 = {"Vx", "Vy", "Vz", "Xold", "Yold", "Zold"};
  return chart == 5 ? c5 : c10;
}

inline zqtest::PortValues scalar_ports(const Scalars& values) {
  zqtest::PortValues ports;
  for (double v : values) ports.push_back({v});
  return ports;
}

inline Scalars read_scalar_outputs(HostBlock& block, int chart) {
  Scalars out;
  for (size_t k = 0; k < scalar_output_names(chart).size(); ++k) {
    out.push_back(block.output(static_cast<int>(k) + 1)[0]);
  }
  return out;
}

// Output ports against a table's values (kAnyNaN: any NaN), each named.
inline void expect_scalar_outputs(int chart, const Scalars& expected, HostBlock& block) {
  const std::vector<std::string>& names = scalar_output_names(chart);
  ASSERT_EQ(expected.size(), names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    expect_same_value(expected[k], block.output(static_cast<int>(k) + 1)[0],
                      "output port " + std::to_string(k + 1) + " (" + names[k] + ")");
  }
}

// ---------------------------------------------------------------------------
// The reference.

namespace scalarref {

inline double value(RefVars& v, const char* name) {
  return v[name][0];
}

// a = 1.0 + cosine; b = field * a; c = Bz * sine; result = b - c.
inline double corrected(double field, double cosine, double bz, double sine) {
  const double a = 1.0 + cosine;
  const double b = field * a;
  const double c = bz * sine;
  return b - c;
}

inline void field_correction(RefVars& v, const RefStop& at_line) {
  at_line(2, v);
  v["cos_roll"] = {refdetail::run_time_cos(value(v, "The"))};
  at_line(3, v);
  v["sin_roll"] = {refdetail::run_time_sin(value(v, "The"))};
  at_line(4, v);
  v["cos_pitch"] = {refdetail::run_time_cos(value(v, "Phi"))};
  at_line(5, v);
  v["sin_pitch"] = {refdetail::run_time_sin(value(v, "Phi"))};
  at_line(10, v);
  v["Cyyy"] = {
      corrected(value(v, "By"), value(v, "cos_roll"), value(v, "Bz"), value(v, "sin_roll"))};
  at_line(11, v);
  v["Cxxx"] = {
      corrected(value(v, "Bx"), value(v, "cos_pitch"), value(v, "Bz"), value(v, "sin_pitch"))};
  at_line(-11, v);
}

// Through a volatile, so that the compiler cannot turn the quotient into a
// product: the divisor is the double nearest 0.1, as the chart writes it.
inline double over_interval(double difference) {
  volatile double interval = 0.1;
  return difference / interval;
}

inline void position_difference(RefVars& v, const RefStop& at_line) {
  at_line(2, v);
  v["Xd"] = {value(v, "X") - value(v, "Xo")};
  at_line(3, v);
  v["Yd"] = {value(v, "Y") - value(v, "Yo")};
  at_line(4, v);
  v["Zd"] = {value(v, "Z") - value(v, "Zo")};
  at_line(5, v);
  v["Td"] = {0.1};
  at_line(7, v);
  v["Xold"] = v["X"];
  at_line(8, v);
  v["Yold"] = v["Y"];
  at_line(9, v);
  v["Zold"] = v["Z"];
  // The constant itself, not Td (which the debugger cannot change anyway).
  at_line(11, v);
  v["Vx"] = {over_interval(value(v, "Xd"))};
  at_line(12, v);
  v["Vy"] = {over_interval(value(v, "Yd"))};
  at_line(13, v);
  v["Vz"] = {over_interval(value(v, "Zd"))};
  at_line(-13, v);
}

}  // namespace scalarref

// One run of chart 5's or 10's function from its inputs (in input-port
// order); the variables as they stand after the end. `stop` runs before every
// line and at the end.
inline RefVars scalar_reference_run(int chart, const Scalars& in, const RefStop& stop = {}) {
  const RefStop noStop = [](int, RefVars&) {};
  const RefStop& at_line = stop ? stop : noStop;
  RefVars v;
  const std::vector<std::string>& names = scalar_input_names(chart);
  for (size_t k = 0; k < names.size(); ++k) v[names[k]] = {in.at(k)};
  v["nargin"] = {static_cast<double>(names.size())};
  v["nargout"] = {static_cast<double>(scalar_output_names(chart).size())};
  if (chart == 5) {
    scalarref::field_correction(v, at_line);
  } else {
    scalarref::position_difference(v, at_line);
  }
  return v;
}

// The reference's outputs, in output-port order.
inline Scalars scalar_reference_outputs(int chart, const Scalars& in, const RefStop& stop = {}) {
  RefVars v = scalar_reference_run(chart, in, stop);
  Scalars out;
  for (const std::string& name : scalar_output_names(chart)) out.push_back(v[name][0]);
  return out;
}

// Inputs with no zero, no symmetry and no angle at a multiple of a right
// angle: every output differs from every other and from every input. They
// also tell the tables' arithmetic from its near neighbours: c5's outputs
// differ from b x cos + b, from a fused multiply-add and from the exact
// value rounded once; each of c10's velocities differs from the difference
// times 10 and from the difference of the two quotients.
inline Scalars general_scalar_inputs(int chart) {
  if (chart == 5) return {1.86, 0.25, -1.37, -4.71, -2.49};
  return {29.52, -49.82, 3.92, 44.25, 37.14, 17.78};
}

}  // namespace zqcharttest
