// Registration with an enabled debugger: machine, chart and instance numbers,
// what the chart descriptions keep (copies of names and dimensions), and calls
// that name something never registered.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "debug_recorder.h"
#include "sf_debug.h"
#include "sf_runtime.h"

namespace {

// Tests start with an enabled instance and use the find functions to look at what it kept. The log
// plays no part here.
class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = sf_debug_create_instance();
    zqdbg::set_enabled(d_, true);
  }
  void TearDown() override {
    sf_debug_destroy_instance(d_);
    // Destroying an instance may leave a process-wide summary, so this comes after the destroy and
    // keeps it from the next test.
    zqdbg::clear_last_summary();
  }

  // The return value and the two output numbers of one registration. Here described is 0 when the
  // chart is new to the debugger and 1 when it was described before.
  struct Numbers {
    int described;
    uint32_t chart;
    uint32_t instance;
  };
  // Registers under machine 1 with one state and one transition. The valid state and transition
  // numbers are therefore just 0, and data numbers run from 0 to dataCount - 1.
  Numbers register_block(int chartFileNumber, int dataCount, const char* path, SFcnBlock* block) {
    // Start values that no successful registration gives: the answer is 0 or 1, and the numbers
    // begin at 1.
    Numbers n{-1, 0, 0};
    n.described = sf_debug_register_chart_instance(d_, 1, chartFileNumber, 1, 1, dataCount, 0, 0, 0,
                                                   0, 0, &n.chart, &n.instance, path, block);
    return n;
  }

  DebugInstance* d_ = nullptr;
};

// Unlike a mere address to compare, this one is run, by read_datum, and the array it creates goes
// to the reader to destroy.
mxArray* getter_a(void*, void* data) {
  return mxCreateDoubleScalar(*static_cast<double*>(data));
}
// Run by write_datum. It stores through the address pushed for the datum and destroys the array it
// was given.
void setter_a(void*, mxArray* value, const char*, void* data) {
  *static_cast<double*>(data) = mxGetScalar(value);
  mxDestroyArray(value);
}

TEST_F(Registration, MachinesAreNumberedFromOneAndKeepTheirLimits) {
  EXPECT_EQ(sf_debug_register_machine(d_, "Zorvek_Quelsim1", "sfun", 0, 31, 0, 0, 0), 1);
  // The arguments 1 to 5 are distinct, so two fields stored in each other's place would be noticed
  // below: 1 is isLibrary, 2 the chart count, 3 the events, 4 the data and 5 reserved.
  EXPECT_EQ(sf_debug_register_machine(d_, "Other", "rtw", 1, 2, 3, 4, 5), 2);
  // Event limits go to machine 1 and the data limit to machine 2, so that the stored flags can be
  // checked both set and unset.
  sf_debug_store_machine_event_limits(d_, 1, 7, 8);
  sf_debug_store_machine_data_limit(d_, 2, 9);
  const zqdbg::MachineRecord* first = zqdbg::find_machine(d_, 1);
  const zqdbg::MachineRecord* second = zqdbg::find_machine(d_, 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->name, "Zorvek_Quelsim1");
  EXPECT_EQ(first->target, "sfun");
  EXPECT_EQ(first->chartCount, 31);
  EXPECT_TRUE(first->eventLimitsStored);
  EXPECT_EQ(first->eventLimit, 7);
  EXPECT_EQ(first->localEventLimit, 8);
  EXPECT_FALSE(first->dataLimitStored);
  EXPECT_EQ(second->isLibrary, 1);
  EXPECT_EQ(second->eventCount, 3);
  EXPECT_EQ(second->dataCount, 4);
  EXPECT_EQ(second->reserved, 5);
  EXPECT_TRUE(second->dataLimitStored);
  EXPECT_EQ(second->dataLimit, 9);
  // Numbers start at 1, so with two machines 3 is the first one free.
  EXPECT_EQ(zqdbg::find_machine(d_, 3), nullptr);
  EXPECT_EQ(zqdbg::counts(d_).machineRegistrations, 2u);

  // Limits for a machine never registered change nothing.
  sf_debug_store_machine_data_limit(d_, 3, 1);
  EXPECT_EQ(zqdbg::counts(d_).unmatched, 1u);

  // A new debugger instance numbers afresh.
  DebugInstance* other = sf_debug_create_instance();
  zqdbg::set_enabled(other, true);
  EXPECT_EQ(sf_debug_register_machine(other, "Zorvek_Quelsim1", "sfun", 0, 31, 0, 0, 0), 1);
  // TearDown frees d_ alone, so this second instance has to be destroyed here.
  sf_debug_destroy_instance(other);
}

