/*
 * Drives a MATLAB session through the mex calls a MEX function would make, then reads the outcome
 * back from the session object. A ScopedSession makes its session the current one, and
 * call_matlab, mexPutVariable and mexGetVariable act on whichever session is current, so it has to
 * exist before the first such call of a test. Functions, sub-command replacements, the call record
 * and the workspaces all live in that session. Where ownership matters, the tests compare counts
 * of live arrays taken before and after a step.
 */
#include "matlab_session.h"

#include <gtest/gtest.h>

#include "host_fixture.h"
#include "mx_host.h"
#include "value_text.h"

namespace {

using zqhost::MatlabSession;
using zqhost::MxPtr;
using zqtest::call_matlab;
using zqtest::ScopedSession;

TEST(MatlabSessionTest, ServesItsFunctionsByNameAndRefusesOthers) {
  ScopedSession session;
  EXPECT_TRUE(session->has_function("sfprivate"));
  EXPECT_TRUE(session->has_function("sf"));
  EXPECT_FALSE(session->has_function("sf_debug"));

  zqtest::MatlabCall missing = call_matlab("nosuchfunction", 1, {});
  EXPECT_TRUE(missing.failed);
  EXPECT_EQ(missing.message, "Undefined function 'nosuchfunction'.");
  // The result slot exists even after a failure, but holds null, so a caller has to look at failed
  // before using it.
  EXPECT_EQ(missing.results[0], nullptr);
}

TEST(MatlabSessionTest, TestFunctionsAreAddedReplacedAndRemoved) {
  ScopedSession session;
  session->set_function("twice", [](int nlhs, mxArray* plhs[], int, mxArray* prhs[]) {
    // The function writes an output only when one was requested, since plhs has no slot to rely on
    // beyond what nlhs announces.
    if (nlhs >= 1) plhs[0] = mxCreateDoubleScalar(2.0 * mxGetScalar(prhs[0]));
  });
  MxPtr three(mxCreateDoubleScalar(3.0));
  zqtest::MatlabCall first = call_matlab("twice", 1, {three.get()});
  ASSERT_FALSE(first.failed) << first.message;
  EXPECT_EQ(mxGetScalar(first.results[0].get()), 6.0);

  // Setting a name that is already present replaces its function: the same call that gave 6 now
  // fails with the new text.
  session->set_function("twice", zqhost::failing_function("twice is broken"));
  zqtest::MatlabCall second = call_matlab("twice", 1, {three.get()});
  EXPECT_TRUE(second.failed);
  EXPECT_EQ(second.message, "twice is broken");

  // A replacement of "sf" takes over the built-in one.
  session->set_function("sf", zqhost::answering_function(mxCreateString("mine")));
  MxPtr text(mxCreateString("mxDecode"));
  // Two outputs are requested so that the test sees the one prepared answer delivered in each of
  // them, not just in the first.
  zqtest::MatlabCall replaced = call_matlab("sf", 2, {text.get()});
  ASSERT_FALSE(replaced.failed);
  EXPECT_EQ(zqhost::char_text(replaced.results[0].get()), "mine");
  EXPECT_EQ(zqhost::char_text(replaced.results[1].get()), "mine");

  session->remove_function("twice");
  EXPECT_FALSE(session->has_function("twice"));
}

TEST(MatlabSessionTest, SubcommandReplacementAppliesToItsFirstArgumentOnly) {
  ScopedSession session;
  // The replacement is keyed by function and first text argument together, so only "sf" called
  // with "mxDecode" is diverted.
  session->set_subcommand("sf", "mxDecode", zqhost::failing_function("decoder down"));
  MxPtr command(mxCreateString("mxDecode"));
  MxPtr text(mxCreateString("100 S1x1'a'{{M[1]}}"));
  zqtest::MatlabCall failed = call_matlab("sf", 1, {command.get(), text.get()});
  EXPECT_TRUE(failed.failed);
  EXPECT_EQ(failed.message, "decoder down");

  // Another sub-command of the same function still reaches the built-in.
  MxPtr other(mxCreateString("nosuch"));
  zqtest::MatlabCall builtin = call_matlab("sf", 1, {other.get()});
  EXPECT_EQ(builtin.message, "sf: unknown command 'nosuch'.");

  // Removing the replacement restores the built-in decoder.
  session->set_subcommand("sf", "mxDecode", nullptr);
  zqtest::MatlabCall decoded = call_matlab("sf", 1, {command.get(), text.get()});
  ASSERT_FALSE(decoded.failed) << decoded.message;
  EXPECT_TRUE(mxIsStruct(decoded.results[0].get()));
}

TEST(MatlabSessionTest, RecordsEveryCallWithItsArguments) {
  ScopedSession session;
  MxPtr command(mxCreateString("get_sfun_block_specialization"));
  MxPtr handle(mxCreateDoubleScalar(-0.0));
  MxPtr flag(mxCreateDoubleScalar(1.0));
  call_matlab("sfprivate", 1, {command.get(), handle.get(), flag.get()});
  call_matlab("undefined_one", 0, {});
  // Two calls were made but one is recorded; the count is asserted first because the next line
  // indexes the list.
  ASSERT_EQ(session->calls().size(), 1u);  // an undefined function is never called
  const zqhost::RecordedCall& call = session->calls()[0];
  EXPECT_EQ(call.function, "sfprivate");
  EXPECT_EQ(call.nlhs, 1);
  // Arguments are kept as text: char values in quotes, and numbers written so that the sign of a
  // negative zero survives as "-0".
  EXPECT_EQ(call.args, (std::vector<std::string>{"'get_sfun_block_specialization'", "-0", "1"}));
  EXPECT_EQ(session->calls_of("sf").size(), 0u);
  session->clear_calls();
  EXPECT_TRUE(session->calls().empty());
}

TEST(MatlabSessionTest, PutStoresADuplicateAndReplacesTheEarlierValue) {
  ScopedSession session;
  MxPtr value(mxCreateDoubleScalar(1.5));
  ASSERT_EQ(mexPutVariable("base", "bias", value.get()), 0);
  // Changing the caller's array after the put shows that the workspace owns its own copy; a shared
  // array would read 9 below instead of 1.5.
  mxGetPr(value.get())[0] = 9.0;  // the stored copy does not follow
  const mxArray* stored = session->get_variable("base", "bias");
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, value.get());
  EXPECT_EQ(mxGetScalar(stored), 1.5);

