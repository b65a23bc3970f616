// With the debugger off, an output step uses no heap memory: its symbols and
// the scope's scratch array live in its own frame. This program's operator new
// counts the allocations made while a step runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "../chart_test_support.h"
#include "chart_roles.h"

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

class StepAllocationTest : public ChartTest {};

TEST_F(StepAllocationTest, StepsWithTheDebuggerOffAllocateNothing) {
  HostBlock& rad = running_block(2, "Zorvek_Quelsim1/Rad");
  HostBlock& deg = running_block(16, "Zorvek_Quelsim1/Deg");
  ASSERT_FALSE(zqdbg::is_enabled(machine_debug_instance));
  rad.set_input(0, {1.0});
  deg.set_input(0, {180.0});
  g_allocations = 0;
  g_counting = true;
  c2_Zorvek_Quelsim1_chart_output(instance(rad), &instance(rad)->methods);
  c16_Zorvek_Quelsim1_chart_output(instance(deg), &instance(deg)->methods);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_SAME_DOUBLE(57.2957795, rad.output(1)[0]);
  EXPECT_SAME_DOUBLE(3.1415926499999998, deg.output(1)[0]);
  zqhost::terminate(rad);
  zqhost::terminate(deg);
}

TEST_F(StepAllocationTest, TheCounterSeesAllocations) {
  g_allocations = 0;
  g_counting = true;
  void* p = ::operator new(16);
  g_counting = false;
  ::operator delete(p);
  EXPECT_EQ(g_allocations, 1);
}

}  // namespace
}  // namespace zqcharttest
