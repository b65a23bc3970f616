// The runtime's code-generation optimization queries, the DWork registration
// and what they leave in the block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../sfun/fake_chart.h"
#include "sf_rtw_info.h"
#include "value_text.h"

namespace {

using zqtest::FakeChartTest;

const char* kPreload = "preload_infomatman_for_rtw_optimization_info";

// For a call that failed. An answer that arrived but has the wrong form gets the text of
// unexpected() instead.
std::string call_failure(const std::string& name) {
  return "Stateflow Internal Error: \nError calling rtw_optimization_info for '" + name + "'.\n";
}
std::string unexpected(const std::string& name) {
  return "Stateflow Internal Error: \nUnexpected answer of rtw_optimization_info for '" + name +
         "'.\n";
}

// The message the body raised ("" when it returned).
template <class Body>
std::string raised(Body&& body) {
  // An empty string stands for a normal return. Exceptions other than SfRuntimeError pass through
  // and fail the test.
  try {
    body();
  } catch (const SfRuntimeError& error) {
    return error.message;
  }
  return "";
}

// Fixture with a preloaded information array, which the tests lend to the queries through
// info_.get(). The fixture stays its owner and frees it in TearDown.
class RtwInfo : public FakeChartTest {
 protected:
  void SetUp() override {
    // The base goes first, because the preload below already needs the session.
    FakeChartTest::SetUp();
    // Two different names, so that a test can recognise this array by its "M1" when a query passes
    // it on.
    info_.reset(sf_rtw_info_preload("M1", "M2"));
    ASSERT_NE(info_, nullptr);
    // The preload is itself a call of "sf". Both records are emptied here, so the counts in the
    // tests start at zero.
    session().rtw_info().clear_calls();
    session().clear_calls();
  }
  void TearDown() override {
    // Frees the array before the base tears down, the reverse of the order in SetUp.
    info_.reset();
    FakeChartTest::TearDown();
  }

  zqhost::HostBlock& ported_block(std::vector<int> inputs, std::vector<int> outputs) {
    zqhost::BlockShape shape;
    shape.inputWidths = std::move(inputs);
    shape.outputWidths = std::move(outputs);
    return block(shape);
  }

  zqhost::RtwInfoService& service() { return session().rtw_info(); }
  zqhost::MxPtr info_;
};

TEST_F(RtwInfo, PreloadAsksSfForTheTwoModelNames) {
  zqhost::MxPtr info(sf_rtw_info_preload("Zorvek_Quelsim1", "MainModel"));
  ASSERT_NE(info, nullptr);
  // The main machine is the second argument; two different names would show a swap.
  EXPECT_EQ(zqhost::char_text(mxGetField(info.get(), 0, "mainMachineName")), "MainModel");
  const std::vector<zqhost::RecordedCall> calls = session().calls_of("sf");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].nlhs, 1);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"'Private'", "'" + std::string(kPreload) + "'",
                                                     "'Zorvek_Quelsim1'", "'MainModel'"}));
}

TEST_F(RtwInfo, AFailedPreloadRaisesTheInternalError) {
  // Failures are set by name, and the preload takes part under its own name like any property.
  service().fail(kPreload);
  EXPECT_EQ(raised([] { sf_rtw_info_preload("Zorvek_Quelsim1", "Zorvek_Quelsim1"); }),
            "Stateflow Internal Error: \nError calling "
            "preload_infomatman_for_rtw_optimization_info.\n");
}

