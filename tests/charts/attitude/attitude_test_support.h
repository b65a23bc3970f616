// Shared by the attitude chart tests: the worked step's inputs and results,
// port loading and reading for the charts' twelve inputs and seven outputs.
#pragma once

#include <array>
#include <charconv>
#include <span>
#include <string>
#include <vector>

#include "../chart_test_support.h"

namespace zqcharttest {

// Input ports 0..11 of an attitude block, each as its elements in storage order.
using AttitudeInputs = std::array<std::vector<double>, 12>;
// Output ports 1..7, the same way.
using AttitudeOutputs = std::array<std::vector<double>, 7>;

inline AttitudeInputs worked_step_inputs() {
  return {{{0.001},
           {0.003},
           {0.03},
           {0.01},
           {2.0},
           {-9.81},
           {0.0},
           {1.0, 0.0, 0.0, 1.0},
           {0.5},
           {7.0, 7.0},
           {7.0},
           {1.0}}};
}

// c1's results of the worked step: Angolo, Atan, P, bias1, K1, y1, angle1.
inline AttitudeOutputs worked_step_outputs() {
  return {{{0.0005159184520342477},
           {-0.0},
           {0.02912630689926321, -0.009717250517913008, -0.0002912310335789377, 1.0000271728161694},
           {0.5098533166360875},
           {0.9708768966421062, -0.009707701119297939},
           {-1.015},
           {0.029559949908262162}}};
}

inline void load_inputs(HostBlock& block, const AttitudeInputs& inputs) {
  for (int port = 0; port < 12; ++port) {
    std::span<double> buffer = block.input(port);
    const std::vector<double>& values = inputs[static_cast<size_t>(port)];
    for (size_t e = 0; e < values.size() && e < buffer.size(); ++e) buffer[e] = values[e];
  }
}

inline void load_outputs(HostBlock& block, const AttitudeOutputs& outputs) {
  for (int k = 0; k < 7; ++k) {
    std::span<double> buffer = block.output(k + 1);
    const std::vector<double>& values = outputs[static_cast<size_t>(k)];
    for (size_t e = 0; e < values.size() && e < buffer.size(); ++e) buffer[e] = values[e];
  }
}

inline AttitudeInputs read_inputs(HostBlock& block) {
  AttitudeInputs inputs;
  for (int port = 0; port < 12; ++port) {
    std::span<double> buffer = block.input(port);
    inputs[static_cast<size_t>(port)].assign(buffer.begin(), buffer.end());
  }
  return inputs;
}

inline AttitudeOutputs read_outputs(HostBlock& block) {
  AttitudeOutputs outputs;
  for (int k = 0; k < 7; ++k) {
    std::span<double> buffer = block.output(k + 1);
    outputs[static_cast<size_t>(k)].assign(buffer.begin(), buffer.end());
  }
  return outputs;
}

inline const char* const kAttitudeOutputNames[7] = {"Angolo", "Atan", "P",     "bias1",
                                                    "K1",     "y1",   "angle1"};

// Bit comparison of every output port.
inline void expect_outputs(const AttitudeOutputs& expected, HostBlock& block) {
  for (int k = 0; k < 7; ++k) {
    EXPECT_SAME_DOUBLES(expected[static_cast<size_t>(k)], block.output(k + 1))
        << kAttitudeOutputNames[k];
  }
}

inline void expect_inputs(const AttitudeInputs& expected, HostBlock& block) {
  for (int port = 0; port < 12; ++port) {
    EXPECT_SAME_DOUBLES(expected[static_cast<size_t>(port)], block.input(port))
        << "input port " << port;
  }
}

// A double as the debugger's log writes it.
inline std::string log_double(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

inline const std::vector<int>& attitude_charts() {
  static const std::vector<int> charts = {1, 6, 11};
  return charts;
}

}  // namespace zqcharttest
