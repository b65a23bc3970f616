// Debugger and coverage registration: the exact call sequences of a first and a
// second block of one chart, of initialize, of the host's reset-only bit and of
// code generation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_roles.h"

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;
using zqdbg::pointer_text;

// Renders an address with the same pointer_text that instance_data applies to the accessor
// functions, so object and function pointers in the expected calls take one form.
std::string p(const void* pointer) {
  return pointer_text(pointer);
}

// A datum of a conversion chart: its name, its debugger scope code and whether
// it is the output.
struct ConversionData {
  const char* name;
  // Printed as the fourth argument of sf_debug_describe_chart_data. In the tables here an input
  // carries 1 and an output 2, whatever its data number.
  int scope;
  // Decides three things in the expected log: the "0,1" or "1,0" pair of the chart description,
  // setter or null in the instance description, and output port 1 or input port 0 for the data
  // pointer.
  bool output;
};

// A radian-to-degree chart (c2: the input is data 0) and a degree-to-radian
// chart (c16: the output is data 0).
struct Direction {
  // The chart's file number, not the number the debugger assigns. Chart 16 still gets chart number
  // 1 when it is the first to register.
  int chart;
  // The array index is the data number in the expected calls, so the order of the two entries
  // matters and differs between the two charts.
  ConversionData data[2];
  // Last argument of sf_cov_setup_script_function, the one coverage value that differs between the
  // two charts: 58 for chart 2 and 60 for chart 16.
  int endOffset;
  DataValueGetter getter;
  DataValueSetter setter;
};

// The helpers build the expected log as text from the block's live addresses, so they can run only
// once the block has started. The tests then compare whole logs, which makes a missing, extra or
// reordered call fail.
class RegistrationTest : public ChartTest {
 protected:
  const Log& log() { return zqdbg::log(machine_debug_instance); }

  // The calls a conversion chart's registration makes once its instance has
  // the numbers chart/instance; `describe` adds the chart-level calls.
  Log registration(HostBlock& block, int chartFile, const ConversionData (&data)[2], int endOffset,
                   bool describe, unsigned chart, unsigned inst) {
    // The addresses of this instance's two number fields are part of the first expected call, so
    // the instance must exist before this helper is called.
    ChartInstance* ci = instance(block);
    const std::string c = std::to_string(chart);
    // Prefix of the instance-level calls, "1,2" for the second block of the first chart.
    // Chart-level calls use the chart number c alone.
    const std::string ci_ = c + "," + std::to_string(inst);
    Log expected;
    // This call carries the chart's file number and the addresses of the two number fields. The
    // calls after it carry the assigned numbers instead, which the tests also read back from those
    // fields.
    expected.push_back("sf_debug_register_chart_instance(1," + std::to_string(chartFile) +
                       ",1,1,2,0,0,0,0,0," + p(&ci->chartNumber) + "," + p(&ci->instanceNumber) +
                       ",\"" + block.path() + "\"," + p(block.sfcn()) + ")");
    // Chart-level calls are expected just for the first block of a chart. They sit between the
    // instance's registration and its coverage set-up.
    if (describe) {
      expected.push_back("sf_debug_store_chart_flag(1," + c + ",1)");
      expected.push_back("sf_debug_store_chart_event_limits(1," + c + ",0,0,0)");
      for (int d = 0; d < 2; ++d) {
        // An input gives "1,0" and an output "0,1". Datum 0 of chart 2, registered as chart 1,
        // becomes (1,1,0,1,1,0,"Rad"), while datum 0 of chart 16 becomes (1,1,0,2,0,1,"Rad").
        expected.push_back("sf_debug_describe_chart_data(1," + c + "," + std::to_string(d) + "," +
                           std::to_string(data[d].scope) + "," + (data[d].output ? "0,1" : "1,0") +
                           ",\"" + data[d].name + "\")");
      }
      expected.push_back("sf_debug_describe_state(1," + c + ",0,0,2)");
      expected.push_back("sf_debug_alloc_chart_substates(1," + c + ",0)");
      expected.push_back("sf_debug_store_chart_decomposition(1," + c + ",0)");
    }
    // From here to the state marks the calls belong to the instance, so a second block repeats
    // them with its own instance number even when describe is false.
    expected.push_back("sf_cov_setup_chart(1," + ci_ + ",0,0,0,0)");
    expected.push_back("sf_cov_setup_state(1," + ci_ + ",0,0,0,0,0,0,null,null)");
    expected.push_back("sf_cov_setup_transition(1," + ci_ + ",0,0,null,null,0,null)");
    expected.push_back("sf_cov_setup_script(1," + ci_ + ",0,1,1,0,0,0,0,0,0,0,0)");
    expected.push_back("sf_cov_setup_script_function(1," + ci_ + ",0,0,\"eML_blk_kernel\",0,-1," +
                       std::to_string(endOffset) + ")");
    expected.push_back("sf_debug_alloc_state_marks(1," + ci_ + ",0,0,0,1,0)");
    // Chart-level too, but logged after the coverage and state-mark calls. It can't join the
    // earlier describe block, because the log is compared in order.
    if (describe) {
      expected.push_back("sf_debug_store_state_action_spans(1," + c +
                         ",0,0,null,null,0,null,null,1,null,null,0,null,null)");
    }
    return expected;
  }