// Names the debugger cannot keep are refused with an error, not cut short.
TEST_F(Registration, OverlongOrMissingMachineNamesAreRefused) {
  // Each pair brackets a limit: 63 and 79 characters are the longest accepted, 64 and 80 the
  // shortest refused.
  const std::string name63(63, 'm'), name64(64, 'm'), target79(79, 't'), target80(80, 't');
  // Both names at their longest in one call; the answer 1 is the machine number.
  EXPECT_EQ(sf_debug_register_machine(d_, name63.c_str(), target79.c_str(), 0, 1, 0, 0, 0), 1);
  // The cases hold c_str() pointers, so the strings above must live and stay unchanged until the
  // loop is done. A null name gets the same message as one that is too long.
  struct Case {
    const char* machine;
    const char* target;
    const char* message;
  } cases[] = {
      {name64.c_str(), "sfun",
       "Stateflow Internal Error: \nThe debugger needs a machine name shorter than 64 "
       "characters.\n"},
      {nullptr, "sfun",
       "Stateflow Internal Error: \nThe debugger needs a machine name shorter than 64 "
       "characters.\n"},
      {"Zorvek_Quelsim1", target80.c_str(),
       "Stateflow Internal Error: \nThe debugger needs a target name shorter than 80 "
       "characters.\n"},
      {"Zorvek_Quelsim1", nullptr,
       "Stateflow Internal Error: \nThe debugger needs a target name shorter than 80 "
       "characters.\n"},
  };
  for (const Case& c : cases) {
    try {
      sf_debug_register_machine(d_, c.machine, c.target, 0, 1, 0, 0, 0);
      // Reached only when the call returns instead of throwing SfRuntimeError.
      ADD_FAILURE() << "accepted";
    } catch (const SfRuntimeError& error) {
      EXPECT_EQ(error.message, c.message);
    }
  }
  // Just the first, accepted registration is left: a refused one adds no machine record.
  EXPECT_EQ(zqdbg::machine_count(d_), 1u);
}

// Two charts and two instances of one of them: one chart number per chart file
// number, instance numbers per chart, and 1 once the chart was described.
TEST_F(Registration, ChartsAndInstancesAreNumberedPerChartFileNumber) {
  SFcnBlock blockA{}, blockB{}, blockC{};
  // File numbers 2, 16 and 2 give chart numbers 1, 2 and 1: chart numbers follow the order of
  // first registration, not the file number. The third call repeats file number 2 and so adds
  // instance 2 to chart 1.
  Numbers a = register_block(2, 2, "Zorvek_Quelsim1/Rad2Deg", &blockA);
  Numbers b = register_block(16, 2, "Zorvek_Quelsim1/Deg2Rad", &blockB);
  Numbers c = register_block(2, 2, "Zorvek_Quelsim1/Rad2Deg1", &blockC);
  EXPECT_EQ(a.described, 0);
  EXPECT_EQ(a.chart, 1u);
  EXPECT_EQ(a.instance, 1u);
  EXPECT_EQ(b.described, 0);
  EXPECT_EQ(b.chart, 2u);
  EXPECT_EQ(b.instance, 1u);
  // The answer 1 tells the caller that the chart's shared description already exists; the instance
  // is still numbered and recorded.
  EXPECT_EQ(c.described, 1);
  EXPECT_EQ(c.chart, 1u);
  EXPECT_EQ(c.instance, 2u);
  EXPECT_EQ(zqdbg::chart_count(d_), 2u);
  // Counts registration calls, so 3 stands against two charts.
  EXPECT_EQ(zqdbg::counts(d_).chartRegistrations, 3u);

  const zqdbg::ChartRecord* chart2 = zqdbg::find_chart_by_file_number(d_, 2);
  ASSERT_NE(chart2, nullptr);
  // The same address, not an equal copy: looking up file number 2 and chart number 1 reaches one
  // record.
  EXPECT_EQ(chart2, zqdbg::find_chart(d_, 1));
  EXPECT_EQ(chart2->chartFileNumber, 2);
  ASSERT_EQ(chart2->instances.size(), 2u);
  const zqdbg::InstanceRecord* second = zqdbg::find_instance(d_, 1, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->block, &blockC);
  EXPECT_EQ(second->path, "Zorvek_Quelsim1/Rad2Deg1");
  EXPECT_EQ(zqdbg::find_instance(d_, 2, 1)->block, &blockB);
  // Chart 1 has two instances and there are two charts, so 3 is one past the end in both lookups.
  EXPECT_EQ(zqdbg::find_instance(d_, 1, 3), nullptr);
  EXPECT_EQ(zqdbg::find_instance(d_, 3, 1), nullptr);
  EXPECT_EQ(zqdbg::find_chart_by_file_number(d_, 15), nullptr);

  // Null out-pointers and a null path are accepted.
  EXPECT_EQ(sf_debug_register_chart_instance(d_, 1, 16, 1, 1, 2, 0, 0, 0, 0, 0, nullptr, nullptr,
                                             nullptr, nullptr),
            1);
  const zqdbg::InstanceRecord* unnamed = zqdbg::find_instance(d_, 2, 2);
  ASSERT_NE(unnamed, nullptr);
  // A missing path is kept as a flag, which tells it apart from an empty one.
  EXPECT_TRUE(unnamed->pathIsNull);
}

