// One output step with the debugger on: the exact call sequence, the symbol
// scope the debugger sees, assignments at line stops, and what the step does
// without a usable port.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "../line_stop_checks.h"
#include "chart_roles.h"

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;

class StepTest : public ChartTest {
 protected:
  // Builds the fifteen records of one step. The time 0.5 is fixed in the text, so callers must
  // step at 0.5. range0 and range1 belong to data 0 and data 1, and which of them is the input
  // depends on the chart: chart 2 has its input first, chart 16 its output.
  static Log expected_step(int objectNumber, const std::string& range0, const std::string& range1,
                           const char* input, const char* output) {
    const std::string obj = std::to_string(objectNumber);
    // Pointers are logged as "ptr", so the records do not depend on addresses. Symbol 2, the
    // input, is added with a getter alone; the other three also have a setter.
    return {
        "sf_debug_event(1,1,1,1,1,0," + obj + ",-1,0,null,0.5,1)",
        "sf_cov_record_data_range(1,1,1,0," + range0 + ")",
        "sf_cov_record_data_range(1,1,1,1," + range1 + ")",
        "sf_debug_event(1,1,1,1,1,3," + obj + ",-1,0,null,0.5,1)",
        std::string("sf_debug_enter_scope(0,4,4,{\"nargin\",\"nargout\",\"") + input + "\",\"" +
            output + "\"},ptr)",
        "sf_debug_scope_add_var(ptr,0,ptr,ptr)",
        "sf_debug_scope_add_var(ptr,1,ptr,ptr)",
        "sf_debug_scope_add_readonly_var(ptr,2,ptr)",
        "sf_debug_scope_add_var(ptr,3,ptr,ptr)",
        "sf_cov_record_eval(1,1,1,0,0,1,0,0)",
        "sf_debug_eml_line(1,1,1,0,-1,4,0.5,0)",
        "sf_debug_eml_line(1,1,1,0,-1,-4,0.5,0)",
        "sf_debug_leave_scope()",
        "sf_debug_event(1,1,1,1,1,999," + obj + ",-1,0,null,0.5,1)",
        "sf_debug_check_state_consistency(1,1,1)",
    };
  }
};

TEST_F(StepTest, RadianToDegreeStepSequence) {
  // Made before the block, so that the debugger is already on while the block is set up.
  DebuggerOn debugger;
  HostBlock& block = running_block(2);
  block.set_input(0, {1.0});
  // Differs from the result of the step, so the 0.25 in the log shows that the output is reported
  // as it was before the step wrote it.
  block.output(1)[0] = 0.25;
  EXPECT_EQ(step_log(block, 0.5), expected_step(1, "1", "0.25", "Rad", "Deg"));
  EXPECT_SAME_DOUBLE(57.2957795, block.output(1)[0]);
  // The next step reports the new output as the old value.
  const Log next = step_log(block, 0.5);
  // Index 2 is read next. After the entry event and data 0, it is the range record of data 1,
  // which is this chart's output.
  ASSERT_GE(next.size(), 3u);
  EXPECT_EQ(next[2], "sf_cov_record_data_range(1,1,1,1,57.2957795)");
  zqhost::terminate(block);
}

TEST_F(StepTest, DegreeToRadianStepReportsTheOutputFirst) {
  DebuggerOn debugger;
  HostBlock& block = running_block(16);
  block.set_input(0, {180.0});
  block.output(1)[0] = -3.0;
  // The output is data 0 here, so its old value -3 is logged ahead of the input 180.
  EXPECT_EQ(step_log(block, 0.5), expected_step(15, "-3", "180", "Deg", "Rad"));
  // Seventeen significant digits single out one double, so a result that rounds differently fails.
  EXPECT_SAME_DOUBLE(3.1415926499999998, block.output(1)[0]);
  zqhost::terminate(block);
}

