// The order in which the attitude charts take their port signals, seen through
// which refusal comes first when several ports are missing: a step takes
// outputs 7 to 2, then inputs 11 to 1, then output 1, then input 0, all before
// its first notice; the terminate export takes inputs 11 to 7, then output 1,
// and no other port, all before its first variable.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../missing_ports.h"
#include "attitude_test_support.h"
#include "machine.h"
#include "sf_machine.h"

namespace zqcharttest {
namespace {

// The ports of a case: the inputs, then the outputs.
std::vector<Port> ports_of(const std::vector<int>& inputs, const std::vector<int>& outputs) {
  std::vector<Port> ports;
  for (int port : inputs) ports.push_back({false, port});
  for (int port : outputs) ports.push_back({true, port});
  return ports;
}

// Missing ports, and the port whose refusal comes first.
struct OrderCase {
  const char* what;
  std::vector<int> inputs;
  std::vector<int> outputs;
  bool firstIsOutput;
  int firstPort;
};

// Failures name the case, not its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.what;
}

class AttitudeSignalOrderTest : public ChartTest, public ::testing::WithParamInterface<OrderCase> {
 protected:
  std::string expected_refusal(HostBlock& block, const OrderCase& c) {
    return refusal(block, attitude_facts(), {c.firstIsOutput, c.firstPort});
  }
};

TEST_P(AttitudeSignalOrderTest, StepTakesEverySignalBeforeItsFirstNotice) {
  const OrderCase c = GetParam();
  DebuggerOn debugger;
  for (int chart : attitude_charts()) {
    HostBlock& block = running_block(chart, "Zorvek_Quelsim1/Order" + std::to_string(chart));
    load_inputs(block, worked_step_inputs());
    const AttitudeOutputs before = read_outputs(block);
    zqdbg::clear_log(machine_debug_instance);
    zqhost::MethodResult result;
    std::string expected;
    {
      CutPorts cut(block, ports_of(c.inputs, c.outputs));
      expected = expected_refusal(block, c);
      result = zqhost::step(block, 0.25);
    }
    EXPECT_FALSE(result.matlabError) << "chart " << chart;
    EXPECT_EQ(result.errorStatus, expected) << "chart " << chart;
    // Nothing was reported and no port written.
    EXPECT_TRUE(zqdbg::log(machine_debug_instance).empty()) << "chart " << chart;
    expect_outputs(before, block);
    // With its signals back the block steps as before.
    ASSERT_TRUE(zqhost::step(block, 0.5).ok()) << "chart " << chart;
    EXPECT_EQ(zqhost::terminate(block).errorStatus, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AttitudeSignalOrderTest,
                         ::testing::Values(
                             // Output 1 comes after every input but input 0.
                             OrderCase{"OutputOneBeforeInputZero", {0}, {1}, true, 1},
                             OrderCase{"InputOneBeforeOutputOne", {1}, {1}, false, 1},
                             // Outputs 7 to 2 come before every input.
                             OrderCase{"OutputTwoBeforeInputEleven", {11}, {2}, true, 2},
                             OrderCase{"OutputSevenBeforeOutputTwo", {}, {2, 7}, true, 7},
                             OrderCase{"OutputThreeBeforeOutputTwo", {}, {2, 3}, true, 3},
                             OrderCase{"InputElevenBeforeInputZero", {0, 11}, {}, false, 11},
                             OrderCase{"InputZeroLast", {0}, {}, false, 0}),
                         [](const ::testing::TestParamInfo<OrderCase>& param) {
                           return std::string(param.param.what);
                         });

// The whole order, pair by pair: of two neighbours in the order, with both
// ports missing, the earlier one is refused. Together the pairs fix the order.
TEST_F(AttitudeSignalOrderTest, EachPortIsTakenBeforeTheNextInTheOrder) {
  std::vector<Port> order;
  for (int port = 7; port >= 2; --port) order.push_back({true, port});
  for (int port = 11; port >= 1; --port) order.push_back({false, port});
  order.push_back({true, 1});
  order.push_back({false, 0});
  HostBlock& block = running_block(1, "Zorvek_Quelsim1/Order");
  load_inputs(block, worked_step_inputs());
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    const Port first = order[k];
    const Port next = order[k + 1];
    std::vector<int> inputs;
    std::vector<int> outputs;
    for (const Port& p : {first, next}) (p.output ? outputs : inputs).push_back(p.port);
    const OrderCase c{"", inputs, outputs, first.output, first.port};
    zqhost::MethodResult result;
    std::string expected;
    {
      CutPorts cut(block, ports_of(c.inputs, c.outputs));
      expected = expected_refusal(block, c);
      result = zqhost::step(block, 0.25);
    }
    EXPECT_EQ(result.failure(), expected) << "pair " << k;
  }
  EXPECT_EQ(zqhost::terminate(block).errorStatus, "");
}

class AttitudeExportOrderTest : public ChartTest {};

TEST_F(AttitudeExportOrderTest, ExportReadsOnlyInputsSevenToElevenAndOutputOne) {
  HostBlock& block = running_block(6);
  const AttitudeInputs in = worked_step_inputs();
  load_inputs(block, in);
  block.output(1)[0] = 0.125;
  zqhost::MethodResult result;
  {
    CutPorts cut(block, ports_of({0, 1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6, 7}));
    result = zqhost::terminate(block);
  }
  EXPECT_TRUE(result.ok()) << result.failure();
  EXPECT_EQ(session().variable_names("base"),
            (std::vector<std::string>{"Angolo", "Piii", "bias", "K", "y", "angle"}));
  const mxArray* angolo = session().get_variable("base", "Angolo");
  ASSERT_NE(angolo, nullptr);
  EXPECT_SAME_DOUBLE(0.125, mxGetScalar(angolo));
}

// Missing ports at terminate: the refusal that comes first, and nothing exported.
using ExportCase = OrderCase;

class AttitudeExportRefusalTest : public ChartTest,
                                  public ::testing::WithParamInterface<ExportCase> {};

TEST_P(AttitudeExportRefusalTest, EverySignalIsTakenBeforeTheFirstVariable) {
  const ExportCase c = GetParam();
  HostBlock& block = running_block(11);
  load_inputs(block, worked_step_inputs());
  zqhost::MethodResult result;
  std::string expected;
  {
    CutPorts cut(block, ports_of(c.inputs, c.outputs));
    expected = refusal(block, attitude_facts(), {c.firstIsOutput, c.firstPort});
    result = zqhost::terminate(block);
  }
  // Terminate holds no error guard: a raised error reaches MATLAB, while the
  // accessor's own refusal is the block's error status.
  EXPECT_EQ(result.matlabError, c.firstIsOutput);
  EXPECT_EQ(result.failure(), expected);
  EXPECT_TRUE(session().variable_names("base").empty());
  // The instance is freed, the model's stop counted and the module unlocked
  // all the same.
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
  EXPECT_FALSE(mexIsLocked());
}

INSTANTIATE_TEST_SUITE_P(Cases, AttitudeExportRefusalTest,
                         ::testing::Values(ExportCase{"InputElevenFirst", {7, 11}, {}, false, 11},
                                           ExportCase{
                                               "InputSevenBeforeOutputOne", {7}, {1}, false, 7},
                                           ExportCase{"OutputOneLast", {}, {1}, true, 1}),
                         [](const ::testing::TestParamInfo<ExportCase>& param) {
                           return std::string(param.param.what);
                         });

}  // namespace
}  // namespace zqcharttest
