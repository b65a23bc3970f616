// The zero clamps through host blocks: the same outputs with the debugger on
// and off, the coverage records and line notices of each step in the
// debugger's log, the whole log of a step, the decision set-up of the
// registration, and the working copies u, W (and Z) offered to the debugger
// read-only.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_roles.h"
#include "zero_clamp_cases.h"
#include "zero_clamp_charts.h"

namespace zqcharttest {
namespace {

// ---------------------------------------------------------------------------
// Through host blocks.

class ZeroClampBlockTest : public ChartTest {
 protected:
  static void load_c30(HostBlock& block, double u) { block.input(0)[0] = u; }
  static void load_c32(HostBlock& block, double W, double Z) {
    block.input(0)[0] = W;
    block.input(1)[0] = Z;
  }

  // The leading arguments of a block's chart-level records, as logged.
  static std::string lead(HostBlock& block) {
    const ChartInstance* inst = instance(block);
    return "1," + std::to_string(inst->chartNumber) + "," + std::to_string(inst->instanceNumber);
  }

  // The function entry, the kernel's trace and the end notice as the
  // debugger logs them for a step at `time`.
  static Trace logged(HostBlock& block, const Trace& trace, double time) {
    const std::string l = lead(block);
    const std::string t = log_double(time);
    Trace out = {"sf_cov_record_eval(" + l + ",0,0,1,0,0)"};
    for (const std::string& entry : trace) {
      if (entry.rfind("line ", 0) == 0) {
        out.push_back("sf_debug_eml_line(" + l + ",0,-1," + entry.substr(5) + "," + t + ",0)");
      } else {
        // "eval kind object state index value"
        std::string args = entry.substr(5);
        for (char& ch : args) ch = ch == ' ' ? ',' : ch;
        out.push_back("sf_cov_record_eval(" + l + "," + args + ")");
      }
    }
    out.push_back("sf_debug_eml_line(" + l + ",0,-1,-6," + t + ",0)");
    return out;
  }

  // The coverage records and line notices of a step's log, in order.
  static Trace records_and_lines(const std::vector<std::string>& log) {
    Trace out;
    for (const std::string& r : log) {
      if (r.rfind("sf_cov_record_eval(", 0) == 0 || r.rfind("sf_debug_eml_line(", 0) == 0) {
        out.push_back(r);
      }
    }
    return out;
  }

  static uint64_t line_hits_of(int lineNumber) {
    for (const auto& [n, hits] : zqdbg::line_hits(machine_debug_instance)) {
      if (n == lineNumber) return hits;
    }
    return 0;
  }
};

// Every case through a c30 and a c32 block, first with the debugger off,
// then on: the table's output bit for bit both times, whatever the port held
// before, and the inputs left as they were. With the debugger off nothing is
// logged or counted.
TEST_F(ZeroClampBlockTest, OutputsAreTheTablesWithTheDebuggerOffAndOn) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "debugger on" : "debugger off");
    std::optional<DebuggerOn> debugger;
    if (on) debugger.emplace();
    HostBlock& b30 = running_facts_block(
        facts_row(30), on ? "Zorvek_Quelsim1/ClampOn" : "Zorvek_Quelsim1/ClampOff");
    HostBlock& b32 = running_facts_block(
        facts_row(32), on ? "Zorvek_Quelsim1/WzClampOn" : "Zorvek_Quelsim1/WzClampOff");
    ASSERT_NE(machine_debug_instance, nullptr);
    EXPECT_EQ(zqdbg::is_enabled(machine_debug_instance), on);
    double time = 0.0;
    for (const C30Case& c : kC30Cases) {
      SCOPED_TRACE(c.what);
      b30.output(1)[0] = -123.25;
      load_c30(b30, c.u);
      const zqhost::MethodResult result = zqhost::step(b30, time += 0.125);
      ASSERT_TRUE(result.ok()) << result.failure();
      EXPECT_SAME_DOUBLE(c30_table_output(c), b30.output(1)[0]);
      EXPECT_SAME_DOUBLE(c.u, b30.input(0)[0]);
    }
    for (const C32Case& c : kC32Cases) {
      SCOPED_TRACE(c.what);
      b32.output(1)[0] = kQuietNaN;
      load_c32(b32, c.W, c.Z);
      const zqhost::MethodResult result = zqhost::step(b32, time += 0.125);
      ASSERT_TRUE(result.ok()) << result.failure();
      EXPECT_SAME_DOUBLE(c32_table_output(c), b32.output(1)[0]);
      EXPECT_SAME_DOUBLE(c.W, b32.input(0)[0]);
      EXPECT_SAME_DOUBLE(c.Z, b32.input(1)[0]);
    }
    if (!on) {
      EXPECT_TRUE(zqdbg::log(machine_debug_instance).empty());
      EXPECT_EQ(zqdbg::counts(machine_debug_instance).evaluations, 0u);
      EXPECT_EQ(zqdbg::counts(machine_debug_instance).lineNotices, 0u);
    }
    zqhost::terminate(b30);
    zqhost::terminate(b32);
  }
}