// The chart's name and dimension buffers may live on the caller's stack: what
// the debugger keeps must not change when the caller reuses them.
TEST_F(Registration, NamesAndDimensionsAreCopied) {
  // A data count of 19 makes the data numbers 8 and 10 used below valid; with a smaller count they
  // would be unmatched and nothing would be kept.
  Numbers n = register_block(1, 19, "m/Attitude", nullptr);
  ASSERT_EQ(n.described, 0);
  char name[8];
  std::strcpy(name, "Piii");
  sf_debug_describe_chart_data(d_, 1, n.chart, 8, 1, 1, 0, name);
  unsigned dims[2] = {2, 2};
  sf_debug_describe_instance_data(d_, 1, n.chart, n.instance, 8, 0, 2, dims, 0, 0, 0, 1.0, 0.0, 0,
                                  0, getter_a, nullptr);
  // Seven characters and the terminator just fill the buffer. The overwrite comes after the
  // describe calls, so a recorder that kept the pointers would now show these values.
  std::strcpy(name, "XXXXXXX");
  dims[0] = 7;
  dims[1] = 9;
  sf_debug_describe_chart_data(d_, 1, n.chart, 10, 1, 1, 0, nullptr);

  const zqdbg::ChartRecord* chart = zqdbg::find_chart(d_, n.chart);
  // Must stop the test on failure, because at(8) throws when there is no such entry.
  ASSERT_EQ(chart->data.count(8), 1u);
  EXPECT_EQ(chart->data.at(8).name, "Piii");
  EXPECT_EQ(chart->data.at(8).scope, 1);
  EXPECT_EQ(chart->data.at(8).inputFlag, 1);
  EXPECT_EQ(chart->data.at(8).outputFlag, 0);
  EXPECT_TRUE(chart->data.at(10).nameIsNull);
  const zqdbg::InstanceDataRecord* datum = zqdbg::find_instance_data(d_, n.chart, n.instance, 8);
  ASSERT_NE(datum, nullptr);
  EXPECT_TRUE(datum->described);
  EXPECT_EQ(datum->ndims, 2);
  // Still the dimensions from before the overwrite with 7 and 9.
  EXPECT_EQ(datum->dims, (std::vector<unsigned>{2, 2}));
  EXPECT_FALSE(datum->dimsIsNull);
  EXPECT_EQ(datum->getter, &getter_a);
  EXPECT_EQ(datum->setter, nullptr);
}

