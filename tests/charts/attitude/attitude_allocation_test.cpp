// With the debugger off, an attitude step uses no heap memory: the kernel's
// 25 symbols and its scratch array live in its own frame. This program's
// operator new counts the allocations made while a step runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "attitude_test_support.h"
#include "chart_roles.h"
#include "sf_runtime.h"

// The replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

bool g_counting = false;
long g_allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace zqcharttest {
namespace {

class AttitudeAllocationTest : public ChartTest {};

TEST_F(AttitudeAllocationTest, StepsWithTheDebuggerOffAllocateNothing) {
  HostBlock& c1 = running_block(1, "Zorvek_Quelsim1/One");
  HostBlock& c11 = running_block(11, "Zorvek_Quelsim1/Eleven");
  ASSERT_FALSE(zqdbg::is_enabled(machine_debug_instance));
  load_inputs(c1, worked_step_inputs());
  load_inputs(c11, worked_step_inputs());
  g_allocations = 0;
  g_counting = true;
  // Through the runtime's output entry, as the host steps a block.
  sf_mdl_outputs(c1.sfcn());
  sf_mdl_outputs(c11.sfcn());
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  expect_outputs(worked_step_outputs(), c1);
  zqhost::terminate(c1);
  zqhost::terminate(c11);
}

TEST_F(AttitudeAllocationTest, TheCounterSeesAllocations) {
  g_allocations = 0;
  g_counting = true;
  void* p = ::operator new(16);
  g_counting = false;
  ::operator delete(p);
  EXPECT_EQ(g_allocations, 1);
}

}  // namespace
}  // namespace zqcharttest