TEST_F(RtwInfo, AQueryPassesTheInformationChartNumberChecksumAndName) {
  zqhost::HostBlock& block = ported_block({1}, {1});
  service().set_answer("RTWCG", 1.0);
  // The chart number is passed on as given: 17 has nothing to do with this block, which was built
  // from port widths alone.
  EXPECT_EQ(sf_rtw_info_query(block.sfcn(), "DhqQY2qGJicnD642AbU8C", info_.get(), 17, "RTWCG"), 1u);
  const std::vector<zqhost::RecordedCall> calls = session().calls_of("sf");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].nlhs, 1);
  EXPECT_EQ(calls[0].args,
            (std::vector<std::string>{"'Private'", "'rtw_optimization_info'", "<struct 1x1>", "17",
                                      "'DhqQY2qGJicnD642AbU8C'", "'RTWCG'"}));
  // The service keeps its own record, which reads the machine name out of the array. The session's
  // record shows the array just as <struct 1x1>.
  const zqhost::RtwInfoCall call = service().calls().back();
  EXPECT_EQ(call.infoMachine, "M1") << "the information array itself is passed";
  EXPECT_EQ(call.chartNumber, 17.0);

  // The other queries ask under their own names.
  session().clear_calls();
  sf_rtw_info_chart_inlinable(block.sfcn(), "C", info_.get(), 3);
  sf_rtw_info_update_build(block.sfcn(), "C", info_.get(), 3);
  const std::vector<zqhost::RecordedCall> more = session().calls_of("sf");
  ASSERT_EQ(more.size(), 2u);
  EXPECT_EQ(more[0].args.back(), "'chart_inlinable'");
  EXPECT_EQ(more[0].nlhs, 1);
  EXPECT_EQ(more[1].args.back(), "'updateBuildInfo'");
  EXPECT_EQ(more[1].nlhs, 0) << "an action asks for no answer";
}

TEST_F(RtwInfo, WithoutInformationTheQueryPassesAnEmptyArray) {
  zqhost::HostBlock& block = ported_block({1}, {1});
  sf_rtw_info_query(block.sfcn(), nullptr, nullptr, 2, "RTWCG");
  const std::vector<zqhost::RecordedCall> calls = session().calls_of("sf");
  ASSERT_EQ(calls.size(), 1u);
  // The arguments are 'Private', the function, the information, the chart number, the checksum and
  // the name. Index 2 is therefore the missing information, and index 4 the null checksum, which
  // is sent as empty text.
  EXPECT_EQ(calls[0].args[2], "[]");
  EXPECT_EQ(calls[0].args[4], "''");
}

TEST_F(RtwInfo, ScalarAnswersAreTruncatedToUnsignedNumbers) {
  zqhost::HostBlock& block = ported_block({1}, {1});
  const struct {
    double answer;
    unsigned expected;
  } cases[] = {{0.0, 0u},  {1.0, 1u},  {2.9, 2u},
               {-0.5, 0u}, {-0.0, 0u}, {4294967295.0, 4294967295u}};
  for (const auto& c : cases) {
    service().set_answer("RTWCG", c.answer);
    EXPECT_EQ(sf_rtw_info_query(block.sfcn(), "C", info_.get(), 2, "RTWCG"), c.expected)
        << c.answer;
  }
  // A logical scalar counts as a number: true gives 1.
  service().set_answer("RTWCG", mxCreateLogicalScalar(true));
  EXPECT_EQ(sf_rtw_info_query(block.sfcn(), "C", info_.get(), 2, "RTWCG"), 1u);
}

TEST_F(RtwInfo, AnAnswerThatIsNoUnsignedNumberIsTheInternalError) {
  zqhost::HostBlock& block = ported_block({1}, {1});
  const double inf = std::numeric_limits<double>::infinity();
  // Values out of range stand beside wrong forms: text, an empty array, two elements and a complex
  // scalar. The text "1" is refused although it reads as a number.
  std::vector<mxArray*> answers = {
      mxCreateDoubleScalar(std::nan("")),
      mxCreateDoubleScalar(-1.0),
      mxCreateDoubleScalar(4294967296.0),
      mxCreateDoubleScalar(inf),
      mxCreateString("1"),
      mxCreateDoubleMatrix(0, 0, mxREAL),
      mxCreateDoubleMatrix(1, 2, mxREAL),
      mxCreateDoubleMatrix(1, 1, mxCOMPLEX),
  };
  for (mxArray* answer : answers) {
    // The text for the failure message is made first, while the test still holds the array that
    // set_answer is then given.
    const std::string text = zqhost::value_text(answer);
    service().set_answer("gatewayCannotBeInlinedMultipleTimes", answer);
    EXPECT_EQ(raised([&] {
                sf_rtw_info_query(block.sfcn(), "C", info_.get(), 2,
                                  "gatewayCannotBeInlinedMultipleTimes");
              }),
              unexpected("gatewayCannotBeInlinedMultipleTimes"))
        << text;
  }
}

