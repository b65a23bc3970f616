// The wrapper's method-code switch behind mexFunction: entries installed at
// 111, refusals before that and for unknown codes, the simulation-state gate,
// method 108 and the derivatives method.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fake_chart.h"
#include "simstruc.h"

namespace {

using zqhost::MethodResult;
using zqtest::FakeChartTest;

std::string not_set_up(int method) {
  return "Unexpected call to method " + std::to_string(method) +
         ": the block's methods are not set up (method 111 has not run).";
}

std::string unknown(int method) {
  return "Unexpected call to method " + std::to_string(method) +
         ": the S-function does not handle it.";
}

// A method call whose fourth argument is `code` as given (owned by the caller).
MethodResult call_with_code(zqhost::HostBlock& block, const mxArray* code) {
  zqhost::MxPtr empty(mxCreateDoubleMatrix(0, 0, mxREAL));
  const mxArray* prhs[4] = {empty.get(), empty.get(), empty.get(), code};
  mxArray* plhs[2] = {nullptr, sfun_slot_from_block(block.sfcn())};
  block.sfcn()->errorStatus.clear();
  MethodResult result;
  try {
    mexFunction(-1, plhs, 4, prhs);
  } catch (const zqmx::MexError& error) {
    result.matlabError = true;
    result.message = error.message();
  }
  mxDestroyArray(plhs[0]);
  result.errorStatus = block.sfcn()->errorStatus;
  return result;
}

class WrapperSwitch : public FakeChartTest {};

TEST_F(WrapperSwitch, EveryMethodBeforeSetUpIsRefusedAsTheBlocksError) {
  zqhost::HostBlock& block = chart_block(2);
  for (int method : {102, 104, 107, 108, 117, 118, 119, 134, 139, 140, 144, 145}) {
    zqhost::MxPtr state(mxCreateDoubleMatrix(0, 0, mxREAL));
    const MethodResult result = zqhost::call_method(block, method, state.get());
    EXPECT_FALSE(result.matlabError) << method << ": " << result.message;
    EXPECT_EQ(result.errorStatus, not_set_up(method)) << method;
  }
  // Without a derivatives method there is nothing to run and nothing to report.
  EXPECT_TRUE(zqhost::call_method(block, 106).ok());
  EXPECT_EQ(block.sfcn()->userData, nullptr);
}

TEST_F(WrapperSwitch, SetUpInstallsEveryRuntimeEntryAndTheDerivativesMethod) {
  // A block of another model: the entries are installed before the chart is
  // looked for, so they stay although set-up itself fails.
  zqhost::BlockShape shape;
  shape.modelName = "OtherModel";
  shape.chartNumber = 2;
  zqhost::HostBlock& block = this->block(shape);
  const MethodResult result = zqhost::set_up(block);
  EXPECT_TRUE(result.matlabError);
  const SFcnMethodSlots& slots = block.sfcn()->methods;
  EXPECT_EQ(slots.setWorkWidths, &sf_mdl_set_work_widths);
  EXPECT_EQ(slots.start, &sf_mdl_start);
  EXPECT_EQ(slots.processParameters, &sf_mdl_process_parameters);
  EXPECT_EQ(slots.initializeConditions, &sf_mdl_initialize_conditions);
  EXPECT_EQ(slots.outputs, &sf_mdl_outputs);
  EXPECT_EQ(slots.derivatives, &sf_mdl_derivatives);
  EXPECT_EQ(slots.terminate, &sf_mdl_terminate);
  EXPECT_EQ(slots.unnamed108, &sf_mdl_flag108);
  EXPECT_EQ(slots.rtw, &sf_mdl_rtw);
  EXPECT_EQ(slots.extModeExec, &sf_mdl_ext_mode_exec);
  EXPECT_EQ(slots.enable, &sf_mdl_enable);
  EXPECT_EQ(slots.disable, &sf_mdl_disable);
  EXPECT_EQ(slots.getSimState, &sf_mdl_get_sim_state);
  EXPECT_EQ(slots.setSimState, &sf_mdl_set_sim_state);
  EXPECT_EQ(block.sfcn()->derivativesMethod, &sf_mdl_derivatives);
}

TEST_F(WrapperSwitch, StoredEntriesRunTheirChartSlots) {
  auto [block, chart] = fake_block();
  const struct {
    int method;
    const char* slot;
  } cases[] = {
      {102, "initialize"}, {104, "output"}, {139, "enable"}, {140, "disable"}, {119, "rtw"}};
  for (const auto& c : cases) {
    chart.calls.clear();
    const MethodResult result = zqhost::call_method(block, c.method);
    EXPECT_TRUE(result.ok()) << c.method << ": " << result.failure();
    EXPECT_EQ(chart.joined(), c.slot) << c.method;
  }
}

TEST_F(WrapperSwitch, UnknownCodesAreRefusedAndFractionalCodesTruncate) {
  auto [block, chart] = fake_block();
  for (int method : {0, 1, 100, 103, 105, 110, 141, 146, 999, -104}) {
    const MethodResult result = zqhost::call_method(block, method);
    EXPECT_FALSE(result.matlabError) << method;
    EXPECT_EQ(result.errorStatus, unknown(method)) << method;
  }
  EXPECT_EQ(chart.joined(), "");
  zqhost::MxPtr code(mxCreateDoubleScalar(104.75));
  EXPECT_TRUE(call_with_code(block, code.get()).ok());
  EXPECT_EQ(chart.joined(), "output");
}

TEST_F(WrapperSwitch, ACodeThatIsNoNumberIsRefused) {
  auto [block, chart] = fake_block();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<zqhost::MxPtr> codes;
  codes.emplace_back(mxCreateDoubleScalar(std::nan("")));
  codes.emplace_back(mxCreateDoubleScalar(inf));
  codes.emplace_back(mxCreateDoubleScalar(-inf));
  codes.emplace_back(mxCreateDoubleScalar(1e300));
  codes.emplace_back(mxCreateDoubleScalar(4294967400.0));
  codes.emplace_back(mxCreateString("h"));  // a char is not a method code
  codes.emplace_back(mxCreateDoubleMatrix(0, 0, mxREAL));
  codes.emplace_back(mxCreateDoubleMatrix(1, 2, mxREAL));
  codes.emplace_back(nullptr);
  for (const zqhost::MxPtr& code : codes) {
    const MethodResult result = call_with_code(block, code.get());
    EXPECT_FALSE(result.matlabError);
    EXPECT_EQ(result.errorStatus, "Unexpected method call: the method code is not a number.");
  }
  EXPECT_EQ(chart.joined(), "");
}

TEST_F(WrapperSwitch, SimulationStateCallsPassOnlyUnderSettingThree) {
  auto [block, chart] = fake_block();
  chart.add_unnamed_method();
  // Every other bit of the flag word set: only the four-bit field counts.
  const uint32_t others = ~kSimStateSettingMask;
  for (uint32_t setting : {0u, 1u, 2u, 4u, 7u, 11u, 15u}) {
    block.sfcn()->blockFlags = others | (setting << kSimStateSettingShift);
    zqhost::StateResult get = zqhost::get_sim_state(block);
    EXPECT_FALSE(get.result.matlabError) << setting;
    EXPECT_EQ(get.result.errorStatus, "Unexpected call to mdlGetSimState") << setting;
    EXPECT_EQ(get.state, nullptr);
    zqhost::MxPtr state(mxCreateDoubleScalar(1.0));
    const MethodResult set = zqhost::set_sim_state(block, state.get());
    EXPECT_FALSE(set.matlabError) << setting;
    EXPECT_EQ(set.errorStatus, "Unexpected call to mdlSetSimState") << setting;
  }
  // Neither the state slots nor method 108's slot ran.
  EXPECT_EQ(chart.joined(), "");

  block.sfcn()->blockFlags = others | (3u << kSimStateSettingShift);
  mxArray* answer = mxCreateDoubleScalar(42.0);
  chart.stateAnswer = answer;
  zqhost::StateResult get = zqhost::get_sim_state(block);
  EXPECT_TRUE(get.result.ok()) << get.result.failure();
  EXPECT_EQ(get.state.get(), answer);
  zqhost::MxPtr state(mxCreateDoubleScalar(5.0));
  EXPECT_TRUE(zqhost::set_sim_state(block, state.get()).ok());
  EXPECT_EQ(chart.stateGiven, state.get());
  EXPECT_EQ(chart.joined(), "getSimState,setSimState");
}

TEST_F(WrapperSwitch, SetStateWithoutAStateArgumentIsRefused) {
  auto [block, chart] = fake_block();
  // call_method passes prhs[4] only for 145; an empty one stands for none.
  const MethodResult result = zqhost::call_method(block, 145, nullptr);
  EXPECT_FALSE(result.matlabError);
  EXPECT_EQ(result.errorStatus,
            "Unexpected call to mdlSetSimState: no simulation state was given.");
  EXPECT_EQ(chart.joined(), "");
}

TEST_F(WrapperSwitch, Method108NeverCallsAnEmptySlot) {
  auto [block, chart] = fake_block();
  EXPECT_TRUE(zqhost::call_method(block, 108).ok());
  EXPECT_EQ(chart.joined(), "");
  chart.add_unnamed_method();
  EXPECT_TRUE(zqhost::call_method(block, 108).ok());
  EXPECT_EQ(chart.joined(), "unnamed");
}

TEST_F(WrapperSwitch, DerivativesRunOnlyWhileTheBlockHasTheMethod) {
  auto [block, chart] = fake_block();
  chart.add_derivatives();
  // The chart's set-up removed the derivatives method.
  ASSERT_EQ(block.sfcn()->derivativesMethod, nullptr);
  EXPECT_TRUE(zqhost::call_method(block, 106).ok());
  EXPECT_EQ(chart.joined(), "");
  block.sfcn()->derivativesMethod = sf_mdl_derivatives;
  EXPECT_TRUE(zqhost::call_method(block, 106).ok());
  EXPECT_EQ(chart.joined(), "derivatives");
}

TEST_F(WrapperSwitch, AMethodCallWithoutABlockIsAMatlabError) {
  zqhost::MxPtr empty(mxCreateDoubleMatrix(0, 0, mxREAL));
  zqhost::MxPtr code(mxCreateDoubleScalar(104.0));
  const mxArray* prhs[4] = {empty.get(), empty.get(), empty.get(), code.get()};
  mxArray* plhs[2] = {nullptr, nullptr};
  try {
    mexFunction(-1, plhs, 4, prhs);
    ADD_FAILURE() << "no error";
  } catch (const zqmx::MexError& error) {
    EXPECT_EQ(error.message(), "S-function method call without a block.");
  }
}

}  // namespace
