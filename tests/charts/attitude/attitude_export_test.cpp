// The attitude charts' export at terminate: six base-workspace variables, in
// order, taken from the ports as they stand then, in every simulation mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attitude_test_support.h"

namespace zqcharttest {
namespace {

const std::vector<std::string> kExportNames = {"Angolo", "Piii", "bias", "K", "y", "angle"};

class AttitudeExportTest : public ChartTest {
 protected:
  // The base-workspace variable: a real double of rows x cols holding `values`.
  void expect_variable(const std::string& name, size_t rows, size_t cols,
                       const std::vector<double>& values) {
    const mxArray* value = session().get_variable("base", name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_TRUE(mxIsDouble(value)) << name;
    EXPECT_FALSE(mxIsComplex(value)) << name;
    EXPECT_EQ(mxGetNumberOfDimensions(value), 2u) << name;
    EXPECT_EQ(mxGetM(value), rows) << name;
    EXPECT_EQ(mxGetN(value), cols) << name;
    if (mxGetNumberOfElements(value) == values.size()) {
      EXPECT_SAME_DOUBLES(values, std::span<const double>(mxGetPr(value), values.size())) << name;
    }
  }

  // What an attitude block exports given its output port 1 and input ports 7..11.
  void expect_export(double angolo, const AttitudeInputs& in) {
    EXPECT_EQ(session().variable_names("base"), kExportNames);
    expect_variable("Angolo", 1, 1, {angolo});
    expect_variable("Piii", 2, 2, in[7]);
    expect_variable("bias", 1, 1, in[8]);
    expect_variable("K", 2, 1, in[9]);
    expect_variable("y", 1, 1, in[10]);
    expect_variable("angle", 1, 1, in[11]);
  }

  // Distinct values on every port the export reads, none of which a step of
  // the worked inputs computes.
  static AttitudeInputs terminate_inputs(double base) {
    AttitudeInputs in = worked_step_inputs();
    in[7] = {base + 0.5, base + 0.25, -(base + 0.125), base + 2.0};
    in[8] = {-(base + 3.0)};
    in[9] = {base + 4.0, -0.0};
    in[10] = {base + 5.0};
    in[11] = {-(base + 6.0)};
    return in;
  }
};

struct ModeCase {
  const char* what;
  int simMode;
  int subMode;
};

class AttitudeExportModeTest : public AttitudeExportTest,
                               public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AttitudeExportModeTest, PortsAtTerminateNotTheStepsWorkingValues) {
  const ModeCase c = GetParam();
  HostBlock& block = chart_block(1);
  block.set_mode(c.simMode, c.subMode);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  ASSERT_TRUE(zqhost::initialize(block).ok());
  load_inputs(block, worked_step_inputs());
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  // The step left its updated values on the outputs; the export takes the
  // inputs as they stand now and the last Angolo.
  EXPECT_SAME_DOUBLE(0.0005159184520342477, block.output(1)[0]);
  const AttitudeInputs in = terminate_inputs(10.0);
  load_inputs(block, in);
  EXPECT_TRUE(session().variable_names("base").empty());
  const zqhost::MethodResult terminated = zqhost::terminate(block);
  EXPECT_TRUE(terminated.ok()) << terminated.failure();
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  expect_export(0.0005159184520342477, in);
  // Exporting reads the ports and writes none of them.
  expect_inputs(in, block);
}

INSTANTIATE_TEST_SUITE_P(Modes, AttitudeExportModeTest,
                         ::testing::Values(ModeCase{"Normal", simModeNormal, 0},
                                           ModeCase{"CodeGeneration", simModeCodeGen, 1},
                                           ModeCase{"External", simModeExternal, 0}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) {
                           return std::string(param.param.what);
                         });

TEST_F(AttitudeExportTest, EachChartExportsTheSameNames) {
  for (int chart : attitude_charts()) {
    session().clear_workspaces();
    HostBlock& block = running_block(chart, "Zorvek_Quelsim1/E" + std::to_string(chart));
    const AttitudeInputs in = terminate_inputs(static_cast<double>(chart));
    load_inputs(block, in);
    block.output(1)[0] = -0.5 * chart;
    ASSERT_TRUE(zqhost::terminate(block).ok());
    expect_export(-0.5 * chart, in);
  }
}

TEST_F(AttitudeExportTest, TheLastBlockToTerminateLeavesItsValues) {
  HostBlock& c6 = running_block(6, "Zorvek_Quelsim1/Six");
  HostBlock& c11 = running_block(11, "Zorvek_Quelsim1/Eleven");
  HostBlock& c1 = running_block(1, "Zorvek_Quelsim1/One");
  const AttitudeInputs in6 = terminate_inputs(60.0);
  const AttitudeInputs in11 = terminate_inputs(110.0);
  const AttitudeInputs in1 = terminate_inputs(10.0);
  load_inputs(c6, in6);
  load_inputs(c11, in11);
  load_inputs(c1, in1);
  c6.output(1)[0] = 6.5;
  c11.output(1)[0] = 11.5;
  c1.output(1)[0] = 1.5;
  ASSERT_TRUE(zqhost::terminate(c6).ok());
  expect_export(6.5, in6);
  ASSERT_TRUE(zqhost::terminate(c1).ok());
  expect_export(1.5, in1);
  ASSERT_TRUE(zqhost::terminate(c11).ok());
  // Each put replaced the earlier variable: the names keep their first order.
  expect_export(11.5, in11);
}

TEST_F(AttitudeExportTest, BlockTerminatedBeforeItsFirstStepStillExports) {
  HostBlock& block = running_block(11);
  const AttitudeInputs in = terminate_inputs(2.0);
  load_inputs(block, in);
  // Output port 1 holds what the host put there: the export passes it on.
  EXPECT_SAME_DOUBLE(0.0, block.output(1)[0]);
  ASSERT_TRUE(zqhost::terminate(block).ok());
  expect_export(0.0, in);
}

TEST_F(AttitudeExportTest, BlockNeverInitializedExportsToo) {
  HostBlock& block = started_block(6);
  const AttitudeInputs in = terminate_inputs(3.0);
  load_inputs(block, in);
  block.output(1)[0] = -7.25;
  ASSERT_TRUE(zqhost::terminate(block).ok());
  expect_export(-7.25, in);
}

TEST_F(AttitudeExportTest, ConversionChartsExportNothing) {
  HostBlock& block = running_block(2);
  block.set_input(0, {1.0});
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  ASSERT_TRUE(zqhost::terminate(block).ok());
  EXPECT_TRUE(session().variable_names("base").empty());
}

TEST_F(AttitudeExportTest, ExportReplacesVariablesTheWorkspaceAlreadyHeld) {
  zqhost::MxPtr old(mxCreateString("old"));
  ASSERT_TRUE(session().put_variable("base", "K", old.get()));
  ASSERT_TRUE(session().put_variable("base", "other", old.get()));
  HostBlock& block = running_block(1);
  const AttitudeInputs in = terminate_inputs(4.0);
  load_inputs(block, in);
  ASSERT_TRUE(zqhost::terminate(block).ok());
  expect_variable("K", 2, 1, in[9]);
  expect_variable("Piii", 2, 2, in[7]);
  EXPECT_TRUE(mxIsChar(session().get_variable("base", "other")));
}

}  // namespace
}  // namespace zqcharttest