  // The instance-level descriptions and data pointers of a conversion block:
  // the output has the setter and lives on output port 1, the input on port 0.
  Log instance_data(HostBlock& block, const Direction& direction, unsigned chart, unsigned inst) {
    const std::string ci_ = std::to_string(chart) + "," + std::to_string(inst);
    Log expected;
    // Both data get the getter, but only the output gets a setter. The null in the input's place
    // is what later makes a debugger write to it fail.
    for (int d = 0; d < 2; ++d) {
      expected.push_back("sf_debug_describe_instance_data(1," + ci_ + "," + std::to_string(d) +
                         ",0,0,null,0,0,0,0,1,0,0," + pointer_text(direction.getter) + "," +
                         (direction.data[d].output ? pointer_text(direction.setter) : "null") +
                         ")");
    }
    // A separate loop, because both descriptions come before the first data pointer. Merging the
    // loops would interleave the calls and break the comparison.
    for (int d = 0; d < 2; ++d) {
      // The port follows the datum's role, not its number: for chart 16, datum 0 points at output
      // port 1 and datum 1 at input port 0.
      const double* address =
          direction.data[d].output ? block.output(1).data() : block.input(0).data();
      expected.push_back("sf_debug_push_data_ptr(1," + ci_ + "," + std::to_string(d) + "," +
                         p(address) + ",null)");
    }
    return expected;
  }
};

// The two rows mirror each other: "Rad" comes first in both, yet it is the input of chart 2 and
// the output of chart 16. Code that tied the data number to a port would pass for one row and fail
// for the other.
const Direction kDirections[] = {
    {2,
     {{"Rad", 1, false}, {"Deg", 2, true}},
     58,
     &c2_Zorvek_Quelsim1_data_to_mx_double,
     &c2_Zorvek_Quelsim1_data_from_mx_double},
    {16,
     {{"Rad", 2, true}, {"Deg", 1, false}},
     60,
     &c16_Zorvek_Quelsim1_data_to_mx_double,
     &c16_Zorvek_Quelsim1_data_from_mx_double},
};

// These calls lead the log when the first block registers. Tests that clear the log after a first
// block leave them out of their expectation.
const std::string kMachineRegistration[] = {
    "sf_debug_register_machine(\"Zorvek_Quelsim1\",\"sfun\",0,31,0,0,0)",
    "sf_debug_store_machine_event_limits(1,0,0)",
    "sf_debug_store_machine_data_limit(1,0)",
};

TEST_F(RegistrationTest, FirstBlockDescribesTheChartAndItsInstance) {
  DebuggerOn debugger;
  HostBlock& block = started_block(2);
  ChartInstance* inst = instance(block);
  // Assigned numbers start at 1. A 0 in these fields means the instance did not register, as the
  // reset-bit and code-generation tests check.
  EXPECT_EQ(inst->chartNumber, 1u);
  EXPECT_EQ(inst->instanceNumber, 1u);

  Log expected(std::begin(kMachineRegistration), std::end(kMachineRegistration));
  const Log chart = registration(block, 2, {{"Rad", 1, false}, {"Deg", 2, true}}, 58, true, 1, 1);
  expected.insert(expected.end(), chart.begin(), chart.end());
  // The instance-level calls are spelled out here instead of coming from instance_data, so this
  // expectation does not depend on that helper's choice of setter and port.
  const std::string getter = pointer_text(&c2_Zorvek_Quelsim1_data_to_mx_double);
  const std::string setter = pointer_text(&c2_Zorvek_Quelsim1_data_from_mx_double);
  expected.push_back("sf_debug_describe_instance_data(1,1,1,0,0,0,null,0,0,0,0,1,0,0," + getter +
                     ",null)");
  expected.push_back("sf_debug_describe_instance_data(1,1,1,1,0,0,null,0,0,0,0,1,0,0," + getter +
                     "," + setter + ")");
  expected.push_back("sf_debug_push_data_ptr(1,1,1,0," + p(block.input(0).data()) + ",null)");
  expected.push_back("sf_debug_push_data_ptr(1,1,1,1," + p(block.output(1).data()) + ",null)");
  EXPECT_EQ(log(), expected);
  zqhost::terminate(block);
}

