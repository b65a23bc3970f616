// Chart c31, whose data numbers put the angles first and its outputs between
// Vx and Vy, seen whole from the host: the debugger and coverage calls of one
// output step and of the registration at start, argument for argument, built
// from the chart's own data list and symbol table written out here; the order
// in which the step and the start take the port signals, seen through which
// refusal comes first when two ports are missing; and a second c31 block that
// registers only itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../missing_ports.h"
#include "../shared/shared_chart_test.h"
#include "../step_log_checks.h"
#include "rotation_test_support.h"

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;
using zqdbg::pointer_text;

// c31's data in data-number order: its name and its port.
struct Datum {
  const char* name;
  bool output;
  int port;
};
const Datum kData[9] = {{"Phi", false, 0}, {"The", false, 1}, {"Psi", false, 2},
                        {"Vx", false, 3},  {"U", true, 1},    {"V", true, 2},
                        {"W", true, 3},    {"Vy", false, 4},  {"Vz", false, 5}};

// The 21 names of the function's scope, in scope order; 3x1 vectors at 0 and
// 1, 3x3 matrices at 8 and 9, the input copies (read-only) at 12 to 17.
const char* const kSymbolNames[21] = {
    "Vel",     "Vbi", "cos_Psi", "sin_Psi", "cos_The", "sin_The", "cos_Phi",
    "sin_Phi", "Rib", "Rbi",     "nargin",  "nargout", "Phi",     "The",
    "Psi",     "Vx",  "Vy",      "Vz",      "U",       "V",       "W"};

const ShapeCallbacks& c31_callbacks(int rows, int cols) {
  const ShapeCallbacks* found = callbacks_of(31, rows, cols);
  static const ShapeCallbacks none{0, 0, nullptr, nullptr};
  if (found == nullptr) ADD_FAILURE() << "c31 has no value callbacks for " << rows << "x" << cols;
  return found == nullptr ? none : *found;
}

std::string lead_of(const ChartInstance* inst) {
  return std::to_string(machine_debug_number) + "," + std::to_string(inst->chartNumber) + "," +
         std::to_string(inst->instanceNumber);
}

// What one step of a c31 block sends, in order.
Log expected_step(const ChartInstance* inst, const std::string& time, int eventAtEntry,
                  const RotationInputs& in, const RotationOutputs& previous,
                  const SeenScope& scope) {
  const std::string lead = lead_of(inst);
  const auto event = [&](int tag, int current) {
    return "sf_debug_event(" + lead + ",1,1," + std::to_string(tag) + ",29," +
           std::to_string(current) + ",0,null," + time + ",1)";
  };
  Log log = {event(0, eventAtEntry)};
  // Data 0 to 8 in data order: the outputs U, V, W (data 4 to 6) with the
  // values their ports still hold, before the inputs Vy and Vz (data 7, 8).
  for (int d = 0; d < 9; ++d) {
    const double value = kData[d].output ? previous[static_cast<size_t>(kData[d].port - 1)]
                                         : in[static_cast<size_t>(kData[d].port)];
    log.push_back("sf_cov_record_data_range(" + lead + "," + std::to_string(d) + "," +
                  log_double(value) + ")");
  }
  log.push_back(event(3, -1));
  std::string names;
  for (int i = 0; i < 21; ++i)
    names += std::string(i == 0 ? "" : ",") + "\"" + kSymbolNames[i] + "\"";
  log.push_back("sf_debug_enter_scope(0,21,21,{" + names + "}," + pointer_text(scope.scratch) +
                ")");
  for (int i = 0; i < 21; ++i) {
    const std::string address = pointer_text(scope.addresses[static_cast<size_t>(i)]);
    const ShapeCallbacks& cb = i <= 1             ? c31_callbacks(3, 1)
                               : i == 8 || i == 9 ? c31_callbacks(3, 3)
                                                  : c31_callbacks(1, 1);
    if (i >= 12 && i <= 17) {
      log.push_back("sf_debug_scope_add_readonly_var(" + address + "," + std::to_string(i) + "," +
                    pointer_text(cb.getter) + ")");
    } else {
      log.push_back("sf_debug_scope_add_var(" + address + "," + std::to_string(i) + "," +
                    pointer_text(cb.getter) + "," + pointer_text(cb.setter) + ")");
    }
  }
  log.push_back("sf_cov_record_eval(" + lead + ",0,0,1,0,0)");
  for (int line : {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15, 17, 18, 19, -19}) {
    log.push_back("sf_debug_eml_line(" + lead + ",0,-1," + std::to_string(line) + "," + time +
                  ",0)");
  }
  log.push_back("sf_debug_leave_scope()");
  log.push_back(event(999, -1));
  log.push_back("sf_debug_check_state_consistency(" + lead + ")");
  return log;
}