TEST_F(StepTest, ScopeHoldsTheKernelSymbolsWithTheChartsCallbacks) {
  const struct {
    int chart;
    const char* input;
    const char* output;
    DataValueGetter getter;
    DataValueSetter setter;
  } charts[] = {
      {2, "Rad", "Deg", &c2_Zorvek_Quelsim1_data_to_mx_double,
       &c2_Zorvek_Quelsim1_data_from_mx_double},
      {16, "Deg", "Rad", &c16_Zorvek_Quelsim1_data_to_mx_double,
       &c16_Zorvek_Quelsim1_data_from_mx_double},
  };
  for (const auto& chart : charts) {
    SCOPED_TRACE(chart.chart);
    DebuggerOn debugger;
    HostBlock& block = running_block(chart.chart);
    block.set_input(0, {2.0});
    // Set inside the action and checked after the step. Without it, a stop that never came would
    // leave the checks in the action unrun and the test green.
    bool stopped = false;
    zqdbg::add_line_action(machine_debug_instance, 4, [&](const zqdbg::LineStop& stop) {
      stopped = true;
      EXPECT_EQ(stop.symbol_names(),
                (std::vector<std::string>{"nargin", "nargout", chart.input, chart.output}));
      const zqdbg::ScopeRecord* scope = zqdbg::innermost_scope(machine_debug_instance);
      // A failed ASSERT inside the lambda returns from the lambda only; the step itself goes on.
      ASSERT_NE(scope, nullptr);
      ASSERT_EQ(scope->symbols.size(), 4u);
      EXPECT_NE(scope->scratch, nullptr);
      // Each symbol is its own double of the step's storage, in symbol order,
      // never the port's signal.
      const double* first = static_cast<const double*>(scope->symbols[0].address);
      for (int i = 0; i < 4; ++i) {
        const zqdbg::ScopeSymbol& sym = scope->symbols[i];
        EXPECT_TRUE(sym.added) << i;
        EXPECT_EQ(sym.address, first + i) << i;
        // Were a symbol the port's own signal, an assignment at a stop would change the signal at
        // once and not just the step's copy.
        EXPECT_NE(sym.address, block.input(0).data()) << i;
        EXPECT_NE(sym.address, block.output(1).data()) << i;
        EXPECT_EQ(sym.getter, chart.getter) << i;
        // Index 2 is the input. It has no setter, in line with its being added as a read-only
        // variable.
        EXPECT_EQ(sym.setter, i == 2 ? nullptr : chart.setter) << i;
      }
      // The values the debugger sees: nargin and nargout 1, the input's copy,
      // and the output still zero before its line has run.
      const struct {
        const char* name;
        double value;
      } expected[] = {{"nargin", 1.0}, {"nargout", 1.0}, {chart.input, 2.0}, {chart.output, 0.0}};
      for (const auto& e : expected) {
        // The read gives an array that the caller must free, hence the owning pointer.
        zqhost::MxPtr value(stop.read(e.name));
        ASSERT_NE(value, nullptr) << e.name;
        EXPECT_SAME_DOUBLE(e.value, mxGetScalar(value.get()));
      }
      EXPECT_EQ(stop.current_event(), -1);
    });
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    EXPECT_TRUE(stopped);
    // The symbols point into the step's own storage, so a scope left open would hold addresses
    // that end with the step.
    EXPECT_EQ(zqdbg::open_scope_count(machine_debug_instance), 0u);
    zqdbg::clear_line_actions(machine_debug_instance);
    zqhost::terminate(block);
  }
}

// Chart 2 from input 1.0.
class LineStopAssignmentTest : public LineStopTest {};

TEST_P(LineStopAssignmentTest, EffectOnTheOutput) {
  // The case supplies the symbol, the line and the value to assign; the arguments here give only
  // the chart and its one input of 1.0.
  step_with_assignment(2, {{1.0}});
}

// Each case gives its name, the symbol, the line of the stop, the value assigned, the expected
// output and whether the assignment is refused. A negative line is the stop at the end of the
// function, after the line has run.
INSTANTIATE_TEST_SUITE_P(
    Stops, LineStopAssignmentTest,
    ::testing::Values(
        // Written before line 4 runs: the line overwrites it.
        LineStopCase{"DegAtFour", "Deg", 4, {99.0}, {{57.2957795}}, false},
        // Written at the end of the function: it is what reaches the port.
        LineStopCase{"DegAtEnd", "Deg", -4, {99.0}, {{99.0}}, false},
        // nargin and nargout take no part in the result.
        LineStopCase{"NarginAtFour", "nargin", 4, {5.0}, {{57.2957795}}, false},
        LineStopCase{"NargoutAtFour", "nargout", 4, {0.0}, {{57.2957795}}, false},
        LineStopCase{"NarginAtEnd", "nargin", -4, {5.0}, {{57.2957795}}, false},
        // The input is read-only.
        LineStopCase{"InputRad", "Rad", 4, {2.0}, {{57.2957795}}, true}),
    line_stop_name);

TEST_F(StepTest, RejectedAssignmentEndsTheStepAndClosesTheScope) {
  DebuggerOn debugger;
  HostBlock& block = running_block(2);
  block.set_input(0, {1.0});
  block.output(1)[0] = 7.0;
  zqdbg::add_line_action(machine_debug_instance, -4, [](const zqdbg::LineStop& stop) {
    stop.assign("Deg", mxCreateString("x"));
  });
  const zqhost::MethodResult result = zqhost::step(block, 0.0);
  EXPECT_EQ(result.errorStatus,
            "Class mismatch for variable 'Deg'. Expected 'double', Actual 'char'.");
  EXPECT_SAME_DOUBLE(7.0, block.output(1)[0]);
  EXPECT_EQ(zqdbg::open_scope_count(machine_debug_instance), 0u);
  // The step is left by the error, so its exit notice is never sent, although its scope is closed.
  EXPECT_EQ(zqdbg::counts(machine_debug_instance).stepExits, 0u);
  zqdbg::clear_line_actions(machine_debug_instance);
  zqhost::terminate(block);
}

