// Output steps of the attitude charts on blocks of the embedded host: the
// worked step through the ports, the charts' signs, the whole debugger call
// sequence of a c1 step, its symbol scope, and assignments at line stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../line_stop_checks.h"
#include "../sim_modes.h"
#include "attitude_test_support.h"
#include "chart_roles.h"

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;

class AttitudeStepTest : public ChartTest {};

TEST_F(AttitudeStepTest, WorkedStepThroughThePorts) {
  HostBlock& block = running_block(1);
  const AttitudeInputs inputs = worked_step_inputs();
  load_inputs(block, inputs);
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  expect_outputs(worked_step_outputs(), block);
  // No input port is written.
  expect_inputs(inputs, block);
  // Output port 0 is not the chart's.
  EXPECT_SAME_DOUBLE(0.0, block.output(0)[0]);
  zqhost::terminate(block);
}

TEST_F(AttitudeStepTest, StepsAreTheSameWithTheDebuggerOnAndOff) {
  std::vector<AttitudeOutputs> off;
  const AttitudeInputs worked = worked_step_inputs();
  AttitudeInputs other = worked;
  other[4] = {-3.25};
  other[5] = {0.0};
  other[6] = {-0.0};
  other[7] = {0.5, -0.125, 0.25, 2.0};
  const std::vector<AttitudeInputs> cases = {worked, other};
  for (int chart : attitude_charts()) {
    std::vector<AttitudeOutputs> plain;
    {
      HostBlock& block = running_block(chart, "Zorvek_Quelsim1/Off");
      for (const AttitudeInputs& in : cases) {
        load_inputs(block, in);
        ASSERT_TRUE(zqhost::step(block, 0.0).ok());
        plain.push_back(read_outputs(block));
      }
      zqhost::terminate(block);
    }
    DebuggerOn debugger;
    HostBlock& block = running_block(chart, "Zorvek_Quelsim1/On");
    ASSERT_TRUE(zqdbg::is_enabled(machine_debug_instance));
    for (size_t i = 0; i < cases.size(); ++i) {
      load_inputs(block, cases[i]);
      ASSERT_TRUE(zqhost::step(block, 0.0).ok());
      expect_outputs(plain[i], block);
    }
    EXPECT_EQ(zqdbg::counts(machine_debug_instance).lineNotices, 26u * cases.size());
    zqhost::terminate(block);
  }
}

TEST_F(AttitudeStepTest, EachChartMeasuresItsOwnQuadrant) {
  // accX = 1, accZ = -1: c1 atan2(-1, 1), c6 atan2(-1, -1), c11 atan2(1, 1).
  const struct {
    int chart;
    double Atan;
  } expected[] = {{1, -0.7853981623206703}, {6, -2.356194486962011}, {11, 0.7853981623206703}};
  for (const auto& e : expected) {
    HostBlock& block = running_block(e.chart, "Zorvek_Quelsim1/Q" + std::to_string(e.chart));
    AttitudeInputs inputs = worked_step_inputs();
    inputs[5] = {-1.0};
    inputs[6] = {1.0};
    load_inputs(block, inputs);
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    EXPECT_SAME_DOUBLE(e.Atan, block.output(2)[0]) << "chart " << e.chart;
    expect_inputs(inputs, block);
    zqhost::terminate(block);
  }
}

TEST_F(AttitudeStepTest, PlusZeroAccelerationsGiveMinusPiInChartOne) {
  HostBlock& block = running_block(1);
  AttitudeInputs inputs = worked_step_inputs();
  inputs[5] = {0.0};
  inputs[6] = {0.0};
  load_inputs(block, inputs);
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  // atan2(-0, -0) = -pi, in degrees and back.
  EXPECT_SAME_DOUBLE(-3.141592649282681, block.output(2)[0]);
  zqhost::terminate(block);
}