const double* signal_of(HostBlock& block, const Datum& d) {
  return d.output ? block.output(d.port).data() : block.input(d.port).data();
}

// The whole registration of a c31 block whose instance got chart/instance.
Log expected_registration(HostBlock& block, const ChartInstance* inst, bool describe) {
  const std::string c =
      std::to_string(machine_debug_number) + "," + std::to_string(inst->chartNumber);
  const std::string ci = c + "," + std::to_string(inst->instanceNumber);
  Log log = {"sf_debug_register_chart_instance(" + std::to_string(machine_debug_number) +
             ",31,1,1,9,0,0,0,0,0," + pointer_text(&inst->chartNumber) + "," +
             pointer_text(&inst->instanceNumber) + ",\"" + block.path() + "\"," +
             pointer_text(block.sfcn()) + ")"};
  if (describe) {
    log.push_back("sf_debug_store_chart_flag(" + c + ",1)");
    log.push_back("sf_debug_store_chart_event_limits(" + c + ",0,0,0)");
    for (int d = 0; d < 9; ++d) {
      log.push_back("sf_debug_describe_chart_data(" + c + "," + std::to_string(d) + "," +
                    (kData[d].output ? "2,0,1" : "1,1,0") + ",\"" + kData[d].name + "\")");
    }
    log.push_back("sf_debug_describe_state(" + c + ",0,0,2)");
    log.push_back("sf_debug_alloc_chart_substates(" + c + ",0)");
    log.push_back("sf_debug_store_chart_decomposition(" + c + ",0)");
  }
  log.push_back("sf_cov_setup_chart(" + ci + ",0,0,0,0)");
  log.push_back("sf_cov_setup_state(" + ci + ",0,0,0,0,0,0,null,null)");
  log.push_back("sf_cov_setup_transition(" + ci + ",0,0,null,null,0,null)");
  log.push_back("sf_cov_setup_script(" + ci + ",0,1,1,0,0,0,0,0,0,0,0)");
  log.push_back("sf_cov_setup_script_function(" + ci + ",0,0,\"eML_blk_kernel\",0,-1,563)");
  log.push_back("sf_debug_alloc_state_marks(" + ci + ",0,0,0,1,0)");
  if (describe) {
    log.push_back("sf_debug_store_state_action_spans(" + c +
                  ",0,0,null,null,0,null,null,1,null,null,0,null,null)");
  }
  const ShapeCallbacks& scalar = c31_callbacks(1, 1);
  for (int d = 0; d < 9; ++d) {
    // A setter for the outputs U, V, W only.
    log.push_back("sf_debug_describe_instance_data(" + ci + "," + std::to_string(d) +
                  ",0,0,null,0,0,0,0,1,0,0," + pointer_text(scalar.getter) + "," +
                  (kData[d].output ? pointer_text(scalar.setter) : std::string("null")) + ")");
  }
  // Vy and Vz (data 7, 8) are stored on input ports 4 and 5.
  for (int d = 0; d < 9; ++d) {
    log.push_back("sf_debug_push_data_ptr(" + ci + "," + std::to_string(d) + "," +
                  pointer_text(signal_of(block, kData[d])) + ",null)");
  }
  return log;
}

const Log kMachineRegistration = {
    "sf_debug_register_machine(\"Zorvek_Quelsim1\",\"sfun\",0,31,0,0,0)",
    "sf_debug_store_machine_event_limits(1,0,0)",
    "sf_debug_store_machine_data_limit(1,0)",
};

class InertialToBodySequenceTest : public ChartTest {
 protected:
  HostBlock& c31_block(const std::string& path) {
    return block(zqtest::facts_block_shape(facts_row(31), path));
  }
};

TEST_F(InertialToBodySequenceTest, OneStepArgumentForArgument) {
  DebuggerOn debugger;
  HostBlock& block = running_facts_block(facts_row(31));
  ChartInstance* inst = instance(block);
  ASSERT_NE(inst, nullptr);
  const RotationInputs inputs = general_inputs(31);
  const RotationOutputs previous = {11.0, -0.0, 12.5};
  load_rotation_inputs(block, inputs);
  load_rotation_outputs(block, previous);
  // The step-entry notice carries the event the instance held before the step.
  inst->currentEvent = 5;
  SeenScope scope;
  const Log first = logged_step(block, 0.5, scope);
  ASSERT_EQ(scope.addresses.size(), 21u);
  const Log expected = expected_step(inst, "0.5", 5, inputs, previous, scope);
  EXPECT_EQ(first.size(), expected.size());
  EXPECT_EQ(first, expected);
  EXPECT_EQ(inst->currentEvent, -1);
  const RotationOutputs computed = reference_outputs(31, inputs);
  expect_rotation_outputs(computed, block);
  // The input symbols are the step's own copies, not the port buffers.
  for (int i = 12; i <= 17; ++i) {
    for (int port = 0; port < 6; ++port) {
      EXPECT_NE(scope.addresses[static_cast<size_t>(i)], block.input(port).data()) << i;
    }
  }
  // The next step reports this step's outputs as the previous values.
  const Log second = logged_step(block, 0.75, scope);
  EXPECT_EQ(second, expected_step(inst, "0.75", -1, inputs, computed, scope));
  EXPECT_EQ(zqdbg::counts(machine_debug_instance).consistencyFaults, 0u);
  zqhost::terminate(block);
}

