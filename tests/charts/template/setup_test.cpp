// Set-work-widths (method 111) in each mode, with and without the host-request
// service, and parameter change (method 118).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../chart_test_support.h"
#include "chart_facts.h"
#include "chart_roles.h"

namespace zqcharttest {
namespace {

using Requests = std::vector<std::pair<int, int>>;

// The requests a block sent, without the block-handle requests (21) with which
// the runtime routes each method to the chart.
Requests requests_of(const HostBlock& block) {
  // Keeps the order and any repeats, so tests can compare whole sequences. Only the code and the
  // integer argument survive; a test that needs the byte value reads the block's own request
  // records.
  Requests out;
  for (const zqhost::HostRequest& r : block.requests()) {
    if (r.code != requestBlockHandle) out.emplace_back(r.code, r.intArg);
  }
  return out;
}

// Serves only as a non-null address. Set-up is expected to replace it with null, and after a
// failed set-up its presence shows that the write was not reached.
void placeholder_derivatives(SFcnBlock*) {}

// Shifts an unsigned 1, so bit(31) is still well defined; n must stay within 0 to 31. For example,
// bit(14) is 0x4000.
constexpr uint32_t bit(int n) {
  return 1u << n;
}

class SetWorkWidthsTest : public ChartTest {
 protected:
  // A block of chart `chart` with flags and words preset so that every bit the
  // set-up must leave alone is visible.
  HostBlock& preset_block(int chart, int mode, int subMode = 1) {
    HostBlock& block = chart_block(chart);
    block.set_mode(mode, subMode);
    SFcnBlock* s = block.sfcn();
    s->options = 0x1u;
    // Leaves bits 0, 8 and 14 set whatever the block started with. Bit 0 must survive set-up,
    // while 8 and 14 start set so that code generation clearing them can be seen.
    s->blockFlags = (s->blockFlags & ~(bit(8) | bit(14))) | bit(0) | bit(8) | bit(14);
    s->derivativesMethod = &placeholder_derivatives;
    // Bits 0 to 2 are set. An inlinable chart clears bits 1 and 2 and sets 1 again, so 0x7 turns
    // into 0x3 before bit 14 is added, and the loss of bit 2 shows the change.
    s->inputPorts[0].portFlags = 0x7u;
    s->outputPorts[0].portFlags = 0x5u;
    s->outputPorts[1].portFlags = 0x1u;
    return block;
  }

  // The optimization queries of the charts (the preload is not one).
  std::vector<std::string> queries() {
    std::vector<std::string> names;
    for (const zqhost::RtwInfoCall& c : session().rtw_info().calls()) {
      // The preload is recorded with NaN as its chart number. The rest are returned in call order,
      // so the tests pin the order of the queries as well as their names.
      if (std::isnan(c.chartNumber)) continue;
      names.push_back(c.name);
    }
    return names;
  }

  // Holds for blocks of chart 2 that came from preset_block: the checksum words are read from
  // chart 2's facts and the other checks rely on the preset values.
  void expect_every_mode_writes(const HostBlock& block) {
    const SFcnBlock* s = block.sfcn();
    // An exact comparison: the preset bit 0 stays, bit 29 is added and no other bit may appear,
    // which gives 0x20000001.
    EXPECT_EQ(s->options, 0x1u | bit(29));
    const zqfacts::Words& words = zqfacts::chart_facts(2)->sfunChecksumWords;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->sfcnChecksum[i], words[i]) << "word " << i;
    EXPECT_EQ(s->derivativesMethod, nullptr);
    EXPECT_NE(s->blockFlags & bit(10), 0u);
    EXPECT_NE(s->blockFlags & bit(0), 0u);
  }
};

TEST_F(SetWorkWidthsTest, NormalModeSetsOptionsWordsAndFlagsOnly) {
  HostBlock& block = preset_block(2, simModeNormal, 0);
  block.set_host_extension(true);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  expect_every_mode_writes(block);
  const SFcnBlock* s = block.sfcn();
  EXPECT_NE(s->blockFlags & bit(8), 0u);   // untouched outside code generation
  EXPECT_NE(s->blockFlags & bit(14), 0u);  // untouched outside code generation
  EXPECT_EQ(s->inputPorts[0].portFlags, 0x7u);
  EXPECT_EQ(s->outputPorts[0].portFlags, 0x5u);
  EXPECT_EQ(s->outputPorts[1].portFlags, 0x1u);
  EXPECT_TRUE(queries().empty());
  // Normal mode asks no optimization queries, and this pointer stays null. The code-generation
  // case expects it to be set.
  EXPECT_EQ(optimization_info, nullptr);
  // Request 197 depends on the host extension being on; the next test turns it off and expects no
  // request. Its byte value is checked here because the filtered list drops it.
  ASSERT_EQ(block.requests_of(197).size(), 1u);
  EXPECT_EQ(block.requests_of(197)[0].intArg, 0);
  EXPECT_EQ(block.requests_of(197)[0].byteValue, 1);
  EXPECT_EQ(requests_of(block).size(), 1u);
}

TEST_F(SetWorkWidthsTest, NoHostExtensionNoRequest) {
  HostBlock& block = preset_block(2, simModeNormal, 0);
  block.set_host_extension(false);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  expect_every_mode_writes(block);
  EXPECT_TRUE(requests_of(block).empty());
}

struct ModeCase {
  // Used as the test name's suffix, so it must be unique within the suite and hold only characters
  // GoogleTest accepts in a name.
  const char* name;
  int mode;
  int subMode;
};

// Failures name the case, not its bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.name;
}

