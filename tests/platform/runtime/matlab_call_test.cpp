// Trapped MATLAB calls (sf_call_matlab_trapped): results on success, a nonzero
// status with empty results on failure, and the trap setting cleared again on
// every way out.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host_fixture.h"
#include "matlab_session.h"
#include "mx_host.h"
#include "sf_runtime.h"

namespace {

class MatlabCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_->set_function("twice", [](int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
      if (nrhs != 1) mexErrMsgTxt("twice takes one argument");
      for (int k = 0; k < nlhs; ++k) plhs[k] = mxCreateDoubleScalar(2.0 * mxGetScalar(prhs[0]));
    });
    session_->set_function("fails", zqhost::failing_function("it went wrong"));
    // Makes its first result and then fails: the host disposes of it.
    session_->set_function("half_done", [](int nlhs, mxArray* plhs[], int, mxArray*[]) {
      if (nlhs > 0) plhs[0] = mxCreateDoubleScalar(1.0);
      mexErrMsgTxt("half done");
    });
    // Leaves its second result unassigned.
    session_->set_function("one_of_two", [](int, mxArray* plhs[], int, mxArray*[]) {
      plhs[0] = mxCreateDoubleScalar(1.0);
    });
  }

  // True when errors are no longer trapped: an untrapped call of a failing
  // function raises the MATLAB error instead of returning a status.
  static bool trap_cleared() {
    try {
      mexCallMATLAB(0, nullptr, 0, nullptr, "fails");
    } catch (const zqmx::MexError&) {
      return true;
    }
    return false;
  }

  zqtest::ScopedSession session_;
};

TEST_F(MatlabCallTest, CompletedCallReturnsZeroAndTheResults) {
  mxArray* arg = mxCreateDoubleScalar(21.0);
  mxArray* args[1] = {arg};
  mxArray* results[2] = {arg, arg};  // stale contents are overwritten
  EXPECT_EQ(sf_call_matlab_trapped(2, results, 1, args, "twice"), 0);
  ASSERT_NE(results[0], nullptr);
  ASSERT_NE(results[1], nullptr);
  EXPECT_EQ(mxGetScalar(results[0]), 42.0);
  EXPECT_EQ(mxGetScalar(results[1]), 42.0);
  // The argument stays the caller's.
  EXPECT_EQ(args[0], arg);
  EXPECT_EQ(mxGetScalar(arg), 21.0);
  EXPECT_TRUE(trap_cleared());
  mxDestroyArray(results[0]);
  mxDestroyArray(results[1]);
  mxDestroyArray(arg);
}

struct FailingCall {
  const char* label;
  const char* function;
  int nlhs;
};

// Failures name the case, not its bytes.
void PrintTo(const FailingCall& c, std::ostream* os) {
  *os << c.label;
}

class MatlabCallFailureTest : public MatlabCallTest,
                              public ::testing::WithParamInterface<FailingCall> {};

// A MATLAB error does not propagate: the status is nonzero, every result slot
// is empty, nothing is left alive and errors are untrapped again afterwards.
TEST_P(MatlabCallFailureTest, FailureIsAStatusWithNoResults) {
  const FailingCall& c = GetParam();
  mxArray* arg = mxCreateDoubleScalar(1.0);
  mxArray* args[1] = {arg};
  mxArray* results[2] = {arg, arg};
  const size_t before = zqmx::live_arrays();
  EXPECT_NE(sf_call_matlab_trapped(c.nlhs, results, 1, args, c.function), 0);
  for (int k = 0; k < c.nlhs; ++k) EXPECT_EQ(results[k], nullptr) << k;
  EXPECT_EQ(zqmx::live_arrays(), before);
  EXPECT_TRUE(trap_cleared());
  mxDestroyArray(arg);
}

