// Shared by the chart tests: a fixture over the host's HostTest that puts the
// module's globals back after each test, switches the debugger on for a test
// when asked, and reaches a block's chart instance.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "chart_facts.h"
#include "chart_instance.h"
#include "chart_ports.h"
#include "debug_recorder.h"
#include "host_fixture.h"
#include "machine.h"
#include "mex.h"
#include "sf_runtime.h"

namespace zqcharttest {

using zqhost::HostBlock;

// Makes the debugger instances created while it lives enabled, with their call
// log on; puts the previous defaults back.
class DebuggerOn {
 public:
  DebuggerOn() : enabled_(zqdbg::default_enabled()), logging_(zqdbg::default_logging()) {
    zqdbg::set_default_enabled(true);
    zqdbg::set_default_logging(true);
  }
  ~DebuggerOn() {
    zqdbg::set_default_enabled(enabled_);
    zqdbg::set_default_logging(logging_);
  }
  DebuggerOn(const DebuggerOn&) = delete;
  DebuggerOn& operator=(const DebuggerOn&) = delete;

 private:
  bool enabled_;
  bool logging_;
};

class ChartTest : public zqtest::HostTest {
 protected:
  void SetUp() override {
    zqtest::HostTest::SetUp();
    savedTime_ = machine_time;
  }
  void TearDown() override {
    zqtest::HostTest::TearDown();
    // Set-up in code-generation modes loads the optimization information;
    // terminate releases it there, but a test may stop earlier.
    Zorvek_Quelsim1_release_optimization_info();
    machine_time = savedTime_;
    // An enabled debugger instance leaves its summary behind when destroyed.
    zqdbg::clear_last_summary();
  }

  static ChartInstance* instance(HostBlock& block) {
    return block.sfcn()->userData == nullptr ? nullptr : chart_instance_of(block.sfcn());
  }

  // A block of chart `number` that has been set up (111) and started (117).
  HostBlock& started_block(int number, std::string path = "") {
    HostBlock& block = chart_block(number, std::move(path));
    EXPECT_TRUE(zqhost::set_up(block).ok());
    const zqhost::MethodResult started = zqhost::start(block);
    EXPECT_TRUE(started.ok()) << started.failure();
    return block;
  }

  // Started and initialized (102).
  HostBlock& running_block(int number, std::string path = "") {
    HostBlock& block = started_block(number, std::move(path));
    const zqhost::MethodResult initialized = zqhost::initialize(block);
    EXPECT_TRUE(initialized.ok()) << initialized.failure();
    return block;
  }

  // A block shaped as the chart's facts say (not as the host's chart table
  // does), set up, started and initialized.
  HostBlock& running_facts_block(const zqfacts::ChartFacts& chart, std::string path = "") {
    HostBlock& b = block(zqtest::facts_block_shape(chart, std::move(path)));
    EXPECT_TRUE(zqhost::set_up(b).ok());
    const zqhost::MethodResult started = zqhost::start(b);
    EXPECT_TRUE(started.ok()) << started.failure();
    const zqhost::MethodResult initialized = zqhost::initialize(b);
    EXPECT_TRUE(initialized.ok()) << initialized.failure();
    return b;
  }

  // The debugger's log of one step (104) of a running block at `time`, its
  // pointers masked; the step must succeed.
  static std::vector<std::string> step_log(HostBlock& block, double time) {
    zqdbg::clear_log(machine_debug_instance);
    const zqhost::MethodResult result = zqhost::step(block, time);
    EXPECT_TRUE(result.ok()) << result.failure();
    std::vector<std::string> masked;
    for (const std::string& record : zqdbg::log(machine_debug_instance)) {
      masked.push_back(zqdbg::mask_pointers(record));
    }
    return masked;
  }

 private:
  double savedTime_ = 0.0;
};

// The message of the runtime error a call raises ("" when it raises none).
template <typename Call>
std::string raised_message(Call call) {
  try {
    call();
  } catch (const SfRuntimeError& error) {
    return error.message;
  }
  return "";
}

// The charts of the conversion family whose input is `input` ("Rad": the
// radian-to-degree group, "Deg": the degree-to-radian group), from the facts.
inline std::vector<int> conversion_charts_reading(const std::string& input) {
  std::vector<int> charts;
  for (const zqfacts::ChartFacts& chart : zqfacts::model_charts()) {
    if (std::string(chart.family) != "conversion") continue;
    const std::vector<int> inputs = zqfacts::input_data(chart);
    if (inputs.size() == 1 && chart.data[static_cast<size_t>(inputs[0])].name == input) {
      charts.push_back(chart.number);
    }
  }
  return charts;
}
inline const std::vector<int>& rad_to_deg_charts() {
  static const std::vector<int> charts = conversion_charts_reading("Rad");
  return charts;
}
inline const std::vector<int>& deg_to_rad_charts() {
  static const std::vector<int> charts = conversion_charts_reading("Deg");
  return charts;
}

// A double as the debugger's log writes it: the shortest text that reads back.
inline std::string log_double(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The facts row of chart `chart`. A missing row fails the test that asks for
// it, which then works on an empty row.
inline const zqfacts::ChartFacts& facts_row(int chart) {
  const zqfacts::ChartFacts* row = zqfacts::chart_facts(chart);
  static const zqfacts::ChartFacts none{};
  if (row == nullptr) {
    ADD_FAILURE() << "the chart facts have no row for chart " << chart;
    return none;
  }
  return *row;
}

// The charts of a family, in chart-number order, from the facts table.
inline std::vector<int> family_charts(const std::string& family) {
  std::vector<int> numbers;
  for (const zqfacts::ChartFacts& chart : zqfacts::model_charts()) {
    if (chart.family == family) numbers.push_back(chart.number);
  }
  return numbers;
}

}  // namespace zqcharttest
