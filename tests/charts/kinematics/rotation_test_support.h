// Shared by the frame-rotation chart tests (c22 gravity removal, c28 body to
// inertial, c31 inertial to body): the charts, port loading and comparison for
// their six scalar inputs and three scalar outputs, and a reference of their
// MATLAB functions.
//
// The reference is written apart from the module, line by line from the
// charts' statement tables: the rotation matrix element by element in the
// grouping its table gives, the transpose as copies, every product row summed
// from +0.0 over all three terms. It works on a table of named variables
// (3x3 matrices column-major, as the debugger shows them), so that a test can
// change a variable before any line as the debugger would and learn what the
// chart must then give. Every operation is one IEEE double operation (the
// tests are built with -ffp-contract=off, like the module); the cosines and
// sines come from the C library at run time, as the module's math layer
// takes them.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_facts.h"
#include "chart_ports.h"

namespace zqcharttest {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// The charts of the rotation family, from the facts table.
inline const std::vector<int>& rotation_charts() {
  static const std::vector<int> charts = family_charts("rotation");
  return charts;
}

// Input ports 0..5 and output ports 1..3, one scalar each, in port order:
// c22 ax, ay, az, The, Phi, Psi -> AX, AY, AZ; c28 U, V, W, The, Phi, Psi ->
// VX, VY, VZ; c31 Phi, The, Psi, Vx, Vy, Vz -> U, V, W.
using RotationInputs = std::array<double, 6>;
using RotationOutputs = std::array<double, 3>;

inline zqtest::PortValues input_ports(const RotationInputs& in) {
  zqtest::PortValues ports;
  for (double v : in) ports.push_back({v});
  return ports;
}
inline zqtest::PortValues output_ports(const RotationOutputs& out) {
  zqtest::PortValues ports;
  for (double v : out) ports.push_back({v});
  return ports;
}

inline void load_rotation_inputs(HostBlock& block, const RotationInputs& in) {
  for (int port = 0; port < 6; ++port) block.input(port)[0] = in[static_cast<size_t>(port)];
}
inline void load_rotation_outputs(HostBlock& block, const RotationOutputs& out) {
  for (int k = 0; k < 3; ++k) block.output(k + 1)[0] = out[static_cast<size_t>(k)];
}
inline RotationOutputs read_rotation_outputs(HostBlock& block) {
  return {block.output(1)[0], block.output(2)[0], block.output(3)[0]};
}

// Bit comparison of output ports 1..3, except that an expected NaN stands for
// any NaN: a NaN made by an operation on a NaN or by 0 * Inf has the
// processor's sign and payload, not the chart's.
inline void expect_rotation_outputs(const RotationOutputs& expected, HostBlock& block) {
  for (int k = 0; k < 3; ++k) {
    const double want = expected[static_cast<size_t>(k)];
    const double got = block.output(k + 1)[0];
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << "output port " << k + 1 << " is " << got;
    } else {
      EXPECT_SAME_DOUBLE(want, got) << "output port " << k + 1;
    }
  }
}

// ---------------------------------------------------------------------------
// The reference.

// A run's variables by name: vectors 3x1, matrices 3x3 column-major, scalars
// one element. A name is present once something has given it a value: the
// inputs, nargin and nargout before the first line, every other variable at
// the line that first assigns it.
using RefVars = std::map<std::string, std::vector<double>>;

// Called before each line runs (and with -last after the last line), as the
// debugger's line stop is: it may change any variable.
using RefStop = std::function<void(int line, RefVars& vars)>;

namespace refdetail {

// Through a volatile, so that the compiler cannot fold a constant angle: the
// value comes from the C library at run time, as in the module.
inline double run_time_cos(double x) {
  volatile double in = x;
  return std::cos(in);
}
inline double run_time_sin(double x) {
  volatile double in = x;
  return std::sin(in);
}

inline double& at(std::vector<double>& m, int row, int col) {
  return m[static_cast<size_t>((row - 1) + 3 * (col - 1))];
}

// cos_Psi, sin_Psi, cos_The, sin_The, cos_Phi, sin_Phi, each its own line.
inline void trig(RefVars& v, int first, const RefStop& stop) {
  const char* names[6] = {"cos_Psi", "sin_Psi", "cos_The", "sin_The", "cos_Phi", "sin_Phi"};
  const char* angles[6] = {"Psi", "Psi", "The", "The", "Phi", "Phi"};
  for (int k = 0; k < 6; ++k) {
    stop(first + k, v);
    const double angle = v[angles[k]][0];
    v[names[k]] = {k % 2 == 0 ? run_time_cos(angle) : run_time_sin(angle)};
  }
}

// The Z-Y-X rotation matrix, element by element as its table groups them.
inline std::vector<double> rib_of(RefVars& v) {
  const double cPsi = v["cos_Psi"][0], sPsi = v["sin_Psi"][0];
  const double cThe = v["cos_The"][0], sThe = v["sin_The"][0];
  const double cPhi = v["cos_Phi"][0], sPhi = v["sin_Phi"][0];
  std::vector<double> m(9);
  at(m, 1, 1) = cPsi * cThe;
  const double cPsi_sThe = cPsi * sThe;
  at(m, 1, 2) = cPsi_sThe * sPhi - sPsi * cPhi;
  at(m, 1, 3) = cPsi_sThe * cPhi + sPsi * sPhi;
  at(m, 2, 1) = sPsi * cThe;
  const double sPsi_sThe = sPsi * sThe;
  at(m, 2, 2) = sPsi_sThe * sPhi + cPsi * cPhi;
  at(m, 2, 3) = sPsi_sThe * cPhi - cPsi * sPhi;
  at(m, 3, 1) = -sThe;
  at(m, 3, 2) = cThe * sPhi;
  at(m, 3, 3) = cThe * cPhi;
  return m;
}

inline std::vector<double> transposed(std::vector<double> m) {
  std::vector<double> t(9);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) at(t, j, i) = at(m, i, j);
  }
  return t;
}

