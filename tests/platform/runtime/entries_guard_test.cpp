// The runtime's method entries and their error guard: guarded entries turn a
// raised error into the block's error status, the others into a MATLAB error.
#include <gtest/gtest.h>

#include <string>

#include "../sfun/fake_chart.h"
#include "sf_error.h"

namespace {

using zqhost::MethodResult;
using zqtest::FakeChart;
using zqtest::FakeChartTest;

// One row is one runtime method as the tests send it. The guarded flag picks where a raised error
// is looked for: in errorStatus when true, in matlabError and message when false.
struct EntryCase {
  int method;
  const char* slot;        // the chart slot the entry runs
  // Null for 107, whose row is skipped in the one test that reads this field; joining a null
  // pointer to a std::string would be undefined.
  const char* methodName;  // how the runtime names the method
  bool guarded;
};

// Method 108 has no name of its own, so the runtime reports it by number. The slot strings must
// equal the names the fake chart logs and compares with failIn, since both are checked against
// them.
const EntryCase kEntries[] = {
    {102, "initialize", "mdlInitializeConditions", true},
    {104, "output", "mdlOutputs", true},
    {106, "derivatives", "mdlDerivatives", true},
    {108, "unnamed", "method 108", true},
    {134, "extModeExec", "mdlExtModeExec", true},
    {139, "enable", "mdlEnable", true},
    {140, "disable", "mdlDisable", true},
    {107, "terminate", nullptr, false},
    {119, "rtw", "mdlRTW", false},
    {144, "getSimState", "mdlGetSimState", false},
    {145, "setSimState", "mdlSetSimState", false},
};

class EntriesGuard : public FakeChartTest {
 protected:
  // Sends the method, with the derivatives method present for 106 and a state
  // for 145.
  MethodResult send(zqhost::HostBlock& block, int method) {
    // Without this pointer the block has no derivatives method for 106 to go through. The other
    // methods need no such preparation.
    if (method == 106) block.sfcn()->derivativesMethod = sf_mdl_derivatives;
    // Method 144 hands back a state besides its result, so it has its own call. Only the result
    // matters here, which lets the loops treat it like the other rows.
    if (method == 144) {
      zqhost::StateResult got = zqhost::get_sim_state(block);
      return got.result;
    }
    zqhost::MxPtr state(mxCreateDoubleScalar(3.0));
    return zqhost::call_method(block, method, state.get());
  }

