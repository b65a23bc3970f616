// What the fuzz targets that drive blocks share: a MATLAB session installed
// for one input, and the check that a block method the target relies on
// succeeded.
#pragma once

#include "fuzz_input.h"
#include "matlab_session.h"
#include "method_driver.h"
#include "mx_host.h"

namespace zqfuzz {

// Installs a session for one input and puts the previous one back.
class SessionScope {
 public:
  SessionScope() : previous_(zqmx::set_session(&session_)) {}
  ~SessionScope() { zqmx::set_session(previous_); }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;
  zqhost::MatlabSession& operator*() { return session_; }

 private:
  zqhost::MatlabSession session_;
  zqmx::Session* previous_;
};

inline void expect_ok(const zqhost::MethodResult& result, int chart, const char* what) {
  ZQ_FUZZ_CHECK(result.ok(), "chart %d: %s failed: %s", chart, what, result.failure().c_str());
}

}  // namespace zqfuzz