TEST_F(RtwInfo, AFailedQueryNamesWhatItAskedFor) {
  zqhost::HostBlock& block = ported_block({1}, {1});
  // All three names fail at once, so each message below must name its own query and not a
  // neighbour's.
  for (const char* name : {"chart_inlinable", "RTWCG", "updateBuildInfo"}) {
    service().fail(name);
  }
  EXPECT_EQ(raised([&] { sf_rtw_info_chart_inlinable(block.sfcn(), "C", info_.get(), 2); }),
            call_failure("chart_inlinable"));
  EXPECT_EQ(raised([&] { sf_rtw_info_query(block.sfcn(), "C", info_.get(), 2, "RTWCG"); }),
            call_failure("RTWCG"));
  EXPECT_EQ(raised([&] { sf_rtw_info_update_build(block.sfcn(), "C", info_.get(), 2); }),
            call_failure("updateBuildInfo"));
  // A name the service has no answer for fails as MATLAB would.
  EXPECT_EQ(raised([&] { sf_rtw_info_query(block.sfcn(), "C", info_.get(), 2, "unknownProp"); }),
            call_failure("unknownProp"));
}

TEST_F(RtwInfo, ExpressionableInputsMarkEachInputPortByItsEntry) {
  zqhost::HostBlock& block = ported_block({1, 1, 1}, {1});
  SFcnPort* in = block.sfcn()->inputPorts;
  // The ports start with other bits set, to show that marking changes the one flag and leaves the
  // rest alone.
  in[0].portFlags = kPortExpressionableFlag | 0x3u;
  in[1].portFlags = 0x40u;
  in[2].portFlags = 0xFF000000u;
  // An empty answer marks nothing.
  sf_rtw_info_expressionable_inputs(block.sfcn(), "C", info_.get(), 2, 3);
  EXPECT_EQ(in[0].portFlags, kPortExpressionableFlag | 0x3u);
  EXPECT_EQ(in[1].portFlags, 0x40u);
  // Entry i belongs to input port i. Zero clears the flag, so port 0 falls back to 0x3; a nonzero
  // entry sets it, and 2.0 works like 1.0.
  service().set_answer_row("expressionable_inputs", {0.0, 1.0, 2.0});
  sf_rtw_info_expressionable_inputs(block.sfcn(), "C", info_.get(), 2, 3);
  EXPECT_EQ(in[0].portFlags, 0x3u);
  EXPECT_EQ(in[1].portFlags, 0x40u | kPortExpressionableFlag);
  EXPECT_EQ(in[2].portFlags, 0xFF000000u | kPortExpressionableFlag);
  EXPECT_EQ(session().calls_of("sf").back().args.back(), "'expressionable_inputs'");
}

TEST_F(RtwInfo, ReusableOutputsMarkOutputPortsFromOneOnward) {
  // The two widths describe output ports 1 and 2. Port 0 comes on top of them, so the block has
  // three output ports and out[2] exists.
  zqhost::HostBlock& block = ported_block({1}, {1, 4});
  SFcnPort* out = block.sfcn()->outputPorts;
  out[0].portFlags = 0x5u;
  out[2].portFlags = kPortReusableFlag;
  // Entry i belongs to output port i + 1: the 1.0 marks port 1, and the 0.0 clears the flag that
  // port 2 was given above.
  service().set_answer_row("reusable_outputs", {1.0, 0.0});
  sf_rtw_info_reusable_outputs(block.sfcn(), "C", info_.get(), 2, 2);
  EXPECT_EQ(out[0].portFlags, 0x5u) << "output port 0 is never marked";
  EXPECT_EQ(out[1].portFlags, kPortReusableFlag);
  EXPECT_EQ(out[2].portFlags, 0u);
}

