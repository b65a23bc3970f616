// A restored simulation state of a frame-rotation chart and the steps after
// it: the restore puts the three outputs on their ports at once, the next
// step's data-range coverage reports them as the previous outputs (for c31
// data 4 to 6, between Vx and Vy), and that step then computes what it would
// have computed without the restore: the charts keep no state of their own.
// The restored flag stays until the next initialize clears it. (Round trips
// and refused entries are the shared state suites'.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shared/chart_state_support.h"
#include "rotation_test_support.h"

namespace zqcharttest {
namespace {

class RotationRestoreThenStepTest : public ChartStateTest {};

TEST_P(RotationRestoreThenStepTest, TheNextStepReportsTheRestoredOutputsAndOverwritesThem) {
  DebuggerOn debugger;
  HostBlock& block = running();
  const RotationInputs in = general_inputs(number());
  const RotationOutputs computed = reference_outputs(number(), in);
  load_rotation_inputs(block, in);
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  expect_rotation_outputs(computed, block);

  const RotationOutputs restored = {100.5, -0.0, 7.25};
  answer_high2raw(raw_cell_of(facts(), output_ports(restored), 1));
  const zqhost::MethodResult set = zqhost::set_sim_state(block, any_state().get());
  ASSERT_TRUE(set.ok()) << set.failure();
  expect_rotation_outputs(restored, block);
  EXPECT_EQ(instance(block)->is_active, 1);

  const std::vector<std::string> log = step_log(block, 0.5);
  std::vector<std::string> ranges;
  for (const std::string& record : log) {
    if (record.rfind("sf_cov_record_data_range(", 0) == 0) ranges.push_back(record);
  }
  ASSERT_EQ(ranges.size(), 9u);
  const std::vector<int> outputs = zqfacts::output_data(facts());
  ASSERT_EQ(outputs.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    const int d = outputs[k];
    EXPECT_EQ(ranges[static_cast<size_t>(d)], "sf_cov_record_data_range(1,1,1," +
                                                  std::to_string(d) + "," +
                                                  log_double(restored[k]) + ")");
  }
  expect_rotation_outputs(computed, block);
  EXPECT_EQ(instance(block)->is_active, 1);
  ASSERT_TRUE(zqhost::initialize(block).ok());
  EXPECT_EQ(instance(block)->is_active, 0);
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(Rotation, RotationRestoreThenStepTest,
                         ::testing::ValuesIn(rotation_charts()), chart_param_name);

}  // namespace
}  // namespace zqcharttest
