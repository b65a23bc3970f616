// The velocity charts' export at terminate: "Piii", "bias", "K" and "y", in
// that order, from input ports 6 to 9 as they stand then, in every mode.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "velocity_test_support.h"

namespace zqcharttest {
namespace {

const std::vector<std::string> kExportNames = {"Piii", "bias", "K", "y"};

class VelocityExportTest : public ChartTest {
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

  void expect_export(const VelocityInputs& in) {
    expect_variable("Piii", 2, 2, in[kPiii]);
    expect_variable("bias", 1, 1, in[kBias]);
    expect_variable("K", 2, 1, in[kK]);
    expect_variable("y", 1, 1, in[kY]);
  }

  // Distinct values on the four exported ports, none of which the worked step
  // leaves on an output.
  static VelocityInputs terminate_inputs(double base) {
    VelocityInputs in = worked_inputs();
    in[kPiii] = {base + 0.5, base + 0.25, -(base + 0.125), base + 2.0};
    in[kBias] = {-(base + 3.0)};
    in[kK] = {base + 4.0, -0.0};
    in[kY] = {kNaN};
    return in;
  }
};

struct ModeCase {
  const char* what;
  int simMode;
  int subMode;
};

// Failures name the case, not its bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.what;
}

class VelocityExportModeTest : public VelocityExportTest,
                               public ::testing::WithParamInterface<ModeCase> {};

TEST_P(VelocityExportModeTest, InputPortsAtTerminateInWriteOrder) {
  const ModeCase c = GetParam();
  HostBlock& block = chart_block(27);
  block.set_mode(c.simMode, c.subMode);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  ASSERT_TRUE(zqhost::initialize(block).ok());
  load_inputs(block, worked_inputs());
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  expect_outputs(worked_outputs(), block);
  // The export takes the inputs as they stand at terminate, not the step's
  // outputs nor its working values.
  const VelocityInputs in = terminate_inputs(10.0);
  load_inputs(block, in);
  EXPECT_TRUE(session().variable_names("base").empty());
  const zqhost::MethodResult terminated = zqhost::terminate(block);
  EXPECT_TRUE(terminated.ok()) << terminated.failure();
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  // Into an empty workspace the names stand in the order of their writes.
  EXPECT_EQ(session().variable_names("base"), kExportNames);
  expect_export(in);
  expect_inputs(in, block);
  expect_outputs(worked_outputs(), block);
}

INSTANTIATE_TEST_SUITE_P(Modes, VelocityExportModeTest,
                         ::testing::Values(ModeCase{"Normal", simModeNormal, 0},
                                           ModeCase{"CodeGeneration", simModeCodeGen, 1},
                                           ModeCase{"External", simModeExternal, 0}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) {
                           return std::string(param.param.what);
                         });

TEST_F(VelocityExportTest, EveryChartExportsTheSameFourNames) {
  for (int chart : velocity_charts()) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    session().clear_workspaces();
    HostBlock& block = running_block(chart, "Zorvek_Quelsim1/E" + std::to_string(chart));
    const VelocityInputs in = terminate_inputs(static_cast<double>(chart));
    load_inputs(block, in);
    ASSERT_TRUE(zqhost::terminate(block).ok());
    EXPECT_EQ(session().variable_names("base"), kExportNames);
    expect_export(in);
  }
}

TEST_F(VelocityExportTest, TheSecondBlockToTerminateLeavesItsValues) {
  HostBlock& first = running_block(23, "Zorvek_Quelsim1/First");
  HostBlock& second = running_block(29, "Zorvek_Quelsim1/Second");
  const VelocityInputs inFirst = terminate_inputs(1.0);
  const VelocityInputs inSecond = terminate_inputs(2.0);
  load_inputs(first, inFirst);
  load_inputs(second, inSecond);
  ASSERT_TRUE(zqhost::terminate(first).ok());
  expect_export(inFirst);
  ASSERT_TRUE(zqhost::terminate(second).ok());
  expect_export(inSecond);
  EXPECT_EQ(session().variable_names("base"), kExportNames);
}

