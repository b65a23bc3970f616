// The model's start/stop counting, its debugger instance and its registration.
#include <gtest/gtest.h>

#include "debug_recorder.h"
#include "machine.h"
#include "registry_fixture.h"

namespace {

using zqtest::RegistryTest;

// The fixture demands a start count of 0 and a null debugger instance before each test, and its
// teardown stops the model until the count is 0 again. A test that ends early on an ASSERT
// therefore leaves no start behind for the next one.
class MachineLifecycle : public RegistryTest {
 protected:
  zqhost::HostBlock& plain_block() { return block(zqhost::BlockShape{}); }
};

// Looks the record up by machine_debug_number, so it checks the stored number as well as the
// record's contents. An ASSERT that fails here leaves only this helper, and the calling test goes
// on.
void expect_model_registered(const DebugInstance* instance) {
  ASSERT_EQ(zqdbg::machine_count(instance), 1u);
  const zqdbg::MachineRecord* machine = zqdbg::find_machine(instance, machine_debug_number);
  ASSERT_NE(machine, nullptr) << "machine_debug_number " << machine_debug_number;
  EXPECT_EQ(machine->name, "Zorvek_Quelsim1");
  EXPECT_EQ(machine->target, "sfun");
  EXPECT_EQ(machine->isLibrary, 0);
  // Charts 1 to 32 without 15 make 31.
  EXPECT_EQ(machine->chartCount, 31);
  EXPECT_EQ(machine->eventCount, 0);
  EXPECT_EQ(machine->dataCount, 0);
  EXPECT_EQ(machine->reserved, 0);
  EXPECT_TRUE(machine->eventLimitsStored);
  EXPECT_EQ(machine->eventLimit, 0);
  EXPECT_EQ(machine->localEventLimit, 0);
  EXPECT_TRUE(machine->dataLimitStored);
  EXPECT_EQ(machine->dataLimit, 0);
}

TEST_F(MachineLifecycle, TheDebuggerInstanceLivesFromTheFirstStartToTheLastStop) {
  zqhost::HostBlock& a = plain_block();
  zqhost::HostBlock& b = plain_block();
  EXPECT_EQ(machine_is_started(), 0);
  machine_start(a.sfcn());
  DebugInstance* instance = machine_debug_instance;
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(machine_start_count, 1u);
  expect_model_registered(instance);

  // The count goes 1, 2, 1, 0 over this test. Only the steps 0 to 1 and 1 to 0 may create or drop
  // the instance.
  machine_start(b.sfcn());
  EXPECT_EQ(machine_start_count, 2u);
  EXPECT_EQ(machine_debug_instance, instance) << "a second start must not renew the instance";
  EXPECT_EQ(zqdbg::machine_count(instance), 1u) << "only the first start registers";

  machine_stop();
  EXPECT_EQ(machine_start_count, 1u);
  EXPECT_EQ(machine_debug_instance, instance);
  EXPECT_EQ(machine_is_started(), 1);

  machine_stop();
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
  EXPECT_EQ(machine_is_started(), 0);
}

// If a stop at 0 moved the count, the start that follows would not be a first start and would
// register nothing.
TEST_F(MachineLifecycle, AStopWithNoStartedBlockChangesNothing) {
  machine_stop();
  machine_stop();
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
  // The next start is again a first start.
  machine_start(plain_block().sfcn());
  EXPECT_EQ(machine_start_count, 1u);
  ASSERT_NE(machine_debug_instance, nullptr);
  expect_model_registered(machine_debug_instance);
}

// Mode and sub-mode decide together: code generation skips only with sub-modes 1, 3 and 4, while
// external mode registers with sub-mode 1 too.
TEST_F(MachineLifecycle, OnlyCodeGenerationSkipsTheRegistration) {
  const struct {
    int mode;
    int subMode;
    bool registers;
  } cases[] = {
      {simModeNormal, 0, true},   {simModeAccelerator, 0, true}, {simModeCodeGen, 0, true},
      {simModeCodeGen, 1, false}, {simModeCodeGen, 2, true},     {simModeCodeGen, 3, false},
      {simModeCodeGen, 4, false}, {simModeCodeGen, 5, true},     {simModeExternal, 1, true},
  };
  for (const auto& c : cases) {
    zqhost::HostBlock& block = plain_block();
    block.set_mode(c.mode, c.subMode);
    // A fresh instance hands out 1, so a 77 that is still there afterwards shows that the number
    // was not written.
    machine_debug_number = 77;
    machine_start(block.sfcn());
    // The instance exists in every mode.
    ASSERT_NE(machine_debug_instance, nullptr) << c.mode << "/" << c.subMode;
    if (c.registers) {
      expect_model_registered(machine_debug_instance);
    } else {
      EXPECT_EQ(zqdbg::machine_count(machine_debug_instance), 0u) << c.mode << "/" << c.subMode;
      EXPECT_EQ(machine_debug_number, 77) << "the number keeps its last value";
    }
    // Brings the count back to 0. Without this stop the next case would be a second start and
    // could not register.
    machine_stop();
    EXPECT_EQ(machine_debug_instance, nullptr);
  }
}

TEST_F(MachineLifecycle, EveryFirstStartRegistersAgainAndRenewsTheNumber) {
  for (int round = 0; round < 3; ++round) {
    machine_debug_number = -5;
    machine_start(plain_block().sfcn());
    ASSERT_NE(machine_debug_instance, nullptr);
    // A fresh instance numbers its first machine 1.
    EXPECT_EQ(machine_debug_number, 1);
    expect_model_registered(machine_debug_instance);
    machine_stop();
  }
}

TEST_F(MachineLifecycle, ADisabledDebuggerStillGetsItsInstance) {
  // Has to precede the start, which creates the instance. The fixture restores the default
  // afterwards.
  zqdbg::set_default_enabled(false);
  // Unlike a skipped registration, which keeps the old number, this one must overwrite the 12 with
  // 0.
  machine_debug_number = 12;
  machine_start(plain_block().sfcn());
  ASSERT_NE(machine_debug_instance, nullptr);
  // A disabled debugger answers 0 to the registration.
  EXPECT_EQ(machine_debug_number, 0);
  EXPECT_EQ(zqdbg::machine_count(machine_debug_instance), 0u);
  machine_stop();
}

TEST_F(MachineLifecycle, NoMethodIsEverSkipped) {
  EXPECT_EQ(machine_skip_method(1), 0);
  EXPECT_EQ(machine_skip_method(0), 0);
}

}  // namespace
