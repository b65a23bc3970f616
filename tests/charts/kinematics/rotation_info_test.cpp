// What the frame-rotation charts answer the command line beyond what every
// chart's facts already check (the registry's command tests): the three
// charts resolved the same 13 library functions and answer equal arrays, and
// each answer is the caller's own, independent of the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shared/chart_state_support.h"
#include "chart_info_checks.h"
#include "method_driver.h"
#include "rotation_test_support.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

class RotationInfoTest : public zqtest::HostTest {
 protected:
  static MxPtr resolved_functions(int chart) {
    MxPtr model(mxCreateString("Zorvek_Quelsim1"));
    MxPtr command(mxCreateString("get_eml_resolved_functions_info"));
    MxPtr number(mxCreateDoubleScalar(chart));
    zqhost::CommandResult result =
        zqhost::call_command(1, {command.get(), model.get(), number.get()});
    EXPECT_FALSE(result.matlabError) << result.message;
    if (result.results.empty()) return nullptr;
    return std::move(result.results[0]);
  }
};

TEST_F(RotationInfoTest, TheThreeChartsAnswerEqualResolvedFunctions) {
  const MxPtr c22 = resolved_functions(22);
  zqtest::expect_resolved_functions(c22.get(), facts_row(22));
  ASSERT_NE(c22, nullptr);
  EXPECT_EQ(mxGetM(c22.get()), 13u);
  EXPECT_EQ(mxGetN(c22.get()), 1u);
  for (int chart : {28, 31}) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    const MxPtr other = resolved_functions(chart);
    expect_same_array(c22.get(), other.get(), "nameCaptureInfo");
  }
}

// Two answers of one chart are two arrays: destroying the first leaves the
// second whole.
TEST_F(RotationInfoTest, EachAnswerIsAnArrayOfItsOwn) {
  for (int chart : rotation_charts()) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    MxPtr first = resolved_functions(chart);
    MxPtr second = resolved_functions(chart);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    first.reset();
    zqtest::expect_resolved_functions(second.get(), facts_row(chart));
  }
}

}  // namespace
}  // namespace zqcharttest