// The sequence of one c1 step, with pointers masked.
Log expected_c1_step(const std::string& time, const AttitudeInputs& in,
                     const AttitudeOutputs& previous) {
  const auto event = [&](int tag) {
    return "sf_debug_event(1,1,1,1,1," + std::to_string(tag) + ",0,-1,0,null," + time + ",1)";
  };
  Log log = {event(0)};
  // Every datum in ascending data number: inputs from their ports, outputs as
  // their ports hold them before the step, matrices element by element.
  const zqfacts::ChartFacts& chart = attitude_facts();
  for (size_t d = 0; d < chart.data.size(); ++d) {
    const int port = zqfacts::port_of(chart, static_cast<int>(d));
    const bool input = chart.data[d].scope == zqfacts::Scope::Input;
    const std::vector<double>& values =
        input ? in[static_cast<size_t>(port)] : previous[static_cast<size_t>(port - 1)];
    for (double value : values) {
      log.push_back("sf_cov_record_data_range(1,1,1," + std::to_string(d) + "," +
                    log_double(value) + ")");
    }
  }
  log.push_back(event(3));
  std::string names;
  for (const zqfacts::Symbol& symbol : chart.symbols) {
    names += (names.empty() ? "\"" : ",\"") + std::string(symbol.name) + "\"";
  }
  const std::string count = std::to_string(chart.symbols.size());
  log.push_back("sf_debug_enter_scope(0," + count + "," + count + ",{" + names + "},ptr)");
  for (size_t i = 0; i < chart.symbols.size(); ++i) {
    log.push_back(chart.symbols[i].readOnly
                      ? "sf_debug_scope_add_readonly_var(ptr," + std::to_string(i) + ",ptr)"
                      : "sf_debug_scope_add_var(ptr," + std::to_string(i) + ",ptr,ptr)");
  }
  log.push_back("sf_cov_record_eval(1,1,1,0,0,1,0,0)");
  for (int line : {4,  5,  6,  7,  9,  10, 11, 12, 14, 16, 17, 19, 20,
                   21, 23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34, -34}) {
    log.push_back("sf_debug_eml_line(1,1,1,0,-1," + std::to_string(line) + "," + time + ",0)");
  }
  log.push_back("sf_debug_leave_scope()");
  log.push_back(event(999));
  log.push_back("sf_debug_check_state_consistency(1,1,1)");
  return log;
}

TEST_F(AttitudeStepTest, ChartOneStepCallSequence) {
  DebuggerOn debugger;
  HostBlock& block = running_block(1);
  const AttitudeInputs inputs = worked_step_inputs();
  const AttitudeOutputs previous = {
      {{0.25}, {-1.5}, {11.0, 21.0, 12.0, 22.0}, {3.0}, {4.0, 5.0}, {6.0}, {8.0}}};
  load_inputs(block, inputs);
  load_outputs(block, previous);
  const Log first = step_log(block, 0.5);
  const Log expectedFirst = expected_c1_step("0.5", inputs, previous);
  EXPECT_EQ(first.size(), expectedFirst.size());
  EXPECT_EQ(first, expectedFirst);
  expect_outputs(worked_step_outputs(), block);
  // The next step reports this step's outputs as the previous values.
  EXPECT_EQ(step_log(block, 0.75), expected_c1_step("0.75", inputs, worked_step_outputs()));
  zqhost::terminate(block);
}

TEST_F(AttitudeStepTest, ScopeShowsNarginNargoutAndTheInputCopies) {
  DebuggerOn debugger;
  HostBlock& block = running_block(6);
  load_inputs(block, worked_step_inputs());
  bool stopped = false;
  zqdbg::add_line_action(machine_debug_instance, 4, [&](const zqdbg::LineStop& stop) {
    stopped = true;
    const zqdbg::ScopeRecord* scope = zqdbg::innermost_scope(machine_debug_instance);
    ASSERT_NE(scope, nullptr);
    // Each symbol's callbacks are checked for every chart by the shared step
    // suite; here the values the debugger sees.
    ASSERT_EQ(scope->symbols.size(), attitude_facts().symbols.size());
    // nargin and nargout, and the input copies as the ports hold them.
    const struct {
      const char* name;
      std::vector<double> value;
    } expected[] = {{"nargin", {12.0}},
                    {"nargout", {7.0}},
                    {"accZ", {-9.81}},
                    {"Piii", {1.0, 0.0, 0.0, 1.0}},
                    {"K", {7.0, 7.0}}};
    for (const auto& e : expected) {
      zqhost::MxPtr value(stop.read(e.name));
      ASSERT_NE(value, nullptr) << e.name;
      EXPECT_EQ(mxGetNumberOfElements(value.get()), e.value.size()) << e.name;
      EXPECT_SAME_DOUBLES(e.value, std::span<const double>(mxGetPr(value.get()), e.value.size()));
    }
    EXPECT_EQ(mxGetM(zqhost::MxPtr(stop.read("Piii")).get()), 2u);
    EXPECT_EQ(mxGetN(zqhost::MxPtr(stop.read("Piii")).get()), 2u);
    EXPECT_EQ(mxGetN(zqhost::MxPtr(stop.read("K")).get()), 1u);
  });
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  EXPECT_TRUE(stopped);
  EXPECT_EQ(zqdbg::open_scope_count(machine_debug_instance), 0u);
  zqdbg::clear_line_actions(machine_debug_instance);
  zqhost::terminate(block);
}