// Each test of this suite runs once per mode case, so code generation in two sub-modes and
// external mode must all meet the same expectations.
class CodeGenerationSetUpTest : public SetWorkWidthsTest,
                                public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CodeGenerationSetUpTest, InlinableChartQueriesAndSetsPortFlags) {
  HostBlock& block = preset_block(2, GetParam().mode, GetParam().subMode);
  // An answer of 5 is easy to tell from a plain yes or no. It comes back as the integer argument
  // of request 98 below.
  session().rtw_info().set_answer("gatewayCannotBeInlinedMultipleTimes", 5.0);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  expect_every_mode_writes(block);
  const SFcnBlock* s = block.sfcn();
  // Works out to 0x4003: bit 0 is kept, bit 2 is dropped, and bits 1 and 14 are set.
  EXPECT_EQ(s->inputPorts[0].portFlags, (0x7u & ~0x6u) | bit(1) | bit(14));
  EXPECT_EQ(s->outputPorts[1].portFlags, 0x1u | bit(18));
  EXPECT_EQ(s->outputPorts[0].portFlags, 0x5u);
  EXPECT_NE(s->blockFlags & bit(8), 0u);   // RTWCG answered 1
  EXPECT_EQ(s->blockFlags & bit(14), 0u);  // inlinable
  EXPECT_EQ(queries(), (std::vector<std::string>{
                           "chart_inlinable", "RTWCG", "gatewayCannotBeInlinedMultipleTimes",
                           "updateBuildInfo", "expressionable_inputs", "reusable_outputs",
                           "dworkInfo", "machineDataVarInfo"}));
  for (const zqhost::RtwInfoCall& c : session().rtw_info().calls()) {
    // The preload has to be skipped here as well, since NaN compares unequal to 2.0 and would fail
    // the check.
    if (std::isnan(c.chartNumber)) continue;
    EXPECT_EQ(c.chartNumber, 2.0) << c.name;
    EXPECT_EQ(c.checksum, zqfacts::chart_facts(2)->sfunChecksum) << c.name;
  }
  // Request 31 carries 1 for an inlinable chart and 0 in the next test; 98 carries the gateway
  // answer. The order is part of the expectation.
  EXPECT_EQ(requests_of(block), (Requests{{31, 1}, {92, 1}, {93, 1}, {98, 5}, {203, 0}}));
  EXPECT_NE(optimization_info, nullptr);
}