TEST_F(RtwInfo, AnAnswerForAnotherNumberOfPortsIsTheInternalError) {
  zqhost::HostBlock& block = ported_block({1, 1, 1}, {1, 1});
  // The number of entries is compared with the count the caller passes, the last argument: two
  // entries against three ports.
  service().set_answer_row("expressionable_inputs", {1.0, 1.0});
  EXPECT_EQ(
      raised([&] { sf_rtw_info_expressionable_inputs(block.sfcn(), "C", info_.get(), 2, 3); }),
      "Stateflow Internal Error: \nrtw_optimization_info for 'expressionable_inputs' "
      "answered 2 entries for 3 ports.\n");
  service().set_answer_row("reusable_outputs", {1.0, 1.0, 1.0});
  EXPECT_EQ(raised([&] { sf_rtw_info_reusable_outputs(block.sfcn(), "C", info_.get(), 2, 2); }),
            "Stateflow Internal Error: \nrtw_optimization_info for 'reusable_outputs' answered 3 "
            "entries for 2 ports.\n");
  // "ab" has two elements, which fits the count of two, so it is the class of the array that gets
  // refused.
  service().set_answer("reusable_outputs", mxCreateString("ab"));
  EXPECT_EQ(raised([&] { sf_rtw_info_reusable_outputs(block.sfcn(), "C", info_.get(), 2, 2); }),
            unexpected("reusable_outputs"));
  // A chart that counts more ports than the block has: nothing is written past them.
  service().set_answer_row("reusable_outputs", {1.0, 1.0, 1.0});
  EXPECT_EQ(raised([&] { sf_rtw_info_reusable_outputs(block.sfcn(), "C", info_.get(), 2, 3); }),
            "Stateflow Internal Error: \nThe block has 3 ports; 'reusable_outputs' needs 4.\n");
  // Port 1 exists and its entry was 1.0, yet it stays unmarked: the port count is checked before
  // the first flag is written.
  EXPECT_EQ(block.sfcn()->outputPorts[1].portFlags, 0u);
}

TEST_F(RtwInfo, DworkRegistrationWithNothingToRegisterSendsAStackSizeOfZero) {
  zqhost::HostBlock& block = ported_block({1}, {1});
  // No answers are set, so both queries come back empty. The machine data registration is then
  // skipped, but the stack size is still sent, as 0.
  sf_rtw_info_register_dwork(block.sfcn(), "C", info_.get(), 9);
  std::vector<std::string> asked;
  for (const auto& call : session().calls_of("sf")) asked.push_back(call.args.back());
  EXPECT_EQ(asked, (std::vector<std::string>{"'dworkInfo'", "'machineDataVarInfo'"}));
  EXPECT_TRUE(service().calls_of("RegisterMachineParentedDataDwork").empty());
  const std::vector<zqhost::HostRequest> stack = block.requests_of(requestStackSize);
  ASSERT_EQ(stack.size(), 1u);
  EXPECT_EQ(stack[0].intArg, 0);
  EXPECT_EQ(stack[0].ptrArg, nullptr);
  EXPECT_TRUE(sf_dwork_names(block.sfcn()).empty());
  // sf_release_dwork_names does nothing in the normal mode, so the mode is switched before the
  // closing release.
  block.set_mode(simModeExternal, 0);
  sf_release_dwork_names(block.sfcn());
}

// Builds the one-element struct that "dworkInfo" answers. mxSetField and mxSetCell store the
// pointers they get, so the struct takes over stackSize and the name strings, and destroying it
// frees them too.
mxArray* dwork_info(std::vector<const char*> names, mxArray* stackSize) {
  const char* fields[] = {"names", "stackSize"};
  mxArray* info = mxCreateStructMatrix(1, 1, 2, fields);
  mxArray* cell = mxCreateCellMatrix(1, names.size());
  for (size_t i = 0; i < names.size(); ++i) mxSetCell(cell, i, mxCreateString(names[i]));
  mxSetField(info, 0, "names", cell);
  mxSetField(info, 0, "stackSize", stackSize);
  return info;
}

