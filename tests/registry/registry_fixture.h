// What the registry tests share: a host fixture that starts each test with the
// model idle and puts every global of the model (and the debugger's default)
// back at its end.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "debug_recorder.h"
#include "host_fixture.h"
#include "machine.h"
#include "method_driver.h"
#include "mx_host.h"
#include "sf_runtime.h"

namespace zqtest {

class RegistryTest : public HostTest {
 protected:
  void SetUp() override {
    savedNumber_ = machine_debug_number;
    savedEnabled_ = zqdbg::default_enabled();
    savedLocks_ = zqmx::lock_count();
    zqdbg::set_default_enabled(true);
    ASSERT_EQ(machine_start_count, 0u) << "an earlier test left the model started";
    ASSERT_EQ(machine_debug_instance, nullptr);
    ASSERT_EQ(optimization_info, nullptr);
  }

  void TearDown() override {
    HostTest::TearDown();
    while (machine_start_count != 0) machine_stop();
    Zorvek_Quelsim1_release_optimization_info();
    machine_debug_number = savedNumber_;
    zqdbg::set_default_enabled(savedEnabled_);
    zqdbg::clear_last_summary();
    while (zqmx::lock_count() > savedLocks_) mexUnlock();
    sf_reset_error_state();
  }

 private:
  int32_t savedNumber_ = 0;
  bool savedEnabled_ = false;
  int savedLocks_ = 0;
};

// One argument of a command-line call: text, a double, or any array.
struct Arg {
  Arg(const char* text) : array(mxCreateString(text)) {}
  Arg(const std::string& text) : array(mxCreateString(text.c_str())) {}
  Arg(double number) : array(mxCreateDoubleScalar(number)) {}
  Arg(int number) : array(mxCreateDoubleScalar(number)) {}
  Arg(zqhost::MxPtr value) : array(std::move(value)) {}
  zqhost::MxPtr array;
};

// One command-line call of the module through mexFunction.
inline zqhost::CommandResult command(int nlhs, std::initializer_list<Arg> args) {
  std::vector<const mxArray*> prhs;
  for (const Arg& arg : args) prhs.push_back(arg.array.get());
  return zqhost::call_command(nlhs, prhs);
}

}  // namespace zqtest
