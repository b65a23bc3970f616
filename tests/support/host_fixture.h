// Test support for everything that runs on the embedded host.
//
//   ScopedSession     installs a fresh MATLAB session (zqhost::MatlabSession) and
//                     puts the previous one back when it goes out of scope.
//   HostTest          a fixture with a ScopedSession and chart blocks it owns. At
//                     TearDown it terminates (method 107) every block that still
//                     holds a chart instance and reports that as a failure, then
//                     destroys the blocks and the session (so their arrays die
//                     before the leak check).
//   call_matlab       calls a session function through mexCallMATLAB and keeps
//                     its results and its MATLAB error, if any.
//   SameDouble        bit-for-bit comparison of doubles (signed zeros and NaN
//                     payloads included): EXPECT_SAME_DOUBLE(expected, actual),
//                     EXPECT_SAME_DOUBLES(expected vector, actual span).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chart_table.h"
#include "host_block.h"
#include "matlab_session.h"
#include "method_driver.h"
#include "mx_ptr.h"

namespace zqtest {

class ScopedSession {
 public:
  ScopedSession();
  ~ScopedSession();
  ScopedSession(const ScopedSession&) = delete;
  ScopedSession& operator=(const ScopedSession&) = delete;
  zqhost::MatlabSession& operator*() { return *session_; }
  zqhost::MatlabSession* operator->() { return session_.get(); }

 private:
  std::unique_ptr<zqhost::MatlabSession> session_;
  zqmx::Session* previous_;
};

// Defined here, not in host_fixture.cpp: only programs that use the fixture
// need the module's mexFunction that it sends method 107 through.
class HostTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto& owned : blocks_) {
      if (owned->sfcn()->userData != nullptr) {
        ADD_FAILURE() << "block " << owned->path() << " still held a chart instance at the end "
                      << "of the test; it was terminated";
        zqhost::terminate(*owned);
      }
    }
    blocks_.clear();
  }

  zqhost::MatlabSession& session() { return *session_; }
  // A block of chart `number` with the chart's port widths, registered with the
  // session under a fresh handle; the fixture owns it. Fails the test (and
  // returns a block without ports) for a chart the host's table lacks.
  zqhost::HostBlock& chart_block(int number, std::string path = "") {
    const zqhost::ChartTraits* chart = zqhost::find_chart_ports(number);
    if (chart != nullptr) return block(zqhost::chart_block_shape(*chart, std::move(path)));
    ADD_FAILURE() << "the host's chart table has no chart " << number;
    zqhost::BlockShape empty;
    empty.chartNumber = number;
    return block(empty);
  }
  // A block of any shape, registered with the session.
  zqhost::HostBlock& block(const zqhost::BlockShape& shape) {
    blocks_.push_back(std::make_unique<zqhost::HostBlock>(shape, &session_->blocks()));
    return *blocks_.back();
  }

 private:
  ScopedSession session_;
  std::vector<std::unique_ptr<zqhost::HostBlock>> blocks_;
};

inline uint64_t bits(double value) {
  return std::bit_cast<uint64_t>(value);
}

::testing::AssertionResult SameDouble(const char* expectedText, const char* actualText,
                                      double expected, double actual);
::testing::AssertionResult SameDoubles(const char* expectedText, const char* actualText,
                                       const std::vector<double>& expected,
                                       std::span<const double> actual);

struct MatlabCall {
  bool failed = false;                 // the function raised a MATLAB error
  std::string message;                 // its message
  std::vector<zqhost::MxPtr> results;  // nlhs results (null when failed)
};
// Arguments stay the caller's.
MatlabCall call_matlab(const char* function, int nlhs, const std::vector<mxArray*>& args);

// A real double array with these elements in column-major order.
zqhost::MxPtr double_matrix(size_t rows, size_t cols, const std::vector<double>& values);

}  // namespace zqtest

#define EXPECT_SAME_DOUBLE(expected, actual) \
  EXPECT_PRED_FORMAT2(::zqtest::SameDouble, expected, actual)
#define ASSERT_SAME_DOUBLE(expected, actual) \
  ASSERT_PRED_FORMAT2(::zqtest::SameDouble, expected, actual)
#define EXPECT_SAME_DOUBLES(expected, actual) \
  EXPECT_PRED_FORMAT2(::zqtest::SameDoubles, expected, actual)
