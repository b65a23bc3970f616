// How errors leave mexFunction: the module's own become MATLAB errors with
// their message; a MATLAB error raised below passes through as it was.
#include <gtest/gtest.h>

#include <string>

#include "fake_chart.h"

namespace {

using zqhost::MethodResult;
using zqtest::FakeChartTest;
using zqtest::FaultKind;

class MexFunctionErrors : public FakeChartTest {};

TEST_F(MexFunctionErrors, EachKindOfFailureLeavesAsAMatlabErrorWithItsMessage) {
  const struct {
    FaultKind kind;
    const char* id;
    const char* message;
  } cases[] = {
      {FaultKind::runtimeError, "", "Fault in rtw (7)."},
      {FaultKind::matlabError, "zqtest:fake", "MATLAB fault in rtw."},
      {FaultKind::outOfMemory, "", "Out of memory."},
      {FaultKind::standardError, "", "Library fault in rtw."},
  };
  for (const auto& c : cases) {
    auto [block, chart] = fake_block();
    chart.failIn = "rtw";
    chart.fault = c.kind;
    const MethodResult result = zqhost::write_rtw(block);
    EXPECT_TRUE(result.matlabError) << c.message;
    EXPECT_EQ(result.errorId, c.id);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.errorStatus, "");
  }
}

TEST_F(MexFunctionErrors, AMatlabErrorPassesEvenAGuardedEntryUntouched) {
  auto [block, chart] = fake_block();
  chart.failIn = "output";
  chart.fault = FaultKind::matlabError;
  const MethodResult result = zqhost::step(block, 0.5);
  EXPECT_TRUE(result.matlabError);
  EXPECT_EQ(result.errorId, "zqtest:fake");
  EXPECT_EQ(result.message, "MATLAB fault in output.");
  EXPECT_EQ(result.errorStatus, "");
}

TEST_F(MexFunctionErrors, ALongMessageIsCutToTheBufferNotOverrun) {
  auto [block, chart] = fake_block();
  // A chart slot that raises a message longer than the module's buffer.
  chart.table.rtwFn = [](SFcnBlock*) { sf_raise_error("%s", std::string(10000, 'm').c_str()); };
  const MethodResult result = zqhost::write_rtw(block);
  EXPECT_TRUE(result.matlabError);
  EXPECT_EQ(result.message, std::string(8191, 'm'));
}

}  // namespace
