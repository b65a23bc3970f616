// Decision coverage in the coverage tool: a script's nine counts, its if
// decisions with their four offsets and its multi-condition decisions with
// copies of their three tables, each logged byte for byte and kept under
// (object, index); set-ups beyond the script's counts are counted as
// unmatched and kept nowhere; and the evaluation record, which answers the
// value it is given whether the debugger is enabled, disabled or absent.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "debug_recorder.h"
#include "sf_debug.h"

namespace {

using Records = std::vector<std::string>;

class CoverageDecisions : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = sf_debug_create_instance();
    zqdbg::set_enabled(d_, true);
    zqdbg::set_logging(d_, true);
    // One state and one transition, as every chart registers.
    sf_debug_register_chart_instance(d_, 1, 32, 1, 1, 3, 0, 0, 0, 0, 0, &chart_, &instance_,
                                     "Zorvek_Quelsim1/WzClamp", &block_);
    zqdbg::clear_log(d_);
  }
  void TearDown() override {
    sf_debug_destroy_instance(d_);
    zqdbg::clear_last_summary();
  }

  const zqdbg::InstanceRecord& record() const {
    const zqdbg::InstanceRecord* r = zqdbg::find_instance(d_, chart_, instance_);
    EXPECT_NE(r, nullptr);
    static const zqdbg::InstanceRecord none;
    return r == nullptr ? none : *r;
  }
  uint64_t unmatched() const { return zqdbg::counts(d_).unmatched; }

  DebugInstance* d_ = nullptr;
  SFcnBlock block_{};
  uint32_t chart_ = 0;
  uint32_t instance_ = 0;
};

// Nine counts in their order (functions, if decisions, five further kinds,
// conditions, multi-condition decisions), none of them zero, logged and kept
// as given; a second set-up of the same object replaces the first.
TEST_F(CoverageDecisions, ScriptCountsAreKeptInTheirOrder) {
  sf_cov_setup_script(d_, 1, chart_, instance_, 0, 1, 3, 2, 11, 12, 13, 14, 15, 4, 5);
  EXPECT_EQ(zqdbg::log(d_), (Records{"sf_cov_setup_script(1,1,1,0,1,3,2,11,12,13,14,15,4,5)"}));
  ASSERT_EQ(record().coverageScripts.count(0), 1u);
  const zqdbg::CoverageScriptSetup& script = record().coverageScripts.at(0);
  EXPECT_EQ(script.isState, 1);
  EXPECT_EQ(script.functionCount, 3);
  EXPECT_EQ(script.counts, (std::array<int, 8>{2, 11, 12, 13, 14, 15, 4, 5}));

  sf_cov_setup_script(d_, 1, chart_, instance_, 0, 1, 1, 1, 0, 0, 0, 0, 0, 2, 1);
  EXPECT_EQ(zqdbg::log(d_).back(), "sf_cov_setup_script(1,1,1,0,1,1,1,0,0,0,0,0,2,1)");
  EXPECT_EQ(record().coverageScripts.at(0).functionCount, 1);
  EXPECT_EQ(record().coverageScripts.at(0).counts, (std::array<int, 8>{1, 0, 0, 0, 0, 0, 2, 1}));
  EXPECT_EQ(unmatched(), 0u);
}

// Each if decision within the script's if count keeps its four offsets in
// their order (if, end of condition, else or -1, end); one past the count,
// a negative index or a script never set up is logged, counted as
// unmatched and kept nowhere.
TEST_F(CoverageDecisions, IfDecisionsKeepTheirFourOffsets) {
  sf_cov_setup_script(d_, 1, chart_, instance_, 0, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0);
  zqdbg::clear_log(d_);
  sf_cov_setup_script_if(d_, 1, chart_, instance_, 0, 1, 0, 30, 39, -1, 52);
  sf_cov_setup_script_if(d_, 1, chart_, instance_, 0, 1, 1, 61, 70, 75, 98);
  EXPECT_EQ(unmatched(), 0u);
  sf_cov_setup_script_if(d_, 1, chart_, instance_, 0, 1, 2, 1, 2, 3, 4);
  sf_cov_setup_script_if(d_, 1, chart_, instance_, 0, 1, -1, 1, 2, 3, 4);
  sf_cov_setup_script_if(d_, 1, chart_, instance_, 1, 1, 0, 1, 2, 3, 4);
  EXPECT_EQ(zqdbg::log(d_), (Records{
                                "sf_cov_setup_script_if(1,1,1,0,1,0,30,39,-1,52)",
                                "sf_cov_setup_script_if(1,1,1,0,1,1,61,70,75,98)",
                                "sf_cov_setup_script_if(1,1,1,0,1,2,1,2,3,4)",
                                "sf_cov_setup_script_if(1,1,1,0,1,-1,1,2,3,4)",
                                "sf_cov_setup_script_if(1,1,1,1,1,0,1,2,3,4)",
                            }));
  EXPECT_EQ(unmatched(), 3u);
  const auto& ifs = record().coverageIfs;
  ASSERT_EQ(ifs.size(), 2u);
  EXPECT_EQ(ifs.at({0, 0}).isState, 1);
  EXPECT_EQ(ifs.at({0, 0}).offsets, (std::array<int, 4>{30, 39, -1, 52}));
  EXPECT_EQ(ifs.at({0, 1}).offsets, (std::array<int, 4>{61, 70, 75, 98}));
}

