// Every carried chart's identity values against its facts: the S-function
// checksum words and text at set-up and in the code-generation queries, the
// port records set-up marks, the chart checksum, the autoinheritance
// description, the resolved functions, the uses value, the simulation-state
// description text and the dispatcher's message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart_entries.h"
#include "chart_info_checks.h"
#include "marshal_recorder.h"
#include "sf_rtw_info.h"
#include "sf_runtime.h"
#include "shared_chart_test.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

class ChartIdentityTest : public SharedChartTest {
 protected:
  const ChartEntries& entries() {
    const ChartEntries* e = zq_chart_entries(number());
    EXPECT_NE(e, nullptr) << "the module's chart table lacks chart " << number();
    static const ChartEntries none{};
    return e == nullptr ? none : *e;
  }

  // The chart's block with one spare input and output port record beyond its
  // own, to show that set-up marks only the chart's ports.
  HostBlock& block_with_spare_ports() {
    zqhost::BlockShape shape = zqtest::facts_block_shape(facts());
    shape.inputWidths.push_back(1);
    shape.outputWidths.push_back(1);
    return block(shape);
  }

  // The chart's optimization queries (the model's preload is not one).
  std::vector<zqhost::RtwInfoCall> chart_queries() {
    std::vector<zqhost::RtwInfoCall> calls;
    for (const zqhost::RtwInfoCall& c : session().rtw_info().calls()) {
      if (!std::isnan(c.chartNumber)) calls.push_back(c);
    }
    return calls;
  }
};

TEST_P(ChartIdentityTest, SetUpWritesTheWordsAndAsksUnderTheChartsTextAndNumber) {
  HostBlock& block = block_with_spare_ports();
  block.set_mode(simModeExternal, 0);
  const zqhost::MethodResult result = zqhost::set_up(block);
  ASSERT_TRUE(result.ok()) << result.failure();
  const SFcnBlock* s = block.sfcn();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->sfcnChecksum[i], facts().sfunChecksumWords[i]) << i;
  const std::vector<zqhost::RtwInfoCall> queries = chart_queries();
  EXPECT_FALSE(queries.empty());
  for (const zqhost::RtwInfoCall& c : queries) {
    EXPECT_EQ(c.chartNumber, static_cast<double>(number())) << c.name;
    EXPECT_EQ(c.checksum, facts().sfunChecksum) << c.name;
  }
  const int nIn = zqfacts::input_count(facts());
  const int nOut = zqfacts::output_count(facts());
  for (int k = 0; k <= nIn; ++k) {
    EXPECT_EQ((s->inputPorts[k].portFlags & (1u << 14)) != 0, k < nIn) << "input port " << k;
  }
  for (int k = 0; k <= nOut + 1; ++k) {
    EXPECT_EQ((s->outputPorts[k].portFlags & (1u << 18)) != 0, k >= 1 && k <= nOut)
        << "output port " << k;
  }
  EXPECT_EQ(s->outputPorts[0].portFlags, 0u);
  EXPECT_STREQ(entries().checksum_string(), facts().sfunChecksum);
}

TEST_P(ChartIdentityTest, InlinableSetUpMarksEachOfTheChartsPortsByItsOwnAnswer) {
  HostBlock& block = fact_block();
  block.set_mode(simModeCodeGen, 1);
  // One answer per port, each port's own: the runtime accepts only an answer
  // of the count the chart passes.
  std::vector<double> expressionable, reusable;
  for (int k = 0; k < zqfacts::input_count(facts()); ++k) expressionable.push_back(k % 3 != 1);
  for (int k = 0; k < zqfacts::output_count(facts()); ++k) reusable.push_back(k % 2);
  session().rtw_info().set_answer_row("expressionable_inputs", expressionable);
  session().rtw_info().set_answer_row("reusable_outputs", reusable);
  const zqhost::MethodResult result = zqhost::set_up(block);
  ASSERT_TRUE(result.ok()) << result.failure();
  const SFcnBlock* s = block.sfcn();
  for (size_t k = 0; k < expressionable.size(); ++k) {
    EXPECT_EQ((s->inputPorts[k].portFlags & kPortExpressionableFlag) != 0, expressionable[k] != 0)
        << "input port " << k;
  }
  for (size_t k = 0; k < reusable.size(); ++k) {
    EXPECT_EQ((s->outputPorts[k + 1].portFlags & kPortReusableFlag) != 0, reusable[k] != 0)
        << "output port " << k + 1;
  }
  EXPECT_EQ(s->outputPorts[0].portFlags, 0u);
}