// Each step's coverage records and line notices in the debugger's log, with
// their arguments and in their order: the function entry, the kernel's
// records of the table row, the end notice. c30 makes two evaluations a
// step, c32 four when Z fails its test and five otherwise; line 4 is
// reported once per clamping step and never otherwise.
TEST_F(ZeroClampBlockTest, EachStepLogsItsRowsRecordsAndLines) {
  DebuggerOn debugger;
  HostBlock& b30 = running_facts_block(facts_row(30), "Zorvek_Quelsim1/Clamp");
  HostBlock& b32 = running_facts_block(facts_row(32), "Zorvek_Quelsim1/WzClamp");
  const zqdbg::InstanceRecord* r30 = zqdbg::find_instance(
      machine_debug_instance, instance(b30)->chartNumber, instance(b30)->instanceNumber);
  const zqdbg::InstanceRecord* r32 = zqdbg::find_instance(
      machine_debug_instance, instance(b32)->chartNumber, instance(b32)->instanceNumber);
  ASSERT_NE(r30, nullptr);
  ASSERT_NE(r32, nullptr);
  uint64_t clamped = 0;
  double time = 0.0;
  for (const C30Case& c : kC30Cases) {
    SCOPED_TRACE(c.what);
    load_c30(b30, c.u);
    const uint64_t before = zqdbg::counts(machine_debug_instance).evaluations;
    const uint64_t beforeInstance = r30->evaluations;
    time += 0.25;
    EXPECT_EQ(records_and_lines(step_log(b30, time)),
              logged(b30, c30_table_trace(c.atOrBelowZero), time));
    EXPECT_EQ(zqdbg::counts(machine_debug_instance).evaluations - before, 2u);
    EXPECT_EQ(r30->evaluations - beforeInstance, 2u);
    clamped += c.atOrBelowZero ? 1 : 0;
    EXPECT_EQ(line_hits_of(4), clamped);
  }
  for (const C32Case& c : kC32Cases) {
    SCOPED_TRACE(c.what);
    load_c32(b32, c.W, c.Z);
    const uint64_t before = zqdbg::counts(machine_debug_instance).evaluations;
    const uint64_t beforeInstance = r32->evaluations;
    time += 0.25;
    EXPECT_EQ(records_and_lines(step_log(b32, time)), logged(b32, c32_table_trace(c.row), time));
    const uint64_t expected = c.row == WzRow::ZFails ? 4u : 5u;
    EXPECT_EQ(zqdbg::counts(machine_debug_instance).evaluations - before, expected);
    EXPECT_EQ(r32->evaluations - beforeInstance, expected);
    clamped += c.row == WzRow::BothPass ? 1 : 0;
    EXPECT_EQ(line_hits_of(4), clamped);
  }
  const uint64_t steps = std::size(kC30Cases) + std::size(kC32Cases);
  EXPECT_EQ(line_hits_of(3), steps);
  EXPECT_EQ(line_hits_of(6), steps);
  EXPECT_EQ(line_hits_of(-6), steps);
  EXPECT_EQ(zqdbg::counts(machine_debug_instance).unmatched, 0u);
  zqhost::terminate(b30);
  zqhost::terminate(b32);
}

