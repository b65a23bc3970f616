// The start and terminate entries with a real chart: the block's option bit and
// user data, the model's start count and debugger instance, the module lock,
// and the chart's allocation failure.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>

#include "../sfun/fake_chart.h"
#include "debug_recorder.h"
#include "machine.h"
#include "sf_error.h"
#include "ut.h"

namespace {

using zqhost::MethodResult;
using zqtest::FakeChartTest;

// Bit 21 has the value 0x200000. The start entry sets it in the block's options.
constexpr uint32_t kStartOption = 1u << 21;

// These tests read state that all blocks share: the start count, the debugger instance and the
// module lock. Each test therefore terminates the blocks it started, which brings the count back
// to 0 for whatever runs next.
class EntriesLifecycle : public FakeChartTest {
 protected:
  // A block of chart `number` that has been set up.
  zqhost::HostBlock& set_up_block(int number = 2, std::string path = "") {
    zqhost::HostBlock& block = chart_block(number, std::move(path));
    const MethodResult result = zqhost::set_up(block);
    // EXPECT is used because an ASSERT macro returns without a value and does not compile in a
    // function that returns a reference.
    EXPECT_TRUE(result.ok()) << result.failure();
    return block;
  }

  // A block of another model: set-up installs the entries, then fails.
  zqhost::HostBlock& foreign_block() {
    zqhost::BlockShape shape;
    shape.path = "Other/Sub/Chart";
    shape.modelName = "Other";
    shape.chartNumber = 2;
    // The this-> is needed: the new variable has the same name as the fixture's function and
    // already hides it inside its own initializer.
    zqhost::HostBlock& block = this->block(shape);
    // Set-up must fail here, yet the block stays usable for start and terminate, which is what the
    // test with a missing chart relies on.
    EXPECT_TRUE(zqhost::set_up(block).matlabError);
    return block;
  }
};

TEST_F(EntriesLifecycle, StartConstructsTheChartCountsTheStartAndLocksTheModule) {
  zqhost::HostBlock& block = set_up_block();
  const MethodResult result = zqhost::start(block);
  ASSERT_TRUE(result.ok()) << result.failure();
  EXPECT_NE(block.sfcn()->userData, nullptr);
  // Only this bit is tested, since set-up may have put other options into the word.
  EXPECT_NE(block.sfcn()->options & kStartOption, 0u);
  EXPECT_EQ(machine_start_count, 1u);
  EXPECT_NE(machine_debug_instance, nullptr);
  EXPECT_EQ(zqmx::lock_count(), 1);
  // Terminate has to undo each effect checked above except the option bit: the user data, the
  // count, the debugger instance and the lock.
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
  EXPECT_EQ(zqmx::lock_count(), 0);
}

TEST_F(EntriesLifecycle, StartCountsAndClearsTheUserDataBeforeItRoutesAndLocksAfter) {
  zqhost::HostBlock& block = set_up_block();
  SFcnBlock* s = block.sfcn();
  // Only the address matters. It gives userData a non-null value that is not a chart, so that
  // clearing it can be seen.
  int stale = 0;
  s->userData = &stale;
  // Two other bits are set beforehand to show that start adds its bit and keeps the rest: 0x5
  // becomes 0x200005.
  s->options = 0x5u;
  // What the block and the model look like when the router asks its first
  // question, before the chart's constructor runs.
  struct Seen {
    int questions = 0;
    uint32_t options = 0;
    void* userData = nullptr;
    uint32_t startCount = 0;
    bool debugInstance = false;
    // Starts at -1, so that a record never filled in cannot pass for the expected 0 locks.
    int locks = -1;
  };
  // The handler stored in the session shares ownership of the record, so the record lives as long
  // as the handler does, even past the end of this test body.
  auto seen = std::make_shared<Seen>();
  session().set_subcommand("sfprivate", "get_sfun_block_specialization",
                           [seen, s](int nlhs, mxArray* plhs[], int, mxArray*[]) {
                             // Only the first question takes the snapshot. Later ones would just
                             // raise the number, which is checked to be 1 below.
                             if (seen->questions++ == 0) {
                               seen->options = s->options;
                               seen->userData = s->userData;
                               seen->startCount = machine_start_count;
                               seen->debugInstance = machine_debug_instance != nullptr;
                               seen->locks = zqmx::lock_count();
                             }
                             if (nlhs >= 1) plhs[0] = mxCreateString("");
                           });
  ASSERT_TRUE(zqhost::start(block).ok());
  EXPECT_EQ(seen->questions, 1);
  EXPECT_EQ(seen->options, 0x5u | kStartOption) << "bit 21 is set before the chart is routed";
  EXPECT_EQ(seen->userData, nullptr);
  EXPECT_EQ(seen->startCount, 1u) << "the start is counted before the chart is routed";
  EXPECT_TRUE(seen->debugInstance);
  EXPECT_EQ(seen->locks, 0) << "the module is locked only after the chart was constructed";
  EXPECT_EQ(zqmx::lock_count(), 1);
  EXPECT_NE(s->userData, nullptr);
  // The chart's constructor has put its own pointer here, not restored the one that start cleared.
  EXPECT_NE(s->userData, &stale);
  EXPECT_TRUE(zqhost::terminate(block).ok());
}

// What a chart's terminate slot saw when the terminate entry called it.
struct TerminateView {
  // Each default differs from what the test expects, for example -1 locks against 1 and a pending
  // error against none. A slot that never ran therefore fails the checks instead of passing them.
  int calls = 0;
  bool ownTableInBlock = false;
  uint32_t startCount = 0;
  bool debugInstance = false;
  int locks = -1;
  bool errorPending = true;
};
// The lambda placed in the terminate slot captures nothing, so it reaches the record and the block
// through these two globals.
TerminateView g_terminateView;
SFcnBlock* g_terminating = nullptr;

TEST_F(EntriesLifecycle, TerminateRunsTheSlotBeforeItStopsTheModelAndUnlocks) {
  auto [block, chart] = fake_block();
  // Cleared first, so that a repeated run in the same process does not add to the calls of the one
  // before.
  g_terminateView = TerminateView{};
  g_terminating = block.sfcn();
  // This replaces the fake chart's own terminate function, so the evidence is in the view and not
  // in the chart's call log.
  chart.table.terminateFn = [](void* instance) {
    TerminateView& view = g_terminateView;
    ++view.calls;
    // The block's userData holds the address of the chart's table, while the slot receives the
    // chart itself. Both must still belong together while the slot runs.
    view.ownTableInBlock =
        g_terminating->userData == &static_cast<zqtest::FakeChart*>(instance)->table;
    view.startCount = machine_start_count;
    view.debugInstance = machine_debug_instance != nullptr;
    view.locks = zqmx::lock_count();
    view.errorPending = sf_error_pending();
  };
  // The block counts as started and the module is locked, as after its start.
  machine_start(block.sfcn());
  // The fake chart never went through the start entry, so the count and the lock it would have
  // left are made by hand. Without them the counts seen in the slot would be 0.
  mexLock();
  // An error left over from an earlier method.
  try {
    // The error is caught at once but stays pending, which gives the terminate entry something to
    // reset before it calls the slot.
    sf_raise_error("Earlier failure.");
  } catch (const SfRuntimeError&) {
  }
  EXPECT_TRUE(zqhost::terminate(block).ok());
  // The pointer is of no use after the call, and the block it refers to ends with the test.
  g_terminating = nullptr;
  EXPECT_EQ(g_terminateView.calls, 1);
  EXPECT_TRUE(g_terminateView.ownTableInBlock) << "the slot runs before userData is cleared";
  EXPECT_EQ(g_terminateView.startCount, 1u) << "the slot runs before the stop is counted";
  EXPECT_TRUE(g_terminateView.debugInstance);
  EXPECT_EQ(g_terminateView.locks, 1) << "the slot runs before the module is unlocked";
  EXPECT_FALSE(g_terminateView.errorPending) << "the error state is reset before the slot";
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
  EXPECT_EQ(zqmx::lock_count(), 0);
}

TEST_F(EntriesLifecycle, TwoBlocksShareOneDebuggerInstanceAndOneLock) {
  zqhost::HostBlock& a = set_up_block(2);
  zqhost::HostBlock& b = set_up_block(3);
  ASSERT_TRUE(zqhost::start(a).ok());
  // Kept to show that the second start reuses this instance and that the first terminate does not
  // replace or drop it.
  DebugInstance* instance = machine_debug_instance;
  ASSERT_TRUE(zqhost::start(b).ok());
  EXPECT_EQ(machine_debug_instance, instance);
  EXPECT_EQ(machine_start_count, 2u);
  EXPECT_EQ(zqmx::lock_count(), 1) << "an already locked module is not locked again";
  // The model is registered once for both blocks, while each chart registers itself: one machine,
  // two charts.
  EXPECT_EQ(zqdbg::machine_count(instance), 1u);
  EXPECT_EQ(zqdbg::counts(instance).chartRegistrations, 2u);

  // Every terminate unlocks the module completely; the instance stays until
  // the last block stops.
  ASSERT_TRUE(zqhost::terminate(a).ok());
  EXPECT_EQ(zqmx::lock_count(), 0);
  // Block b is still started, so the count is 1 and not 0. Dropping the instance now would leave b
  // without the one it registered with.
  EXPECT_EQ(machine_debug_instance, instance);
  EXPECT_EQ(machine_is_started(), 1);
  ASSERT_TRUE(zqhost::terminate(b).ok());
  EXPECT_EQ(machine_debug_instance, nullptr);
  EXPECT_EQ(machine_is_started(), 0);
}

TEST_F(EntriesLifecycle, CodeGenerationCreatesTheInstanceButRegistersNothing) {
  zqhost::HostBlock& block = chart_block(2);
  // The mode has to be in place before set-up and start, since the start entry decides by it
  // whether to register.
  block.set_mode(simModeCodeGen, 1);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  // A recognizable number put there beforehand. Finding 41 again after the start shows that no
  // registration wrote a new one.
  machine_debug_number = 41;
  ASSERT_TRUE(zqhost::start(block).ok());
  ASSERT_NE(machine_debug_instance, nullptr);
  EXPECT_EQ(zqdbg::machine_count(machine_debug_instance), 0u);
  EXPECT_EQ(zqdbg::counts(machine_debug_instance).chartRegistrations, 0u);
  EXPECT_EQ(machine_debug_number, 41);
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(machine_debug_instance, nullptr);
}

TEST_F(EntriesLifecycle, StartEmptiesTheUserDataBeforeTheChartIsLookedFor) {
  zqhost::HostBlock& block = foreign_block();
  int stale = 0;
  block.sfcn()->userData = &stale;
  const MethodResult result = zqhost::start(block);
  EXPECT_FALSE(result.matlabError) << result.message;
  // The message gives the path below the model: Other/Sub/Chart is reported as Sub/Chart. The
  // error is raised in a guarded entry, so it arrives as the block's status.
  EXPECT_EQ(result.errorStatus,
            "The chart name Sub/Chart is not present in the compiled state machine. Cannot "
            "continue simulation.");
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  EXPECT_NE(block.sfcn()->options & kStartOption, 0u);
  // The start was counted before the chart was looked for; the module stays unlocked.
  EXPECT_EQ(machine_start_count, 1u);
  // The lock is taken only after a chart was constructed, and none was here.
  EXPECT_EQ(zqmx::lock_count(), 0);
  // Terminate counts the stop of this block too.
  EXPECT_TRUE(zqhost::terminate(block).ok());
  // The failed start had been counted, so terminate must count its stop even though the block has
  // no instance. Otherwise the count would stay at 1 and the debugger instance would never go
  // away.
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
}

TEST_F(EntriesLifecycle, AFailedAllocationAtStartIsTheBlocksErrorAndLeavesNoInstance) {
  zqhost::HostBlock& block = set_up_block();
  // Taken after set-up, so the comparisons below cover only what start and terminate allocate.
  const long live = ut_live_allocations();
  // Only the next allocation fails. Later ones work again, which the second start depends on.
  ut_fail_next_allocations(1);
  const MethodResult result = zqhost::start(block);
  EXPECT_FALSE(result.matlabError) << result.message;
  EXPECT_EQ(result.errorStatus, "Could not allocate memory for chart instance.");
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  EXPECT_EQ(ut_live_allocations(), live);
  EXPECT_EQ(zqmx::lock_count(), 0);
  // The failed start still has to be paired with a terminate, because the count went up before the
  // allocation was tried.
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(machine_start_count, 0u);
  // The next start succeeds.
  ASSERT_TRUE(zqhost::start(block).ok());
  EXPECT_NE(block.sfcn()->userData, nullptr);
  // A started chart holds one allocation, and terminate gives it back.
  EXPECT_EQ(ut_live_allocations(), live + 1);
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(ut_live_allocations(), live);
}

TEST_F(EntriesLifecycle, TerminatingABlockThatNeverStartedTouchesNothing) {
  zqhost::HostBlock& block = set_up_block();
  EXPECT_TRUE(zqhost::terminate(block).ok());
  // The count is unsigned and must stay at 0 here: a stop without a start may not move it, as the
  // start below has to be the first one.
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
  // The next start is a first start: it creates the instance and registers.
  ASSERT_TRUE(zqhost::start(block).ok());
  ASSERT_NE(machine_debug_instance, nullptr);
  EXPECT_EQ(zqdbg::machine_count(machine_debug_instance), 1u);
  EXPECT_TRUE(zqhost::terminate(block).ok());
}

TEST_F(EntriesLifecycle, TerminateUnlocksHoweverOftenTheModuleWasLocked) {
  zqhost::HostBlock& block = set_up_block();
  ASSERT_TRUE(zqhost::start(block).ok());
  mexLock();
  mexLock();
  // One lock comes from start and two from the calls above. A single unlock would leave 2, so
  // terminate has to go on until none is left.
  EXPECT_EQ(zqmx::lock_count(), 3);
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(zqmx::lock_count(), 0);
}

TEST_F(EntriesLifecycle, TheChartStepsByTheOutputRule) {
  zqhost::HostBlock& block = set_up_block();
  ASSERT_TRUE(zqhost::start(block).ok());
  ASSERT_TRUE(zqhost::initialize(block).ok());
  // Set once for all the cases below; only the sample time and the flag change between the steps.
  block.set_input(0, {2.0});
  // The chart multiplies its input by this factor, so an input of 2.0 gives 114.591559.
  const double expected = 2.0 * 57.2957795;
  const struct {
    double sampleTime;
    int flag;
    bool runs;
  } cases[] = {{-1.0, 0, true}, {0.0, 0, true}, {0.5, 0, false}, {0.5, 1, true}};
  for (const auto& c : cases) {
    // A value the chart cannot produce from this input. It is put back before each step, so a
    // skipped step shows as -1.0 and not as the result of the case before.
    block.output(1)[0] = -1.0;
    block.sfcn()->sampleTimeValue = c.sampleTime;
    block.sfcn()->outputFlag = c.flag;
    ASSERT_TRUE(zqhost::step(block, 1.0).ok());
    // Compared bit by bit, so the result must be exactly the product, without a tolerance.
    EXPECT_EQ(std::bit_cast<uint64_t>(block.output(1)[0]),
              std::bit_cast<uint64_t>(c.runs ? expected : -1.0))
        << c.sampleTime << "/" << c.flag;
  }
  EXPECT_TRUE(zqhost::terminate(block).ok());
}

}  // namespace
