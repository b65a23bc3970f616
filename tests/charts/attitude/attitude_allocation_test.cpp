// With the debugger off, an attitude step uses no heap memory: the kernel's
// 25 symbols and its scratch array live in its own frame.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "attitude_test_support.h"
#include "chart_roles.h"
#include "sf_runtime.h"

namespace zqcharttest {
namespace {

class AttitudeAllocationTest : public ChartTest {};

TEST_F(AttitudeAllocationTest, StepsWithTheDebuggerOffAllocateNothing) {
  HostBlock& c1 = running_block(1, "Zorvek_Quelsim1/One");
  HostBlock& c11 = running_block(11, "Zorvek_Quelsim1/Eleven");
  ASSERT_FALSE(zqdbg::is_enabled(machine_debug_instance));
  load_inputs(c1, worked_step_inputs());
  load_inputs(c11, worked_step_inputs());
  zqalloc::AllocationCount count;
  // Through the runtime's output entry, as the host steps a block.
  sf_mdl_outputs(c1.sfcn());
  sf_mdl_outputs(c11.sfcn());
  count.stop();
  EXPECT_EQ(count.allocations(), 0u);
  expect_outputs(worked_step_outputs(), c1);
  zqhost::terminate(c1);
  zqhost::terminate(c11);
}

}  // namespace
}  // namespace zqcharttest
