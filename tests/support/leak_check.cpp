// Checks, around every test of every test program, that the test leaves no host
// array alive and destroys none twice. Installed by a static initializer, so
// any program linking this file (with gtest_main or its own main) gets it.
#include <gtest/gtest.h>

#include <cstddef>

#include "mx_host.h"

namespace {

class LeakCheckListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    live_ = zqmx::live_arrays();
    persistent_ = zqmx::persistent_arrays();
    invalid_ = zqmx::invalid_destroys();
    locks_ = zqmx::lock_count();
  }

  // Failures added here still belong to the test that just ended (it is the
  // current test until every listener has seen its end), so the test and the
  // program fail.
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const size_t live = zqmx::live_arrays();
    const size_t persistent = zqmx::persistent_arrays();
    const size_t invalid = zqmx::invalid_destroys();
    const int locks = zqmx::lock_count();
    if (live != live_) {
      ADD_FAILURE() << "host arrays leaked by " << info.test_suite_name() << "." << info.name()
                    << ": " << live_ << " alive at start, " << live << " at end (persistent "
                    << persistent_ << " -> " << persistent << ", lock count " << locks_ << " -> "
                    << locks << ")";
    }
    if (invalid > invalid_) {
      ADD_FAILURE() << "host arrays destroyed twice by " << info.test_suite_name() << "."
                    << info.name() << ": " << (invalid - invalid_)
                    << " destroy call(s) on arrays no longer alive";
    }
  }

 private:
  size_t live_ = 0;
  size_t persistent_ = 0;
  size_t invalid_ = 0;
  int locks_ = 0;
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LeakCheckListener);
  return true;
}();

}  // namespace