// A decision of two conditions as c32 gives it: span, condition count, first
// condition, the start and end tables and the predicate 0, 1, -3, all shown
// by content in the log. The coverage tool keeps copies: the chart's tables
// may change afterwards without changing what it kept.
TEST_F(CoverageDecisions, MultiConditionDecisionKeepsCopiesOfItsTables) {
  sf_cov_setup_script(d_, 1, chart_, instance_, 0, 1, 1, 1, 0, 0, 0, 0, 0, 2, 1);
  zqdbg::clear_log(d_);
  int32_t starts[2] = {28, 38};
  int32_t ends[2] = {34, 44};
  int32_t predicate[3] = {0, 1, -3};
  sf_cov_setup_script_mcdc(d_, 1, chart_, instance_, 0, 1, 0, 28, 44, 2, 0, starts, ends, 3,
                           predicate);
  EXPECT_EQ(
      zqdbg::log(d_),
      (Records{"sf_cov_setup_script_mcdc(1,1,1,0,1,0,28,44,2,0,{28,38},{34,44},3,{0,1,-3})"}));
  starts[0] = ends[1] = predicate[2] = 99;
  ASSERT_EQ(record().coverageMcdcs.count({0, 0}), 1u);
  const zqdbg::CoverageMcdcSetup& mcdc = record().coverageMcdcs.at({0, 0});
  EXPECT_EQ(mcdc.isState, 1);
  EXPECT_EQ(mcdc.spanStart, 28);
  EXPECT_EQ(mcdc.spanEnd, 44);
  EXPECT_EQ(mcdc.conditionCount, 2);
  EXPECT_EQ(mcdc.firstCondition, 0);
  EXPECT_EQ(mcdc.conditionStarts, (std::vector<int32_t>{28, 38}));
  EXPECT_EQ(mcdc.conditionEnds, (std::vector<int32_t>{34, 44}));
  EXPECT_EQ(mcdc.predicateCount, 3);
  EXPECT_EQ(mcdc.predicate, (std::vector<int32_t>{0, 1, -3}));
  EXPECT_EQ(unmatched(), 0u);
}