TEST_F(VelocityExportTest, ExportReplacesVariablesOfAnotherClass) {
  zqhost::MxPtr text(mxCreateString("old"));
  zqhost::MxPtr flag(mxCreateLogicalScalar(true));
  zqhost::MxPtr wide(mxCreateDoubleMatrix(3, 3, mxREAL));
  zqhost::MxPtr cell(mxCreateCellMatrix(1, 2));
  ASSERT_TRUE(session().put_variable("base", "K", text.get()));
  ASSERT_TRUE(session().put_variable("base", "y", flag.get()));
  ASSERT_TRUE(session().put_variable("base", "Piii", wide.get()));
  ASSERT_TRUE(session().put_variable("base", "bias", cell.get()));
  ASSERT_TRUE(session().put_variable("base", "other", text.get()));
  HostBlock& block = running_block(24);
  const VelocityInputs in = terminate_inputs(4.0);
  load_inputs(block, in);
  ASSERT_TRUE(zqhost::terminate(block).ok());
  expect_export(in);
  EXPECT_TRUE(mxIsChar(session().get_variable("base", "other")));
}

TEST_F(VelocityExportTest, BlockNeverSteppedOrInitializedStillExports) {
  HostBlock& block = started_block(26);
  const VelocityInputs in = terminate_inputs(-7.0);
  load_inputs(block, in);
  ASSERT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(session().variable_names("base"), kExportNames);
  expect_export(in);
}

// Takes the signals of some input ports away and puts them back when it ends.
class CutInputs {
 public:
  CutInputs(HostBlock& block, const std::vector<int>& ports) : block_(block) {
    for (int port : ports) {
      cut_.push_back({port, block.sfcn()->inputPorts[port].signal});
      block.sfcn()->inputPorts[port].signal = nullptr;
    }
  }
  ~CutInputs() {
    for (auto& [port, signal] : cut_) block_.sfcn()->inputPorts[port].signal = signal;
  }
  CutInputs(const CutInputs&) = delete;
  CutInputs& operator=(const CutInputs&) = delete;

 private:
  HostBlock& block_;
  std::vector<std::pair<int, double*>> cut_;
};

// The export reads input ports 6 to 9 and nothing else.
TEST_F(VelocityExportTest, ExportReadsOnlyInputPortsSixToNine) {
  HostBlock& block = running_block(25);
  const VelocityInputs in = terminate_inputs(5.0);
  load_inputs(block, in);
  zqhost::MethodResult result;
  {
    CutInputs cut(block, {0, 1, 2, 3, 4, 5, 10});
    for (int port = 1; port <= 5; ++port) block.sfcn()->outputPorts[port].signal = nullptr;
    result = zqhost::terminate(block);
    for (int port = 1; port <= 5; ++port) {
      block.sfcn()->outputPorts[port].signal = block.output(port).data();
    }
  }
  EXPECT_TRUE(result.ok()) << result.failure();
  EXPECT_EQ(session().variable_names("base"), kExportNames);
  expect_export(in);
}

// With two of its ports missing, the export meets the higher port first
// (it takes ports 9, 8, 7, 6 in that order) and writes no variable.
TEST_F(VelocityExportTest, ExportTakesPortsNineToSixBeforeItsFirstVariable) {
  const struct { int first, second; } cases[] = {{9, 6}, {9, 8}, {8, 7}, {7, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " before " + std::to_string(c.second));
    session().clear_workspaces();
    HostBlock& block =
        running_block(24, "Zorvek_Quelsim1/X" + std::to_string(c.first) + std::to_string(c.second));
    load_inputs(block, terminate_inputs(1.0));
    zqhost::MethodResult result;
    std::string refusal;
    {
      CutInputs cut(block, {c.second, c.first});
      // The accessor's own report for the port expected first.
      EXPECT_EQ(ssCheckedInputPortSignal(block.sfcn(), c.first), nullptr);
      refusal = block.sfcn()->errorStatus;
      block.sfcn()->errorStatus.clear();
      result = zqhost::terminate(block);
    }
    EXPECT_FALSE(refusal.empty());
    // Terminate holds no error guard of its own: the accessor's report is
    // the block's error status, not a MATLAB error.
    EXPECT_FALSE(result.matlabError);
    EXPECT_EQ(result.errorStatus, refusal);
    EXPECT_TRUE(session().variable_names("base").empty());
    EXPECT_EQ(block.sfcn()->userData, nullptr);
  }
}

}  // namespace
}  // namespace zqcharttest