// Each row from +0.0, all three products.
inline std::vector<double> product(std::vector<double> m, const std::vector<double>& x) {
  std::vector<double> out(3);
  for (int i = 1; i <= 3; ++i) {
    double s = 0.0;
    for (int j = 1; j <= 3; ++j) s = s + at(m, i, j) * x[static_cast<size_t>(j - 1)];
    out[static_cast<size_t>(i - 1)] = s;
  }
  return out;
}

}  // namespace refdetail

// The input names of a chart in input-port order, its output names in
// output-port order.
inline std::array<const char*, 6> rotation_input_names(int chart) {
  if (chart == 22) return {"ax", "ay", "az", "The", "Phi", "Psi"};
  if (chart == 28) return {"U", "V", "W", "The", "Phi", "Psi"};
  return {"Phi", "The", "Psi", "Vx", "Vy", "Vz"};
}
inline std::array<const char*, 3> rotation_output_names(int chart) {
  if (chart == 22) return {"AX", "AY", "AZ"};
  if (chart == 28) return {"VX", "VY", "VZ"};
  return {"U", "V", "W"};
}

// One run of chart 22, 28 or 31's function from its inputs; the variables as
// they stand after the end. `stop` runs before every line and at the end.
inline RefVars reference_run(int chart, const RotationInputs& in, const RefStop& stop = {}) {
  using namespace refdetail;
  const RefStop noStop = [](int, RefVars&) {};
  const RefStop& at_line = stop ? stop : noStop;
  RefVars v;
  const std::array<const char*, 6> inputs = rotation_input_names(chart);
  for (size_t k = 0; k < 6; ++k) v[inputs[k]] = {in[k]};
  v["nargin"] = {6.0};
  v["nargout"] = {3.0};
  const std::array<const char*, 3> outputs = rotation_output_names(chart);
  const auto write_outputs = [&](const char* from, int first) {
    for (int k = 0; k < 3; ++k) {
      at_line(first + k, v);
      v[outputs[static_cast<size_t>(k)]] = {v[from][static_cast<size_t>(k)]};
    }
  };
  if (chart == 22) {
    at_line(2, v);
    v["aa"] = {v["ax"][0], v["ay"][0], v["az"][0]};
    at_line(3, v);
    v["ge"] = {0.0, 0.0, -9.81};
    trig(v, 4, at_line);
    at_line(10, v);
    v["Rib"] = rib_of(v);
    at_line(13, v);
    v["Rbi"] = transposed(v["Rib"]);
    at_line(14, v);
    // The gravity constant itself (the debugger cannot change ge).
    const std::vector<double> t = product(v["Rbi"], {0.0, 0.0, -9.81});
    std::vector<double> ab(3);
    for (size_t i = 0; i < 3; ++i) ab[i] = v["aa"][i] - t[i];
    v["Ab"] = ab;
    write_outputs("Ab", 16);
    at_line(-18, v);
  } else if (chart == 28) {
    at_line(2, v);
    v["aa"] = {v["U"][0], v["V"][0], v["W"][0]};
    trig(v, 3, at_line);
    at_line(9, v);
    v["Rib"] = rib_of(v);
    at_line(12, v);
    v["Ab"] = product(v["Rib"], v["aa"]);
    write_outputs("Ab", 14);
    at_line(-16, v);
  } else {
    at_line(2, v);
    v["Vel"] = {v["Vx"][0], v["Vy"][0], v["Vz"][0]};
    at_line(3, v);
    v["Vbi"] = {0.0, 0.0, 0.0};
    trig(v, 4, at_line);
    at_line(10, v);
    v["Rib"] = rib_of(v);
    at_line(13, v);
    v["Rbi"] = transposed(v["Rib"]);
    at_line(15, v);
    v["Vbi"] = product(v["Rbi"], v["Vel"]);
    write_outputs("Vbi", 17);
    at_line(-19, v);
  }
  return v;
}

// The outputs of the reference run, in output-port order.
inline RotationOutputs reference_outputs(int chart, const RotationInputs& in,
                                         const RefStop& stop = {}) {
  RefVars v = reference_run(chart, in, stop);
  const std::array<const char*, 3> outputs = rotation_output_names(chart);
  return {v[outputs[0]][0], v[outputs[1]][0], v[outputs[2]][0]};
}

// A stop that gives `name` the value `value` before line `line`.
inline RefStop assign_at(int line, std::string name, std::vector<double> value) {
  return [line, name = std::move(name), value = std::move(value)](int at, RefVars& v) {
    if (at == line) v[name] = value;
  };
}

// Inputs of a general rotation: three unequal angles of both signs, none a
// multiple of a right angle, and a vector with unequal components.
inline RotationInputs general_inputs(int chart) {
  const double The = 0.3, Phi = -0.7, Psi = 2.1;
  if (chart == 22) return {1.5, -2.25, 9.5, The, Phi, Psi};
  if (chart == 28) return {3.0, -1.0, 0.5, The, Phi, Psi};
  return {Phi, The, Psi, -4.0, 2.5, 1.25};
}

}  // namespace zqcharttest
