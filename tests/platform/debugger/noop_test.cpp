// A null or disabled debugger instance: every operation returns at once, writes
// nothing through its out-parameters, records nothing and allocates nothing.
// And an enabled instance with its log off keeps its memory bounded over a long
// run. The test program counts every allocation and release.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "allocation_counter.h"
#include "debug_recorder.h"
#include "mx_host.h"
#include "sf_debug.h"

namespace {

using zqalloc::AllocationCount;

// The result is a new array that its receiver must destroy. A getter run by mistake on a disabled
// instance, with its array not destroyed, would show up in zqmx::live_arrays().
mxArray* scalar_getter(void*, void* data) {
  return mxCreateDoubleScalar(*static_cast<double*>(data));
}
// Reads the value before destroying the array, which it owns from the moment it is called.
void scalar_setter(void*, mxArray* value, const char*, void* data) {
  *static_cast<double*>(data) = mxGetScalar(value);
  mxDestroyArray(value);
}

// Comparing bit patterns is stricter than ==, which takes -0.0 and 0.0 as equal and a NaN as
// unequal to itself.
uint64_t bits(double value) {
  return std::bit_cast<uint64_t>(value);
}

// Start value for the output numbers. Zero would be a poor marker, because a stray write of 0
// would then go unnoticed.
constexpr uint32_t kUntouched = 0xDEADBEEFu;

// What one call may have changed; each operation's case checks its own part.
struct Outcome {
  uint32_t chartNumber = kUntouched;
  uint32_t instanceNumber = kUntouched;
  // Handed to sf_debug_enter_scope as its scratch buffer; expect_untouched looks for 42 in the
  // four entries afterwards.
  int32_t scratch[4] = {42, 42, 42, 42};
  // Passed by address as the datum or scope variable, so a setter run by mistake could change it.
  double storage = 3.0;
};

// run is a plain function pointer, so the table's lambdas cannot capture; what they need comes in
// through the instance and out. The name must match the one the recorder counts under, because
// call_count looks it up.
struct OperationCase {
  const char* name;
  void (*run)(DebugInstance* instance, Outcome& out);
};

// Both arrays live as long as the program, so pointers to them stay valid however long an instance
// keeps them.
const unsigned kDims[2] = {2, 2};
const char* const kNames[4] = {"nargin", "nargout", "Rad", "Deg"};

// Every operation, called as a chart would call it; each checks its own answer.
const OperationCase kOperations[] = {
    {"sf_debug_register_machine",
     [](DebugInstance* d, Outcome&) {
       // Zero is the answer of a debugger that is off. An enabled one returns machine number 1, so
       // the test with an enabled instance makes this call itself and does not run this entry.
       EXPECT_EQ(sf_debug_register_machine(d, "Zorvek_Quelsim1", "sfun", 0, 31, 0, 0, 0), 0);
     }},
    {"sf_debug_store_machine_event_limits",
     [](DebugInstance* d, Outcome&) { sf_debug_store_machine_event_limits(d, 1, 0, 0); }},
    {"sf_debug_store_machine_data_limit",
     [](DebugInstance* d, Outcome&) { sf_debug_store_machine_data_limit(d, 1, 0); }},
    {"sf_debug_register_chart_instance",
     [](DebugInstance* d, Outcome& out) {
       // The answer 0 is the same when enabled and the chart is new, so it does not show whether
       // anything happened. The untouched chart and instance numbers in out do.
       EXPECT_EQ(sf_debug_register_chart_instance(d, 1, 2, 1, 1, 2, 0, 0, 0, 0, 0, &out.chartNumber,
                                                  &out.instanceNumber, "model/block", nullptr),
                 0);
     }},
    {"sf_debug_reset_instance",
     [](DebugInstance* d, Outcome&) { sf_debug_reset_instance(d, 1, 1, 1); }},
    {"sf_debug_store_chart_flag",
     [](DebugInstance* d, Outcome&) { sf_debug_store_chart_flag(d, 1, 1, 1); }},
    {"sf_debug_store_chart_event_limits",
     [](DebugInstance* d, Outcome&) { sf_debug_store_chart_event_limits(d, 1, 1, 0, 0, 0); }},
    {"sf_debug_describe_chart_data",
     [](DebugInstance* d, Outcome&) { sf_debug_describe_chart_data(d, 1, 1, 0, 1, 1, 0, "Rad"); }},
    {"sf_debug_describe_state",
     [](DebugInstance* d, Outcome&) { sf_debug_describe_state(d, 1, 1, 0, 0, 2); }},
    {"sf_debug_alloc_chart_substates",
     [](DebugInstance* d, Outcome&) { sf_debug_alloc_chart_substates(d, 1, 1, 0); }},
    {"sf_debug_store_chart_decomposition",
     [](DebugInstance* d, Outcome&) { sf_debug_store_chart_decomposition(d, 1, 1, 0); }},
    {"sf_cov_setup_chart",
     [](DebugInstance* d, Outcome&) { sf_cov_setup_chart(d, 1, 1, 1, 0, 0, 0, 0); }},
    {"sf_cov_setup_state",
     [](DebugInstance* d, Outcome&) {
       sf_cov_setup_state(d, 1, 1, 1, 0, 0, 0, 0, 0, 0, nullptr, nullptr);
     }},
    {"sf_cov_setup_transition",
     [](DebugInstance* d, Outcome&) {
       sf_cov_setup_transition(d, 1, 1, 1, 0, 0, nullptr, nullptr, 0, nullptr);
     }},
    {"sf_cov_setup_script",
     [](DebugInstance* d, Outcome&) {
       sf_cov_setup_script(d, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0);
     }},
    {"sf_cov_setup_script_function",
     [](DebugInstance* d, Outcome&) {
       // On an enabled instance this needs the script set up by the entry before it. The table's
       // order therefore matters: machine, then chart, then script, then the function. Moved ahead
       // of its script, this call would be counted as unmatched.
       sf_cov_setup_script_function(d, 1, 1, 1, 0, 0, "eML_blk_kernel", 0, -1, 58);
     }},
    {"sf_debug_alloc_state_marks",
     [](DebugInstance* d, Outcome&) { sf_debug_alloc_state_marks(d, 1, 1, 1, 0, 0, 0, 1, 0); }},
    {"sf_debug_store_state_action_spans",
     [](DebugInstance* d, Outcome&) {
       sf_debug_store_state_action_spans(d, 1, 1, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, 1,
                                         nullptr, nullptr, 0, nullptr, nullptr);
     }},
    {"sf_debug_describe_instance_data",
     [](DebugInstance* d, Outcome&) {
       sf_debug_describe_instance_data(d, 1, 1, 1, 0, 0, 2, kDims, 0, 0, 0, 1.0, 0.0, 0, 0,
                                       scalar_getter, scalar_setter);
     }},
    {"sf_debug_push_data_ptr",
     [](DebugInstance* d, Outcome& out) {
       sf_debug_push_data_ptr(d, 1, 1, 1, 0, &out.storage, nullptr);
     }},
    {"sf_debug_event",
     [](DebugInstance* d, Outcome&) {
       // The return value is 0 whether the debugger is on or off.
       EXPECT_EQ(sf_debug_event(d, 1, 1, 1, 1, 1, stepEntryTag, 1, -1, 0, nullptr, 0.5, 1), 0);
     }},
    {"sf_cov_record_data_range",
     [](DebugInstance* d, Outcome&) {
       // The function hands back the value it was given, also when off, and must do so bit for
       // bit. Negative zero and NaN are the inputs where an ordinary comparison would miss a
       // change.
       EXPECT_EQ(bits(sf_cov_record_data_range(d, 1, 1, 1, 0, -0.0)), bits(-0.0));
       EXPECT_EQ(bits(sf_cov_record_data_range(d, 1, 1, 1, 0, 57.2957795)), bits(57.2957795));
       // The text argument can set the payload bits of the NaN, so the check also covers a NaN
       // replaced by another one.
       double nan = std::nan("7");
       EXPECT_EQ(bits(sf_cov_record_data_range(d, 1, 1, 1, 0, nan)), bits(nan));
     }},
    {"sf_debug_enter_scope",
     [](DebugInstance* d, Outcome& out) { sf_debug_enter_scope(d, 0, 4, 4, kNames, out.scratch); }},
    {"sf_debug_scope_add_var",
     [](DebugInstance* d, Outcome& out) {
       sf_debug_scope_add_var(d, &out.storage, 0, scalar_getter, scalar_setter);
     }},
    {"sf_debug_scope_add_readonly_var",
     [](DebugInstance* d, Outcome& out) {
       sf_debug_scope_add_readonly_var(d, &out.storage, 2, scalar_getter);
     }},
    {"sf_cov_record_eval",
     [](DebugInstance* d, Outcome&) {
       // The answer is the last argument, passed through: 0 gives 0 here, and 7 gives 7 in the
       // next call. Two calls are needed, since a function that returned a constant 0 would pass
       // the first alone.
       EXPECT_EQ(sf_cov_record_eval(d, 1, 1, 1, 0, 0, 1, 0, 0), 0);
       EXPECT_EQ(sf_cov_record_eval(d, 1, 1, 1, 0, 0, 1, 0, 7), 7);
     }},
    {"sf_debug_eml_line",
     [](DebugInstance* d, Outcome&) { sf_debug_eml_line(d, 1, 1, 1, 0, -1, 4, 0.5, 0); }},
    {"sf_debug_leave_scope", [](DebugInstance* d, Outcome&) { sf_debug_leave_scope(d); }},
    {"sf_debug_check_state_consistency",
     [](DebugInstance* d, Outcome&) { sf_debug_check_state_consistency(d, 1, 1, 1); }},
};

void expect_untouched(const Outcome& out, const char* operation) {
  // Adds the operation's name to a failure reported below, which would otherwise look alike for
  // the whole table.
  SCOPED_TRACE(operation);
  EXPECT_EQ(out.chartNumber, kUntouched);
  EXPECT_EQ(out.instanceNumber, kUntouched);
  for (int32_t entry : out.scratch) EXPECT_EQ(entry, 42);
  // Compared by bits, so that even a rewrite with a nearly equal value is seen.
  EXPECT_EQ(bits(out.storage), bits(3.0));
}

// Also called with a null instance, so the queries used here must answer zero or empty for null.
void expect_nothing_recorded(const DebugInstance* instance) {
  zqdbg::Counts c = zqdbg::counts(instance);
  // The counters are unsigned, so one total of zero stands for zero in the fourteen of them; a
  // failure does not tell which one moved.
  EXPECT_EQ(c.machineRegistrations + c.chartRegistrations + c.resets + c.stepEntries +
                c.functionEntries + c.stepExits + c.otherEvents + c.dataRanges + c.evaluations +
                c.lineNotices + c.scopes + c.consistencyChecks + c.consistencyFaults + c.unmatched,
            0u);
  // Calls that reached a disabled instance are counted by calls_while_disabled alone, not under
  // their names.
  for (const OperationCase& op : kOperations) EXPECT_EQ(zqdbg::call_count(instance, op.name), 0u);
  EXPECT_TRUE(zqdbg::log(instance).empty());
  EXPECT_TRUE(zqdbg::line_hits(instance).empty());
  EXPECT_EQ(zqdbg::machine_count(instance), 0u);
  EXPECT_EQ(zqdbg::chart_count(instance), 0u);
  EXPECT_EQ(zqdbg::open_scope_count(instance), 0u);
}

TEST(DebuggerOff, NewInstancesFollowTheProcessDefault) {
  // The test relies on the process default being off. If an earlier test left it on, stopping here
  // is clearer than the failures that would follow.
  ASSERT_FALSE(zqdbg::default_enabled());
  DebugInstance* off = sf_debug_create_instance();
  EXPECT_FALSE(zqdbg::is_enabled(off));
  EXPECT_FALSE(zqdbg::is_logging(off));
  // The defaults are read when an instance is created. They are turned on for the second instance
  // only and put back at once, so that later tests start from off.
  zqdbg::set_default_enabled(true);
  zqdbg::set_default_logging(true);
  DebugInstance* on = sf_debug_create_instance();
  zqdbg::set_default_enabled(false);
  zqdbg::set_default_logging(false);
  EXPECT_TRUE(zqdbg::is_enabled(on));
  EXPECT_TRUE(zqdbg::is_logging(on));
  EXPECT_FALSE(zqdbg::is_enabled(off));  // an existing instance keeps its state
  // After creation the two instances are switched independently of the default and of each other.
  zqdbg::set_enabled(off, true);
  EXPECT_TRUE(zqdbg::is_enabled(off));
  zqdbg::set_enabled(on, false);
  EXPECT_FALSE(zqdbg::is_enabled(on));
  sf_debug_destroy_instance(off);
  sf_debug_destroy_instance(on);
  sf_debug_destroy_instance(nullptr);  // nothing to free
  zqdbg::clear_last_summary();
}

// How many calls an operation's case makes.
uint64_t calls_of(const OperationCase& op) {
  // These numbers must be kept in step with the lambdas in kOperations: adding a call there
  // without changing it here makes both tests that use calls_of fail. Comparing as strings
  // compares the text, not the pointers.
  if (std::string(op.name) == "sf_cov_record_data_range") return 3;
  if (std::string(op.name) == "sf_cov_record_eval") return 2;
  return 1;
}

// Each operation, first with a null and then with a disabled instance (whose log
// is on, to show that nothing reaches it), allocates nothing and changes nothing
// but the disabled instance's count of the calls that reached it.
TEST(DebuggerOff, EveryOperationReturnsAtOnceWithoutAllocating) {
  DebugInstance* disabled = sf_debug_create_instance();
  zqdbg::set_logging(disabled, true);
  int actionRuns = 0;
  zqdbg::add_line_action(disabled, 4, [&actionRuns](const zqdbg::LineStop&) { ++actionRuns; });
  const size_t liveBefore = zqmx::live_arrays();

  // The cast gives both list entries the same type; with a bare nullptr the element type could not
  // be deduced.
  for (DebugInstance* instance : {static_cast<DebugInstance*>(nullptr), disabled}) {
    for (const OperationCase& op : kOperations) {
      // A new Outcome for each operation keeps a write by one from being blamed on the next.
      Outcome out;
      const uint64_t callsBefore = zqdbg::calls_while_disabled(disabled);
      // The counted window reaches from here to stop() and holds just the operation. The checks
      // below stay outside, as their names and messages may allocate. The expectations inside run
      // are within it, so one failing there can show up as an allocation too.
      AllocationCount count;
      op.run(instance, out);
      count.stop();
      // In the null round the disabled instance must see no calls. In the other round its count
      // grows by the number the entry makes, for example 3 for sf_cov_record_data_range.
      EXPECT_EQ(zqdbg::calls_while_disabled(disabled) - callsBefore,
                instance != nullptr ? calls_of(op) : 0u)
          << op.name;
      EXPECT_EQ(count.allocations(), 0u) << op.name << (instance ? " (disabled)" : " (null)");
      EXPECT_EQ(count.releases(), 0u) << op.name;
      expect_untouched(out, op.name);
    }
  }
  // An array created by a getter and left alive would raise this number.
  EXPECT_EQ(zqmx::live_arrays(), liveBefore);
  EXPECT_EQ(actionRuns, 0);
  expect_nothing_recorded(disabled);
  expect_nothing_recorded(nullptr);

  // Destroying a disabled instance leaves no summary behind.
  zqdbg::clear_last_summary();
  // The old summary was cleared just before, so text found afterwards could only come from this
  // destroy.
  sf_debug_destroy_instance(disabled);
  EXPECT_EQ(zqdbg::last_summary(), "");
}

// The same calls on an enabled instance do change things: the check above is
// not vacuous.
TEST(DebuggerOff, TheSameCallsOnAnEnabledInstanceAreRecorded) {
  DebugInstance* instance = sf_debug_create_instance();
  zqdbg::set_enabled(instance, true);
  // Declared outside the loop because the chart and instance numbers are checked once the whole
  // table has run.
  Outcome registration;
  for (const OperationCase& op : kOperations) {
    const std::string name = op.name;
    if (name == "sf_debug_register_machine") {
      // Enabled, the first machine gets number 1, where the table's entry expects 0.
      EXPECT_EQ(sf_debug_register_machine(instance, "Zorvek_Quelsim1", "sfun", 0, 31, 0, 0, 0), 1);
    } else if (name == "sf_debug_register_chart_instance") {
      // Calls directly with registration as the target, so that the numbers written are kept for
      // the checks below.
      EXPECT_EQ(sf_debug_register_chart_instance(
                    instance, 1, 2, 1, 1, 2, 0, 0, 0, 0, 0, &registration.chartNumber,
                    &registration.instanceNumber, "model/block", nullptr),
                0);
    } else {
      Outcome out;
      op.run(instance, out);  // the other answers are the same when enabled
    }
  }
  EXPECT_EQ(registration.chartNumber, 1u);
  EXPECT_EQ(registration.instanceNumber, 1u);
  // A second pass, made after the whole table has run, also catches an operation that was counted
  // under another one's name.
  for (const OperationCase& op : kOperations) {
    EXPECT_EQ(zqdbg::call_count(instance, op.name), calls_of(op)) << op.name;
  }
  EXPECT_EQ(zqdbg::calls_while_disabled(instance), 0u);
  // Zero unmatched calls shows that the targets named by the table had been registered by the time
  // they were used.
  EXPECT_EQ(zqdbg::counts(instance).unmatched, 0u);
  sf_debug_destroy_instance(instance);
  zqdbg::clear_last_summary();
}

// A chart step's calls, as the conversion charts make them.
void one_step(DebugInstance* d, double& rad, double& deg, int32_t* scratch) {
  // Static, so the addresses put into the scope outlive the call.
  static double nargin = 1.0, nargout = 1.0;
  sf_debug_event(d, 1, 1, 1, 1, 1, stepEntryTag, 1, -1, 0, nullptr, 0.25, 1);
  // Both ranges are recorded before the computation, so the value recorded for deg is the one left
  // by the previous step.
  sf_cov_record_data_range(d, 1, 1, 1, 0, rad);
  sf_cov_record_data_range(d, 1, 1, 1, 1, deg);
  sf_debug_event(d, 1, 1, 1, 1, 1, functionEntryTag, 1, -1, 0, nullptr, 0.25, 1);
  // The four variables added next use indices 0 to 3 into kNames. The scope must be closed again
  // before the exit event, or open scopes would pile up over the run.
  sf_debug_enter_scope(d, 0, 4, 4, kNames, scratch);
  sf_debug_scope_add_var(d, &nargin, 0, scalar_getter, scalar_setter);
  sf_debug_scope_add_var(d, &nargout, 1, scalar_getter, scalar_setter);
  sf_debug_scope_add_readonly_var(d, &rad, 2, scalar_getter);
  sf_debug_scope_add_var(d, &deg, 3, scalar_getter, scalar_setter);
  sf_cov_record_eval(d, 1, 1, 1, 0, 0, 1, 0, 0);
  sf_debug_eml_line(d, 1, 1, 1, 0, -1, 4, 0.25, 0);
  deg = rad * 57.2957795;
  sf_debug_eml_line(d, 1, 1, 1, 0, -1, -4, 0.25, 0);
  sf_debug_leave_scope(d);
  sf_debug_event(d, 1, 1, 1, 1, 1, stepExitTag, 1, -1, 0, nullptr, 0.25, 1);
  // The check comes after the exit event, when the step is closed, and is expected to find no
  // fault.
  sf_debug_check_state_consistency(d, 1, 1, 1);
}

// With the log off, a long run keeps exact counts and its memory does not grow:
// after the first step every step frees all it allocates.
TEST(DebuggerMemory, CountsStayExactAndMemoryBoundedWithoutTheLog) {
  DebugInstance* d = sf_debug_create_instance();
  zqdbg::set_enabled(d, true);
  uint32_t chart = 0, inst = 0;
  // Stops the test on failure, since later calls name chart 1 and instance 1 directly. No machine
  // is registered here, and the chart is still accepted.
  ASSERT_EQ(sf_debug_register_chart_instance(d, 1, 2, 1, 1, 2, 0, 0, 0, 0, 0, &chart, &inst, "m/b",
                                             nullptr),
            0);
  // Describes datum 0 with a getter alone and datum 1, below, with a setter as well. The range
  // records of the steps are gathered on these two.
  sf_debug_describe_instance_data(d, 1, 1, 1, 0, 0, 0, nullptr, 0, 0, 0, 1.0, 0.0, 0, 0,
                                  scalar_getter, nullptr);
  sf_debug_describe_instance_data(d, 1, 1, 1, 1, 0, 0, nullptr, 0, 0, 0, 1.0, 0.0, 0, 0,
                                  scalar_getter, scalar_setter);
  double rad = 0.5, deg = 0.0;
  int32_t scratch[4];
  one_step(d, rad, deg, scratch);  // the first step makes the line-hit entries

  constexpr int kSteps = 20000;
  AllocationCount count;
  // Starts at 1 because the first step has already run outside the counted window; the total is
  // then exactly kSteps, 20000.
  for (int k = 1; k < kSteps; ++k) one_step(d, rad, deg, scratch);
  count.stop();
  // The two numbers are compared with each other, not with zero: a step may allocate as long as it
  // releases as much.
  EXPECT_EQ(count.allocations(), count.releases()) << "memory grows with the number of steps";

  zqdbg::Counts c = zqdbg::counts(d);
  EXPECT_EQ(c.stepEntries, uint64_t{kSteps});
  EXPECT_EQ(c.functionEntries, uint64_t{kSteps});
  EXPECT_EQ(c.stepExits, uint64_t{kSteps});
  // Two per step, for rad and deg: 40000 in total.
  EXPECT_EQ(c.dataRanges, uint64_t{2 * kSteps});
  EXPECT_EQ(c.evaluations, uint64_t{kSteps});
  EXPECT_EQ(c.lineNotices, uint64_t{2 * kSteps});
  EXPECT_EQ(c.scopes, uint64_t{kSteps});
  EXPECT_EQ(c.consistencyChecks, uint64_t{kSteps});
  EXPECT_EQ(c.consistencyFaults, 0u);
  EXPECT_EQ(c.unmatched, 0u);
  // Three per step, for nargin, nargout and deg, giving 60000. The variable rad is counted under
  // the read-only call instead.
  EXPECT_EQ(zqdbg::call_count(d, "sf_debug_scope_add_var"), uint64_t{3 * kSteps});
  using Hits = std::vector<std::pair<int, uint64_t>>;
  // Hits come ordered by line number, so -4 stands before 4, and the sign keeps them as separate
  // entries.
  EXPECT_EQ(zqdbg::line_hits(d), (Hits{{-4, kSteps}, {4, kSteps}}));
  EXPECT_TRUE(zqdbg::log(d).empty());
  EXPECT_EQ(zqdbg::open_scope_count(d), 0u);
  const zqdbg::InstanceDataRecord* datum = zqdbg::find_instance_data(d, 1, 1, 1);
  ASSERT_NE(datum, nullptr);
  EXPECT_EQ(datum->rangeRecords, uint64_t{kSteps});
  EXPECT_EQ(bits(datum->minValue), bits(0.0));  // the first step saw the initial 0
  // From the second step on, the recorded value is the product left by the step before. The same
  // two factors give the same double, so exact bits can be expected.
  EXPECT_EQ(bits(datum->maxValue), bits(0.5 * 57.2957795));
  sf_debug_destroy_instance(d);
  zqdbg::clear_last_summary();
}

// Line numbers beyond the kept number of distinct lines are counted together,
// and scopes never closed (steps that ended in an error) do not pile up.
TEST(DebuggerMemory, LineKeysAndOpenScopesAreBounded) {
  DebugInstance* d = sf_debug_create_instance();
  zqdbg::set_enabled(d, true);
  // Ten more distinct lines than the recorder keeps, so the loop leaves ten notices without an
  // entry of their own.
  const int lines = static_cast<int>(zqdbg::kMaxLineKeys) + 10;
  for (int line = 1; line <= lines; ++line) sf_debug_eml_line(d, 1, 1, 1, 0, -1, line, 0.0, 0);
  sf_debug_eml_line(d, 1, 1, 1, 0, -1, 1, 0.0, 0);      // a kept line counts on
  sf_debug_eml_line(d, 1, 1, 1, 0, -1, lines, 0.0, 0);  // a line beyond stays "other"
  auto hits = zqdbg::line_hits(d);
  ASSERT_EQ(hits.size(), zqdbg::kMaxLineKeys);
  EXPECT_EQ(hits.front(), (std::pair<int, uint64_t>{1, 2}));
  // Entries go to the lines seen first and are not replaced: the highest line kept is kMaxLineKeys
  // itself.
  EXPECT_EQ(hits.back().first, static_cast<int>(zqdbg::kMaxLineKeys));
  // Ten lines from the loop plus the repeat of the last one make 11. The total notice count below
  // includes kept and other lines alike: lines from the loop plus the 2 repeats.
  EXPECT_EQ(zqdbg::other_line_hits(d), 11u);
  EXPECT_EQ(zqdbg::counts(d).lineNotices, static_cast<uint64_t>(lines) + 2);

  int32_t scratch[4];
  // Enters three times the permitted depth without leaving once. The open scopes stop at
  // kMaxScopeDepth, while the count of scopes entered goes on to the full number.
  for (size_t k = 0; k < 3 * zqdbg::kMaxScopeDepth; ++k) {
    sf_debug_enter_scope(d, 0, 4, 4, kNames, scratch);
  }
  EXPECT_EQ(zqdbg::open_scope_count(d), zqdbg::kMaxScopeDepth);
  EXPECT_EQ(zqdbg::counts(d).scopes, 3 * zqdbg::kMaxScopeDepth);
  sf_debug_destroy_instance(d);
  zqdbg::clear_last_summary();
}

}  // namespace