TEST_P(ChartIdentityTest, ChartChecksumFillsFourWordsAndNothingElse) {
  mxArray* plhs[1] = {mxCreateDoubleMatrix(1, 5, mxREAL)};
  mxGetPr(plhs[0])[4] = -1.0;
  entries().fill_chart_checksum(plhs);
  for (int i = 0; i < 4; ++i) {
    EXPECT_SAME_DOUBLE(static_cast<double>(facts().chartChecksumWords[i]), mxGetPr(plhs[0])[i])
        << i;
  }
  EXPECT_SAME_DOUBLE(-1.0, mxGetPr(plhs[0])[4]);
  EXPECT_EQ(mxGetM(plhs[0]), 1u);
  EXPECT_EQ(mxGetN(plhs[0]), 5u);
  mxDestroyArray(plhs[0]);
}

TEST_P(ChartIdentityTest, AutoinheritanceDescribesThePortsWhole) {
  EXPECT_STREQ(entries().autoinheritanceChecksum, facts().autoinheritanceChecksum);
  MxPtr info(entries().build_autoinheritance_info());
  zqtest::expect_autoinheritance(info.get(), facts());
}

TEST_P(ChartIdentityTest, ResolvedFunctionsWhole) {
  zqtest::MarshalRecorder recorder;
  MxPtr info(entries().build_name_capture_info());
  zqtest::expect_resolved_functions(info.get(), facts());
  if (!facts().resolvedFunctions.empty()) return;
  // Without a library function the answer is made from no data as a real
  // 0x1 double named "nameCaptureInfo", and handed on through one copy.
  const std::vector<SfMxCall>& calls = recorder.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, SfMxFunction::FromNative);
  EXPECT_EQ(calls[0].name, "nameCaptureInfo");
  EXPECT_EQ(calls[0].typeCode, sfTypeDouble);
  EXPECT_EQ(calls[0].complexity, 0);
  EXPECT_EQ(calls[0].ndims, 2);
  EXPECT_EQ(calls[0].dims, (std::vector<int>{0, 1}));
  EXPECT_EQ(calls[1].function, SfMxFunction::TakeCopy);
  EXPECT_EQ(calls[1].persistent, 0);
}

TEST_P(ChartIdentityTest, UsesValueIsAnEmptyRowCell) {
  MxPtr uses(entries().build_third_party_uses_info());
  ASSERT_NE(uses, nullptr);
  EXPECT_TRUE(mxIsCell(uses.get()));
  EXPECT_EQ(mxGetM(uses.get()), 1u);
  EXPECT_EQ(mxGetN(uses.get()), 0u);
}

TEST_P(ChartIdentityTest, SimulationStateDescriptionTextByteForByte) {
  EXPECT_EQ(module_var_info_text(number()), zqfacts::var_info_text(facts()));
}

TEST_P(ChartIdentityTest, DispatcherNamesItselfForAnUnknownMethod) {
  HostBlock& block = fact_block();
  for (int method : {104, 0, -1, 110, 119}) {
    EXPECT_EQ(raised_message([&] { entries().method_dispatcher(block.sfcn(), method, nullptr); }),
              zqfacts::dispatcher_message(number(), method));
  }
}

// With no block at all: the refusal reads nothing of a block.
TEST_P(ChartIdentityTest, DispatcherRefusesAnUnknownMethodWithoutABlock) {
  ASSERT_NE(entries().method_dispatcher, nullptr);
  for (int method : {104, 0, -1, 110, 119}) {
    EXPECT_EQ(raised_message([&] { entries().method_dispatcher(nullptr, method, nullptr); }),
              zqfacts::dispatcher_message(number(), method));
  }
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(ChartIdentityTest);

}  // namespace
}  // namespace zqcharttest