INSTANTIATE_TEST_SUITE_P(Failures, MatlabCallFailureTest,
                         ::testing::Values(FailingCall{"RaisesError", "fails", 1},
                                           FailingCall{"UndefinedFunction", "no_such_function", 1},
                                           FailingCall{"FailsAfterAResult", "half_done", 2},
                                           FailingCall{"LeavesAResultUnassigned", "one_of_two", 2}),
                         [](const ::testing::TestParamInfo<FailingCall>& p) {
                           return p.param.label;
                         });

TEST_F(MatlabCallTest, AnExceptionThatIsNoMatlabErrorStillClearsTheTrap) {
  session_->set_function("raises_runtime_error", [](int, mxArray*[], int, mxArray*[]) {
    throw SfRuntimeError{"from inside"};
  });
  mxArray* result = nullptr;
  try {
    sf_call_matlab_trapped(1, &result, 0, nullptr, "raises_runtime_error");
    ADD_FAILURE() << "the exception did not pass";
  } catch (const SfRuntimeError& e) {
    EXPECT_EQ(e.message, "from inside");
  }
  EXPECT_TRUE(trap_cleared());
}

// A called function that itself makes a trapped call (a MATLAB function that
// calls back into the module) and fails afterwards: the inner call must not
// take the trap away from the outer one, whose failure is still a status.
TEST_F(MatlabCallTest, ATrappedCallInsideATrappedCallKeepsTheOuterTrap) {
  int innerStatus = -1;
  session_->set_function("fails_after_inner_call",
                         [&innerStatus](int, mxArray*[], int, mxArray*[]) {
                           mxArray* inner = nullptr;
                           mxArray* arg = mxCreateDoubleScalar(4.0);
                           mxArray* args[1] = {arg};
                           innerStatus = sf_call_matlab_trapped(1, &inner, 1, args, "twice");
                           mxDestroyArray(inner);
                           mxDestroyArray(arg);
                           mexErrMsgTxt("outer failed");
                         });
  session_->set_function(
      "inner_fails_outer_completes", [](int nlhs, mxArray* plhs[], int, mxArray*[]) {
        mxArray* inner = nullptr;
        const int status = sf_call_matlab_trapped(1, &inner, 0, nullptr, "fails");
        if (nlhs > 0) plhs[0] = mxCreateDoubleScalar(status != 0 && inner == nullptr ? 1.0 : 0.0);
      });

  mxArray* result = nullptr;
  int status = -1;
  try {
    status = sf_call_matlab_trapped(1, &result, 0, nullptr, "fails_after_inner_call");
  } catch (const zqmx::MexError& error) {
    ADD_FAILURE() << "the outer call's MATLAB error propagated: " << error.message();
  }
  EXPECT_EQ(innerStatus, 0);
  EXPECT_NE(status, 0);
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(trap_cleared());

  // The other way round: the inner failure is the inner call's status only.
  EXPECT_EQ(sf_call_matlab_trapped(1, &result, 0, nullptr, "inner_fails_outer_completes"), 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(mxGetScalar(result), 1.0);
  mxDestroyArray(result);
  EXPECT_TRUE(trap_cleared());
}

TEST_F(MatlabCallTest, ImpossibleArgumentsAreAFailedCall) {
  mxArray* result = mxCreateDoubleScalar(0.0);
  mxArray* held = result;
  EXPECT_NE(sf_call_matlab_trapped(1, &result, 0, nullptr, nullptr), 0);
  EXPECT_EQ(result, nullptr);
  EXPECT_NE(sf_call_matlab_trapped(1, nullptr, 0, nullptr, "twice"), 0);
  EXPECT_NE(sf_call_matlab_trapped(0, nullptr, 1, nullptr, "twice"), 0);
  EXPECT_TRUE(trap_cleared());
  mxDestroyArray(held);
}

TEST(MatlabCallNoSession, WithoutMatlabEveryCallFails) {
  zqmx::Session* previous = zqmx::set_session(nullptr);
  mxArray* result = nullptr;
  EXPECT_NE(sf_call_matlab_trapped(1, &result, 0, nullptr, "sf"), 0);
  EXPECT_EQ(result, nullptr);
  zqmx::set_session(previous);
}

}  // namespace
