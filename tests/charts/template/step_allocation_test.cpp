// With the debugger off, an output step uses no heap memory: its symbols and
// the scope's scratch array live in its own frame.
#include <gtest/gtest.h>

#include "../chart_test_support.h"
#include "allocation_counter.h"
#include "chart_roles.h"
#include "ut.h"

namespace zqcharttest {
namespace {

class StepAllocationTest : public ChartTest {};

TEST_F(StepAllocationTest, StepsWithTheDebuggerOffAllocateNothing) {
  HostBlock& rad = running_block(2, "Zorvek_Quelsim1/Rad");
  HostBlock& deg = running_block(16, "Zorvek_Quelsim1/Deg");
  ASSERT_FALSE(zqdbg::is_enabled(machine_debug_instance));
  rad.set_input(0, {1.0});
  deg.set_input(0, {180.0});
  zqalloc::AllocationCount count;
  c2_Zorvek_Quelsim1_chart_output(instance(rad), &instance(rad)->methods);
  c16_Zorvek_Quelsim1_chart_output(instance(deg), &instance(deg)->methods);
  count.stop();
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_SAME_DOUBLE(57.2957795, rad.output(1)[0]);
  EXPECT_SAME_DOUBLE(3.1415926499999998, deg.output(1)[0]);
  zqhost::terminate(rad);
  zqhost::terminate(deg);
}

// The counter sees operator new and each host allocator.
TEST_F(StepAllocationTest, TheCounterSeesAllocations) {
  zqalloc::AllocationCount count;
  void* p = ::operator new(16);
  ::operator delete(p);
  void* u = utMalloc(8);
  utFree(u);
  void* m = mxMalloc(8);
  void* c = mxCalloc(2, 8);
  mxFree(m);
  mxFree(c);
  count.stop();
  EXPECT_EQ(count.allocations(), 4u);
  EXPECT_EQ(count.releases(), 4u);
}

}  // namespace
}  // namespace zqcharttest
