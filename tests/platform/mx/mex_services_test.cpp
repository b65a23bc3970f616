// MEX services: MATLAB errors, printing, calls into the session with and
// without the trap flag, workspace variables and the module lock.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "mx_host.h"

namespace {

// A small MATLAB session: named functions and three workspaces holding
// duplicates that the session owns.
class TestSession : public zqmx::Session {
 public:
  ~TestSession() override {
    for (auto& [key, value] : variables_) mxDestroyArray(value);
  }
  void add(const std::string& name, zqmx::MatlabFunction function) {
    functions_[name] = std::move(function);
  }
  bool has_function(const std::string& name) const override { return functions_.count(name) != 0; }
  void call_function(const std::string& name, int nlhs, mxArray* plhs[], int nrhs,
                     mxArray* prhs[]) override {
    functions_.at(name)(nlhs, plhs, nrhs, prhs);
  }
  bool put_variable(const std::string& workspace, const std::string& name,
                    const mxArray* value) override {
    if (refuse_puts) return false;
    mxArray*& slot = variables_[{workspace, name}];
    mxDestroyArray(slot);
    slot = mxDuplicateArray(value);
    return true;
  }
  const mxArray* get_variable(const std::string& workspace,
                              const std::string& name) const override {
    auto it = variables_.find({workspace, name});
    return it != variables_.end() ? it->second : nullptr;
  }
  bool refuse_puts = false;

 private:
  std::map<std::string, zqmx::MatlabFunction> functions_;
  std::map<std::pair<std::string, std::string>, mxArray*> variables_;
};

class MexServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = zqmx::set_session(&session_);
    session_.add("plus", [this](int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
      outputs_seen_ = nlhs > 0 ? plhs[0] : nullptr;
      plhs[0] = mxCreateDoubleScalar(mxGetScalar(prhs[0]) + mxGetScalar(prhs[1]));
    });
    session_.add("pair", [](int nlhs, mxArray* plhs[], int, mxArray*[]) {
      plhs[0] = mxCreateString("first");
      plhs[1] = mxCreateDoubleScalar(2.0);
    });
    session_.add("fails", [](int, mxArray* plhs[], int, mxArray*[]) {
      plhs[0] = mxCreateDoubleScalar(1.0);
      mexErrMsgIdAndTxt("test:fails", "failed with %d and %s", 7, "text");
    });
    session_.add(
        "half", [](int, mxArray* plhs[], int, mxArray*[]) { plhs[0] = mxCreateDoubleScalar(1.0); });
    session_.add("throws", [](int, mxArray* plhs[], int, mxArray*[]) {
      plhs[0] = mxCreateDoubleScalar(1.0);
      throw std::runtime_error("not a MATLAB error");
    });
  }
  void TearDown() override {
    mexSetTrapFlag(0);
    zqmx::set_session(previous_);
  }

  TestSession session_;
  zqmx::Session* previous_ = nullptr;
  mxArray* outputs_seen_ = reinterpret_cast<mxArray*>(1);
};

TEST_F(MexServicesTest, CallReturnsTheResultsAndLeavesTheArguments) {
  mxArray* args[2] = {mxCreateDoubleScalar(0.1), mxCreateDoubleScalar(0.2)};
  mxArray* result[1] = {reinterpret_cast<mxArray*>(0x10)};
  const size_t live = zqmx::live_arrays();
  EXPECT_EQ(mexCallMATLAB(1, result, 2, args, "plus"), 0);
  EXPECT_EQ(outputs_seen_, nullptr);  // the output slot was cleared before the call
  ASSERT_NE(result[0], nullptr);
  EXPECT_EQ(std::bit_cast<uint64_t>(*mxGetPr(result[0])), std::bit_cast<uint64_t>(0.1 + 0.2));
  EXPECT_EQ(zqmx::live_arrays(), live + 1);
  mxDestroyArray(result[0]);
  mxDestroyArray(args[0]);
  mxDestroyArray(args[1]);

  mxArray* two[2] = {nullptr, nullptr};
  EXPECT_EQ(mexCallMATLAB(2, two, 0, nullptr, "pair"), 0);
  EXPECT_TRUE(mxIsChar(two[0]));
  EXPECT_EQ(mxGetScalar(two[1]), 2.0);
  mxDestroyArray(two[0]);
  mxDestroyArray(two[1]);
}

struct FailureCase {
  const char* label;
  const char* function;
  int nlhs;
  const char* identifier;
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.label;
}

