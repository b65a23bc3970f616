// The whole debugger and coverage call sequence of one velocity output step,
// argument for argument as the recording debugger logs it, built from the
// chart's data list, symbol table and line list; and the object number each
// chart's notices carry.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../step_log_checks.h"
#include "velocity_test_support.h"

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;
using zqdbg::pointer_text;

// The 23 names of the function's scope, in scope order.
const char* const kSymbolNames[23] = {"angle",   "newRate", "newAngle", "rate",    "S",  "nargin",
                                      "nargout", "Qangolo", "Qbias",    "Rmisura", "dt", "ax",
                                      "vxgps",   "Piii",    "bias",     "K",       "y",  "vxk",
                                      "P",       "bias1",   "K1",       "y1",      "Vx"};

// The data in data-number order: an input port or an output port.
struct Datum {
  bool output;
  int port;
};
const Datum kData[16] = {{false, 0}, {true, 1},  {true, 2},  {true, 3},  {true, 4},  {false, 1},
                         {false, 2}, {false, 3}, {false, 4}, {false, 5}, {false, 6}, {false, 7},
                         {false, 8}, {false, 9}, {true, 5},  {false, 10}};

// What one step of a velocity block sends, in order.
Log expected_step(const ChartInstance* inst, int objectNumber, const std::string& time,
                  int eventAtEntry, const VelocityInputs& in, const VelocityOutputs& previous,
                  const ValueCallbackSet& callbacks, const SeenScope& scope) {
  const std::string lead = std::to_string(machine_debug_number) + "," +
                           std::to_string(inst->chartNumber) + "," +
                           std::to_string(inst->instanceNumber);
  const auto event = [&](int tag, int current) {
    return "sf_debug_event(" + lead + ",1,1," + std::to_string(tag) + "," +
           std::to_string(objectNumber) + "," + std::to_string(current) + ",0,null," + time + ",1)";
  };
  Log log = {event(0, eventAtEntry)};
  // Data 0 to 15: inputs as their ports hold them, outputs with the values
  // their ports still hold from before the step; matrices element by element.
  for (int d = 0; d < 16; ++d) {
    const std::vector<double>& values = kData[d].output
                                            ? previous[static_cast<size_t>(kData[d].port - 1)]
                                            : in[static_cast<size_t>(kData[d].port)];
    for (double value : values) {
      log.push_back("sf_cov_record_data_range(" + lead + "," + std::to_string(d) + "," +
                    log_double(value) + ")");
    }
  }
  log.push_back(event(3, -1));
  std::string names;
  for (int i = 0; i < 23; ++i)
    names += std::string(i == 0 ? "" : ",") + "\"" + kSymbolNames[i] + "\"";
  log.push_back("sf_debug_enter_scope(0,23,23,{" + names + "}," + pointer_text(scope.scratch) +
                ")");
  for (int i = 0; i < 23; ++i) {
    const std::string address = pointer_text(scope.addresses[static_cast<size_t>(i)]);
    const bool matrix = i == 13 || i == 18;  // Piii, P
    const bool column = i == 15 || i == 20;  // K, K1
    const DataValueGetter getter = matrix   ? callbacks.matrixGet
                                   : column ? callbacks.columnGet
                                            : callbacks.scalarGet;
    const DataValueSetter setter = matrix   ? callbacks.matrixSet
                                   : column ? callbacks.columnSet
                                            : callbacks.scalarSet;
    if (i >= 7 && i <= 17) {
      log.push_back("sf_debug_scope_add_readonly_var(" + address + "," + std::to_string(i) + "," +
                    pointer_text(getter) + ")");
    } else {
      log.push_back("sf_debug_scope_add_var(" + address + "," + std::to_string(i) + "," +
                    pointer_text(getter) + "," + pointer_text(setter) + ")");
    }
  }
  log.push_back("sf_cov_record_eval(" + lead + ",0,0,1,0,0)");
  for (int line : {2,  4,  5,  6,  7,  9,  10, 11, 12, 14, 16, 17, 19,
                   20, 21, 23, 24, 25, 26, 28, 29, 30, 31, 32, -32}) {
    log.push_back("sf_debug_eml_line(" + lead + ",0,-1," + std::to_string(line) + "," + time +
                  ",0)");
  }
  log.push_back("sf_debug_leave_scope()");
  log.push_back(event(999, -1));
  log.push_back("sf_debug_check_state_consistency(" + lead + ")");
  return log;
}

class VelocityCallSequenceTest : public ChartTest {};

TEST_F(VelocityCallSequenceTest, ChartTwentyFiveStep) {
  DebuggerOn debugger;
  HostBlock& block = running_block(25);
  ChartInstance* inst = instance(block);
  ASSERT_NE(inst, nullptr);
  const VelocityInputs inputs = skewed_inputs();
  const VelocityOutputs previous = {{{11.0, 21.0, 12.0, 22.0}, {-3.5}, {4.0, -0.0}, {6.25}, {8.0}}};
  load_inputs(block, inputs);
  load_outputs(block, previous);
  // The step-entry notice carries the event the instance held before the step.
  inst->currentEvent = 5;
  SeenScope scope;
  const Log first = logged_step(block, 0.5, scope);
  ASSERT_EQ(scope.addresses.size(), 23u);
  const Log expected =
      expected_step(inst, 24, "0.5", 5, inputs, previous, ZQ_VALUE_CALLBACKS(25), scope);
  EXPECT_EQ(first.size(), expected.size());
  EXPECT_EQ(first, expected);
  EXPECT_EQ(inst->currentEvent, -1);
  expect_outputs(skewed_outputs(), block);
  expect_inputs(inputs, block);
  // The symbols are the step's own copies, not the port buffers.
  for (int i = 7; i <= 17; ++i) {
    for (int port = 0; port < 11; ++port) {
      EXPECT_NE(scope.addresses[static_cast<size_t>(i)], block.input(port).data()) << i;
    }
  }

  // The next step reports this step's outputs as the previous values.
  const Log second = logged_step(block, 0.75, scope);
  EXPECT_EQ(second, expected_step(inst, 24, "0.75", -1, inputs, skewed_outputs(),
                                  ZQ_VALUE_CALLBACKS(25), scope));
  EXPECT_EQ(zqdbg::counts(machine_debug_instance).consistencyFaults, 0u);
  zqhost::terminate(block);
}

TEST_F(VelocityCallSequenceTest, NoticesCarryEachChartsObjectNumber) {
  DebuggerOn debugger;
  const std::pair<int, int> objects[] = {{23, 22}, {24, 23}, {25, 24},
                                         {26, 25}, {27, 26}, {29, 28}};
  for (const auto& [chart, object] : objects) {
    HostBlock& block = running_block(chart, "Zorvek_Quelsim1/N" + std::to_string(chart));
    load_inputs(block, worked_inputs());
    const ChartInstance* inst = instance(block);
    const std::string prefix = "sf_debug_event(" + std::to_string(machine_debug_number) + "," +
                               std::to_string(inst->chartNumber) + "," +
                               std::to_string(inst->instanceNumber) + ",1,1,";
    const std::string suffix = "," + std::to_string(object) + ",-1,0,null,0,1)";
    Log events;
    for (const std::string& record : step_log(block, 0.0)) {
      if (record.rfind("sf_debug_event(", 0) == 0) events.push_back(record);
    }
    EXPECT_EQ(events, (Log{prefix + "0" + suffix, prefix + "3" + suffix, prefix + "999" + suffix}))
        << "chart " << chart;
    expect_outputs(worked_outputs(), block);
    zqhost::terminate(block);
  }
}

}  // namespace
}  // namespace zqcharttest