TEST_F(StepTest, OutputsAreBitIdenticalWithTheDebuggerOnAndOff) {
  // Chosen for the edges: 4e306 times 57.2957795 is about 2.29e308, beyond the largest double, so
  // chart 2 gives infinity, while chart 16 stays finite. The others cover signed zero, rounding,
  // NaN and both infinities.
  const double inputs[] = {1.0,
                           -0.0,
                           0.1,
                           1e-300,
                           -123.456,
                           4e306,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (int chart : {2, 16}) {
    std::vector<double> off;
    {
      // This block is finished before DebuggerOn is made below. The guard ends with the loop body,
      // so the run of chart 16 starts with the debugger off again.
      HostBlock& block = running_block(chart, "Zorvek_Quelsim1/Off");
      for (double in : inputs) {
        block.set_input(0, {in});
        ASSERT_TRUE(zqhost::step(block, 0.0).ok());
        off.push_back(block.output(1)[0]);
      }
      zqhost::terminate(block);
    }
    DebuggerOn debugger;
    HostBlock& block = running_block(chart, "Zorvek_Quelsim1/On");
    // Without this check the test could compare two runs with the debugger off and still pass.
    ASSERT_TRUE(zqdbg::is_enabled(machine_debug_instance));
    for (size_t i = 0; i < std::size(inputs); ++i) {
      block.set_input(0, {inputs[i]});
      ASSERT_TRUE(zqhost::step(block, 0.0).ok());
      EXPECT_SAME_DOUBLE(off[i], block.output(1)[0]);
    }
    // One entry notice for each of the nine inputs: every step of the second run did go through
    // the debugger.
    EXPECT_EQ(zqdbg::counts(machine_debug_instance).stepEntries, std::size(inputs));
    zqhost::terminate(block);
  }
}

TEST_F(StepTest, InputWithoutSignalStopsTheStepBeforeAnyNotice) {
  DebuggerOn debugger;
  zqhost::BlockShape wiring;
  wiring.path = "Zorvek_Quelsim1/NoInput";
  wiring.chartNumber = 2;
  // Width 0 leaves the input port without a signal, while the output port is usable and can show
  // whether the step wrote to it.
  wiring.inputWidths = {0};
  wiring.outputWidths = {1};
  HostBlock& block = this->block(wiring);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  zqhost::start(block);  // its registration meets the missing signal too
  ASSERT_NE(instance(block), nullptr);
  ASSERT_TRUE(zqhost::initialize(block).ok());
  block.output(1)[0] = 5.0;
  // Clears what start and initialize may have counted, so that the zeros below speak for the step
  // alone.
  zqdbg::reset_counts(machine_debug_instance);
  const zqhost::MethodResult result = zqhost::step(block, 0.75);
  EXPECT_FALSE(result.errorStatus.empty());
  EXPECT_SAME_DOUBLE(5.0, block.output(1)[0]);
  const zqdbg::Counts counts = zqdbg::counts(machine_debug_instance);
  EXPECT_EQ(counts.stepEntries, 0u);
  EXPECT_EQ(counts.dataRanges, 0u);
  EXPECT_EQ(counts.consistencyChecks, 0u);
  zqhost::terminate(block);
}

TEST_F(StepTest, OutputPortWithoutSignalIsAnError) {
  zqhost::BlockShape wiring;
  wiring.path = "Zorvek_Quelsim1/NoOutput";
  wiring.chartNumber = 2;
  wiring.inputWidths = {1};
  wiring.outputWidths = {0};
  HostBlock& block = this->block(wiring);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  // The start reports the error, yet the instance exists afterwards. The block can therefore still
  // be initialized and stepped, and the step has to find the missing signal again by itself.
  const zqhost::MethodResult started = zqhost::start(block);
  const std::string message =
      "Stateflow Internal Error: \nThe signal of output port 1 does not hold data 'Deg'.\n";
  EXPECT_EQ(started.errorStatus, message);
  ASSERT_NE(instance(block), nullptr);
  ASSERT_TRUE(zqhost::initialize(block).ok());
  block.set_input(0, {1.0});
  EXPECT_EQ(zqhost::step(block, 0.0).errorStatus, message);
  zqhost::terminate(block);
}

}  // namespace
}  // namespace zqcharttest