TEST_F(RegistrationTest, SecondBlockOfTheChartDescribesOnlyItself) {
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.chart);
    DebuggerOn debugger;
    HostBlock& first = started_block(direction.chart, "Zorvek_Quelsim1/First");
    // Drops the machine calls and the first block's registration, so the log compared below holds
    // the second block's calls alone.
    zqdbg::clear_log(machine_debug_instance);
    HostBlock& second = started_block(direction.chart, "Zorvek_Quelsim1/Second");
    ChartInstance* inst = instance(second);
    EXPECT_EQ(inst->chartNumber, 1u);
    EXPECT_EQ(inst->instanceNumber, 2u);

    // With describe false and numbers 1 and 2, the expectation has the registration, coverage and
    // state-mark calls but no chart description.
    Log expected =
        registration(second, direction.chart, direction.data, direction.endOffset, false, 1, 2);
    const Log data = instance_data(second, direction, 1, 2);
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(log(), expected);

    // Another chart gets a description of its own.
    zqdbg::clear_log(machine_debug_instance);
    // A different chart file takes the next chart number, 2, and its instance numbers start again
    // at 1. The log was cleared just before, so the four data descriptions counted below are this
    // chart's own.
    HostBlock& other = started_block(3, "Zorvek_Quelsim1/Other");
    EXPECT_EQ(instance(other)->chartNumber, 2u);
    EXPECT_EQ(instance(other)->instanceNumber, 1u);
    EXPECT_EQ(zqdbg::call_count(machine_debug_instance, "sf_debug_describe_chart_data"), 4u);
    zqhost::terminate(first);
    zqhost::terminate(second);
    zqhost::terminate(other);
  }
}

TEST_F(RegistrationTest, InitializeOnlyResetsTheInstance) {
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.chart);
    DebuggerOn debugger;
    HostBlock& first = started_block(direction.chart, "Zorvek_Quelsim1/First");
    HostBlock& second = started_block(direction.chart, "Zorvek_Quelsim1/Second");
    zqdbg::clear_log(machine_debug_instance);
    // The second block goes first and the first block is initialized twice. The expected instance
    // numbers 2, 1, 1 show that each reset names its own block and that repeating it does not
    // register again.
    ASSERT_TRUE(zqhost::initialize(second).ok());
    ASSERT_TRUE(zqhost::initialize(first).ok());
    ASSERT_TRUE(zqhost::initialize(first).ok());
    EXPECT_EQ(log(), (Log{"sf_debug_reset_instance(1,1,2)", "sf_debug_reset_instance(1,1,1)",
                          "sf_debug_reset_instance(1,1,1)"}));
    zqhost::terminate(first);
    zqhost::terminate(second);
  }
}

// External mode registers as simulation does.
TEST_F(RegistrationTest, ExternalModeRegistersAsSimulation) {
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.chart);
    DebuggerOn debugger;
    HostBlock& block = chart_block(direction.chart);
    // The mode has to be in place before set-up and start run, so this test takes an unstarted
    // block and makes both calls itself.
    block.set_mode(simModeExternal, 0);
    ASSERT_TRUE(zqhost::set_up(block).ok());
    ASSERT_TRUE(zqhost::start(block).ok());
    Log expected(std::begin(kMachineRegistration), std::end(kMachineRegistration));
    const Log chart =
        registration(block, direction.chart, direction.data, direction.endOffset, true, 1, 1);
    expected.insert(expected.end(), chart.begin(), chart.end());
    const Log data = instance_data(block, direction, 1, 1);
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(log(), expected);
    zqdbg::clear_log(machine_debug_instance);
    ASSERT_TRUE(zqhost::initialize(block).ok());
    EXPECT_EQ(log(), (Log{"sf_debug_reset_instance(1,1,1)"}));
    zqhost::terminate(block);
  }
}