TEST_P(CodeGenerationSetUpTest, ChartNotInlinableKeepsInputFlagsAndAsksNoPortQuestions) {
  HostBlock& block = preset_block(2, GetParam().mode, GetParam().subMode);
  session().rtw_info().set_answer("chart_inlinable", 0.0);
  block.set_host_extension(true);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  expect_every_mode_writes(block);
  const SFcnBlock* s = block.sfcn();
  // Works out to 0x4007. The two port queries are not asked, so bits 1 and 2 keep their preset
  // values; bit 14 is added whether or not the chart is inlinable.
  EXPECT_EQ(s->inputPorts[0].portFlags, 0x7u | bit(14));
  EXPECT_EQ(s->outputPorts[1].portFlags, 0x1u | bit(18));
  EXPECT_NE(s->blockFlags & bit(14), 0u);
  EXPECT_EQ(queries(), (std::vector<std::string>{
                           "chart_inlinable", "RTWCG", "gatewayCannotBeInlinedMultipleTimes",
                           "updateBuildInfo", "dworkInfo", "machineDataVarInfo"}));
  // With the host extension on, request 197 comes after the code-generation requests.
  EXPECT_EQ(requests_of(block), (Requests{{31, 0}, {92, 1}, {93, 1}, {98, 0}, {203, 0}, {197, 0}}));
}

TEST_P(CodeGenerationSetUpTest, WithoutRequestServiceSendsNothingAndSkipsTheGatewayQuery) {
  HostBlock& block = preset_block(2, GetParam().mode, GetParam().subMode);
  block.set_request_service(false);
  block.set_host_extension(true);
  // Without the service the block's handle reads as 0: the block is the
  // session's block of handle 0, so the method is routed to it.
  block.set_handle(0.0);
  const zqhost::MethodResult result = zqhost::set_up(block);
  ASSERT_TRUE(result.ok()) << result.failure();
  expect_every_mode_writes(block);
  EXPECT_EQ(block.sfcn()->inputPorts[0].portFlags, (0x7u & ~0x6u) | bit(1) | bit(14));
  // Only the gateway query drops out, the one whose answer the other cases see in request 98. The
  // remaining queries keep their order.
  EXPECT_EQ(queries(), (std::vector<std::string>{"chart_inlinable", "RTWCG", "updateBuildInfo",
                                                 "expressionable_inputs", "reusable_outputs",
                                                 "dworkInfo", "machineDataVarInfo"}));
  // Looks at the unfiltered list, so not even a block-handle request may have been sent.
  EXPECT_TRUE(block.requests().empty());
}