  // Gives 106, 134 and 108 a slot to run, so that a single loop can expect exactly one slot name
  // from each row of kEntries.
  void add_every_slot(FakeChart& chart) {
    chart.add_derivatives();
    chart.add_ext_mode_exec();
    chart.add_unnamed_method();
  }
};

TEST_F(EntriesGuard, EachEntryRunsItsSlotWithTheChartsInstanceAndTable) {
  for (const EntryCase& c : kEntries) {
    // A fresh block and chart for each row keep the call log to this one method.
    auto [block, chart] = fake_block();
    add_every_slot(chart);
    const MethodResult result = send(block, c.method);
    EXPECT_TRUE(result.ok()) << c.method << ": " << result.failure();
    // The log must equal the slot name exactly, so a second slot, or the same slot run twice,
    // fails here as well.
    EXPECT_EQ(chart.joined(), c.slot) << c.method;
  }
}

TEST_F(EntriesGuard, AnErrorInAGuardedEntryBecomesTheErrorStatusElseAMatlabError) {
  for (const EntryCase& c : kEntries) {
    auto [block, chart] = fake_block();
    add_every_slot(chart);
    // failIn names the slot that raises. For method 104 the expected text is "Fault in output
    // (7).", and the same text is expected on both routes; only the field that carries it differs.
    chart.failIn = c.slot;
    const MethodResult result = send(block, c.method);
    const std::string message = std::string("Fault in ") + c.slot + " (7).";
    if (c.guarded) {
      EXPECT_FALSE(result.matlabError) << c.method << ": " << result.message;
      EXPECT_EQ(result.errorStatus, message) << c.method;
    } else {
      EXPECT_TRUE(result.matlabError) << c.method;
      EXPECT_EQ(result.message, message) << c.method;
      // An unguarded error carries its text alone: no identifier, and nothing is left in the
      // block's status.
      EXPECT_EQ(result.errorId, "") << c.method;
      EXPECT_EQ(result.errorStatus, "") << c.method;
    }
  }
}

TEST_F(EntriesGuard, AGuardedErrorEndsOnlyThatMethod) {
  auto [block, chart] = fake_block();
  chart.failIn = "output";
  EXPECT_EQ(zqhost::step(block, 0.1).errorStatus, "Fault in output (7).");
  // The same block goes on from here. Had the error status of the first step stayed behind, the
  // next step would not be ok.
  chart.failIn.clear();
  EXPECT_TRUE(zqhost::step(block, 0.2).ok());
  EXPECT_TRUE(zqhost::enable(block).ok());
  // The failed step is in the log too, because the fake notes a slot's name even when that slot
  // then raises.
  EXPECT_EQ(chart.joined(), "output,output,enable");
}

TEST_F(EntriesGuard, WithoutAChartInstanceEveryChartMethodIsRefused) {
  for (const EntryCase& c : kEntries) {
    if (c.method == 107) continue;  // terminating a block without instance is normal
    auto [block, chart] = fake_block();
    // The entries find their chart through userData. The fake chart itself still exists with its
    // slots, so an empty log below shows that the entry stopped before it called one.
    block.sfcn()->userData = nullptr;
    const MethodResult result = send(block, c.method);
    // For method 108 this gives "The block has no chart instance for method 108." after the
    // internal error heading, with a line break on both sides of the sentence.
    const std::string message = std::string("Stateflow Internal Error: \nThe block has no chart ") +
                                "instance for " + c.methodName + ".\n";
    if (c.guarded) {
      EXPECT_FALSE(result.matlabError) << c.method;
      EXPECT_EQ(result.errorStatus, message) << c.method;
    } else {
      EXPECT_TRUE(result.matlabError) << c.method;
      EXPECT_EQ(result.message, message) << c.method;
    }
    EXPECT_EQ(chart.joined(), "") << c.method;
  }
}

TEST_F(EntriesGuard, InitializeMarksTheTableInitializedOnlyWhenItSucceeds) {
  auto [block, chart] = fake_block();
  chart.failIn = "initialize";
  // The result is left unchecked because the flag is the point: it may be set only after the slot
  // has returned normally.
  zqhost::initialize(block);
  EXPECT_EQ(chart.table.initialized, 0);
  chart.failIn.clear();
  EXPECT_TRUE(zqhost::initialize(block).ok());
  EXPECT_EQ(chart.table.initialized, 1);
  // A table already marked initialized does not stop a further initialize. The slot runs again,
  // which is why the log ends with three entries.
  EXPECT_TRUE(zqhost::initialize(block).ok());
  EXPECT_EQ(chart.table.initialized, 1);
  EXPECT_EQ(chart.joined(), "initialize,initialize,initialize");
}

TEST_F(EntriesGuard, EmptyStateSlotsAreTheRuntimesErrorNotASilentAnswer) {
  auto [block, chart] = fake_block();
  chart.table.getSimStateFn = nullptr;
  chart.table.setSimStateFn = nullptr;
  zqhost::StateResult got = zqhost::get_sim_state(block);
  EXPECT_TRUE(got.result.matlabError);
  EXPECT_EQ(got.result.message,
            "Stateflow Internal Error: \nThe chart has no simulation state to give.\n");
  // Together with the error there is no state, so a caller cannot take an empty answer for a saved
  // one.
  EXPECT_EQ(got.state, nullptr);
  zqhost::MxPtr state(mxCreateDoubleScalar(1.0));
  const MethodResult set = zqhost::set_sim_state(block, state.get());
  EXPECT_TRUE(set.matlabError);
  EXPECT_EQ(set.message, "Stateflow Internal Error: \nThe chart cannot take a simulation state.\n");
}

// Leaves an error raised and caught, as a guarded entry does.
void leave_pending_error() {
  try {
    // The format is filled in before the message is stored, so the pending text reads "Earlier
    // failure here."
    sf_raise_error("Earlier failure %s.", "here");
  } catch (const SfRuntimeError&) {
  }
}

TEST_F(EntriesGuard, TheRecordAndTerminateEntriesResetTheErrorStateFirst) {
  auto [block, chart] = fake_block();
  leave_pending_error();
  // Catching the exception does not clear the pending state. This is the precondition of the test:
  // without it the checks after the entry would prove nothing.
  ASSERT_TRUE(sf_error_pending());
  EXPECT_STREQ(sf_pending_error_message(), "Earlier failure here.");
  EXPECT_TRUE(zqhost::write_rtw(block).ok());
  EXPECT_FALSE(sf_error_pending());
  EXPECT_STREQ(sf_pending_error_message(), "");

  // The rtw entry has already cleared the first error, so a new one is needed for terminate.
  leave_pending_error();
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_FALSE(sf_error_pending());
  EXPECT_EQ(chart.joined(), "rtw,terminate");
}

TEST_F(EntriesGuard, TerminateRunsTheSlotOnceAndLeavesTheBlockWithoutInstance) {
  auto [block, chart] = fake_block();
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  // The first call emptied userData, so this one finds no instance. It succeeds without running
  // the slot again, and the log keeps a single entry.
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(chart.joined(), "terminate");
  // A table without a terminate slot is still taken out of the block.
  auto [other, second] = fake_block();
  second.table.terminateFn = nullptr;
  EXPECT_TRUE(zqhost::terminate(other).ok());
  EXPECT_EQ(other.sfcn()->userData, nullptr);
}

}  // namespace
