// One output step of a field correction (c5) and of a position differencing
// (c10) block as the debugger and coverage tool see it, argument for
// argument, built from each chart's data list and symbol table written out
// here: the step notices under the chart's object number, the data-range
// records in data order (outputs with what their ports still hold), the
// function's scope with the symbols' addresses and callbacks (read-only for
// the input copies and, in c10, for Td), the coverage record, the line
// notices, the end of the scope and the state check.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../shared/shared_chart_test.h"
#include "../step_log_checks.h"
#include "correction_differencing_support.h"

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;
using zqdbg::pointer_text;

// One row of the chart's data list. The port counts from 0 for an input and from 1 for an output,
// so a value is looked up at in[port] or at previous[port - 1].
struct Datum {
  const char* name;
  bool output;
  int port;
};

// One symbol of the function's scope. readOnly selects the kind of record expected for it: a
// read-only symbol is registered with a getter alone, the others with a getter and a setter.
struct ScopeRow {
  const char* name;
  bool readOnly;
};

// What the test knows about one chart without asking the module. Positions carry meaning: the
// index in data is the data number sent with each range record, and the index in scope is the
// number sent with each symbol, so reordering either list changes the expected log.
struct ChartSequence {
  int chart;
  int objectNumber;
  std::vector<Datum> data;  // in data-number order
  std::vector<ScopeRow> scope;
  std::vector<int> lines;  // ending with the negated last line
};

// Failures name the chart, not the case's bytes.
void PrintTo(const ChartSequence& c, std::ostream* os) {
  *os << "chart " << c.chart;
}

// Data numbers and port numbers run differently here: Cxxx is data 1 but output port 1, and Phi is
// data 2 but input port 1. The scope has an order of its own: locals, nargin and nargout, inputs,
// then outputs.
const ChartSequence kFieldCorrection = {5,
                                        4,
                                        {{"The", false, 0},
                                         {"Cxxx", true, 1},
                                         {"Phi", false, 1},
                                         {"Bx", false, 2},
                                         {"By", false, 3},
                                         {"Bz", false, 4},
                                         {"Cyyy", true, 2}},
                                        {{"cos_roll", false},
                                         {"sin_roll", false},
                                         {"cos_pitch", false},
                                         {"sin_pitch", false},
                                         {"nargin", false},
                                         {"nargout", false},
                                         {"The", true},
                                         {"Phi", true},
                                         {"Bx", true},
                                         {"By", true},
                                         {"Bz", true},
                                         {"Cxxx", false},
                                         {"Cyyy", false}},
                                        {2, 3, 4, 5, 10, 11, -11}};

// The outputs split the inputs in the data list, so Y is data 4 yet input port 1. Td is the one
// local marked read-only; the other read-only rows are the six inputs.
const ChartSequence kPositionDifference = {10,
                                           9,
                                           {{"X", false, 0},
                                            {"Vx", true, 1},
                                            {"Vy", true, 2},
                                            {"Vz", true, 3},
                                            {"Y", false, 1},
                                            {"Z", false, 2},
                                            {"Xo", false, 3},
                                            {"Yo", false, 4},
                                            {"Zo", false, 5},
                                            {"Xold", true, 4},
                                            {"Yold", true, 5},
                                            {"Zold", true, 6}},
                                           {{"Xd", false},
                                            {"Yd", false},
                                            {"Zd", false},
                                            {"Td", true},
                                            {"nargin", false},
                                            {"nargout", false},
                                            {"X", true},
                                            {"Y", true},
                                            {"Z", true},
                                            {"Xo", true},
                                            {"Yo", true},
                                            {"Zo", true},
                                            {"Vx", false},
                                            {"Vy", false},
                                            {"Vz", false},
                                            {"Xold", false},
                                            {"Yold", false},
                                            {"Zold", false}},
                                           {2, 3, 4, 5, 7, 8, 9, 11, 12, 13, -13}};

// Looks up the callbacks for a 1 by 1 value. If there are none, the failure is recorded and a null
// entry returned, so the caller goes on and the log comparison still runs.
const ShapeCallbacks& scalar_callbacks(int chart) {
  const ShapeCallbacks* found = callbacks_of(chart, 1, 1);
  // Static because the function returns a reference, which must outlive the call.
  static const ShapeCallbacks none{0, 0, nullptr, nullptr};
  if (found == nullptr) ADD_FAILURE() << "c" << chart << " has no scalar value callbacks";
  return found == nullptr ? none : *found;
}

