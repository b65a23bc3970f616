// A chart block's life through mexFunction: construction, initialize, enable
// and disable, terminate, allocation failure and the code-generation record.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_roles.h"
#include "sf_rtw_info.h"
#include "ut.h"

namespace zqcharttest {
namespace {

using zqhost::MethodResult;

// Drives chart blocks through start, initialize, enable, disable, step and terminate, and checks
// after each call what changed in the instance record, in machine_time and in the count of live
// allocations. Start allocates one record and hangs it on userData, and terminate frees it, so the
// memory checks compare ut_live_allocations() with a count taken before start. The later tests set
// a simulation mode before set-up and follow what depends on it: the code-generation record, the
// optimization information and the dwork names.
class LifecycleTest : public ChartTest {};

TEST_F(LifecycleTest, ConstructedInstanceHoldsTheMethodTableAndZeroState) {
  // Taken before the block starts, so that the single record start allocates is the whole
  // difference seen below.
  const long before = ut_live_allocations();
  HostBlock& block = started_block(2);
  ASSERT_NE(block.sfcn()->userData, nullptr);
  ChartInstance* inst = instance(block);
  EXPECT_EQ(ut_live_allocations(), before + 1);
  // userData holds the address of the methods member inside the record; methods.instance, checked
  // below, leads back from there to the whole record.
  EXPECT_EQ(block.sfcn()->userData, &inst->methods);
  EXPECT_EQ(inst->simStruct, block.sfcn());
  // Start leaves 0 here, while initialize sets -1, so the two stages can be told apart by this
  // field.
  EXPECT_EQ(inst->currentEvent, 0);
  EXPECT_EQ(inst->is_active, 0);
  EXPECT_EQ(inst->chartNumber, 0u);  // the debugger is off: no number issued
  EXPECT_EQ(inst->instanceNumber, 0u);

  const ChartMethods& m = inst->methods;
  EXPECT_EQ(m.outputAtMinusOneTime, 1);
  EXPECT_EQ(m.instance, inst);
  // Initialize raises this flag; start alone must leave it down.
  EXPECT_EQ(m.initialized, 0);
  EXPECT_EQ(m.outputFn, &c2_Zorvek_Quelsim1_chart_output);
  EXPECT_EQ(m.initializeFn, &c2_Zorvek_Quelsim1_initialize_chart);
  EXPECT_EQ(m.terminateFn, &c2_Zorvek_Quelsim1_terminate_chart);
  EXPECT_EQ(m.enableFn, &c2_Zorvek_Quelsim1_enable_chart);
  EXPECT_EQ(m.disableFn, &c2_Zorvek_Quelsim1_disable_chart);
  EXPECT_EQ(m.getSimStateFn, &c2_Zorvek_Quelsim1_get_simstate);
  EXPECT_EQ(m.simStateInfoFn, &c2_Zorvek_Quelsim1_build_simstate_info);
  EXPECT_EQ(m.setSimStateFn, &c2_Zorvek_Quelsim1_set_simstate);
  EXPECT_EQ(m.rtwFn, &c2_Zorvek_Quelsim1_write_rtw_chart_type);
  EXPECT_EQ(m.setWorkWidthsFn, &c2_Zorvek_Quelsim1_mdl_set_work_widths);
  EXPECT_EQ(m.startFn, &c2_Zorvek_Quelsim1_mdl_start);
  // These slots stay empty for this chart. A table filled in the wrong order would put an entry
  // into one of them.
  EXPECT_EQ(m.extModeExecFn, nullptr);
  EXPECT_EQ(m.preOutputFn, nullptr);
  EXPECT_EQ(m.preOutputSameTimeFn, nullptr);
  EXPECT_EQ(m.postOutputFn, nullptr);
  EXPECT_EQ(m.unnamedMethodFn, nullptr);
  EXPECT_EQ(m.outputSkipsHooks, 0);
  EXPECT_EQ(m.derivativesFn, nullptr);

  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(ut_live_allocations(), before);
}

TEST_F(LifecycleTest, EachChartStoresItsOwnSlots) {
  // Both blocks are alive at once, so a method table shared between charts would hold the entries
  // of the chart started last and fail the checks on the first.
  HostBlock& a = started_block(16);
  HostBlock& b = started_block(21);
  EXPECT_EQ(instance(a)->methods.outputFn, &c16_Zorvek_Quelsim1_chart_output);
  EXPECT_EQ(instance(a)->methods.startFn, &c16_Zorvek_Quelsim1_mdl_start);
  EXPECT_EQ(instance(b)->methods.outputFn, &c21_Zorvek_Quelsim1_chart_output);
  EXPECT_EQ(instance(b)->methods.terminateFn, &c21_Zorvek_Quelsim1_terminate_chart);
  zqhost::terminate(a);
  zqhost::terminate(b);
}

TEST_F(LifecycleTest, InitializeResetsEventTimeAndFlagEveryTime) {
  HostBlock& block = started_block(2);
  ChartInstance* inst = instance(block);
  block.sfcn()->time = 0.25;
  // A value that differs from the block's time, so that reading 0.25 afterwards proves initialize
  // wrote it.
  machine_time = -7.0;
  ASSERT_TRUE(zqhost::initialize(block).ok());
  EXPECT_EQ(inst->currentEvent, -1);
  EXPECT_SAME_DOUBLE(0.25, machine_time);
  EXPECT_EQ(inst->is_active, 0);
  EXPECT_EQ(inst->methods.initialized, 1);

  // Spoils the fields that initialize resets. The initialized flag is already 1 from the first
  // call, so this also shows that a second call does the full reset and does not return early.
  inst->currentEvent = 5;
  inst->is_active = 1;
  block.sfcn()->time = 1.5;
  ASSERT_TRUE(zqhost::initialize(block).ok());
  EXPECT_EQ(inst->currentEvent, -1);
  EXPECT_EQ(inst->is_active, 0);
  EXPECT_SAME_DOUBLE(1.5, machine_time);
  EXPECT_EQ(inst->methods.initialized, 1);
  zqhost::terminate(block);
}

TEST_F(LifecycleTest, EnableAndDisableChangeOnlyTheTime) {
  HostBlock& block = running_block(2);
  ChartInstance* inst = instance(block);
  // A nonzero output would expose an enable or disable that resets the ports.
  block.output(1)[0] = 3.0;
  // The whole record is copied as bytes, so a change to any field fails the comparison, including
  // fields this test does not name. The copy has to be taken after initialize, which changes the
  // record itself.
  unsigned char before[sizeof(ChartInstance)];
  std::memcpy(before, inst, sizeof before);

  block.sfcn()->time = 2.0;
  ASSERT_TRUE(zqhost::enable(block).ok());
  EXPECT_SAME_DOUBLE(2.0, machine_time);
  block.sfcn()->time = 3.0;
  ASSERT_TRUE(zqhost::disable(block).ok());
  EXPECT_SAME_DOUBLE(3.0, machine_time);

  EXPECT_EQ(std::memcmp(before, inst, sizeof before), 0);
  EXPECT_SAME_DOUBLE(3.0, block.output(1)[0]);
  zqhost::terminate(block);
}

TEST_F(LifecycleTest, MachineTimeHoldsTheTimeOfTheBlockThatRanLast) {
  HostBlock& a = running_block(2, "Zorvek_Quelsim1/A");
  HostBlock& b = running_block(16, "Zorvek_Quelsim1/B");
  ASSERT_TRUE(zqhost::step(a, 0.5).ok());
  EXPECT_SAME_DOUBLE(0.5, machine_time);
  // The time goes backwards from 0.5 to 0.25. Both blocks write the one machine_time, and the
  // later step wins even with the smaller time.
  ASSERT_TRUE(zqhost::step(b, 0.25).ok());
  EXPECT_SAME_DOUBLE(0.25, machine_time);
  zqhost::terminate(a);
  zqhost::terminate(b);
}

TEST_F(LifecycleTest, TerminateWithoutInitializeFreesTheRecord) {
  const long before = ut_live_allocations();
  // The block is started but not initialized, so terminate has to free the record without relying
  // on anything initialize sets.
  HostBlock& block = started_block(3);
  EXPECT_EQ(ut_live_allocations(), before + 1);
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  EXPECT_EQ(ut_live_allocations(), before);
}

TEST_F(LifecycleTest, TerminateSlotIgnoresANullInstance) {
  const long before = ut_live_allocations();
  // The slot must leave the time alone as well: with no instance there is no block to take a time
  // from, and 6.5 has to survive.
  machine_time = 6.5;
  EXPECT_NO_THROW(c2_Zorvek_Quelsim1_terminate_chart(nullptr));
  EXPECT_EQ(ut_live_allocations(), before);
  EXPECT_SAME_DOUBLE(6.5, machine_time);
}

TEST_F(LifecycleTest, AllocationFailureIsTheBlocksErrorAndLeavesNoInstance) {
  HostBlock& block = chart_block(2);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  // Counted after set-up, so that anything set-up allocates is not charged to the failed start.
  const long before = ut_live_allocations();
  // Start makes one allocation, the instance record, so failing the next one hits exactly that.
  ut_fail_next_allocations(1);
  const MethodResult started = zqhost::start(block);
  // Cancels a failure that was not used up, which would otherwise hit some later allocation.
  ut_fail_next_allocations(0);
  // The failure is reported through the block's error status and not raised as a MATLAB error.
  EXPECT_FALSE(started.matlabError);
  EXPECT_EQ(started.errorStatus, "Could not allocate memory for chart instance.");
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  EXPECT_EQ(ut_live_allocations(), before);
  // Terminate still runs after a failed start. It finds userData null and must succeed with
  // nothing to free.
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(block.sfcn()->userData, nullptr);
}

TEST_F(LifecycleTest, OutputPortZeroIsNeverTouched) {
  for (int chart : {2, 16}) {
    HostBlock& block = running_block(chart);
    // The pattern is a NaN, which does not compare equal even to itself, so the check after the
    // step goes by bits.
    const double sentinel = std::bit_cast<double>(uint64_t{0x7ff4000000000abcull});
    block.output(0)[0] = sentinel;
    block.set_input(0, {1.0});
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    EXPECT_EQ(zqtest::bits(block.output(0)[0]), zqtest::bits(sentinel)) << "chart " << chart;
    // Shows that the step really wrote its result to port 1; a step that did nothing would also
    // leave port 0 untouched.
    EXPECT_NE(zqtest::bits(block.output(1)[0]), zqtest::bits(0.0)) << "chart " << chart;
    zqhost::terminate(block);
  }
}

// One mode and sub-mode pair, and whether write_rtw must leave a record in it.
struct RecordCase {
  int simMode;
  int subMode;
  bool writes;
};

// A case is named for its mode and sub-mode, e.g. CodeGenerationSubMode3.
std::string record_case_name(const RecordCase& c) {
  // Test names must be unique within a suite. Four cases share the code-generation mode, so the
  // sub-mode number is what separates them. A mode outside the four listed falls through to
  // "Mode".
  const char* mode = c.simMode == simModeNormal        ? "Normal"
                     : c.simMode == simModeAccelerator ? "Accelerator"
                     : c.simMode == simModeCodeGen     ? "CodeGeneration"
                     : c.simMode == simModeExternal    ? "External"
                                                       : "Mode";
  return mode + std::string("SubMode") + std::to_string(c.subMode);
}

// Failures name the mode, not its bytes.
void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << record_case_name(c);
}

class CodeGenerationRecordTest : public ChartTest,
                                 public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CodeGenerationRecordTest, WrittenOnlyInCodeGeneration) {
  const RecordCase c = GetParam();
  HostBlock& block = chart_block(2);
  // The mode is set before set-up so that set-up, start and the write all see the same one.
  block.set_mode(c.simMode, c.subMode);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  // The block has not been initialized; writing the record needs no more than a started block.
  const MethodResult written = zqhost::write_rtw(block);
  EXPECT_TRUE(written.ok()) << written.failure();
  if (c.writes) {
    // An assertion and not an expectation, because the next two lines index the first record.
    ASSERT_EQ(block.sfcn()->rtwRecordCount, 1);
    EXPECT_EQ(block.sfcn()->rtwRecord[0].name, "StateflowChartType");
    EXPECT_EQ(block.sfcn()->rtwRecord[0].value, "Embedded MATLAB");
  } else {
    EXPECT_EQ(block.sfcn()->rtwRecordCount, 0);
  }
  zqhost::terminate(block);
}