// The whole log of two steps of each chart, record for record: the step's
// notices under the chart's object number (29, 30), the data-range records
// in data order with the output's value from the previous step (c32's Wz is
// data 1, between W and Z), the scope with u, W and Z read-only, the records
// and lines, the end, the scope closed, the exit notice and the check.
TEST_F(ZeroClampBlockTest, WholeStepLogs) {
  DebuggerOn debugger;
  HostBlock& b30 = running_facts_block(facts_row(30), "Zorvek_Quelsim1/Clamp");
  b30.output(1)[0] = 7.5;
  load_c30(b30, -3.0);
  EXPECT_EQ(step_log(b30, 0.25),
            (std::vector<std::string>{
                "sf_debug_event(1,1,1,1,1,0,29,-1,0,null,0.25,1)",
                "sf_cov_record_data_range(1,1,1,0,-3)",
                "sf_cov_record_data_range(1,1,1,1,7.5)",
                "sf_debug_event(1,1,1,1,1,3,29,-1,0,null,0.25,1)",
                R"(sf_debug_enter_scope(0,4,4,{"nargin","nargout","u","y"},ptr))",
                "sf_debug_scope_add_var(ptr,0,ptr,ptr)",
                "sf_debug_scope_add_var(ptr,1,ptr,ptr)",
                "sf_debug_scope_add_readonly_var(ptr,2,ptr)",
                "sf_debug_scope_add_var(ptr,3,ptr,ptr)",
                "sf_cov_record_eval(1,1,1,0,0,1,0,0)",
                "sf_debug_eml_line(1,1,1,0,-1,3,0.25,0)",
                "sf_cov_record_eval(1,1,1,1,0,1,0,1)",
                "sf_debug_eml_line(1,1,1,0,-1,4,0.25,0)",
                "sf_debug_eml_line(1,1,1,0,-1,6,0.25,0)",
                "sf_debug_eml_line(1,1,1,0,-1,-6,0.25,0)",
                "sf_debug_leave_scope()",
                "sf_debug_event(1,1,1,1,1,999,29,-1,0,null,0.25,1)",
                "sf_debug_check_state_consistency(1,1,1)",
            }));
  EXPECT_SAME_DOUBLE(+0.0, b30.output(1)[0]);
  load_c30(b30, 2.5);
  EXPECT_EQ(step_log(b30, 0.5),
            (std::vector<std::string>{
                "sf_debug_event(1,1,1,1,1,0,29,-1,0,null,0.5,1)",
                "sf_cov_record_data_range(1,1,1,0,2.5)",
                "sf_cov_record_data_range(1,1,1,1,0)",
                "sf_debug_event(1,1,1,1,1,3,29,-1,0,null,0.5,1)",
                R"(sf_debug_enter_scope(0,4,4,{"nargin","nargout","u","y"},ptr))",
                "sf_debug_scope_add_var(ptr,0,ptr,ptr)",
                "sf_debug_scope_add_var(ptr,1,ptr,ptr)",
                "sf_debug_scope_add_readonly_var(ptr,2,ptr)",
                "sf_debug_scope_add_var(ptr,3,ptr,ptr)",
                "sf_cov_record_eval(1,1,1,0,0,1,0,0)",
                "sf_debug_eml_line(1,1,1,0,-1,3,0.5,0)",
                "sf_cov_record_eval(1,1,1,1,0,1,0,0)",
                "sf_debug_eml_line(1,1,1,0,-1,6,0.5,0)",
                "sf_debug_eml_line(1,1,1,0,-1,-6,0.5,0)",
                "sf_debug_leave_scope()",
                "sf_debug_event(1,1,1,1,1,999,29,-1,0,null,0.5,1)",
                "sf_debug_check_state_consistency(1,1,1)",
            }));
  EXPECT_SAME_DOUBLE(2.5, b30.output(1)[0]);

  // The second chart registered gets chart number 2.
  HostBlock& b32 = running_facts_block(facts_row(32), "Zorvek_Quelsim1/WzClamp");
  ASSERT_EQ(instance(b32)->chartNumber, 2u);
  b32.output(1)[0] = -0.5;
  load_c32(b32, -1.0, -2.0);
  EXPECT_EQ(step_log(b32, 1.0),
            (std::vector<std::string>{
                "sf_debug_event(1,2,1,1,1,0,30,-1,0,null,1,1)",
                "sf_cov_record_data_range(1,2,1,0,-1)",
                "sf_cov_record_data_range(1,2,1,1,-0.5)",
                "sf_cov_record_data_range(1,2,1,2,-2)",
                "sf_debug_event(1,2,1,1,1,3,30,-1,0,null,1,1)",
                R"(sf_debug_enter_scope(0,5,5,{"nargin","nargout","W","Z","Wz"},ptr))",
                "sf_debug_scope_add_var(ptr,0,ptr,ptr)",
                "sf_debug_scope_add_var(ptr,1,ptr,ptr)",
                "sf_debug_scope_add_readonly_var(ptr,2,ptr)",
                "sf_debug_scope_add_readonly_var(ptr,3,ptr)",
                "sf_debug_scope_add_var(ptr,4,ptr,ptr)",
                "sf_cov_record_eval(1,2,1,0,0,1,0,0)",
                "sf_debug_eml_line(1,2,1,0,-1,3,1,0)",
                "sf_cov_record_eval(1,2,1,4,0,1,0,1)",
                "sf_cov_record_eval(1,2,1,4,0,1,1,1)",
                "sf_cov_record_eval(1,2,1,5,0,1,0,1)",
                "sf_cov_record_eval(1,2,1,1,0,1,0,1)",
                "sf_debug_eml_line(1,2,1,0,-1,4,1,0)",
                "sf_debug_eml_line(1,2,1,0,-1,6,1,0)",
                "sf_debug_eml_line(1,2,1,0,-1,-6,1,0)",
                "sf_debug_leave_scope()",
                "sf_debug_event(1,2,1,1,1,999,30,-1,0,null,1,1)",
                "sf_debug_check_state_consistency(1,2,1)",
            }));
  EXPECT_SAME_DOUBLE(+0.0, b32.output(1)[0]);
  load_c32(b32, -1.0, 2.0);
  EXPECT_EQ(step_log(b32, 1.5),
            (std::vector<std::string>{
                "sf_debug_event(1,2,1,1,1,0,30,-1,0,null,1.5,1)",
                "sf_cov_record_data_range(1,2,1,0,-1)",
                "sf_cov_record_data_range(1,2,1,1,0)",
                "sf_cov_record_data_range(1,2,1,2,2)",
                "sf_debug_event(1,2,1,1,1,3,30,-1,0,null,1.5,1)",
                R"(sf_debug_enter_scope(0,5,5,{"nargin","nargout","W","Z","Wz"},ptr))",
                "sf_debug_scope_add_var(ptr,0,ptr,ptr)",
                "sf_debug_scope_add_var(ptr,1,ptr,ptr)",
                "sf_debug_scope_add_readonly_var(ptr,2,ptr)",
                "sf_debug_scope_add_readonly_var(ptr,3,ptr)",
                "sf_debug_scope_add_var(ptr,4,ptr,ptr)",
                "sf_cov_record_eval(1,2,1,0,0,1,0,0)",
                "sf_debug_eml_line(1,2,1,0,-1,3,1.5,0)",
                "sf_cov_record_eval(1,2,1,4,0,1,0,0)",
                "sf_cov_record_eval(1,2,1,5,0,1,0,0)",
                "sf_cov_record_eval(1,2,1,1,0,1,0,0)",
                "sf_debug_eml_line(1,2,1,0,-1,6,1.5,0)",
                "sf_debug_eml_line(1,2,1,0,-1,-6,1.5,0)",
                "sf_debug_leave_scope()",
                "sf_debug_event(1,2,1,1,1,999,30,-1,0,null,1.5,1)",
                "sf_debug_check_state_consistency(1,2,1)",
            }));
  EXPECT_SAME_DOUBLE(-1.0, b32.output(1)[0]);
  zqhost::terminate(b30);
  zqhost::terminate(b32);
}