// Each table is logged and kept to its own count: the condition tables to
// the condition count, the predicate to its count. Null tables are logged
// as null and kept empty; a decision past the script's count is unmatched.
TEST_F(CoverageDecisions, TablesFollowTheirCountsAndNullTablesAreEmpty) {
  sf_cov_setup_script(d_, 1, chart_, instance_, 0, 1, 1, 0, 0, 0, 0, 0, 0, 5, 2);
  zqdbg::clear_log(d_);
  const int32_t starts[4] = {10, 20, 30, 40};
  const int32_t ends[4] = {15, 25, 35, 45};
  const int32_t predicate[6] = {2, 3, -3, 4, -2, 7};
  sf_cov_setup_script_mcdc(d_, 1, chart_, instance_, 0, 1, 1, 10, 45, 3, 2, starts, ends, 5,
                           predicate);
  sf_cov_setup_script_mcdc(d_, 1, chart_, instance_, 0, 1, 0, 5, 9, 0, 0, nullptr, nullptr, 0,
                           nullptr);
  sf_cov_setup_script_mcdc(d_, 1, chart_, instance_, 0, 1, 2, 1, 2, 1, 0, starts, ends, 1,
                           predicate);
  EXPECT_EQ(zqdbg::log(d_), (Records{
                                "sf_cov_setup_script_mcdc(1,1,1,0,1,1,10,45,3,2,{10,20,30},"
                                "{15,25,35},5,{2,3,-3,4,-2})",
                                "sf_cov_setup_script_mcdc(1,1,1,0,1,0,5,9,0,0,null,null,0,null)",
                                "sf_cov_setup_script_mcdc(1,1,1,0,1,2,1,2,1,0,{10},{15},1,{2})",
                            }));
  EXPECT_EQ(unmatched(), 1u);
  const auto& mcdcs = record().coverageMcdcs;
  ASSERT_EQ(mcdcs.size(), 2u);
  const zqdbg::CoverageMcdcSetup& three = mcdcs.at({0, 1});
  EXPECT_EQ(three.firstCondition, 2);
  EXPECT_EQ(three.conditionStarts, (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(three.conditionEnds, (std::vector<int32_t>{15, 25, 35}));
  EXPECT_EQ(three.predicate, (std::vector<int32_t>{2, 3, -3, 4, -2}));
  const zqdbg::CoverageMcdcSetup& none = mcdcs.at({0, 0});
  EXPECT_EQ(none.spanStart, 5);
  EXPECT_EQ(none.spanEnd, 9);
  EXPECT_TRUE(none.conditionStarts.empty());
  EXPECT_TRUE(none.conditionEnds.empty());
  EXPECT_TRUE(none.predicate.empty());
}

// A disabled or absent debugger keeps and logs no decision.
TEST_F(CoverageDecisions, DisabledAndAbsentDebuggersKeepNoDecisions) {
  const int32_t starts[2] = {28, 38}, ends[2] = {34, 44}, predicate[3] = {0, 1, -3};
  zqdbg::set_enabled(d_, false);
  for (DebugInstance* d : {d_, static_cast<DebugInstance*>(nullptr)}) {
    sf_cov_setup_script(d, 1, chart_, instance_, 0, 1, 1, 1, 0, 0, 0, 0, 0, 2, 1);
    sf_cov_setup_script_if(d, 1, chart_, instance_, 0, 1, 0, 24, 44, -1, 59);
    sf_cov_setup_script_mcdc(d, 1, chart_, instance_, 0, 1, 0, 28, 44, 2, 0, starts, ends, 3,
                             predicate);
  }
  zqdbg::set_enabled(d_, true);
  EXPECT_TRUE(zqdbg::log(d_).empty());
  EXPECT_TRUE(record().coverageScripts.empty());
  EXPECT_TRUE(record().coverageIfs.empty());
  EXPECT_TRUE(record().coverageMcdcs.empty());
  EXPECT_EQ(unmatched(), 0u);
}

const int kGivenValues[] = {0, 1, 2, -1, -3, INT_MAX, INT_MIN};

// The evaluation record answers the value it was given: recorded (logged
// and counted, for the model and the instance) while the debugger is
// enabled, also for numbers no chart registered; neither logged nor counted
// while it is disabled; and with no debugger at all.
TEST_F(CoverageDecisions, EvaluationAnswersTheValueItIsGiven) {
  Records expected;
  uint64_t calls = 0;
  for (int value : kGivenValues) {
    SCOPED_TRACE(value);
    EXPECT_EQ(sf_cov_record_eval(d_, 1, chart_, instance_, 4, 0, 1, 1, value), value);
    expected.push_back("sf_cov_record_eval(1,1,1,4,0,1,1," + std::to_string(value) + ")");
    EXPECT_EQ(sf_cov_record_eval(d_, 1, 7, 9, 1, 0, 1, 0, value), value);
    expected.push_back("sf_cov_record_eval(1,7,9,1,0,1,0," + std::to_string(value) + ")");
    calls += 2;
  }
  EXPECT_EQ(zqdbg::log(d_), expected);
  EXPECT_EQ(zqdbg::counts(d_).evaluations, calls);
  EXPECT_EQ(record().evaluations, calls / 2);
  EXPECT_EQ(unmatched(), calls / 2);

  zqdbg::set_enabled(d_, false);
  for (int value : kGivenValues) {
    SCOPED_TRACE(value);
    EXPECT_EQ(sf_cov_record_eval(d_, 1, chart_, instance_, 5, 0, 1, 0, value), value);
    EXPECT_EQ(sf_cov_record_eval_recorded(d_, 1, chart_, instance_, 5, 0, 1, 0, value), value);
    EXPECT_EQ(sf_cov_record_eval(nullptr, 1, chart_, instance_, 5, 0, 1, 0, value), value);
    EXPECT_EQ(sf_cov_record_eval(nullptr, 0, 0, 0, 0, 0, 1, 0, value), value);
  }
  zqdbg::set_enabled(d_, true);
  EXPECT_EQ(zqdbg::log(d_), expected);
  EXPECT_EQ(zqdbg::counts(d_).evaluations, calls);
  EXPECT_EQ(record().evaluations, calls / 2);
}

}  // namespace
