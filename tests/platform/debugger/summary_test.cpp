// The summary text of an instance's notices, and the one kept when an enabled
// instance is destroyed (the embedded host prints it after the last stop).
#include <gtest/gtest.h>

#include <string>

#include "debug_recorder.h"
#include "sf_debug.h"

namespace {

void two_steps(DebugInstance* d) {
  uint32_t chart = 0, inst = 0;
  sf_debug_register_machine(d, "Zorvek_Quelsim1", "sfun", 0, 31, 0, 0, 0);
  sf_debug_register_chart_instance(d, 1, 2, 1, 1, 2, 0, 0, 0, 0, 0, &chart, &inst, "m/b", nullptr);
  sf_debug_reset_instance(d, 1, chart, inst);
  for (int k = 0; k < 2; ++k) {
    sf_debug_event(d, 1, chart, inst, 1, 1, stepEntryTag, 1, -1, 0, nullptr, 0.0, 1);
    sf_cov_record_data_range(d, 1, chart, inst, 0, 1.0);
    sf_cov_record_data_range(d, 1, chart, inst, 1, 2.0);
    sf_debug_event(d, 1, chart, inst, 1, 1, functionEntryTag, 1, -1, 0, nullptr, 0.0, 1);
    sf_debug_enter_scope(d, 0, 0, 0, nullptr, nullptr);
    sf_cov_record_eval(d, 1, chart, inst, 0, 0, 1, 0, 0);
    sf_debug_eml_line(d, 1, chart, inst, 0, -1, 4, 0.0, 0);
    sf_debug_eml_line(d, 1, chart, inst, 0, -1, -4, 0.0, 0);
    sf_debug_leave_scope(d);
    sf_debug_event(d, 1, chart, inst, 1, 1, stepExitTag, 1, -1, 0, nullptr, 0.0, 1);
    sf_debug_check_state_consistency(d, 1, chart, inst);
  }
  sf_debug_event(d, 1, chart, inst, 1, 1, 7, 1, -1, 0, nullptr, 0.0, 1);
  sf_debug_eml_line(d, 1, chart, 9, 0, -1, 12, 0.0, 0);  // instance 9 was never registered
}

const char kTwoStepsSummary[] =
    "Chart debugger summary\n"
    "step entries: 2\n"
    "function entries: 2\n"
    "step exits: 2\n"
    "other events: 1\n"
    "data-range records: 4\n"
    "evaluations: 2\n"
    "line notices: 5\n"
    "scopes: 2\n"
    "machine registrations: 1\n"
    "chart instance registrations: 1\n"
    "instance resets: 1\n"
    "consistency checks: 2\n"
    "consistency faults: 0\n"
    "unmatched calls: 1\n"
    "line hits:\n"
    "  line -4: 2\n"
    "  line 4: 2\n"
    "  line 12: 1\n";

TEST(Summary, CountsEveryKindAndTheLineHits) {
  DebugInstance* d = sf_debug_create_instance();
  zqdbg::set_enabled(d, true);
  EXPECT_EQ(zqdbg::summary(d),
            "Chart debugger summary\nstep entries: 0\nfunction entries: 0\nstep exits: 0\nother "
            "events: 0\ndata-range records: 0\nevaluations: 0\nline notices: 0\nscopes: "
            "0\nmachine registrations: 0\nchart instance registrations: 0\ninstance resets: "
            "0\nconsistency checks: 0\nconsistency faults: 0\nunmatched calls: 0\nline hits: "
            "none\n");
  two_steps(d);
  EXPECT_EQ(zqdbg::summary(d), kTwoStepsSummary);
  zqdbg::Counts c = zqdbg::counts(d);
  EXPECT_EQ(c.otherEvents, 1u);
  EXPECT_EQ(c.unmatched, 1u);

  // reset_counts starts the counts afresh but keeps the registrations.
  zqdbg::reset_counts(d);
  EXPECT_EQ(zqdbg::counts(d).lineNotices, 0u);
  EXPECT_TRUE(zqdbg::line_hits(d).empty());
  EXPECT_EQ(zqdbg::call_count(d, "sf_debug_event"), 0u);
  EXPECT_EQ(zqdbg::chart_count(d), 1u);
  sf_debug_destroy_instance(d);
  zqdbg::clear_last_summary();
}

TEST(Summary, TheLastEnabledInstanceLeavesItsSummary) {
  zqdbg::clear_last_summary();
  DebugInstance* d = sf_debug_create_instance();
  zqdbg::set_enabled(d, true);
  two_steps(d);
  sf_debug_destroy_instance(d);
  EXPECT_EQ(zqdbg::last_summary(), kTwoStepsSummary);
  // A disabled instance does not replace it.
  DebugInstance* off = sf_debug_create_instance();
  sf_debug_destroy_instance(off);
  EXPECT_EQ(zqdbg::last_summary(), kTwoStepsSummary);
  zqdbg::clear_last_summary();
  EXPECT_EQ(zqdbg::last_summary(), "");
  EXPECT_EQ(zqdbg::summary(nullptr).substr(0, 23), "Chart debugger summary\n");
}

TEST(Summary, CallCountsByOperationName) {
  DebugInstance* d = sf_debug_create_instance();
  zqdbg::set_enabled(d, true);
  two_steps(d);
  struct Case {
    const char* operation;
    uint64_t calls;
  } cases[] = {
      {"sf_debug_register_machine", 1},
      {"sf_debug_register_chart_instance", 1},
      {"sf_debug_event", 7},
      {"sf_cov_record_data_range", 4},
      {"sf_debug_enter_scope", 2},
      {"sf_debug_leave_scope", 2},
      {"sf_debug_eml_line", 5},
      {"sf_debug_check_state_consistency", 2},
      {"sf_debug_push_data_ptr", 0},
      {"sf_debug_no_such_call", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(zqdbg::call_count(d, c.operation), c.calls) << c.operation;
  sf_debug_destroy_instance(d);
  zqdbg::clear_last_summary();
}

}  // namespace