TEST_F(RegistrationTest, HostResetBitMakesTheConstructorOnlyReset) {
  DebuggerOn debugger;
  HostBlock& block = chart_block(2);
  // Set before set-up and start so that the bit is already visible when the instance is built.
  block.sfcn()->modelInfoFlags = 0x8000u;
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  Log expected(std::begin(kMachineRegistration), std::end(kMachineRegistration));
  // The machine is still registered, but the chart is not, so the reset goes out with chart and
  // instance number 0.
  expected.push_back("sf_debug_reset_instance(1,0,0)");
  EXPECT_EQ(log(), expected);
  EXPECT_EQ(instance(block)->chartNumber, 0u);
  zqhost::terminate(block);
}

TEST_F(RegistrationTest, CodeGenerationRegistersNothing) {
  DebuggerOn debugger;
  HostBlock& block = chart_block(2);
  block.set_mode(simModeCodeGen, 1);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  // log() reads through this pointer. The check makes the empty log below mean that no call was
  // made, not that there was no debugger to record one.
  ASSERT_NE(machine_debug_instance, nullptr);
  ASSERT_TRUE(zqhost::initialize(block).ok());
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(instance(block)->chartNumber, 0u);
  EXPECT_EQ(instance(block)->instanceNumber, 0u);
  zqhost::terminate(block);
}

TEST_F(RegistrationTest, DegreeToRadianChartGivesTheOutputDatumZeroAndTheSetter) {
  DebuggerOn debugger;
  HostBlock& block = started_block(16);
  Log expected(std::begin(kMachineRegistration), std::end(kMachineRegistration));
  const Log chart = registration(block, 16, {{"Rad", 2, true}, {"Deg", 1, false}}, 60, true, 1, 1);
  expected.insert(expected.end(), chart.begin(), chart.end());
  const std::string getter = pointer_text(&c16_Zorvek_Quelsim1_data_to_mx_double);
  const std::string setter = pointer_text(&c16_Zorvek_Quelsim1_data_from_mx_double);
  expected.push_back("sf_debug_describe_instance_data(1,1,1,0,0,0,null,0,0,0,0,1,0,0," + getter +
                     "," + setter + ")");
  expected.push_back("sf_debug_describe_instance_data(1,1,1,1,0,0,null,0,0,0,0,1,0,0," + getter +
                     ",null)");
  // The pointers cross over here: datum 0 is the output on port 1 and datum 1 the input on port 0,
  // the reverse of chart 2.
  expected.push_back("sf_debug_push_data_ptr(1,1,1,0," + p(block.output(1).data()) + ",null)");
  expected.push_back("sf_debug_push_data_ptr(1,1,1,1," + p(block.input(0).data()) + ",null)");
  EXPECT_EQ(log(), expected);
  zqhost::terminate(block);
}

TEST_F(RegistrationTest, RegisteredDataReadThroughTheirAddresses) {
  DebuggerOn debugger;
  HostBlock& block = running_block(16);
  block.set_input(0, {90.0});
  // Not the radian value of 90 degrees, which is about 1.57. Reading -2.5 back shows that the
  // debugger reads the port's memory, and the two distinct values would expose swapped addresses.
  block.output(1)[0] = -2.5;
  // The numbers are chart, instance and data number. For chart 16, datum 0 is "Rad", the output,
  // and datum 1 is "Deg", the input.
  zqhost::MxPtr rad(zqdbg::read_datum(machine_debug_instance, 1, 1, 0));
  zqhost::MxPtr deg(zqdbg::read_datum(machine_debug_instance, 1, 1, 1));
  ASSERT_NE(rad, nullptr);
  ASSERT_NE(deg, nullptr);
  EXPECT_SAME_DOUBLE(-2.5, mxGetScalar(rad.get()));
  EXPECT_SAME_DOUBLE(90.0, mxGetScalar(deg.get()));
  // The output has a setter; the input is refused.
  EXPECT_EQ(zqdbg::write_datum(machine_debug_instance, 1, 1, 0, mxCreateDoubleScalar(4.0)), "");
  EXPECT_SAME_DOUBLE(4.0, block.output(1)[0]);
  EXPECT_EQ(zqdbg::write_datum(machine_debug_instance, 1, 1, 1, mxCreateDoubleScalar(4.0)),
            zqdbg::read_only_message("Deg"));
  // A refused write must also leave the memory alone, so the input keeps 90 rather than taking the
  // 4 that was offered.
  EXPECT_SAME_DOUBLE(90.0, block.input(0)[0]);
  zqhost::terminate(block);
}

}  // namespace
}  // namespace zqcharttest
