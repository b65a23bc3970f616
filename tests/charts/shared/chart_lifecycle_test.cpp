// Every carried chart's life through mexFunction, from its facts: start,
// initialize, step, enable, disable and terminate, with the instance record,
// the user data, machine_time, the chart's ports and the terminate-time
// export; and the code-generation record.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "../workspace_checks.h"
#include "shared_chart_test.h"
#include "ut.h"

namespace zqcharttest {
namespace {

// Terminate leaves exactly the chart's export list in the base workspace, in
// order, each a real double of its datum's size holding its port.
class ChartLifecycleTest : public SharedChartTest {};

// The instance record is followed by raw pointer through its whole life. start creates it, the
// later calls change or leave it, and terminate frees it, so inst is not read after the terminate
// call.
TEST_P(ChartLifecycleTest, StartInitializeStepEnableDisableTerminate) {
  const long before = ut_live_allocations();
  HostBlock& block = started();
  ChartInstance* inst = instance(block);
  ASSERT_NE(inst, nullptr);
  // One live allocation more than before means that the record is all that start keeps. The same
  // count serves at the end to show that terminate gives it back.
  EXPECT_EQ(ut_live_allocations(), before + 1);
  // The user data points at the methods member inside the record, not at the record itself.
  // methods.instance is the way back from there to the record.
  EXPECT_EQ(block.sfcn()->userData, &inst->methods);
  EXPECT_EQ(inst->simStruct, block.sfcn());
  EXPECT_EQ(inst->methods.instance, inst);
  EXPECT_EQ(inst->methods.outputAtMinusOneTime, 1);
  EXPECT_EQ(inst->methods.initialized, 0);
  EXPECT_EQ(inst->currentEvent, 0);
  EXPECT_EQ(inst->is_active, 0);

  block.sfcn()->time = 0.25;
  // A time that no call in this test uses, so the 0.25 expected below can only have come from
  // initialize.
  machine_time = -7.0;
  ASSERT_TRUE(zqhost::initialize(block).ok());
  EXPECT_EQ(inst->currentEvent, -1);
  EXPECT_EQ(inst->is_active, 0);
  EXPECT_EQ(inst->methods.initialized, 1);
  EXPECT_SAME_DOUBLE(0.25, machine_time);

  // A NaN with a payload of its own, which a chart's arithmetic would hardly produce. Output port
  // 0 belongs to no datum, since the data's outputs count from port 1, so the step must leave
  // these bits alone.
  const double sentinel = std::bit_cast<double>(uint64_t{0x7ff4000000000abcull});
  block.output(0)[0] = sentinel;
  const zqtest::PortValues inputs = zqtest::distinct_inputs(facts(), 0.0);
  zqtest::load_inputs(block, facts(), inputs);
  const zqhost::MethodResult stepped = zqhost::step(block, 0.5);
  ASSERT_TRUE(stepped.ok()) << stepped.failure();
  EXPECT_SAME_DOUBLE(0.5, machine_time);
  EXPECT_SAME_DOUBLE(sentinel, block.output(0)[0]);
  zqtest::expect_inputs(facts(), inputs, block);  // no step writes an input port
  EXPECT_EQ(inst->currentEvent, -1);

  // The outputs and the record's bytes as the step left them are the yardstick for enable and
  // disable, which may change machine_time and nothing else checked here.
  const zqtest::PortValues outputs = zqtest::read_outputs(block, facts());
  unsigned char record[sizeof(ChartInstance)];
  std::memcpy(record, inst, sizeof record);
  block.sfcn()->time = 2.0;
  ASSERT_TRUE(zqhost::enable(block).ok());
  EXPECT_SAME_DOUBLE(2.0, machine_time);
  block.sfcn()->time = 3.0;
  ASSERT_TRUE(zqhost::disable(block).ok());
  EXPECT_SAME_DOUBLE(3.0, machine_time);
  EXPECT_EQ(std::memcmp(record, inst, sizeof record), 0);
  zqtest::expect_outputs(facts(), outputs, block);

  // Terminate exports from the ports as they stand then.
  const zqtest::PortValues lastInputs = zqtest::distinct_inputs(facts(), 20.0);
  // The step saw inputs made with offset 0.0 and these use 20.0. An export that kept the step's
  // inputs would therefore show, while the outputs are still those of the step.
  zqtest::load_inputs(block, facts(), lastInputs);
  const zqhost::MethodResult terminated = zqhost::terminate(block);
  EXPECT_TRUE(terminated.ok()) << terminated.failure();
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  EXPECT_EQ(ut_live_allocations(), before);
  expect_export(session(), facts(), lastInputs, outputs);
}

TEST_P(ChartLifecycleTest, EveryInitializeResetsEventAndFlagAgain) {
  HostBlock& block = running();
  ChartInstance* inst = instance(block);
  // Neither value is one that initialize leaves behind, so -1 and 0 below prove that it writes
  // both fields again and not only on its first call.
  inst->currentEvent = 5;
  inst->is_active = 1;
  block.sfcn()->time = 1.5;
  ASSERT_TRUE(zqhost::initialize(block).ok());
  EXPECT_EQ(inst->currentEvent, -1);
  EXPECT_EQ(inst->is_active, 0);
  EXPECT_EQ(inst->methods.initialized, 1);
  EXPECT_SAME_DOUBLE(1.5, machine_time);
  zqhost::terminate(block);
}

TEST_P(ChartLifecycleTest, TerminateWithoutInitializeFreesTheRecordAndExports) {
  const long before = ut_live_allocations();
  HostBlock& block = started();
  const zqtest::PortValues inputs = zqtest::distinct_inputs(facts(), 0.0);
  const zqtest::PortValues outputs = zqtest::distinct_outputs(facts(), 0.0);
  zqtest::load_inputs(block, facts(), inputs);
  // No step has run, so the test fills the output ports itself to give the export known values to
  // carry.
  zqtest::load_outputs(block, facts(), outputs);
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  EXPECT_EQ(ut_live_allocations(), before);
  expect_export(session(), facts(), inputs, outputs);
}

TEST_P(ChartLifecycleTest, CodeGenerationRecordOnlyInCodeGeneration) {
  for (int mode : {int{simModeNormal}, int{simModeExternal}, int{simModeCodeGen}}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    // Each mode gets a block with its own path, and the mode is set before set_up so that set-up
    // and start both run under it.
    HostBlock& block = fact_block("Zorvek_Quelsim1/Mode" + std::to_string(mode));
    block.set_mode(mode, 1);
    ASSERT_TRUE(zqhost::set_up(block).ok());
    ASSERT_TRUE(zqhost::start(block).ok());
    const zqhost::MethodResult written = zqhost::write_rtw(block);
    EXPECT_TRUE(written.ok()) << written.failure();
    if (mode == simModeCodeGen) {
      // The count is asserted, not just expected, because the next lines index the first record.
      ASSERT_EQ(block.sfcn()->rtwRecordCount, 1);
      EXPECT_EQ(block.sfcn()->rtwRecord[0].name, "StateflowChartType");
      EXPECT_EQ(block.sfcn()->rtwRecord[0].value, "Embedded MATLAB");
    } else {
      EXPECT_EQ(block.sfcn()->rtwRecordCount, 0);
    }
    zqhost::terminate(block);
  }
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(ChartLifecycleTest);

}  // namespace
}  // namespace zqcharttest
