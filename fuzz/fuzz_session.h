// What the fuzz targets that drive blocks share: a MATLAB session installed
// for one input, the checks that a block method the target relies on
// succeeded and that a terminated block left the model stopped, and what an
// input must leave as it found.
#pragma once

#include "debug_recorder.h"
#include "fuzz_input.h"
#include "machine.h"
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

// Terminates a block and checks that the model is stopped and unlocked.
inline void terminate_block(zqhost::HostBlock& block, int chart) {
  expect_ok(zqhost::terminate(block), chart, "terminate");
  ZQ_FUZZ_CHECK(machine_is_started() == 0, "chart %d: the model is still started", chart);
  ZQ_FUZZ_CHECK(zqmx::lock_count() == 0, "chart %d: lock count %d after terminate", chart,
                zqmx::lock_count());
}

// What an input found on entry and must leave as it found: the live host
// arrays, the lock count, the count of arrays destroyed twice, and the
// debugger default.
class InputBaseline {
 public:
  InputBaseline()
      : live_(zqmx::live_arrays()),
        lock_(zqmx::lock_count()),
        invalid_(zqmx::invalid_destroys()),
        debugDefault_(zqdbg::default_enabled()) {}
  bool debug_default() const { return debugDefault_; }
  void check() const {
    ZQ_FUZZ_CHECK(zqmx::live_arrays() == live_, "%zu host arrays alive at the end, %zu before",
                  zqmx::live_arrays(), live_);
    ZQ_FUZZ_CHECK(zqmx::lock_count() == lock_, "lock count %d at the end, %d before",
                  zqmx::lock_count(), lock_);
    ZQ_FUZZ_CHECK(zqmx::invalid_destroys() == invalid_, "arrays destroyed twice");
  }

 private:
  size_t live_;
  int lock_;
  size_t invalid_;
  bool debugDefault_;
};

}  // namespace zqfuzz