TEST_F(RtwInfo, DworkRegistrationKeepsTheNamesRegistersMachineDataAndSendsTheStack) {
  zqhost::HostBlock& block = ported_block({1}, {1});
  block.set_handle(31.5);
  // Sub-mode 3 is one in which the names are released, which the end of this test relies on; the
  // next test covers sub-modes 1, 2 and 4.
  block.set_mode(simModeCodeGen, 3);
  service().set_answer("dworkInfo", dwork_info({"work", "flags"}, mxCreateDoubleScalar(512.0)));
  service().set_answer_row("machineDataVarInfo", {1.0, 2.0});
  sf_rtw_info_register_dwork(block.sfcn(), "C", info_.get(), 9);
  EXPECT_EQ(sf_dwork_names(block.sfcn()), (std::vector<std::string>{"work", "flags"}));
  const auto registered = service().calls_of("RegisterMachineParentedDataDwork");
  ASSERT_EQ(registered.size(), 1u);
  // The block handle comes first, fraction kept, then the row that "machineDataVarInfo" answered,
  // passed on as it was.
  EXPECT_EQ(registered[0].args, (std::vector<std::string>{"31.5", "[1 2]"}));
  const std::vector<zqhost::HostRequest> stack = block.requests_of(requestStackSize);
  ASSERT_EQ(stack.size(), 1u);
  EXPECT_EQ(stack[0].intArg, 512);
  // The names go with the release, in code generation.
  sf_release_dwork_names(block.sfcn());
  EXPECT_TRUE(sf_dwork_names(block.sfcn()).empty());
}

TEST_F(RtwInfo, DworkNamesAreReleasedOnlyInCodeGenerationOrExternalMode) {
  const struct {
    int mode;
    int subMode;
    bool releases;
  } cases[] = {{simModeNormal, 0, false},  {simModeAccelerator, 0, false},
               {simModeCodeGen, 2, false}, {simModeCodeGen, 1, true},
               {simModeCodeGen, 4, true},  {simModeExternal, 0, true}};
  // One answer serves all six rounds, since each registration asks for it again.
  service().set_answer("dworkInfo", dwork_info({"w"}, mxCreateDoubleScalar(0.0)));
  for (const auto& c : cases) {
    zqhost::HostBlock& block = ported_block({1}, {1});
    block.set_mode(c.mode, c.subMode);
    sf_rtw_info_register_dwork(block.sfcn(), "C", info_.get(), 2);
    sf_release_dwork_names(block.sfcn());
    EXPECT_EQ(sf_dwork_names(block.sfcn()).empty(), c.releases) << c.mode << "/" << c.subMode;
    // In three of the cases the block still holds its names. External mode lets this second
    // release clear them before the next round.
    block.set_mode(simModeExternal, 0);
    sf_release_dwork_names(block.sfcn());
  }
}

TEST_F(RtwInfo, DworkRegistrationRefusesAnswersItCannotUse) {
  // Two answers are no single struct: a text and a 1x2 struct array. The others have a stack size
  // that is no non-negative int: -1, 1.5, NaN, 3e9, which is above 2147483647, and the text "8".
  std::vector<mxArray*> answers = {
      mxCreateString("work"),
      mxCreateStructMatrix(1, 2, 0, nullptr),
      dwork_info({}, mxCreateDoubleScalar(-1.0)),
      dwork_info({}, mxCreateDoubleScalar(1.5)),
      dwork_info({}, mxCreateDoubleScalar(std::nan(""))),
      dwork_info({}, mxCreateDoubleScalar(3e9)),
      dwork_info({}, mxCreateString("8")),
  };
  mxArray* badNames = dwork_info({"ok"}, mxCreateDoubleScalar(8.0));
  mxArray* names = mxGetField(badNames, 0, "names");
  // mxSetCell does not free the element it replaces, so the old string is destroyed first. The
  // list then holds a number where a name belongs, beside a valid stack size.
  mxDestroyArray(mxGetCell(names, 0));
  mxSetCell(names, 0, mxCreateDoubleScalar(1.0));
  answers.push_back(badNames);
  mxArray* notCell = dwork_info({}, mxCreateDoubleScalar(8.0));
  // The same order for a field: destroy the cell array, then store plain text in its place.
  mxDestroyArray(mxGetField(notCell, 0, "names"));
  mxSetField(notCell, 0, "names", mxCreateString("work"));
  answers.push_back(notCell);
  for (mxArray* answer : answers) {
    zqhost::HostBlock& block = ported_block({1}, {1});
    service().set_answer("dworkInfo", answer);
    EXPECT_EQ(raised([&] { sf_rtw_info_register_dwork(block.sfcn(), "C", info_.get(), 2); }),
              unexpected("dworkInfo"));
    // The answer is checked in full before the host hears of it, so no stack size goes out even
    // where only the names are bad.
    EXPECT_TRUE(block.requests_of(requestStackSize).empty());
  }
}

