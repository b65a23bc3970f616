// The velocity charts' export at terminate reads input ports 6 to 9 and no
// other port, taking them from 9 down to 6 before it writes its first
// variable. The export list itself, in every mode, is the shared export suite's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../missing_ports.h"
#include "../workspace_checks.h"
#include "velocity_test_support.h"

namespace zqcharttest {
namespace {

class VelocityExportTest : public ChartTest {
 protected:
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

// The export reads input ports 6 to 9 and nothing else.
TEST_F(VelocityExportTest, ExportReadsOnlyInputPortsSixToNine) {
  HostBlock& block = running_block(25);
  const VelocityInputs in = terminate_inputs(5.0);
  load_inputs(block, in);
  const zqtest::PortValues outputs = zqtest::read_outputs(block, velocity_facts());
  zqhost::MethodResult result;
  {
    CutPorts cut(block, {{false, 0},
                         {false, 1},
                         {false, 2},
                         {false, 3},
                         {false, 4},
                         {false, 5},
                         {false, 10},
                         {true, 1},
                         {true, 2},
                         {true, 3},
                         {true, 4},
                         {true, 5}});
    result = zqhost::terminate(block);
  }
  EXPECT_TRUE(result.ok()) << result.failure();
  expect_export(session(), velocity_facts(), port_values(in), outputs);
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
    std::string expected;
    {
      CutPorts cut(block, {{false, c.second}, {false, c.first}});
      // The accessor's own report for the port expected first.
      expected = refusal(block, velocity_facts(), {false, c.first});
      result = zqhost::terminate(block);
    }
    // Terminate holds no error guard of its own: the accessor's report is
    // the block's error status, not a MATLAB error.
    EXPECT_FALSE(result.matlabError);
    EXPECT_EQ(result.errorStatus, expected);
    EXPECT_TRUE(session().variable_names("base").empty());
    EXPECT_EQ(block.sfcn()->userData, nullptr);
  }
}

}  // namespace
}  // namespace zqcharttest
