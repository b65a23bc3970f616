// The allocation counter that the step allocation checks rely on sees every
// allocator.
#include <gtest/gtest.h>

#include "../chart_test_support.h"
#include "allocation_counter.h"
#include "ut.h"

namespace zqcharttest {
namespace {

class StepAllocationTest : public ChartTest {};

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
