// Assignments at line stops of a velocity step: a writable variable assigned
// before a line takes part in that line and the lines after it; the eleven
// input copies are refused, even those the function overwrites. Expected
// outputs come from the same independent line-by-line computation as the
// worked step, with the assignment made before the line runs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../line_stop_checks.h"
#include "velocity_test_support.h"

namespace zqcharttest {
namespace {

zqtest::PortValues worked_with(int port, std::vector<double> value) {
  zqtest::PortValues outputs = port_values(worked_outputs());
  outputs[static_cast<size_t>(port - 1)] = std::move(value);
  return outputs;
}

const zqtest::PortValues kWorked = port_values(worked_outputs());

class VelocityLineStopTest : public LineStopTest {};

TEST_P(VelocityLineStopTest, TakesEffectInTheLinesAfterIt) {
  step_with_assignment(23, port_values(worked_inputs()));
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
        LineStopCase{"RateAtSix", "rate", 6, {-3.0}, kWorked, false},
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
        LineStopCase{"SAtFourteen", "S", 14, {4.0}, kWorked, false},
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
        LineStopCase{"VxAtItsLine", "Vx", 32, {42.0}, kWorked, false},
        LineStopCase{
            "PAtEnd", "P", -32, {1.0, 2.0, 3.0, 4.0}, worked_with(1, {1.0, 2.0, 3.0, 4.0}), false},
        LineStopCase{"K1AtEnd", "K1", -32, {-0.0, 8.0}, worked_with(3, {-0.0, 8.0}), false},
        // nargin takes no part.
        LineStopCase{"Nargin", "nargin", 2, {3.0}, kWorked, false},
        // The input copies are read-only, also K and y, which the function
        // itself overwrites.
        LineStopCase{"InputPiii", "Piii", 9, {0.0, 0.0, 0.0, 0.0}, kWorked, true},
        LineStopCase{"InputVxk", "vxk", 2, {100.0}, kWorked, true},
        LineStopCase{"InputK", "K", 16, {0.5, 0.5}, kWorked, true},
        LineStopCase{"InputY", "y", 19, {0.5}, kWorked, true},
        LineStopCase{"InputBias", "bias", 6, {0.5}, kWorked, true}),
    line_stop_name);

}  // namespace
}  // namespace zqcharttest