// Values assigned at line stops, and c1's outputs after the worked step.
AttitudeOutputs worked_with(int port, std::vector<double> value) {
  AttitudeOutputs outputs = worked_step_outputs();
  outputs[static_cast<size_t>(port - 1)] = std::move(value);
  return outputs;
}

class AttitudeLineStopTest : public LineStopTest {};

TEST_P(AttitudeLineStopTest, TakesEffectInTheLinesAfterIt) {
  step_with_assignment(1, worked_step_inputs());
}

INSTANTIATE_TEST_SUITE_P(
    Stops, AttitudeLineStopTest,
    ::testing::Values(
        // S at line 16: both gains divide by it.
        LineStopCase{"SAtSixteen",
                     "S",
                     16,
                     {2.0},
                     {{{0.008856571613696186},
                       {-0.0},
                       {0.49999999395000005, -0.00750000003025, -0.00499945, 1.00000500275},
                       {0.505075},
                       {0.500055, -0.005},
                       {-1.015},
                       {0.5074441749999999}}},
                     false},
        // S at line 14 is overwritten by the line itself.
        LineStopCase{"SAtFourteen", "S", 14, {2.0}, worked_step_outputs(), false},
        // newAngle at line 19: the innovation and everything after it.
        LineStopCase{"NewAngleAtNineteen",
                     "newAngle",
                     19,
                     {10.0},
                     {{{0.1699659030379037},
                       {0.17453292499999998},
                       {0.02912630689926321, -0.009717250517913008, -0.0002912310335789377,
                        1.0000271728161694},
                       {0.41277630544310806},
                       {0.9708768966421062, -0.009707701119297939},
                       {8.985},
                       {9.738328916329325}}},
                     false},
        // rate at line 7 changes the predicted angle; at line 6 it is overwritten.
        LineStopCase{"RateAtSeven",
                     "rate",
                     7,
                     {-3.0},
                     {{{0.0004930452201706611},
                       {-0.0},
                       {0.02912630689926321, -0.009717250517913008, -0.0002912310335789377,
                        1.0000271728161694},
                       {0.509416470085719},
                       {0.9708768966421062, -0.009707701119297939},
                       {-0.97},
                       {0.028249410257156993}}},
                     false},
        LineStopCase{"RateAtSix", "rate", 6, {-3.0}, worked_step_outputs(), false},
        // Outputs at the end of the function are what reaches the ports.
        LineStopCase{"AngoloAtEnd", "Angolo", -34, {42.0}, worked_with(1, {42.0}), false},
        LineStopCase{
            "PAtEnd", "P", -34, {1.0, 2.0, 3.0, 4.0}, worked_with(3, {1.0, 2.0, 3.0, 4.0}), false},
        // An output assigned before its line is overwritten by that line.
        LineStopCase{"Angle1AtItsLine", "angle1", 34, {5.0}, worked_step_outputs(), false},
        // nargin takes no part; inputs are read-only.
        LineStopCase{"Nargin", "nargin", 4, {3.0}, worked_step_outputs(), false},
        LineStopCase{"InputAccX", "accX", 5, {1.0}, worked_step_outputs(), true},
        LineStopCase{"InputPiii", "Piii", 9, {0.0, 0.0, 0.0, 0.0}, worked_step_outputs(), true}),
    line_stop_name);

// The worked step gives c1's results in every mode.
class AttitudeModeStepTest : public ModeStepTest {};

TEST_P(AttitudeModeStepTest, WorkedStep) {
  expect_step(1, attitude_facts(), worked_step_inputs(), worked_step_outputs());
}

ZQ_INSTANTIATE_FOR_SIM_MODES(AttitudeModeStepTest);

}  // namespace
}  // namespace zqcharttest