// The decisions a block's registration sets up, between the transition's
// set-up and the state marks: c30 one if decision; c32 one if decision and
// one decision of two conditions with its three tables. The coverage tool
// keeps them under script object 0.
TEST_F(ZeroClampBlockTest, RegistrationSetsUpEachChartsDecisions) {
  DebuggerOn debugger;
  // The log's coverage set-up, from the chart's set-up to the state marks.
  const auto coverage_calls = [] {
    Trace out;
    bool inside = false;
    for (const std::string& r : zqdbg::log(machine_debug_instance)) {
      if (r.rfind("sf_cov_setup_chart(", 0) == 0) inside = true;
      if (inside) out.push_back(r);
      if (r.rfind("sf_debug_alloc_state_marks(", 0) == 0) inside = false;
    }
    return out;
  };
  // The set-up calls of the template around a chart's own decisions.
  const auto around = [](const std::string& ci, Trace decisions) {
    Trace out = {"sf_cov_setup_chart(" + ci + ",0,0,0,0)",
                 "sf_cov_setup_state(" + ci + ",0,0,0,0,0,0,null,null)",
                 "sf_cov_setup_transition(" + ci + ",0,0,null,null,0,null)"};
    out.insert(out.end(), decisions.begin(), decisions.end());
    out.push_back("sf_debug_alloc_state_marks(" + ci + ",0,0,0,1,0)");
    return out;
  };
  HostBlock& b30 = running_facts_block(facts_row(30), "Zorvek_Quelsim1/Clamp");
  EXPECT_EQ(
      coverage_calls(),
      around("1,1,1", {
                          "sf_cov_setup_script(1,1,1,0,1,1,1,0,0,0,0,0,0,0)",
                          R"(sf_cov_setup_script_function(1,1,1,0,0,"eML_blk_kernel",0,-1,59))",
                          "sf_cov_setup_script_if(1,1,1,0,1,0,30,39,-1,52)",
                      }));
  zqdbg::clear_log(machine_debug_instance);
  HostBlock& b32 = running_facts_block(facts_row(32), "Zorvek_Quelsim1/WzClamp");
  EXPECT_EQ(coverage_calls(),
            around("1,2,1",
                   {
                       "sf_cov_setup_script(1,2,1,0,1,1,1,0,0,0,0,0,2,1)",
                       R"(sf_cov_setup_script_function(1,2,1,0,0,"eML_blk_kernel",0,-1,67))",
                       "sf_cov_setup_script_if(1,2,1,0,1,0,24,44,-1,59)",
                       "sf_cov_setup_script_mcdc(1,2,1,0,1,0,28,44,2,0,{28,38},{34,44},3,{0,1,-3})",
                   }));
  EXPECT_EQ(zqdbg::counts(machine_debug_instance).unmatched, 0u);

  const zqdbg::InstanceRecord* r30 = zqdbg::find_instance(machine_debug_instance, 1, 1);
  const zqdbg::InstanceRecord* r32 = zqdbg::find_instance(machine_debug_instance, 2, 1);
  ASSERT_NE(r30, nullptr);
  ASSERT_NE(r32, nullptr);
  ASSERT_EQ(r30->coverageIfs.size(), 1u);
  EXPECT_EQ(r30->coverageIfs.at({0, 0}).offsets, (std::array<int, 4>{30, 39, -1, 52}));
  EXPECT_TRUE(r30->coverageMcdcs.empty());
  ASSERT_EQ(r32->coverageIfs.size(), 1u);
  EXPECT_EQ(r32->coverageIfs.at({0, 0}).offsets, (std::array<int, 4>{24, 44, -1, 59}));
  ASSERT_EQ(r32->coverageMcdcs.size(), 1u);
  const zqdbg::CoverageMcdcSetup& mcdc = r32->coverageMcdcs.at({0, 0});
  EXPECT_EQ(mcdc.isState, 1);
  EXPECT_EQ(mcdc.spanStart, 28);
  EXPECT_EQ(mcdc.spanEnd, 44);
  EXPECT_EQ(mcdc.conditionCount, 2);
  EXPECT_EQ(mcdc.firstCondition, 0);
  EXPECT_EQ(mcdc.conditionStarts, (std::vector<int32_t>{28, 38}));
  EXPECT_EQ(mcdc.conditionEnds, (std::vector<int32_t>{34, 44}));
  EXPECT_EQ(mcdc.predicateCount, 3);
  EXPECT_EQ(mcdc.predicate, (std::vector<int32_t>{0, 1, -3}));

  // Every full registration sets the decisions up, a second block of the
  // chart as well; an initialize only re-attaches.
  zqdbg::clear_log(machine_debug_instance);
  HostBlock& second = started_block(32, "Zorvek_Quelsim1/WzClamp2");
  EXPECT_EQ(coverage_calls(),
            around("1,2,2",
                   {
                       "sf_cov_setup_script(1,2,2,0,1,1,1,0,0,0,0,0,2,1)",
                       R"(sf_cov_setup_script_function(1,2,2,0,0,"eML_blk_kernel",0,-1,67))",
                       "sf_cov_setup_script_if(1,2,2,0,1,0,24,44,-1,59)",
                       "sf_cov_setup_script_mcdc(1,2,2,0,1,0,28,44,2,0,{28,38},{34,44},3,{0,1,-3})",
                   }));
  zqdbg::clear_log(machine_debug_instance);
  ASSERT_TRUE(zqhost::initialize(b32).ok());
  EXPECT_EQ(zqdbg::log(machine_debug_instance), (Trace{"sf_debug_reset_instance(1,2,1)"}));
  zqhost::terminate(b30);
  zqhost::terminate(b32);
  zqhost::terminate(second);
}