  // The baseline is taken while the first copy is still stored, so the replacement has to free
  // that copy for the count below to come out at live + 1.
  const size_t live = zqmx::live_arrays();
  MxPtr second(mxCreateDoubleScalar(2.5));
  ASSERT_EQ(mexPutVariable("base", "bias", second.get()), 0);
  EXPECT_EQ(mxGetScalar(session->get_variable("base", "bias")), 2.5);
  // The earlier copy is destroyed: one new array (second) and one new copy,
  // minus the replaced copy.
  EXPECT_EQ(zqmx::live_arrays(), live + 1);

  // mexGetVariable hands out a fresh copy that the caller must destroy, hence the MxPtr, while
  // get_variable returns a pointer to the array the session still owns.
  MxPtr back(mexGetVariable("base", "bias"));
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back.get(), session->get_variable("base", "bias"));
  EXPECT_EQ(mxGetScalar(back.get()), 2.5);
}

TEST(MatlabSessionTest, WorkspacesAreSeparateAndKeepTheirOrder) {
  ScopedSession session;
  MxPtr one(mxCreateDoubleScalar(1.0));
  MxPtr two(mxCreateDoubleScalar(2.0));
  EXPECT_EQ(mexPutVariable("base", "y", one.get()), 0);
  EXPECT_EQ(mexPutVariable("base", "K", two.get()), 0);
  EXPECT_EQ(mexPutVariable("base", "y", two.get()), 0);  // keeps its first place
  EXPECT_EQ(mexPutVariable("caller", "y", one.get()), 0);
  EXPECT_EQ(mexPutVariable("global", "g", two.get()), 0);
  // A workspace name other than the known ones is reported by the return value 1, not by a MATLAB
  // error, and nothing is stored.
  EXPECT_EQ(mexPutVariable("nowhere", "y", one.get()), 1);

  EXPECT_EQ(session->variable_names("base"), (std::vector<std::string>{"y", "K"}));
  EXPECT_EQ(session->variable_names("caller"), (std::vector<std::string>{"y"}));
  EXPECT_EQ(session->variable_names("global"), (std::vector<std::string>{"g"}));
  EXPECT_EQ(mxGetScalar(session->get_variable("caller", "y")), 1.0);
  EXPECT_EQ(mxGetScalar(session->get_variable("base", "y")), 2.0);
  // A name is looked up only in the workspace asked for: "y" exists in base and caller, yet global
  // answers null.
  EXPECT_EQ(session->get_variable("global", "y"), nullptr);
  EXPECT_EQ(session->get_variable("nowhere", "y"), nullptr);

  const size_t live = zqmx::live_arrays();
  session->clear_workspace("base");
  // Base held two variables, y and K, so exactly two copies go; the arrays one and two belong to
  // the test and stay alive.
  EXPECT_EQ(zqmx::live_arrays(), live - 2);
  EXPECT_TRUE(session->variable_names("base").empty());
  EXPECT_NE(session->get_variable("caller", "y"), nullptr);
}

TEST(MatlabSessionTest, DestroyingTheSessionDestroysWhatItHolds) {
  const size_t before = zqmx::live_arrays();
  {
    MatlabSession session;
    // The session is installed by hand, without ScopedSession, so that its destruction falls
    // inside the counted scope.
    zqmx::Session* previous = zqmx::set_session(&session);
    MxPtr value(mxCreateDoubleMatrix(2, 2, mxREAL));
    EXPECT_EQ(mexPutVariable("base", "Piii", value.get()), 0);
    EXPECT_EQ(mexPutVariable("global", "Piii", value.get()), 0);
    session.set_function("held", zqhost::answering_function(mxCreateDoubleScalar(4.0)));
    session.rtw_info().set_answer("RTWCG", 0.0, 2.0);
    // The previous session has to be put back before this one is destroyed, or the current-session
    // pointer would refer to a dead object.
    zqmx::set_session(previous);
    // The test's own value accounts for one array above the baseline, so anything beyond before +
    // 1 is held by the session.
    EXPECT_GT(zqmx::live_arrays(), before + 1);
  }
  EXPECT_EQ(zqmx::live_arrays(), before);
}

// Nested sessions unwind like a stack: each destructor reinstates the session that was current
// when its object was made, not simply none.
TEST(MatlabSessionTest, ScopedSessionPutsThePreviousSessionBack) {
  zqmx::Session* outer = zqmx::session();
  {
    ScopedSession first;
    EXPECT_EQ(zqmx::session(), &*first);
    {
      ScopedSession second;
      EXPECT_EQ(zqmx::session(), &*second);
    }
    EXPECT_EQ(zqmx::session(), &*first);
  }
  EXPECT_EQ(zqmx::session(), outer);
}

}  // namespace