// What one step sends, in order.
Log expected_step(const ChartSequence& c, const ChartInstance* inst, const std::string& time,
                  int eventAtEntry, const Scalars& in, const Scalars& previous,
                  const SeenScope& scope) {
  // These three numbers open every record except the scope ones. They are read from the running
  // instance rather than from the table, since they belong to the module and the block.
  const std::string lead = std::to_string(machine_debug_number) + "," +
                           std::to_string(inst->chartNumber) + "," +
                           std::to_string(inst->instanceNumber);
  const auto event = [&](int tag, int current) {
    return "sf_debug_event(" + lead + ",1,1," + std::to_string(tag) + "," +
           std::to_string(c.objectNumber) + "," + std::to_string(current) + ",0,null," + time +
           ",1)";
  };
  Log log = {event(0, eventAtEntry)};
  for (size_t d = 0; d < c.data.size(); ++d) {
    const Datum& datum = c.data[d];
    // at() throws if a row names a port that the value lists lack. For c5, Cyyy has port 2 and
    // takes previous[1], which is 11.5 in the first step.
    const double value = datum.output ? previous.at(static_cast<size_t>(datum.port - 1))
                                      : in.at(static_cast<size_t>(datum.port));
    log.push_back("sf_cov_record_data_range(" + lead + "," + std::to_string(d) + "," +
                  log_double(value) + ")");
  }
  log.push_back(event(3, -1));
  // The same count fills both number arguments of the enter record.
  const std::string count = std::to_string(c.scope.size());
  std::string names;
  for (const ScopeRow& row : c.scope) {
    names += std::string(names.empty() ? "" : ",") + "\"" + row.name + "\"";
  }
  log.push_back("sf_debug_enter_scope(0," + count + "," + count + ",{" + names + "}," +
                pointer_text(scope.scratch) + ")");
  const ShapeCallbacks& cb = scalar_callbacks(c.chart);
  for (size_t i = 0; i < c.scope.size(); ++i) {
    // A scope with too few addresses gives "?" and so a mismatch in the comparison, not a read
    // past the end of the vector.
    const std::string address = i < scope.addresses.size() ? pointer_text(scope.addresses[i]) : "?";
    if (c.scope[i].readOnly) {
      log.push_back("sf_debug_scope_add_readonly_var(" + address + "," + std::to_string(i) + "," +
                    pointer_text(cb.getter) + ")");
    } else {
      log.push_back("sf_debug_scope_add_var(" + address + "," + std::to_string(i) + "," +
                    pointer_text(cb.getter) + "," + pointer_text(cb.setter) + ")");
    }
  }
  log.push_back("sf_cov_record_eval(" + lead + ",0,0,1,0,0)");
  // The last statement's line appears twice, for c5 first as 11 and then as -11.
  for (int line : c.lines) {
    log.push_back("sf_debug_eml_line(" + lead + ",0,-1," + std::to_string(line) + "," + time +
                  ",0)");
  }
  log.push_back("sf_debug_leave_scope()");
  log.push_back(event(999, -1));
  // This closes the log, which for c5 has 34 records: 3 events, 7 data ranges, 13 symbols, 7
  // lines, and one each for entering the scope, coverage, leaving the scope and this check.
  log.push_back("sf_debug_check_state_consistency(" + lead + ")");
  return log;
}

// ChartTest is already a test fixture, so only the parameter interface is added to it.
class CorrectionDifferencingSequenceTest : public ChartTest,
                                           public ::testing::WithParamInterface<ChartSequence> {};

TEST_P(CorrectionDifferencingSequenceTest, OneStepArgumentForArgument) {
  const ChartSequence& c = GetParam();
  const zqfacts::ChartFacts& facts = facts_row(c.chart);
  DebuggerOn debugger;
  HostBlock& block = running_facts_block(facts);
  ChartInstance* inst = instance(block);
  ASSERT_NE(inst, nullptr);
  const Scalars in = general_scalar_inputs(c.chart);
  Scalars previous;
  for (size_t k = 0; k < scalar_output_names(c.chart).size(); ++k) {
    // Each output port starts with a different value, 11.0, 11.5, 12.0 and so on, so a range
    // record that reads the wrong output port shows up in the log.
    previous.push_back(11.0 + static_cast<double>(k) * 0.5);
  }
  // Replaces the 11.0 of the first output.
  previous[0] = -0.0;
  zqtest::load_inputs(block, facts, scalar_ports(in));
  zqtest::load_outputs(block, facts, scalar_ports(previous));
  // The step-entry notice carries the event the instance held before the step.
  inst->currentEvent = 7;
  SeenScope scope;
  // The step has to run before the expected log is built, because the scratch pointer and the
  // symbol addresses are known only from the scope it fills in.
  const Log first = logged_step(block, 0.5, scope);
  ASSERT_EQ(scope.addresses.size(), c.scope.size());
  // The addresses in the expected text come from the step itself, so this comparison cannot show
  // that they are distinct. The loops below check that.
  EXPECT_EQ(first, expected_step(c, inst, "0.5", 7, in, previous, scope));
  // The step leaves -1 in place of the 7, which is why the second step is expected to enter with
  // -1.
  EXPECT_EQ(inst->currentEvent, -1);
  // Used twice: as the expected port values now, and as the previous outputs in the second step's
  // range records.
  const Scalars computed = scalar_reference_outputs(c.chart, in);
  expect_scalar_outputs(c.chart, computed, block);
  // Every symbol has storage of its own in the step, apart from the ports:
  // the input symbols are copies, the output symbols are written to the
  // ports after the scope closes.
  for (size_t i = 0; i < scope.addresses.size(); ++i) {
    // Starting at i + 1 compares each pair once, which makes 78 pairs for c5's 13 symbols.
    for (size_t j = i + 1; j < scope.addresses.size(); ++j) {
      EXPECT_NE(scope.addresses[i], scope.addresses[j]) << i << " " << j;
    }
    for (int port = 0; port < block.num_inputs(); ++port) {
      EXPECT_NE(scope.addresses[i], block.input(port).data()) << i;
    }
    for (int port = 0; port < block.num_outputs(); ++port) {
      EXPECT_NE(scope.addresses[i], block.output(port).data()) << i;
    }
  }
  // The next step reports this step's outputs as the previous values.
  const Log second = logged_step(block, 0.75, scope);
  // The scope is the one passed to the second step, so its addresses need not equal those of the
  // first.
  EXPECT_EQ(second, expected_step(c, inst, "0.75", -1, in, computed, scope));
  EXPECT_EQ(zqdbg::counts(machine_debug_instance).consistencyFaults, 0u);
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(Charts, CorrectionDifferencingSequenceTest,
                         ::testing::Values(kFieldCorrection, kPositionDifference),
                         [](const ::testing::TestParamInfo<ChartSequence>& param) {
                           // Gives the names c5 and c10; a test name must be unique in its suite
                           // and hold only letters, digits and underscores.
                           return "c" + std::to_string(param.param.chart);
                         });

}  // namespace
}  // namespace zqcharttest