TEST_P(CodeGenerationSetUpTest, RtwcgAnswerSetsBitEightFromItsLowestBit) {
  struct Answer {
    double value;
    bool bit8;
  };
  // The value 2 is binary 10 and has a lowest bit of 0, so a plain non-zero test would get it
  // wrong; 3 is binary 11 and counts as yes. Bit 8 is preset, so the false cases prove that it is
  // cleared.
  for (const Answer a : {Answer{0.0, false}, Answer{2.0, false}, Answer{3.0, true}}) {
    HostBlock& block = preset_block(2, GetParam().mode, GetParam().subMode);
    session().rtw_info().set_answer("RTWCG", a.value);
    ASSERT_TRUE(zqhost::set_up(block).ok());
    EXPECT_EQ((block.sfcn()->blockFlags & bit(8)) != 0, a.bit8) << "RTWCG " << a.value;
    EXPECT_NE(block.sfcn()->blockFlags & bit(0), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CodeGenerationSetUpTest,
                         ::testing::Values(ModeCase{"CodeGeneration", simModeCodeGen, 1},
                                           ModeCase{"CodeGenerationSubMode4", simModeCodeGen, 4},
                                           ModeCase{"External", simModeExternal, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SetWorkWidthsTest, PortRecordsBeyondTheChartsPortsStayUntouched) {
  zqhost::BlockShape wiring;
  wiring.path = "Zorvek_Quelsim1/Wide";
  wiring.chartNumber = 2;
  // One input and one output more than the chart uses. The extra records are input 1 and output 2,
  // which get 0x6 below so that a stray write would show.
  wiring.inputWidths = {1, 1};
  wiring.outputWidths = {1, 1};
  HostBlock& block = this->block(wiring);
  block.set_mode(simModeCodeGen, 1);
  block.sfcn()->inputPorts[1].portFlags = 0x6u;
  block.sfcn()->outputPorts[2].portFlags = 0x6u;
  ASSERT_TRUE(zqhost::set_up(block).ok());
  // This block skips preset_block, so its flags hold just the bits that set-up adds: 0x4002 for
  // the input.
  EXPECT_EQ(block.sfcn()->inputPorts[0].portFlags, bit(1) | bit(14));
  EXPECT_EQ(block.sfcn()->outputPorts[1].portFlags, bit(18));
  EXPECT_EQ(block.sfcn()->inputPorts[1].portFlags, 0x6u);
  EXPECT_EQ(block.sfcn()->outputPorts[2].portFlags, 0x6u);
  EXPECT_EQ(block.sfcn()->outputPorts[0].portFlags, 0u);
}

// Each chart's text is checked against its facts by the shared identity suite.
TEST_F(SetWorkWidthsTest, ChecksumStringIsTheSameConstantEachCall) {
  EXPECT_EQ(c2_Zorvek_Quelsim1_checksum_string(), c2_Zorvek_Quelsim1_checksum_string());
}

TEST_F(SetWorkWidthsTest, AFailingQueryStopsBeforeTheWordsAreWritten) {
  HostBlock& block = preset_block(2, simModeCodeGen, 1);
  // RTWCG is the second query, asked after chart_inlinable, so set-up has already begun when the
  // failure strikes.
  session().rtw_info().fail("RTWCG");
  const zqhost::MethodResult result = zqhost::set_up(block);
  EXPECT_FALSE(result.ok());
  // Options, checksum words and derivatives method keep their earlier values, which shows that
  // set-up writes them only after the queries have succeeded.
  EXPECT_EQ(block.sfcn()->options, 0x1u);
  EXPECT_EQ(block.sfcn()->sfcnChecksum[0], 0u);
  EXPECT_NE(block.sfcn()->derivativesMethod, nullptr);
}

class ParameterChangeTest : public ChartTest {};

TEST_F(ParameterChangeTest, FlaggedParametersAreNoticedInOrder) {
  HostBlock& block = running_block(2);
  // A parameter counts as flagged when bit 1 of its word is set: 2 and 3 qualify, 0 and 1 do not.
  // That picks indexes 0, 2 and 5, which become the arguments of request 33.
  block.set_dialog_params({2u, 0u, 2u, 1u, 0u, 3u});
  // Removes what set-up and start sent, so the list below comes from the parameter change alone.
  block.clear_requests();
  ASSERT_TRUE(zqhost::process_parameters(block).ok());
  EXPECT_EQ(requests_of(block), (Requests{{33, 0}, {33, 2}, {33, 5}}));
  zqhost::terminate(block);
}

TEST_F(ParameterChangeTest, NoFlaggedParameterSendsNothing) {
  HostBlock& block = running_block(16);
  // None of these words has bit 1 set; 1 and 4 show that other bits do not count as a flag.
  block.set_dialog_params({0u, 1u, 4u});
  block.clear_requests();
  ASSERT_TRUE(zqhost::process_parameters(block).ok());
  EXPECT_TRUE(block.requests_of(33).empty());
  zqhost::terminate(block);
}

TEST_F(ParameterChangeTest, StartedModelAndABlockWithoutInstance) {
  HostBlock& running = running_block(2, "Zorvek_Quelsim1/Running");
  HostBlock& idle = chart_block(2, "Zorvek_Quelsim1/Idle");
  ASSERT_EQ(machine_is_started(), 1);
  // The idle block is set up but never started, so it has no instance, while the running block
  // keeps the machine started. Its flagged parameter must still be reported, and only the running
  // block needs terminating.
  ASSERT_TRUE(zqhost::set_up(idle).ok());
  idle.set_dialog_params({2u});
  idle.clear_requests();
  const zqhost::MethodResult result = zqhost::process_parameters(idle);
  ASSERT_TRUE(result.ok()) << result.failure();
  EXPECT_EQ(requests_of(idle), (Requests{{33, 0}}));
  zqhost::terminate(running);
}

TEST_F(ParameterChangeTest, WithoutRequestServiceNothingIsSent) {
  HostBlock& block = running_block(2);
  block.set_dialog_params({2u, 2u});
  // Switched off only once the block is running, so set-up and start still had the service and
  // just the parameter change goes without it.
  block.set_request_service(false);
  block.set_handle(0.0);  // the handle the block reads without the service
  block.clear_requests();
  const zqhost::MethodResult result = zqhost::process_parameters(block);
  ASSERT_TRUE(result.ok()) << result.failure();
  EXPECT_TRUE(block.requests().empty());
  zqhost::terminate(block);
}

}  // namespace
}  // namespace zqcharttest
