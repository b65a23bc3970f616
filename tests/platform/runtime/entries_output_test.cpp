// The output entry's rule: which of the chart's output slot and hooks run at
// method 104 for each sample-time value, host output flag and table setting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../sfun/fake_chart.h"

namespace {

using zqtest::FakeChartTest;

// One row holds the settings of a single step and the calls they must lead to, as comma-separated
// slot names in the order they ran. An empty string means that nothing runs.
struct OutputCase {
  double sampleTime;
  int outputFlag;
  int atMinusOne;  // the table's outputAtMinusOneTime
  int skipsHooks;  // the table's outputSkipsHooks
  // The hooks compare this with the time of the step: an equal time selects preOutputSameTime, any
  // other preOutput.
  double otherTime;
  const char* withHooks;     // the calls when every hook is set
  const char* withoutHooks;  // the calls when no hook is set (every chart)
};

// 0.25 is exact in binary, so the test for equal times does not depend on rounding. The 9.0 in the
// other rows never equals it.
constexpr double kTime = 0.25;

// At -1 the output runs if the table allows it or the flag is set, and no hook does. At 0, also
// written -0.0, it runs in each row, with a hook before it and postOutput after it when the flag
// is set, unless the table skips hooks. At any other value, NaN included, it runs only with the
// flag and without hooks.
const OutputCase kCases[] = {
    {-1.0, 0, 1, 0, 9.0, "output", "output"},
    {-1.0, 1, 1, 0, 9.0, "output", "output"},
    {-1.0, 0, 0, 0, 9.0, "", ""},
    {-1.0, 1, 0, 0, 9.0, "output", "output"},
    {0.0, 1, 1, 0, 9.0, "preOutput,output,postOutput", "output"},
    {0.0, 0, 1, 0, kTime, "preOutputSameTime,output", "output"},
    {0.0, 0, 1, 0, 9.0, "preOutput,output", "output"},
    {-0.0, 0, 1, 0, 9.0, "preOutput,output", "output"},
    {0.0, 0, 1, 1, kTime, "output", "output"},
    {0.0, 1, 1, 1, 9.0, "output", "output"},
    {0.0, 1, 0, 0, 9.0, "preOutput,output,postOutput", "output"},
    {0.2, 0, 1, 0, 9.0, "", ""},
    {0.2, 1, 1, 0, 9.0, "output", "output"},
    {0.2, 1, 1, 1, kTime, "output", "output"},
    {-2.0, 0, 1, 0, 9.0, "", ""},
    {std::nan(""), 0, 1, 0, 9.0, "", ""},
    {std::nan(""), 1, 1, 0, 9.0, "output", "output"},
};

class EntriesOutput : public FakeChartTest {};

TEST_F(EntriesOutput, TheSampleTimeFlagAndTableDecideWhatRuns) {
  for (bool hooks : {true, false}) {
    for (const OutputCase& c : kCases) {
      auto [block, chart] = fake_block();
      if (hooks) chart.add_hooks();
      // Both table settings are written for every row, so no row depends on what the fake chart
      // starts with.
      chart.table.outputAtMinusOneTime = c.atMinusOne;
      chart.table.outputSkipsHooks = c.skipsHooks;
      block.sfcn()->sampleTimeValue = c.sampleTime;
      block.sfcn()->outputFlag = c.outputFlag;
      block.sfcn()->otherTime = c.otherTime;
      const zqhost::MethodResult result = zqhost::step(block, kTime);
      EXPECT_TRUE(result.ok()) << result.failure();
      EXPECT_EQ(chart.joined(), hooks ? c.withHooks : c.withoutHooks)
          << "sample time " << c.sampleTime << ", flag " << c.outputFlag << ", at -1 "
          << c.atMinusOne << ", skips " << c.skipsHooks << ", other time " << c.otherTime
          << (hooks ? ", hooks" : ", no hooks");
    }
  }
}

TEST_F(EntriesOutput, AHookThatFailsEndsTheStepAsTheBlocksError) {
  auto [block, chart] = fake_block();
  chart.add_hooks();
  chart.failIn = "preOutput";
  block.sfcn()->sampleTimeValue = 0.0;
  block.sfcn()->outputFlag = 1;
  const zqhost::MethodResult result = zqhost::step(block, kTime);
  EXPECT_FALSE(result.matlabError);
  EXPECT_EQ(result.errorStatus, "Fault in preOutput (7).");
  // The failing hook comes first, so neither the output slot nor postOutput is reached.
  EXPECT_EQ(chart.joined(), "preOutput");
}

TEST_F(EntriesOutput, TheHookPathCalledDirectlyFollowsTheSameRule) {
  auto [block, chart] = fake_block();
  chart.add_hooks();
  // No step call sets the time here, so the test does it. The first call has equal times, the
  // second 1.5 against 1.0, and the third adds the flag, which brings in postOutput.
  block.sfcn()->time = 1.5;
  block.sfcn()->otherTime = 1.5;
  sf_outputs_with_hooks(block.sfcn(), &chart.table);
  block.sfcn()->otherTime = 1.0;
  sf_outputs_with_hooks(block.sfcn(), &chart.table);
  block.sfcn()->outputFlag = 1;
  sf_outputs_with_hooks(block.sfcn(), &chart.table);
  EXPECT_EQ(chart.joined(),
            "preOutputSameTime,output,preOutput,output,preOutput,output,postOutput");
  sf_outputs_with_hooks(block.sfcn(), nullptr);  // no table: nothing to run
  // The three calls with a table made 2, 2 and 3 entries. Still having 7 shows that the call
  // without a table added none.
  EXPECT_EQ(chart.calls.size(), 7u);
}

}  // namespace