TEST_F(RtwInfo, AFailedMachineDataRegistrationIsTheInternalError) {
  zqhost::HostBlock& block = ported_block({1}, {1});
  service().set_answer_row("machineDataVarInfo", {1.0});
  service().fail("RegisterMachineParentedDataDwork");
  EXPECT_EQ(raised([&] { sf_rtw_info_register_dwork(block.sfcn(), "C", info_.get(), 2); }),
            "Stateflow Internal Error: \nError calling RegisterMachineParentedDataDwork.\n");
  // The machine data is registered before the stack size is sent, so a failure there holds the
  // request back.
  EXPECT_TRUE(block.requests_of(requestStackSize).empty());
  block.set_mode(simModeExternal, 0);
  sf_release_dwork_names(block.sfcn());
}

TEST_F(RtwInfo, WithoutTheRequestServiceNoStackSizeIsSent) {
  zqhost::BlockShape shape;
  shape.requestService = false;
  // The new reference hides the fixture's method of the same name already in its own initializer,
  // hence this->.
  zqhost::HostBlock& block = this->block(shape);
  service().set_answer("dworkInfo", dwork_info({"w"}, mxCreateDoubleScalar(64.0)));
  sf_rtw_info_register_dwork(block.sfcn(), "C", info_.get(), 2);
  // Neither the stack size nor a request for the handle gets through. The names are kept all the
  // same, because keeping them does not need the host.
  EXPECT_TRUE(block.requests().empty());
  EXPECT_EQ(sf_dwork_names(block.sfcn()), (std::vector<std::string>{"w"}));
  block.set_mode(simModeExternal, 0);
  sf_release_dwork_names(block.sfcn());
}

TEST_F(RtwInfo, ACodeGenerationSetUpMarksTheChartsPortsOrFailsAsAMatlabError) {
  zqhost::HostBlock& block = chart_block(2);
  // Sub-mode 1 is also one in which sf_release_dwork_names acts, so the release at the end needs
  // no change of mode.
  block.set_mode(simModeCodeGen, 1);
  service().set_answer_row("expressionable_inputs", {1.0});
  service().set_answer_row("reusable_outputs", {1.0});
  ASSERT_TRUE(zqhost::set_up(block).ok());
  // One entry each: the input entry marks port 0, the output entry marks port 1, and output port 0
  // stays clear.
  EXPECT_NE(block.sfcn()->inputPorts[0].portFlags & kPortExpressionableFlag, 0u);
  EXPECT_NE(block.sfcn()->outputPorts[1].portFlags & kPortReusableFlag, 0u);
  EXPECT_EQ(block.sfcn()->outputPorts[0].portFlags, 0u);
  // Every query named chart 2 and the rad-to-deg charts' checksum.
  for (const zqhost::RtwInfoCall& call : service().calls()) {
    // These two are not queries about a chart, so the checks on chart number and checksum do not
    // apply to them.
    if (call.name == kPreload || call.name == "RegisterMachineParentedDataDwork") continue;
    EXPECT_EQ(call.chartNumber, 2.0) << call.name;
    EXPECT_EQ(call.checksum, "DhqQY2qGJicnD642AbU8C") << call.name;
    EXPECT_EQ(call.infoMachine, "Zorvek_Quelsim1") << call.name;
  }
  // One input, but two entries: set-up has no guard, so this is a MATLAB error.
  service().set_answer_row("expressionable_inputs", {1.0, 1.0});
  const zqhost::MethodResult result = zqhost::set_up(block);
  EXPECT_TRUE(result.matlabError);
  EXPECT_EQ(result.message,
            "Stateflow Internal Error: \nrtw_optimization_info for 'expressionable_inputs' "
            "answered 2 entries for 1 ports.\n");
  // The first set-up succeeded, so its registration is released here even though the second one
  // failed.
  sf_release_dwork_names(block.sfcn());
}

}  // namespace