// Code generation alone does not decide it: sub-modes 1, 3 and 4 write the record, sub-mode 2 does
// not.
INSTANTIATE_TEST_SUITE_P(
    Modes, CodeGenerationRecordTest,
    ::testing::Values(RecordCase{simModeNormal, 0, false}, RecordCase{simModeExternal, 0, false},
                      RecordCase{simModeCodeGen, 1, true}, RecordCase{simModeCodeGen, 3, true},
                      RecordCase{simModeCodeGen, 4, true}, RecordCase{simModeCodeGen, 2, false}),
    [](const ::testing::TestParamInfo<RecordCase>& param) {
      return record_case_name(param.param);
    });

TEST_F(LifecycleTest, TerminateInCodeGenerationAndExternalModeReleasesTheInformation) {
  // The first pass ends with optimization_info null, so the second pass depends on set-up filling
  // it again.
  for (int mode : {int{simModeCodeGen}, int{simModeExternal}}) {
    HostBlock& first = chart_block(2, "Zorvek_Quelsim1/First");
    HostBlock& second = chart_block(16, "Zorvek_Quelsim1/Second");
    for (HostBlock* b : {&first, &second}) {
      b->set_mode(mode, 1);
      ASSERT_TRUE(zqhost::set_up(*b).ok());
      ASSERT_TRUE(zqhost::start(*b).ok());
    }
    ASSERT_NE(optimization_info, nullptr);
    EXPECT_TRUE(zqhost::terminate(first).ok());
    // Both blocks use the same information, and the first terminate drops it for both while the
    // second block is still started.
    EXPECT_EQ(optimization_info, nullptr);
    EXPECT_EQ(first.sfcn()->userData, nullptr);
    // The second finds no information left and goes on.
    EXPECT_TRUE(zqhost::terminate(second).ok());
    EXPECT_EQ(second.sfcn()->userData, nullptr);
  }
}