// The clamps' rows of the chart facts, which the suites over every chart
// read, hold the same decisions.
TEST(ZeroClampFacts, RowsHoldTheChartsDecisions) {
  const zqfacts::CoverageFacts& c30 = facts_row(30).coverage;
  EXPECT_EQ(c30.counts, (std::array<int, 9>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(c30.ifs.size(), 1u);
  EXPECT_EQ(c30.ifs[0].offsets, (std::array<int, 4>{30, 39, -1, 52}));
  EXPECT_TRUE(c30.mcdcs.empty());

  const zqfacts::CoverageFacts& c32 = facts_row(32).coverage;
  EXPECT_EQ(c32.counts, (std::array<int, 9>{1, 1, 0, 0, 0, 0, 0, 2, 1}));
  ASSERT_EQ(c32.ifs.size(), 1u);
  EXPECT_EQ(c32.ifs[0].offsets, (std::array<int, 4>{24, 44, -1, 59}));
  ASSERT_EQ(c32.mcdcs.size(), 1u);
  const zqfacts::McdcDecisionFacts& m = c32.mcdcs[0];
  EXPECT_EQ(m.spanStart, 28);
  EXPECT_EQ(m.spanEnd, 44);
  EXPECT_EQ(m.firstCondition, 0);
  EXPECT_EQ(std::vector<int32_t>(m.conditionStarts.begin(), m.conditionStarts.end()),
            (std::vector<int32_t>{28, 38}));
  EXPECT_EQ(std::vector<int32_t>(m.conditionEnds.begin(), m.conditionEnds.end()),
            (std::vector<int32_t>{34, 44}));
  EXPECT_EQ(std::vector<int32_t>(m.predicate.begin(), m.predicate.end()),
            (std::vector<int32_t>{0, 1, -3}));
}

// The value a symbol holds in the open scope, bit for bit through its getter.
double read_symbol(const zqdbg::LineStop& stop, const char* name) {
  std::string error;
  zqhost::MxPtr value(stop.read(name, &error));
  if (value == nullptr) {
    ADD_FAILURE() << "cannot read " << name << ": " << error;
    return kMarker;
  }
  return mxGetPr(value.get())[0];
}

// u (c30), W and Z (c32) are offered with a getter alone: an assignment at a
// line stop is refused with the read-only message and changes nothing, and
// the kernel still clamps from the input; the getter shows the working copy
// that line 4 overwrote. The outputs y and Wz, nargin and nargout take a
// setter, and an assignment to the output at the end notice is what the
// step writes.
TEST_F(ZeroClampBlockTest, WorkingCopiesAreReadOnlyForTheDebugger) {
  DebuggerOn debugger;
  HostBlock& b30 = running_facts_block(facts_row(30), "Zorvek_Quelsim1/Clamp");
  HostBlock& b32 = running_facts_block(facts_row(32), "Zorvek_Quelsim1/WzClamp");
  DebugInstance* d = machine_debug_instance;
  const DataValueGetter getter30 = &c30_Zorvek_Quelsim1_data_to_mx_double;
  const DataValueSetter setter30 = &c30_Zorvek_Quelsim1_data_from_mx_double;
  const DataValueGetter getter32 = &c32_Zorvek_Quelsim1_data_to_mx_double;
  const DataValueSetter setter32 = &c32_Zorvek_Quelsim1_data_from_mx_double;

  int stops = 0;
  const auto expect_callbacks = [&](const std::vector<bool>& readOnly, DataValueGetter getter,
                                    DataValueSetter setter) {
    const zqdbg::ScopeRecord* scope = zqdbg::innermost_scope(d);
    ASSERT_NE(scope, nullptr);
    ASSERT_EQ(scope->symbols.size(), readOnly.size());
    for (size_t i = 0; i < readOnly.size(); ++i) {
      EXPECT_TRUE(scope->symbols[i].added) << scope->names[i];
      EXPECT_EQ(scope->symbols[i].getter, getter) << scope->names[i];
      EXPECT_EQ(scope->symbols[i].setter, readOnly[i] ? nullptr : setter) << scope->names[i];
    }
  };

  const uint32_t chart30 = instance(b30)->chartNumber;
  const uint32_t chart32 = instance(b32)->chartNumber;
  zqdbg::add_line_action(
      d, 3,
      [&](const zqdbg::LineStop& stop) {
        ++stops;
        expect_callbacks({false, false, true, false}, getter30, setter30);
        EXPECT_EQ(stop.assign("u", mxCreateDoubleScalar(5.0)), zqdbg::read_only_message("u"));
        EXPECT_SAME_DOUBLE(-3.0, read_symbol(stop, "u"));
      },
      chart30, 1);
  zqdbg::add_line_action(
      d, 6,
      [&](const zqdbg::LineStop& stop) {
        ++stops;
        EXPECT_SAME_DOUBLE(+0.0, read_symbol(stop, "u"));
      },
      chart30, 1);
  zqdbg::add_line_action(
      d, -6,
      [&](const zqdbg::LineStop& stop) {
        ++stops;
        EXPECT_SAME_DOUBLE(+0.0, read_symbol(stop, "y"));
        EXPECT_EQ(stop.assign("y", mxCreateDoubleScalar(9.0)), "");
      },
      chart30, 1);
  zqdbg::add_line_action(
      d, 3,
      [&](const zqdbg::LineStop& stop) {
        ++stops;
        expect_callbacks({false, false, true, true, false}, getter32, setter32);
        EXPECT_EQ(stop.assign("W", mxCreateDoubleScalar(5.0)), zqdbg::read_only_message("W"));
        EXPECT_EQ(stop.assign("Z", mxCreateDoubleScalar(5.0)), zqdbg::read_only_message("Z"));
        EXPECT_SAME_DOUBLE(-1.0, read_symbol(stop, "W"));
        EXPECT_SAME_DOUBLE(-2.0, read_symbol(stop, "Z"));
      },
      chart32, 1);
  zqdbg::add_line_action(
      d, 6,
      [&](const zqdbg::LineStop& stop) {
        ++stops;
        EXPECT_SAME_DOUBLE(+0.0, read_symbol(stop, "W"));
        EXPECT_SAME_DOUBLE(-2.0, read_symbol(stop, "Z"));
      },
      chart32, 1);
  zqdbg::add_line_action(
      d, -6,
      [&](const zqdbg::LineStop& stop) {
        ++stops;
        EXPECT_SAME_DOUBLE(+0.0, read_symbol(stop, "Wz"));
        EXPECT_EQ(stop.assign("Wz", mxCreateDoubleScalar(-9.0)), "");
      },
      chart32, 1);

  load_c30(b30, -3.0);
  ASSERT_TRUE(zqhost::step(b30, 0.0).ok());
  EXPECT_SAME_DOUBLE(9.0, b30.output(1)[0]);
  load_c32(b32, -1.0, -2.0);
  ASSERT_TRUE(zqhost::step(b32, 0.0).ok());
  EXPECT_SAME_DOUBLE(-9.0, b32.output(1)[0]);
  EXPECT_EQ(stops, 6);
  EXPECT_EQ(zqdbg::open_scope_count(d), 0u);
  zqdbg::clear_line_actions(d);
  zqhost::terminate(b30);
  zqhost::terminate(b32);
}

}  // namespace
}  // namespace zqcharttest