class CallFailureTest : public MexServicesTest,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CallFailureTest, UntrappedErrorIsRaisedAndResultsAreDestroyed) {
  const FailureCase& c = GetParam();
  mxArray* out[2] = {reinterpret_cast<mxArray*>(0x10), reinterpret_cast<mxArray*>(0x20)};
  const size_t live = zqmx::live_arrays();
  try {
    mexCallMATLAB(c.nlhs, out, 0, nullptr, c.function);
    ADD_FAILURE() << "no error raised";
  } catch (const zqmx::MexError& e) {
    EXPECT_EQ(e.identifier(), c.identifier);
    EXPECT_EQ(e.message(), c.message);
  }
  for (int i = 0; i < c.nlhs; ++i) EXPECT_EQ(out[i], nullptr) << i;
  EXPECT_EQ(zqmx::live_arrays(), live);
}

TEST_P(CallFailureTest, TrappedErrorReturnsOneWithNoResults) {
  const FailureCase& c = GetParam();
  mxArray* out[2] = {reinterpret_cast<mxArray*>(0x10), reinterpret_cast<mxArray*>(0x20)};
  const size_t live = zqmx::live_arrays();
  mexSetTrapFlag(1);
  EXPECT_EQ(mexCallMATLAB(c.nlhs, out, 0, nullptr, c.function), 1);
  for (int i = 0; i < c.nlhs; ++i) EXPECT_EQ(out[i], nullptr) << i;
  EXPECT_EQ(zqmx::live_arrays(), live);
  // The flag stays set until it is cleared; then errors are raised again.
  EXPECT_EQ(mexCallMATLAB(c.nlhs, out, 0, nullptr, c.function), 1);
  mexSetTrapFlag(0);
  EXPECT_THROW(mexCallMATLAB(c.nlhs, out, 0, nullptr, c.function), zqmx::MexError);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CallFailureTest,
    ::testing::Values(
        FailureCase{"undefined", "nothere", 1, "MATLAB:UndefinedFunction",
                    "Undefined function 'nothere'."},
        FailureCase{"raised_error", "fails", 1, "test:fails", "failed with 7 and text"},
        FailureCase{"missing_output", "half", 2, "MATLAB:unassignedOutputs",
                    "One or more output arguments not assigned during call to 'half'."}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(MexServicesTest, WithoutSessionEveryFunctionIsUndefined) {
  zqmx::Session* mine = zqmx::set_session(nullptr);
  EXPECT_EQ(mine, &session_);
  EXPECT_EQ(zqmx::session(), nullptr);
  mxArray* out[1] = {nullptr};
  try {
    mexCallMATLAB(1, out, 0, nullptr, "plus");
    ADD_FAILURE() << "no error raised";
  } catch (const zqmx::MexError& e) {
    EXPECT_EQ(e.message(), "Undefined function 'plus'.");
  }
  zqmx::set_session(mine);
}

TEST_F(MexServicesTest, ForeignExceptionPassesThroughButResultsGo) {
  mxArray* out[1] = {nullptr};
  const size_t live = zqmx::live_arrays();
  mexSetTrapFlag(1);
  EXPECT_THROW(mexCallMATLAB(1, out, 0, nullptr, "throws"), std::runtime_error);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(zqmx::live_arrays(), live);
}

TEST(MexErrorTest, ErrorsCarryIdentifierAndExactMessage) {
  try {
    mexErrMsgTxt("Unsuccessful command.");
  } catch (const zqmx::MexError& e) {
    EXPECT_EQ(e.identifier(), "");
    EXPECT_EQ(e.message(), "Unsuccessful command.");
  }
  const std::string long_text(5000, 'q');
  try {
    mexErrMsgIdAndTxt("zq:id", "%s|%d|%.3f|%%", long_text.c_str(), -12, 0.5);
  } catch (const zqmx::MexError& e) {
    EXPECT_EQ(e.identifier(), "zq:id");
    EXPECT_EQ(e.message(), long_text + "|-12|0.500|%");
  }
}

TEST(MexOutputTest, PrintfAndWarningsReachTheirStreams) {
  ::testing::internal::CaptureStdout();
  const int n = mexPrintf("x=%d %s\n", 42, "ok");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "x=42 ok\n");
  EXPECT_EQ(n, 8);
  ::testing::internal::CaptureStderr();
  mexWarnMsgTxt("careful");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: careful\n");
}

TEST_F(MexServicesTest, WorkspaceStoresCopies) {
  mxArray* value = mxCreateDoubleScalar(3.0);
  EXPECT_EQ(mexPutVariable("base", "Piii", value), 0);
  *mxGetPr(value) = 4.0;  // the workspace kept its own copy
  const mxArray* stored = mexGetVariablePtr("base", "Piii");
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, value);
  EXPECT_EQ(mxGetScalar(stored), 3.0);

  mxArray* fetched = mexGetVariable("base", "Piii");
  ASSERT_NE(fetched, nullptr);
  EXPECT_NE(fetched, stored);
  *mxGetPr(fetched) = 5.0;  // the caller's copy, not the workspace's
  EXPECT_EQ(mxGetScalar(mexGetVariablePtr("base", "Piii")), 3.0);
  mxDestroyArray(fetched);

  // Putting again replaces the value; workspaces are separate.
  EXPECT_EQ(mexPutVariable("base", "Piii", value), 0);
  EXPECT_EQ(mxGetScalar(mexGetVariablePtr("base", "Piii")), 4.0);
  EXPECT_EQ(mexPutVariable("global", "Piii", value), 0);
  EXPECT_EQ(mexPutVariable("caller", "K", value), 0);
  EXPECT_EQ(mexGetVariablePtr("caller", "Piii"), nullptr);
  EXPECT_EQ(mexGetVariable("base", "K"), nullptr);
  mxDestroyArray(value);
}

