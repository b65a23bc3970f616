// Shared by the attitude chart tests: the worked step's inputs and results, and
// the port helpers of tests/support sized from the attitude charts' facts.
#pragma once

#include <charconv>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_facts.h"
#include "chart_ports.h"

namespace zqcharttest {

// Input ports 0..11 of an attitude block, each as its elements in storage
// order; output ports 1..7 the same way.
using AttitudeInputs = zqtest::PortValues;
using AttitudeOutputs = zqtest::PortValues;

// The attitude charts share their data; c1's row stands for the three.
inline const zqfacts::ChartFacts& attitude_facts() {
  return facts_row(1);
}

inline AttitudeInputs worked_step_inputs() {
  return {{0.001}, {0.003},    {0.03}, {0.01}, {2.0}, {-9.81}, {0.0}, {1.0, 0.0, 0.0, 1.0},
          {0.5},   {7.0, 7.0}, {7.0},  {1.0}};
}

// c1's results of the worked step: Angolo, Atan, P, bias1, K1, y1, angle1.
inline AttitudeOutputs worked_step_outputs() {
  return {{0.0005159184520342477},
          {-0.0},
          {0.02912630689926321, -0.009717250517913008, -0.0002912310335789377, 1.0000271728161694},
          {0.5098533166360875},
          {0.9708768966421062, -0.009707701119297939},
          {-1.015},
          {0.029559949908262162}};
}

inline void load_inputs(HostBlock& block, const AttitudeInputs& inputs) {
  zqtest::load_inputs(block, attitude_facts(), inputs);
}
inline void load_outputs(HostBlock& block, const AttitudeOutputs& outputs) {
  zqtest::load_outputs(block, attitude_facts(), outputs);
}
inline AttitudeInputs read_inputs(HostBlock& block) {
  return zqtest::read_inputs(block, attitude_facts());
}
inline AttitudeOutputs read_outputs(HostBlock& block) {
  return zqtest::read_outputs(block, attitude_facts());
}
// Bit comparison of every port.
inline void expect_outputs(const AttitudeOutputs& expected, HostBlock& block) {
  zqtest::expect_outputs(attitude_facts(), expected, block);
}
inline void expect_inputs(const AttitudeInputs& expected, HostBlock& block) {
  zqtest::expect_inputs(attitude_facts(), expected, block);
}

// The charts of the attitude family, from the facts table.
inline const std::vector<int>& attitude_charts() {
  static const std::vector<int> charts = family_charts("attitude");
  return charts;
}

}  // namespace zqcharttest
