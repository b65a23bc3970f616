// With the debugger off, every carried chart's output step uses no heap
// memory: the kernel's symbols, its scratch array and its signal addresses
// live in its own frame.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "chart_roles.h"
#include "sf_runtime.h"
#include "shared_chart_test.h"

namespace zqcharttest {
namespace {

class ChartStepAllocationTest : public SharedChartTest {};

TEST_P(ChartStepAllocationTest, StepWithTheDebuggerOffAllocatesNothing) {
  HostBlock& counted = running("Zorvek_Quelsim1/Counted");
  HostBlock& reference = running("Zorvek_Quelsim1/Reference");
  ASSERT_FALSE(zqdbg::is_enabled(machine_debug_instance));
  const zqtest::PortValues inputs = zqtest::distinct_inputs(facts(), 0.0);
  const zqtest::PortValues before = zqtest::distinct_outputs(facts(), 100.0);
  for (HostBlock* b : {&counted, &reference}) {
    zqtest::load_inputs(*b, facts(), inputs);
    zqtest::load_outputs(*b, facts(), before);
  }
  ASSERT_TRUE(zqhost::step(reference, 0.0).ok());
  const zqtest::PortValues expected = zqtest::read_outputs(reference, facts());
  // The step wrote its outputs.
  EXPECT_NE(expected, before);
  zqalloc::AllocationCount count;
  // Through the runtime's output entry, as the host steps a block.
  sf_mdl_outputs(counted.sfcn());
  count.stop();
  EXPECT_EQ(count.allocations(), 0u);
  zqtest::expect_outputs(facts(), expected, counted);
  zqhost::terminate(counted);
  zqhost::terminate(reference);
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(ChartStepAllocationTest);

}  // namespace
}  // namespace zqcharttest
