/*
 * Swaps the host's current session for the lifetime of a ScopedSession, compares doubles by bit
 * pattern, and wraps calls and array creation for tests. A MATLAB error raised during a call comes
 * back as data in MatlabCall instead of as an exception.
 */
#include "host_fixture.h"

#include <cstdio>

#include "number_text.h"

namespace zqtest {

namespace {

std::string show(double value) {
  char hex[32];
  // The bit pattern tells apart values whose text may look the same, such as two NaNs with
  // different payloads; 1.0 gives 0x3ff0000000000000.
  std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(bits(value)));
  return zqhost::format_double(value) + " (" + hex + ")";
}

}  // namespace

// set_session returns the session it replaces. session_ is declared before previous_, so the new
// session exists by the time it is installed.
ScopedSession::ScopedSession()
    : session_(std::make_unique<zqhost::MatlabSession>()),
      previous_(zqmx::set_session(session_.get())) {}

ScopedSession::~ScopedSession() {
  // Put the old session back first, so the host never points at a destroyed one.
  zqmx::set_session(previous_);
  session_.reset();
}

::testing::AssertionResult SameDouble(const char* expectedText, const char* actualText,
                                      double expected, double actual) {
  // Unlike ==, this rejects 0.0 against -0.0 and accepts a NaN against an identical NaN.
  if (bits(expected) == bits(actual)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actualText << " is " << show(actual) << ", expected "
                                       << expectedText << " = " << show(expected);
}

::testing::AssertionResult SameDoubles(const char* expectedText, const char* actualText,
                                       const std::vector<double>& expected,
                                       std::span<const double> actual) {
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure()
           << actualText << " has " << actual.size() << " elements, expected " << expected.size();
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    if (bits(expected[i]) != bits(actual[i])) {
      return ::testing::AssertionFailure()
             << actualText << "[" << i << "] is " << show(actual[i]) << ", expected "
             << expectedText << "[" << i << "] = " << show(expected[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

MatlabCall call_matlab(const char* function, int nlhs, const std::vector<mxArray*>& args) {
  MatlabCall call;
  // Keeps one slot even for nlhs 0, since a MATLAB function may still return a value through
  // plhs[0].
  std::vector<mxArray*> plhs(static_cast<size_t>(nlhs > 0 ? nlhs : 1), nullptr);
  std::vector<mxArray*> prhs = args;
  try {
    mexCallMATLAB(nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data(), function);
  } catch (const zqmx::MexError& error) {
    call.failed = true;
    call.message = error.message();
  }
  for (int i = 0; i < nlhs; ++i) call.results.emplace_back(plhs[static_cast<size_t>(i)]);
  return call;
}

zqhost::MxPtr double_matrix(size_t rows, size_t cols, const std::vector<double>& values) {
  zqhost::MxPtr array(mxCreateDoubleMatrix(rows, cols, mxREAL));
  double* data = mxGetPr(array.get());
  // mxCreateDoubleMatrix fills with zeros, so missing values read as 0: a 2 by 2 array from {1, 2,
  // 3} has columns (1, 2) and (3, 0).
  for (size_t i = 0; i < values.size() && i < rows * cols; ++i) data[i] = values[i];
  return array;
}

}  // namespace zqtest
