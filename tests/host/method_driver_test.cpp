/*
 * Takes simulated blocks through the method calls a host makes and checks what each call reports
 * and leaves behind. The expected order is set-up, start, initialize, then steps and state calls,
 * and finally terminate; some tests break that order or refuse a call on purpose. Each call yields
 * a result that separates a MATLAB error from an error status left on the block. Besides that
 * result, the tests look at the block's ports and recorded requests, the session's recorded calls,
 * and module-wide variables such as machine_start_count, machine_time and optimization_info.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "host_fixture.h"
#include "machine.h"
#include "value_text.h"

namespace {

using zqhost::MethodResult;
using zqhost::MxPtr;

// A value the tests can recognise afterwards: if any call wrote to output port 0, the bitwise
// comparison with it would fail.
constexpr double kSentinel = -1234.5;

class MethodDriverTest : public zqtest::HostTest {
 protected:
  // A chart 2 block set up, started and initialized, with a sentinel in output
  // port 0 that no chart may touch.
  zqhost::HostBlock& running_block() {
    zqhost::HostBlock& block = chart_block(2);
    block.output(0)[0] = kSentinel;
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a reference. A failure here is therefore reported while the calling
    // test carries on.
    EXPECT_TRUE(zqhost::set_up(block).ok());
    EXPECT_TRUE(zqhost::start(block).ok());
    EXPECT_TRUE(zqhost::initialize(block).ok());
    return block;
  }
};

TEST_F(MethodDriverTest, ABlockLivesThroughTheMethodsOfAHost) {
  zqhost::HostBlock& block = chart_block(2);
  block.output(0)[0] = kSentinel;

  const MethodResult setUp = zqhost::set_up(block);
  // Later checks build on this call, so a failure stops the test here and prints the reason the
  // result carries.
  ASSERT_TRUE(setUp.ok()) << setUp.failure();
  EXPECT_NE(block.sfcn()->methods.outputs, nullptr);  // the wrapper stored its entries
  const MethodResult started = zqhost::start(block);
  ASSERT_TRUE(started.ok()) << started.failure();
  // Start hangs the chart instance on userData; terminate has to clear it again, which is checked
  // at the end of the test.
  EXPECT_NE(block.sfcn()->userData, nullptr);
  ASSERT_TRUE(zqhost::initialize(block).ok());

  block.set_input(0, {1.0});
  const MethodResult stepped = zqhost::step(block, 0.25);
  ASSERT_TRUE(stepped.ok()) << stepped.failure();
  // The output must match 57.2957795 to the last bit for an input of 1.0; a nearly equal result
  // fails.
  EXPECT_SAME_DOUBLE(57.2957795, block.output(1)[0]);
  EXPECT_SAME_DOUBLE(0.25, machine_time);  // the step saw the block's time
  EXPECT_SAME_DOUBLE(kSentinel, block.output(0)[0]);

  EXPECT_TRUE(zqhost::enable(block).ok());
  EXPECT_TRUE(zqhost::disable(block).ok());
  EXPECT_TRUE(zqhost::process_parameters(block).ok());
  EXPECT_TRUE(zqhost::write_rtw(block).ok());

  const MethodResult ended = zqhost::terminate(block);
  ASSERT_TRUE(ended.ok()) << ended.failure();
  EXPECT_EQ(block.sfcn()->userData, nullptr);
  // Terminate has to undo start completely: no started chart is counted and the module holds no
  // lock that would keep it loaded.
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(zqmx::lock_count(), 0);
}

// The routing of 111 asks "sfprivate" about the block: the handle the host
// answered to request 21 travels there unchanged.
TEST_F(MethodDriverTest, RoutingReachesTheSessionWithTheBlocksHandle) {
  zqhost::HostBlock& block = chart_block(2);
  // Negative zero compares equal to zero, so only the recorded text "-0" can show that the handle
  // travelled without being rebuilt from a plain 0.
  block.set_handle(-0.0);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  EXPECT_FALSE(block.requests_of(requestBlockHandle).empty());
  std::vector<zqhost::RecordedCall> calls = session().calls_of("sfprivate");
  // Set-up makes exactly two "sfprivate" calls, and their order is fixed: the specialization is
  // asked first, then the machine and chart numbers. The size is asserted before the list is
  // indexed.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args,
            (std::vector<std::string>{"'get_sfun_block_specialization'", "-0", "1"}));
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"'get_machine_and_chart_file_number'", "-0"}));
  EXPECT_EQ(calls[1].nlhs, 2);
}

TEST_F(MethodDriverTest, ErrorStatusIsReadAfterEachCallAndClearedBeforeTheNext) {
  zqhost::HostBlock& block = chart_block(2);
  const MethodResult early = zqhost::step(block, 0.0);  // no set-up yet
  EXPECT_FALSE(early.ok());
  // A refused call is not a MATLAB error: it leaves a text in the block's error status, and
  // failure() then returns that text.
  EXPECT_FALSE(early.matlabError);
  // rfind with start position 0 can match only at the beginning, so this tests for a prefix and
  // leaves the rest of the wording open.
  EXPECT_EQ(early.errorStatus.rfind("Unexpected call to method 104", 0), 0u) << early.errorStatus;
  EXPECT_EQ(early.failure(), early.errorStatus);

  EXPECT_TRUE(zqhost::set_up(block).ok());  // a new call starts without the old status
  EXPECT_TRUE(block.sfcn()->errorStatus.empty());
}

// One caller for a whole run, as zq-host uses it: every result holds what its
// own call reported and nothing of an earlier one, failed or not.
TEST_F(MethodDriverTest, ACallersResultsHoldOnlyTheirOwnCall) {
  // The four fields are compared on each call, so text left over from an earlier failure shows up
  // even when the flag is right.
  struct Expected {
    bool matlabError;
    std::string errorId, message, errorStatus;
  };
  const auto expect = [](const MethodResult& result, const Expected& e, const char* what) {
    EXPECT_EQ(result.matlabError, e.matlabError) << what;
    EXPECT_EQ(result.errorId, e.errorId) << what;
    EXPECT_EQ(result.message, e.message) << what;
    EXPECT_EQ(result.errorStatus, e.errorStatus) << what;
  };
  const Expected ok{false, "", "", ""};
  zqhost::HostBlock& block = chart_block(2);
  zqhost::MethodCaller caller;

  expect(caller.step(block, 0.0),
         {false, "", "",
          "Unexpected call to method 104: the block's methods are not "
          "set up (method 111 has not run)."},
         "step before set-up");
  // The order of this list matters: a chart can be started only after set-up has stored its
  // methods, and is initialized once started.
  for (int method : {zqhost::kSetWorkWidths, zqhost::kStart, zqhost::kInitializeConditions}) {
    expect(caller.call(block, method), ok, "set-up, start, initialize");
  }
  block.set_input(0, {1.0});
  expect(caller.step(block, 0.25), ok, "step");
  EXPECT_SAME_DOUBLE(57.2957795, block.output(1)[0]);
  EXPECT_SAME_DOUBLE(0.25, machine_time);
  // The state 144 answers is destroyed by call (the leak check sees it).
  expect(caller.call(block, zqhost::kGetSimState), ok, "144");
  // With setting 2 the block refuses 144 through its error status, so matlabError stays false and
  // message stays empty.
  block.set_sim_state_setting(2);
  expect(caller.call(block, zqhost::kGetSimState),
         {false, "", "", "Unexpected call to mdlGetSimState"}, "144 refused");
  expect(caller.step(block, 0.5), ok, "step after a refusal");
  // Setting 3 lets 144 get as far as the conversion, which the replaced sub-command then makes
  // fail. This time the text arrives in message and errorStatus stays empty, the opposite of the
  // refusal before it.
  block.set_sim_state_setting(3);
  session().set_subcommand("sfprivate", "chart_simctx_raw2high",
                           zqhost::failing_function("refused"));
  expect(caller.call(block, zqhost::kGetSimState),
         {true, "", "Stateflow Internal Error: \nError calling 'chart_simctx_raw2high'.\n", ""},
         "144 failing");
  // A step right after the MATLAB error has to succeed with empty texts, and machine_time shows
  // that it really ran.
  expect(caller.step(block, 0.75), ok, "step after a MATLAB error");
  EXPECT_SAME_DOUBLE(0.75, machine_time);
  expect(caller.call(block, zqhost::kTerminate), ok, "terminate");
  EXPECT_EQ(block.sfcn()->userData, nullptr);
}

// A chart the module does not carry: the routing's MATLAB error ends set-up.
TEST_F(MethodDriverTest, MatlabErrorsAreCaughtIntoTheResult) {
  zqhost::HostBlock& block = chart_block(2);
  // The block's path still names Chart2; only the number is wrong. The error text takes the name
  // from the path, so it does not mention 15.
  block.set_chart_number(15.0);
  const MethodResult result = zqhost::set_up(block);
  EXPECT_TRUE(result.matlabError);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.message,
            "The chart name Chart2 is not present in the compiled state machine. Cannot continue "
            "simulation.");
  EXPECT_EQ(result.failure(), result.message);
}

// Chart numbers that name no chart the module carries, through mexFunction:
// each method reaches the routing's MATLAB error, none reaches a chart.
TEST_F(MethodDriverTest, ChartNumbersThatNameNoChartEndInTheRoutingsError) {
  const double inf = std::numeric_limits<double>::infinity();
  // 0 and 33 fit an int but name no chart. NaN, the infinities, 1e300 and -2147483650 do not fit a
  // 32-bit int at all (the last is 2 below its minimum), so converting them unchecked would be
  // undefined behaviour in C++.
  const double numbers[] = {0.0, 33.0, std::nan(""), inf, -inf, 1e300, -2147483650.0};
  for (double number : numbers) {
    // Each number gets a block of its own, so no result can depend on what an earlier refused
    // set-up left behind. The last part of the path, Gain, is the name expected in the message.
    zqhost::HostBlock& block = chart_block(2, "Zorvek_Quelsim1/Gain");
    block.set_chart_number(number);
    const MethodResult result = zqhost::set_up(block);
    EXPECT_TRUE(result.matlabError) << number;
    EXPECT_EQ(result.message,
              "The chart name Gain is not present in the compiled state machine. Cannot continue "
              "simulation.")
        << number;
  }
}

TEST_F(MethodDriverTest, StateGetAndSetRoundTripThroughTheSession) {
  zqhost::HostBlock& block = running_block();
  block.set_input(0, {-2.0});
  ASSERT_TRUE(zqhost::step(block, 0.01).ok());
  // The number is copied out because the next step overwrites the port it came from.
  const double saved = block.output(1)[0];

  zqhost::StateResult got = zqhost::get_sim_state(block);
  ASSERT_TRUE(got.result.ok()) << got.result.failure();
  // The state is asserted non-null because the field lookups below read from it.
  ASSERT_NE(got.state, nullptr);
  const mxArray* values = mxGetField(got.state.get(), 0, "values");
  ASSERT_NE(values, nullptr);
  EXPECT_SAME_DOUBLE(saved, mxGetScalar(mxGetField(values, 0, "Deg")));
  // The text form includes the class, so this checks that the flag is stored as a uint8 and not
  // merely that it equals 0.
  EXPECT_EQ(zqhost::value_text(mxGetField(values, 0, "is_active_c2_Zorvek_Quelsim1")), "uint8(0)");

  block.set_input(0, {3.0});
  ASSERT_TRUE(zqhost::step(block, 0.02).ok());
  // Without a changed output, the comparison after the restore would pass even if set_sim_state
  // did nothing.
  EXPECT_NE(zqtest::bits(block.output(1)[0]), zqtest::bits(saved));
  const MethodResult restored = zqhost::set_sim_state(block, got.state.get());
  ASSERT_TRUE(restored.ok()) << restored.failure();
  EXPECT_SAME_DOUBLE(saved, block.output(1)[0]);
  // The state carries no value for port 0, so restoring it has to leave the sentinel alone as
  // well.
  EXPECT_SAME_DOUBLE(kSentinel, block.output(0)[0]);
  EXPECT_TRUE(zqhost::terminate(block).ok());
}

// An attitude block: seven outputs of three shapes and the flag travel through
// the host's high-level state and come back into their ports bit for bit.
TEST_F(MethodDriverTest, AttitudeStateRoundTripRestoresEveryOutputPort) {
  zqhost::HostBlock& block = chart_block(1);
  block.output(0)[0] = kSentinel;
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  ASSERT_TRUE(zqhost::initialize(block).ok());
  // One entry per input port, in port order. Most are scalars; port 7 takes four elements and port
  // 9 takes two, so each list has to be as long as its port is wide.
  const std::vector<std::vector<double>> inputs = {
      {0.001}, {0.003}, {0.03}, {0.01}, {1.5}, {-9.7}, {0.5}, {1, 0, 0, 1}, {0}, {0, 0}, {0}, {0}};
  for (size_t port = 0; port < inputs.size(); ++port) {
    std::copy(inputs[port].begin(), inputs[port].end(),
              block.input(static_cast<int>(port)).begin());
  }
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  std::vector<std::vector<double>> saved;
  for (int port = 1; port <= 7; ++port) {
    // The values are copied into vectors, since a view of the port would follow the next step.
    // Port 1 lands at index 0, hence the port - 1 below.
    saved.emplace_back(block.output(port).begin(), block.output(port).end());
  }
  zqhost::StateResult got = zqhost::get_sim_state(block);
  ASSERT_TRUE(got.result.ok()) << got.result.failure();
  const mxArray* values = mxGetField(got.state.get(), 0, "values");
  ASSERT_NE(values, nullptr);
  // Seven outputs and the activity flag make eight fields.
  EXPECT_EQ(mxGetNumberOfFields(values), 8);
  // Index 2 is output port 3, whose four elements are stored in the field P; they have to agree in
  // order as well as in value.
  EXPECT_SAME_DOUBLES(saved[2], std::span<const double>(mxGetPr(mxGetField(values, 0, "P")), 4));

  block.input(4)[0] = -3.0;  // another gyro rate: every output moves
  ASSERT_TRUE(zqhost::step(block, 0.01).ok());
  // The first output is compared as evidence that the step moved the state away from what was
  // saved.
  EXPECT_NE(zqtest::bits(block.output(1)[0]), zqtest::bits(saved[0][0]));
  const MethodResult restored = zqhost::set_sim_state(block, got.state.get());
  ASSERT_TRUE(restored.ok()) << restored.failure();
  for (int port = 1; port <= 7; ++port) {
    EXPECT_SAME_DOUBLES(saved[static_cast<size_t>(port) - 1], block.output(port)) << port;
  }
  EXPECT_SAME_DOUBLE(kSentinel, block.output(0)[0]);
  EXPECT_TRUE(zqhost::terminate(block).ok());
}

TEST_F(MethodDriverTest, StateCallsFollowTheBlocksSimulationStateSetting) {
  zqhost::HostBlock& block = running_block();
  // The setting is changed after initialization, which shows that it is read at the time of the
  // state call and not fixed during set-up.
  block.set_sim_state_setting(2);
  zqhost::StateResult got = zqhost::get_sim_state(block);
  EXPECT_EQ(got.state, nullptr);
  EXPECT_EQ(got.result.errorStatus, "Unexpected call to mdlGetSimState");
  MxPtr state(mxCreateDoubleScalar(0.0));
  EXPECT_EQ(zqhost::set_sim_state(block, state.get()).errorStatus,
            "Unexpected call to mdlSetSimState");
  // A refused state call must not harm the block: terminate still succeeds, and the fixture finds
  // no chart instance left over.
  EXPECT_TRUE(zqhost::terminate(block).ok());
}

TEST_F(MethodDriverTest, AFailedConversionBecomesTheCallsMatlabError) {
  zqhost::HostBlock& block = running_block();
  // The block is already running when the replacement is installed, so only the state call meets
  // it. The text "refused" does not reach the result, which names the failed sub-command instead.
  session().set_subcommand("sfprivate", "chart_simctx_raw2high",
                           zqhost::failing_function("refused"));
  zqhost::StateResult got = zqhost::get_sim_state(block);
  EXPECT_TRUE(got.result.matlabError);
  EXPECT_EQ(got.result.message,
            "Stateflow Internal Error: \nError calling 'chart_simctx_raw2high'.\n");
  EXPECT_EQ(got.state, nullptr);
  EXPECT_TRUE(zqhost::terminate(block).ok());
}

// Commands go to the model as a whole, so no block is created; a text that no command matches ends
// in a MATLAB error.
TEST_F(MethodDriverTest, CommandLineCallsReachTheModel) {
  MxPtr bogus(mxCreateString("no_such_command"));
  zqhost::CommandResult result = zqhost::call_command(0, {bogus.get()});
  EXPECT_TRUE(result.matlabError);
  EXPECT_EQ(result.message, "Unsuccessful command.");
}

TEST_F(MethodDriverTest, ParameterChangeSendsOneNoticePerFlaggedParameter) {
  zqhost::HostBlock& block = chart_block(2);
  // Values 2 and 3 bring a notice, 0 and 1 do not: of the six entries, indices 0, 2 and 5 hold 2,
  // 3 and 2, while index 3 holds 1 and is passed over.
  block.set_dialog_params({2, 0, 3, 1, 0, 2});
  ASSERT_TRUE(zqhost::set_up(block).ok());
  // Requests recorded during set-up are dropped, so the list below holds only what
  // process_parameters sent.
  block.clear_requests();
  ASSERT_TRUE(zqhost::process_parameters(block).ok());
  std::vector<int> notices;
  for (const zqhost::HostRequest& request : block.requests_of(requestParameterNotice)) {
    notices.push_back(request.intArg);
  }
  EXPECT_EQ(notices, (std::vector<int>{0, 2, 5}));
}

// In code generation the set-up asks the optimization information and sends its
// requests; the recording service keeps them all, 197 with its byte.
TEST_F(MethodDriverTest, CodeGenerationSetUpIsRecordedOnBothSides) {
  zqhost::HostBlock& block = chart_block(2);
  // The mode has to be set before set-up, because it is set-up that decides whether to ask for the
  // optimization information.
  block.set_mode(simModeCodeGen, 1);
  block.set_host_extension(true);
  // This answer is what the chart-inlinable request is expected to carry on to the host, where it
  // arrives as the integer 0.
  session().rtw_info().set_answer("chart_inlinable", 0.0, 2.0);
  const MethodResult setUp = zqhost::set_up(block);
  ASSERT_TRUE(setUp.ok()) << setUp.failure();
  std::vector<int> codes;
  for (const zqhost::HostRequest& request : block.requests()) {
    // Handle requests are left out because this test is about the optimization requests; the
    // remaining codes must match in order as well as in number.
    if (request.code != requestBlockHandle) codes.push_back(request.code);
  }
  EXPECT_EQ(codes, (std::vector<int>{31, 92, 93, 98, 203, 197}));
  ASSERT_EQ(block.requests_of(requestCode197).size(), 1u);
  EXPECT_EQ(block.requests_of(requestCode197)[0].byteValue, 1);
  EXPECT_EQ(block.requests_of(requestChartInlinable)[0].intArg, 0);

  std::vector<std::string> asked;
  for (const zqhost::RtwInfoCall& call : session().rtw_info().calls()) asked.push_back(call.name);
  // front() on an empty vector is undefined, so the list is asserted non-empty first. The preload
  // has to come before the questions that rely on it.
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), "preload_infomatman_for_rtw_optimization_info");
  EXPECT_EQ(session().rtw_info().calls_of("chart_inlinable")[0].chartNumber, 2.0);
  EXPECT_EQ(session().rtw_info().calls_of("chart_inlinable")[0].checksum, "DhqQY2qGJicnD642AbU8C");
  // The information outlives set-up in a module-wide pointer, which is why the test goes on to
  // start and terminate the block and expects null afterwards.
  EXPECT_NE(optimization_info, nullptr);
  // The chart's terminate releases the information; it needs a started block.
  ASSERT_TRUE(zqhost::start(block).ok());
  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(optimization_info, nullptr);
}

}  // namespace