struct PutFailureCase {
  const char* label;
  const char* workspace;
  const char* name;
  bool with_value;
};

void PrintTo(const PutFailureCase& c, std::ostream* os) {
  *os << c.label;
}

class PutFailureTest : public MexServicesTest,
                       public ::testing::WithParamInterface<PutFailureCase> {};

TEST_P(PutFailureTest, ReportsOneAndStoresNothing) {
  const PutFailureCase& c = GetParam();
  mxArray* value = mxCreateDoubleScalar(1.0);
  const size_t live = zqmx::live_arrays();
  EXPECT_EQ(mexPutVariable(c.workspace, c.name, c.with_value ? value : nullptr), 1);
  EXPECT_EQ(zqmx::live_arrays(), live);
  EXPECT_EQ(mexGetVariable(c.workspace, c.name), nullptr);
  mxDestroyArray(value);
}

INSTANTIATE_TEST_SUITE_P(Puts, PutFailureTest,
                         ::testing::Values(PutFailureCase{"unknown_workspace", "model", "x", true},
                                           PutFailureCase{"null_workspace", nullptr, "x", true},
                                           PutFailureCase{"invalid_name", "base", "1x", true},
                                           PutFailureCase{"null_name", "base", nullptr, true},
                                           PutFailureCase{"null_value", "base", "x", false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(MexServicesTest, PutFailsWhenTheSessionRefusesOrIsMissing) {
  mxArray* value = mxCreateDoubleScalar(1.0);
  session_.refuse_puts = true;
  EXPECT_EQ(mexPutVariable("base", "x", value), 1);
  session_.refuse_puts = false;
  zqmx::set_session(nullptr);
  EXPECT_EQ(mexPutVariable("base", "x", value), 1);
  EXPECT_EQ(mexGetVariable("base", "x"), nullptr);
  EXPECT_EQ(mexGetVariablePtr("base", "x"), nullptr);
  zqmx::set_session(&session_);
  EXPECT_EQ(mexGetVariablePtr("base", "x"), nullptr);
  mxDestroyArray(value);
}

TEST(LockTest, CountsLocksAndNeverGoesBelowZero) {
  const int start = zqmx::lock_count();
  zqmx::reset_lock_count();
  EXPECT_EQ(mexIsLocked(), 0);
  mexUnlock();
  EXPECT_EQ(zqmx::lock_count(), 0);
  mexLock();
  mexLock();
  EXPECT_EQ(zqmx::lock_count(), 2);
  EXPECT_EQ(mexIsLocked(), 1);
  mexUnlock();
  EXPECT_EQ(mexIsLocked(), 1);
  mexUnlock();
  mexUnlock();
  EXPECT_EQ(zqmx::lock_count(), 0);
  EXPECT_EQ(mexIsLocked(), 0);
  mexLock();
  zqmx::reset_lock_count();
  EXPECT_EQ(zqmx::lock_count(), 0);
  for (int i = 0; i < start; ++i) mexLock();
}

}  // namespace