TEST_F(Registration, DescriptionsCoverageAndDataPointersAreKept) {
  SFcnBlock block{};
  Numbers n = register_block(2, 2, "m/b", &block);
  sf_debug_store_chart_flag(d_, 1, n.chart, 1);
  sf_debug_describe_chart_data(d_, 1, n.chart, 0, 1, 1, 0, "Rad");
  sf_debug_describe_chart_data(d_, 1, n.chart, 1, 2, 0, 1, "Deg");
  sf_debug_store_chart_event_limits(d_, 1, n.chart, 4, 5, 6);
  sf_debug_describe_state(d_, 1, n.chart, 0, 0, 2);
  sf_debug_alloc_chart_substates(d_, 1, n.chart, 3);
  sf_debug_store_chart_decomposition(d_, 1, n.chart, 1);
  // The recorder keeps the addresses of these two arrays, as the checks below show, so they must
  // outlive the reads. That differs from names and dimensions, which are copied.
  const unsigned starts[1] = {5}, ends[1] = {9};
  // The call carries four groups of a count, starts and ends. The counts 0, 0, 1 and 2 differ in
  // the last two groups, which are the ones checked as spans[2] and spans[3].
  sf_debug_store_state_action_spans(d_, 1, n.chart, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, 1,
                                    starts, ends, 2, nullptr, nullptr);
  sf_cov_setup_chart(d_, 1, n.chart, n.instance, 1, 2, 3, 4);
  sf_cov_setup_state(d_, 1, n.chart, n.instance, 0, 1, 2, 3, 4, 5, nullptr, starts);
  sf_cov_setup_transition(d_, 1, n.chart, n.instance, 0, 6, nullptr, nullptr, 7, ends);
  // Must come before the script function below, which is unmatched without its script. The 8 and 9
  // mark the first and last of the eight counts, so a shift by one place would show.
  sf_cov_setup_script(d_, 1, n.chart, n.instance, 0, 1, 1, 8, 0, 0, 0, 0, 0, 0, 9);
  char function[16];
  std::strcpy(function, "eML_blk_kernel");
  sf_cov_setup_script_function(d_, 1, n.chart, n.instance, 0, 0, function, 0, -1, 58);
  // Reuses the buffer after the call; the name read back later must still be the first one.
  std::strcpy(function, "overwritten");
  sf_debug_alloc_state_marks(d_, 1, n.chart, n.instance, 0, 0, 0, 1, 0);
  double rad = 1.5, deg = 2.5;
  sf_debug_describe_instance_data(d_, 1, n.chart, n.instance, 0, 0, 0, nullptr, 0, 0, 0, 1.0, 0.0,
                                  0, 0, getter_a, nullptr);
  sf_debug_describe_instance_data(d_, 1, n.chart, n.instance, 1, 0, 0, nullptr, 0, 0, 0, 1.0, 0.0,
                                  0, 0, getter_a, setter_a);
  int extra = 0;
  // Gives the datum the address that read_datum and write_datum go through. The description alone
  // supplies the getter and setter, not where the value lives.
  sf_debug_push_data_ptr(d_, 1, n.chart, n.instance, 0, &rad, nullptr);
  sf_debug_push_data_ptr(d_, 1, n.chart, n.instance, 1, &deg, &extra);
  // Checked before the details: it shows that the calls above found their targets, so a wrong
  // value below points to storage and not to a lookup.
  EXPECT_EQ(zqdbg::counts(d_).unmatched, 0u);

  const zqdbg::ChartRecord* chart = zqdbg::find_chart(d_, n.chart);
  EXPECT_TRUE(chart->flagStored);
  EXPECT_EQ(chart->flag, 1);
  EXPECT_EQ(chart->eventLimits, (std::array<int, 3>{4, 5, 6}));
  EXPECT_EQ(chart->states.at(0).a, 0);
  EXPECT_EQ(chart->states.at(0).b, 2);
  EXPECT_EQ(chart->substateCount, 3);
  EXPECT_TRUE(chart->decompositionStored);
  EXPECT_EQ(chart->decomposition, 1);
  const auto& spans = chart->actionSpans.at(0);
  EXPECT_EQ(spans[2].count, 1);
  EXPECT_EQ(spans[2].starts, starts);
  EXPECT_EQ(spans[2].ends, ends);
  EXPECT_EQ(spans[3].count, 2);
  // The group is stored with its count of 2 although both of its arrays are null.
  EXPECT_EQ(spans[3].starts, nullptr);

  const zqdbg::InstanceRecord* inst = zqdbg::find_instance(d_, n.chart, n.instance);
  EXPECT_EQ(inst->coverageChart.values, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ(inst->coverageStates.at(0).values, (std::array<int, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(inst->coverageStates.at(0).p2, starts);
  EXPECT_EQ(inst->coverageTransitions.at(0).a, 6);
  EXPECT_EQ(inst->coverageTransitions.at(0).b, 7);
  EXPECT_EQ(inst->coverageTransitions.at(0).p3, ends);
  EXPECT_EQ(inst->coverageScripts.at(0).functionCount, 1);
  EXPECT_EQ(inst->coverageScripts.at(0).counts, (std::array<int, 8>{8, 0, 0, 0, 0, 0, 0, 9}));
  // The key is a pair: the script number, then the function number within that script.
  const auto& fn = inst->coverageScriptFunctions.at({0, 0});
  EXPECT_EQ(fn.name, "eML_blk_kernel");
  EXPECT_EQ(fn.startOffset, 0);
  EXPECT_EQ(fn.a, -1);
  EXPECT_EQ(fn.endOffset, 58);
  EXPECT_EQ(inst->stateMarks.at(0), (std::array<int, 4>{0, 0, 1, 0}));
  EXPECT_EQ(inst->data.at(1).address, &deg);
  EXPECT_EQ(inst->data.at(1).extra, &extra);
  EXPECT_EQ(inst->data.at(1).setter, &setter_a);

  // The data are read through the pushed address and the instance getter.
  rad = -0.0;
  // The variable rad changed after its address was pushed, so reading -0.0 proves that the value
  // is fetched at the time of the read. The test owns the array and destroys it below.
  mxArray* value = zqdbg::read_datum(d_, n.chart, n.instance, 0);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::bit_cast<uint64_t>(mxGetScalar(value)), std::bit_cast<uint64_t>(-0.0));
  mxDestroyArray(value);
  // An empty text means success. The array is handed over for good, so the test does not destroy
  // it.
  EXPECT_EQ(zqdbg::write_datum(d_, n.chart, n.instance, 1, mxCreateDoubleScalar(8.25)), "");
  EXPECT_EQ(deg, 8.25);
  // The input has no setter: refused with its name, the array taken and destroyed.
  EXPECT_EQ(zqdbg::write_datum(d_, n.chart, n.instance, 0, mxCreateDoubleScalar(1.0)),
            zqdbg::read_only_message("Rad"));
  EXPECT_EQ(std::bit_cast<uint64_t>(rad), std::bit_cast<uint64_t>(-0.0));
  std::string error;
  // The chart has two data, so 5 is out of range. The null result comes with a text in error, an
  // argument the earlier read could leave out.
  EXPECT_EQ(zqdbg::read_datum(d_, n.chart, n.instance, 5, &error), nullptr);
  EXPECT_EQ(error, "No value of chart 1 instance 1 datum 5 can be read.");
}

// Calls naming a chart, instance, datum, state or transition that was never
// registered change nothing and are counted.
TEST_F(Registration, CallsForUnregisteredTargetsAreCountedAndIgnored) {
  // One chart with one instance and two data, so the valid numbers are few and the cases below can
  // step just past them.
  Numbers n = register_block(2, 2, "m/b", nullptr);
  const unsigned dims[2] = {2, 1};
  double value = 0.0;
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas get the dimensions and the value as arguments
    // instead of capturing them.
    void (*call)(DebugInstance*, const unsigned*, double*);
  } cases[] = {
      {"chart 0",
       [](DebugInstance* d, const unsigned*, double*) { sf_debug_store_chart_flag(d, 1, 0, 1); }},
      {"chart 9", [](DebugInstance* d, const unsigned*,
                     double*) { sf_debug_describe_chart_data(d, 1, 9, 0, 1, 1, 0, "x"); }},
      {"data number 2 of 2",
       [](DebugInstance* d, const unsigned*, double*) {
         // Data numbers start at 0, so with two data the number 2 is the first one out of range.
         sf_debug_describe_chart_data(d, 1, 1, 2, 1, 1, 0, "x");
       }},
      {"data number -1",
       [](DebugInstance* d, const unsigned* dm, double*) {
         sf_debug_describe_instance_data(d, 1, 1, 1, -1, 0, 2, dm, 0, 0, 0, 1.0, 0.0, 0, 0, nullptr,
                                         nullptr);
       }},
      {"instance 2", [](DebugInstance* d, const unsigned*,
                        double* v) { sf_debug_push_data_ptr(d, 1, 1, 2, 0, v, nullptr); }},
      {"state 1 of 1", [](DebugInstance* d, const unsigned*,
                          double*) { sf_debug_describe_state(d, 1, 1, 1, 0, 2); }},
      {"transition 1 of 1",
       [](DebugInstance* d, const unsigned*, double*) {
         sf_cov_setup_transition(d, 1, 1, 1, 1, 0, nullptr, nullptr, 0, nullptr);
       }},
      {"script function without script",
       [](DebugInstance* d, const unsigned*, double*) {
         // Script 0 has not been set up for this instance, so the function has nothing to belong
         // to, although chart and instance are valid.
         sf_cov_setup_script_function(d, 1, 1, 1, 0, 0, "f", 0, -1, 1);
       }},
      {"data range of instance 0", [](DebugInstance* d, const unsigned*,
                                      double*) { sf_cov_record_data_range(d, 1, 1, 0, 0, 1.0); }},
      {"reset of chart 2",
       [](DebugInstance* d, const unsigned*, double*) { sf_debug_reset_instance(d, 1, 2, 1); }},
  };
  uint64_t expected = 0;
  for (const Case& c : cases) {
    c.call(d_, dims, &value);
    // Checked after each call, so a case that counted twice or not at all is named by its text
    // instead of being hidden in a total.
    EXPECT_EQ(zqdbg::counts(d_).unmatched, ++expected) << c.what;
  }
  const zqdbg::ChartRecord* chart = zqdbg::find_chart(d_, n.chart);
  // The refused calls must leave no trace: not even an empty entry may have been made while
  // looking for the target.
  EXPECT_FALSE(chart->flagStored);
  EXPECT_TRUE(chart->data.empty());
  EXPECT_TRUE(chart->states.empty());
  const zqdbg::InstanceRecord* inst = zqdbg::find_instance(d_, n.chart, n.instance);
  EXPECT_TRUE(inst->data.empty());
  EXPECT_TRUE(inst->coverageTransitions.empty());
  EXPECT_TRUE(inst->coverageScriptFunctions.empty());
}

// A reset keeps the numbers and clears what was noted about the instance's step.
TEST_F(Registration, ResetKeepsNumbersAndClearsStepState) {
  Numbers n = register_block(2, 2, "m/b", nullptr);
  // The entry event marks the instance as in a step, and the notice after it sets the last line.
  // Without them the reset would have nothing to clear.
  sf_debug_event(d_, 1, n.chart, n.instance, 1, 1, stepEntryTag, 1, -1, 0, nullptr, 0.0, 1);
  sf_debug_eml_line(d_, 1, n.chart, n.instance, 0, -1, 4, 0.0, 0);
  // The pointer is fetched once and read again after the reset, so the checks rely on the record
  // being changed in place, not replaced.
  const zqdbg::InstanceRecord* inst = zqdbg::find_instance(d_, n.chart, n.instance);
  EXPECT_TRUE(inst->inStep);
  EXPECT_EQ(inst->lastLine, 4);
  sf_debug_reset_instance(d_, 1, n.chart, n.instance);
  EXPECT_FALSE(inst->inStep);
  // Zero stands for no line noted.
  EXPECT_EQ(inst->lastLine, 0);
  EXPECT_EQ(inst->resets, 1u);
  EXPECT_EQ(inst->instanceNumber, n.instance);
  EXPECT_EQ(zqdbg::counts(d_).resets, 1u);
  // A check after the reset finds nothing open.
  sf_debug_check_state_consistency(d_, 1, n.chart, n.instance);
  EXPECT_EQ(zqdbg::counts(d_).consistencyFaults, 0u);
}

}  // namespace
