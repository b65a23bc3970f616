// The attitude charts' registered data with the worked step's inputs: the
// debugger reads the matrices in storage order and assigns only outputs. The
// whole registration sequence of every chart is the shared suites'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attitude_test_support.h"

namespace zqcharttest {
namespace {

class AttitudeDataAccessTest : public ChartTest {};

TEST_F(AttitudeDataAccessTest, RegisteredDataReadAndWriteThroughTheirPorts) {
  DebuggerOn debugger;
  HostBlock& block = running_block(1);
  load_inputs(block, worked_step_inputs());
  block.output(3)[2] = -4.5;
  zqhost::MxPtr piii(zqdbg::read_datum(machine_debug_instance, 1, 1, 8));
  ASSERT_NE(piii, nullptr);
  EXPECT_EQ(mxGetM(piii.get()), 2u);
  EXPECT_EQ(mxGetN(piii.get()), 2u);
  EXPECT_SAME_DOUBLES((std::vector<double>{1.0, 0.0, 0.0, 1.0}),
                      std::span<const double>(mxGetPr(piii.get()), 4));
  zqhost::MxPtr p(zqdbg::read_datum(machine_debug_instance, 1, 1, 14));
  ASSERT_NE(p, nullptr);
  EXPECT_SAME_DOUBLE(-4.5, mxGetPr(p.get())[2]);
  // Outputs take assignments; inputs are refused.
  EXPECT_EQ(zqdbg::write_datum(machine_debug_instance, 1, 1, 16,
                               zqtest::double_matrix(2, 1, {3.0, -3.0}).release()),
            "");
  EXPECT_SAME_DOUBLES((std::vector<double>{3.0, -3.0}), block.output(5));
  EXPECT_EQ(zqdbg::write_datum(machine_debug_instance, 1, 1, 10,
                               zqtest::double_matrix(2, 1, {3.0, -3.0}).release()),
            zqdbg::read_only_message("K"));
  EXPECT_SAME_DOUBLES((std::vector<double>{7.0, 7.0}), block.input(9));
  zqhost::terminate(block);
}

}  // namespace
}  // namespace zqcharttest
