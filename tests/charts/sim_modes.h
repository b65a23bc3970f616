// The three simulation modes a block runs in, as a parameter list, and a
// fixture that checks a chart's reference step in each of them.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chart_facts.h"
#include "chart_ports.h"
#include "chart_test_support.h"
#include "simstruc.h"

namespace zqcharttest {

struct SimMode {
  const char* what;
  int simMode;
  int subMode;
};

// Failures name the mode, not its bytes.
inline void PrintTo(const SimMode& mode, std::ostream* os) {
  *os << mode.what;
}

inline const std::vector<SimMode>& sim_modes() {
  static const std::vector<SimMode> modes = {{"Normal", simModeNormal, 0},
                                             {"CodeGeneration", simModeCodeGen, 1},
                                             {"External", simModeExternal, 0}};
  return modes;
}

inline std::string sim_mode_name(const ::testing::TestParamInfo<SimMode>& info) {
  return info.param.what;
}

// Puts `block` in `mode`, then sets it up, starts and initializes it.
inline HostBlock& running_in_mode(HostBlock& block, const SimMode& mode) {
  block.set_mode(mode.simMode, mode.subMode);
  EXPECT_TRUE(zqhost::set_up(block).ok());
  const zqhost::MethodResult started = zqhost::start(block);
  EXPECT_TRUE(started.ok()) << started.failure();
  const zqhost::MethodResult initialized = zqhost::initialize(block);
  EXPECT_TRUE(initialized.ok()) << initialized.failure();
  return block;
}

// A family's reference step gives its results in every mode.
class ModeStepTest : public ChartTest, public ::testing::WithParamInterface<SimMode> {
 protected:
  void expect_step(int chart, const zqfacts::ChartFacts& facts, const zqtest::PortValues& inputs,
                   const zqtest::PortValues& outputs) {
    HostBlock& block = running_in_mode(chart_block(chart), GetParam());
    zqtest::load_inputs(block, facts, inputs);
    const zqhost::MethodResult stepped = zqhost::step(block, 0.0);
    EXPECT_TRUE(stepped.ok()) << stepped.failure();
    zqtest::expect_outputs(facts, outputs, block);
    zqtest::expect_inputs(facts, inputs, block);
    const zqhost::MethodResult terminated = zqhost::terminate(block);
    EXPECT_TRUE(terminated.ok()) << terminated.failure();
  }
};

}  // namespace zqcharttest

#define ZQ_INSTANTIATE_FOR_SIM_MODES(Suite)                                               \
  INSTANTIATE_TEST_SUITE_P(Modes, Suite, ::testing::ValuesIn(::zqcharttest::sim_modes()), \
                           ::zqcharttest::sim_mode_name)