TEST_F(InertialToBodySequenceTest, RegistrationOfAFirstAndASecondBlock) {
  DebuggerOn debugger;
  HostBlock& first = c31_block("Zorvek_Quelsim1/First");
  ASSERT_TRUE(zqhost::set_up(first).ok());
  ASSERT_TRUE(zqhost::start(first).ok());
  ASSERT_NE(instance(first), nullptr);
  EXPECT_EQ(instance(first)->chartNumber, 1u);
  EXPECT_EQ(instance(first)->instanceNumber, 1u);
  Log expected = kMachineRegistration;
  const Log chart = expected_registration(first, instance(first), true);
  expected.insert(expected.end(), chart.begin(), chart.end());
  EXPECT_EQ(zqdbg::log(machine_debug_instance), expected);

  // A second c31 block makes no chart-level call: its instance, its coverage
  // and its data only.
  zqdbg::clear_log(machine_debug_instance);
  HostBlock& second = c31_block("Zorvek_Quelsim1/Second");
  ASSERT_TRUE(zqhost::set_up(second).ok());
  ASSERT_TRUE(zqhost::start(second).ok());
  ASSERT_NE(instance(second), nullptr);
  EXPECT_EQ(instance(second)->chartNumber, 1u);
  EXPECT_EQ(instance(second)->instanceNumber, 2u);
  EXPECT_EQ(zqdbg::log(machine_debug_instance),
            expected_registration(second, instance(second), false));
  zqhost::terminate(first);
  zqhost::terminate(second);
}

// The step takes the signals in descending data number (input ports 5 and 4,
// output ports 3, 2, 1, input ports 3 down to 0), the start inputs 0 to 5 and
// then outputs 1 to 3. Of two neighbours in an order, with both missing, the
// earlier one is refused; together the pairs fix the whole order.
class InertialToBodySignalOrderTest : public ChartTest {
 protected:
  HostBlock& c31_block(const std::string& path) {
    return block(zqtest::facts_block_shape(facts_row(31), path));
  }
};

TEST_F(InertialToBodySignalOrderTest, StepTakesVzVyThenTheOutputsThenVxToPhi) {
  const std::vector<Port> order = {{false, 5}, {false, 4}, {true, 3},  {true, 2}, {true, 1},
                                   {false, 3}, {false, 2}, {false, 1}, {false, 0}};
  HostBlock& block = running_facts_block(facts_row(31));
  load_rotation_inputs(block, general_inputs(31));
  const RotationOutputs before = {1.0, 2.0, 3.0};
  load_rotation_outputs(block, before);
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    zqhost::MethodResult result;
    {
      CutPorts cut(block, {order[k], order[k + 1]});
      result = zqhost::step(block, 0.25);
    }
    EXPECT_EQ(result.failure(), refusal(block, facts_row(31), order[k])) << "pair " << k;
  }
  // The refused steps wrote nothing; with its signals back the block steps.
  expect_rotation_outputs(before, block);
  ASSERT_TRUE(zqhost::step(block, 0.5).ok());
  expect_rotation_outputs(reference_outputs(31, general_inputs(31)), block);
  zqhost::terminate(block);
}

TEST_F(InertialToBodySignalOrderTest, StartTakesInputsZeroToFiveThenOutputsOneToThree) {
  const std::vector<Port> order = {{false, 0}, {false, 1}, {false, 2}, {false, 3}, {false, 4},
                                   {false, 5}, {true, 1},  {true, 2},  {true, 3}};
  HostBlock& probe = c31_block("Zorvek_Quelsim1/Probe");
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    HostBlock& b = c31_block("Zorvek_Quelsim1/R" + std::to_string(k));
    EXPECT_EQ(start_without(b, order[k], order[k + 1]), refusal(probe, facts_row(31), order[k]))
        << "pair " << k;
  }
}

}  // namespace
}  // namespace zqcharttest