TEST_F(LifecycleTest, TerminateInCodeGenerationAndExternalModeReleasesTheDworkNames) {
  for (int mode : {int{simModeCodeGen}, int{simModeExternal}}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    // Builds a 1x1 struct whose "names" field is a 1x2 cell of strings. Each part is handed to its
    // parent, so none is destroyed separately.
    const char* fields[] = {"names"};
    mxArray* dwork = mxCreateStructMatrix(1, 1, 1, fields);
    mxArray* names = mxCreateCellMatrix(1, 2);
    mxSetCell(names, 0, mxCreateString("is_active"));
    mxSetCell(names, 1, mxCreateString("Deg"));
    mxSetField(dwork, 0, "names", names);
    // The answer has to be in place before set-up and start, which come ahead of the first look at
    // the names.
    session().rtw_info().set_answer("dworkInfo", dwork);
    HostBlock& block = chart_block(2);
    block.set_mode(mode, 1);
    ASSERT_TRUE(zqhost::set_up(block).ok());
    ASSERT_TRUE(zqhost::start(block).ok());
    EXPECT_EQ(sf_dwork_names(block.sfcn()), (std::vector<std::string>{"is_active", "Deg"}));
    EXPECT_TRUE(zqhost::terminate(block).ok());
    // The names were there just before terminate, so an empty list means that terminate released
    // them.
    EXPECT_TRUE(sf_dwork_names(block.sfcn()).empty());
  }
}

TEST_F(LifecycleTest, TerminateInNormalModeLeavesTheInformationAlone) {
  // This block is there to fill optimization_info and gets no further than set-up. The information
  // must outlive another block's terminate in normal mode.
  HostBlock& setUpOnly = chart_block(2, "Zorvek_Quelsim1/CodeGen");
  setUpOnly.set_mode(simModeCodeGen, 1);
  ASSERT_TRUE(zqhost::set_up(setUpOnly).ok());
  ASSERT_NE(optimization_info, nullptr);
  HostBlock& normal = running_block(2, "Zorvek_Quelsim1/Normal");
  EXPECT_TRUE(zqhost::terminate(normal).ok());
  EXPECT_NE(optimization_info, nullptr);
}

}  // namespace
}  // namespace zqcharttest
