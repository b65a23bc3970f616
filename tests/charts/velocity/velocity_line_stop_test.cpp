// Assignments at line stops of a velocity step: a writable variable assigned
// before a line takes part in that line and the lines after it; the eleven
// input copies are refused, even those the function overwrites. Expected
// outputs come from the same independent line-by-line computation as the
// worked step, with the assignment made before the line runs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "velocity_test_support.h"

namespace zqcharttest {
namespace {

struct LineStopCase {
  const char* what;
  const char* name;
  int line;
  std::vector<double> value;  // 1, 2 or 4 doubles in storage order
  VelocityOutputs outputs;
  bool refused;
};

// Failures name the case, not its bytes.
void PrintTo(const LineStopCase& c, std::ostream* os) {
  *os << c.what;
}

VelocityOutputs worked_with(int port, std::vector<double> value) {
  VelocityOutputs outputs = worked_outputs();
  outputs[static_cast<size_t>(port - 1)] = std::move(value);
  return outputs;
}

class VelocityLineStopTest : public ChartTest,
                             public ::testing::WithParamInterface<LineStopCase> {};

TEST_P(VelocityLineStopTest, TakesEffectInTheLinesAfterIt) {
  const LineStopCase c = GetParam();
  DebuggerOn debugger;
  HostBlock& block = running_block(23);
  const VelocityInputs inputs = worked_inputs();
  load_inputs(block, inputs);
  std::string refusal = "not stopped";
  zqdbg::add_line_action(machine_debug_instance, c.line, [&](const zqdbg::LineStop& stop) {
    const size_t n = c.value.size();
    // A 2x1 or 2x2 value in column order.
    mxArray* value = n == 1 ? mxCreateDoubleScalar(c.value[0])
                            : zqtest::double_matrix(2, n / 2, c.value).release();
    refusal = stop.assign(c.name, value);
    // A refused assignment leaves the symbol as it was.
    if (c.refused) {
      zqhost::MxPtr now(stop.read(c.name));
      ASSERT_NE(now, nullptr);
      EXPECT_NE(mxGetPr(now.get())[0], c.value[0]);
    }
  });
  const zqhost::MethodResult result = zqhost::step(block, 0.0);
  EXPECT_TRUE(result.ok()) << result.failure();
  EXPECT_EQ(refusal, c.refused ? zqdbg::read_only_message(c.name) : "");
  expect_outputs(c.outputs, block);
  expect_inputs(inputs, block);
  zqdbg::clear_line_actions(machine_debug_instance);
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, VelocityLineStopTest,
    ::testing::Values(
        // rate at line 7: the predicted velocity 3 + 1*(-3) = 0, so y = 6.
        LineStopCase{"RateAtSeven",
                     "rate",
                     7,
                     {-3.0},
                     {{{0x1.5555555555556p-1, -0x1.8e38e38e38e39p-1, -0x1.5555555555556p-2,
                        0x1.c71c71c71c71cp-1},
                       {-0x1.0000000000000p+0},
                       {0x1.5555555555555p-1, -0x1.5555555555555p-2},
                       {0x1.8000000000000p+2},
                       {0x1.0000000000000p+2}}},
                     false},
        // At line 6 the line itself overwrites it.
        LineStopCase{"RateAtSix", "rate", 6, {-3.0}, worked_outputs(), false},
        // S at line 16: both gains divide by 4 instead of 3.
        LineStopCase{"SAtSixteen",
                     "S",
                     16,
                     {4.0},
                     {{{0x1.0000000000000p+0, -0x1.8000000000000p-1, -0x1.0000000000000p-1,
                        0x1.c000000000000p-1},
                       {0x1.0000000000000p-1},
                       {0x1.0000000000000p-1, -0x1.0000000000000p-2},
                       {0x1.0000000000000p+1},
                       {0x1.4000000000000p+2}}},
                     false},
        LineStopCase{"SAtFourteen", "S", 14, {4.0}, worked_outputs(), false},
        // The velocity estimate at line 19, between prediction and correction.
        LineStopCase{"AngleAtNineteen",
                     "angle",
                     19,
                     {1.0},
                     {{{0x1.5555555555556p-1, -0x1.8e38e38e38e39p-1, -0x1.5555555555556p-2,
                        0x1.c71c71c71c71cp-1},
                       {-0x1.5555555555554p-1},
                       {0x1.5555555555555p-1, -0x1.5555555555555p-2},
                       {0x1.4000000000000p+2},
                       {0x1.1555555555555p+2}}},
                     false},
        LineStopCase{"NewAngleAtNineteen",
                     "newAngle",
                     19,
                     {10.0},
                     {{{0x1.5555555555556p-1, -0x1.8e38e38e38e39p-1, -0x1.5555555555556p-2,
                        0x1.c71c71c71c71cp-1},
                       {-0x1.0000000000000p+0},
                       {0x1.5555555555555p-1, -0x1.5555555555555p-2},
                       {0x1.8000000000000p+2},
                       {0x1.0000000000000p+3}}},
                     false},
        // Outputs at the end of the function are what reaches the ports; an
        // output assigned before its own line is overwritten by it.
        LineStopCase{"VxAtEnd", "Vx", -32, {42.0}, worked_with(5, {42.0}), false},
        LineStopCase{"VxAtItsLine", "Vx", 32, {42.0}, worked_outputs(), false},
        LineStopCase{
            "PAtEnd", "P", -32, {1.0, 2.0, 3.0, 4.0}, worked_with(1, {1.0, 2.0, 3.0, 4.0}), false},
        LineStopCase{"K1AtEnd", "K1", -32, {-0.0, 8.0}, worked_with(3, {-0.0, 8.0}), false},
        // nargin takes no part.
        LineStopCase{"Nargin", "nargin", 2, {3.0}, worked_outputs(), false},
        // The input copies are read-only, also K and y, which the function
        // itself overwrites.
        LineStopCase{"InputPiii", "Piii", 9, {0.0, 0.0, 0.0, 0.0}, worked_outputs(), true},
        LineStopCase{"InputVxk", "vxk", 2, {100.0}, worked_outputs(), true},
        LineStopCase{"InputK", "K", 16, {0.5, 0.5}, worked_outputs(), true},
        LineStopCase{"InputY", "y", 19, {0.5}, worked_outputs(), true},
        LineStopCase{"InputBias", "bias", 6, {0.5}, worked_outputs(), true}),
    [](const ::testing::TestParamInfo<LineStopCase>& param) {
      return std::string(param.param.what);
    });

}  // namespace
}  // namespace zqcharttest
