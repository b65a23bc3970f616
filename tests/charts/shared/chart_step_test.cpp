// Every carried chart's output step as the debugger sees it, from its facts:
// the three notices under the chart's object number, one data-range record per
// element of every datum in data order with the value on its port, the
// function's symbol scope in table order (read-only symbols without setter,
// every symbol with the callbacks of its shape), the line notices ending with
// the negated last line, and in a chart with decisions their outcome records.
// A step the debugger does not record makes no debugger call, writes what a
// recorded step writes, and does not keep the next step from being recorded
// whole; a debugger switched off inside a recorded step hears no more of it.
// Either step takes each input port's signal as often as the chart's family
// does: once, or again in the kernel of a split step.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "shared_chart_test.h"

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;

class ChartStepTest : public SharedChartTest {
 protected:
  std::string event(int tag) {
    return "sf_debug_event(1,1,1,1,1," + std::to_string(tag) + "," +
           std::to_string(facts().chartObjectNumber) + ",-1,0,null,0.5,1)";
  }

  // Everything the step logs up to its first line notice.
  Log expected_head(HostBlock& block) {
    Log expected = {event(0)};
    for (size_t d = 0; d < facts().data.size(); ++d) {
      const int dn = static_cast<int>(d);
      const int port = zqfacts::port_of(facts(), dn);
      const bool output = facts().data[d].scope == zqfacts::Scope::Output;
      for (double value : output ? block.output(port) : block.input(port)) {
        expected.push_back("sf_cov_record_data_range(1,1,1," + std::to_string(d) + "," +
                           log_double(value) + ")");
      }
    }
    expected.push_back(event(3));
    const std::string count = std::to_string(facts().symbols.size());
    std::string names;
    for (const zqfacts::Symbol& s : facts().symbols) {
      names += (names.empty() ? "\"" : ",\"") + std::string(s.name) + "\"";
    }
    expected.push_back("sf_debug_enter_scope(0," + count + "," + count + ",{" + names + "},ptr)");
    for (size_t i = 0; i < facts().symbols.size(); ++i) {
      expected.push_back(facts().symbols[i].readOnly
                             ? "sf_debug_scope_add_readonly_var(ptr," + std::to_string(i) + ",ptr)"
                             : "sf_debug_scope_add_var(ptr," + std::to_string(i) + ",ptr,ptr)");
    }
    expected.push_back("sf_cov_record_eval(1,1,1,0,0,1,0,0)");
    return expected;
  }

  // `log` is one whole recorded step: `head` (expected_head before the
  // step), the function's own lines and decision records, then the tail.
  void expect_whole_step(const Log& head, const Log& log) {
    const Log tail = expected_tail();
    ASSERT_GE(log.size(), head.size() + tail.size());
    EXPECT_EQ(Log(log.begin(), log.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(Log(log.end() - static_cast<long>(tail.size()), log.end()), tail);
    // Between them only the notices of the function's own lines and, in a chart
    // with decisions, the records of their outcomes: an if decision, a condition
    // or a multi-condition decision of the function's script, each within the
    // counts the chart set up.
    const zqfacts::CoverageFacts& cov = facts().coverage;
    const bool decisions = !cov.ifs.empty() || !cov.mcdcs.empty();
    size_t records = 0;
    for (size_t i = head.size(); i + tail.size() < log.size(); ++i) {
      const std::string line_prefix = "sf_debug_eml_line(1,1,1,0,-1,";
      const std::string record_prefix = "sf_cov_record_eval(1,1,1,";
      if (decisions && log[i].rfind(record_prefix, 0) == 0) {
        int kind = -1, object = -1, is_state = -1, index = -1, value = -1;
        ASSERT_EQ(std::sscanf(log[i].c_str() + record_prefix.size(), "%d,%d,%d,%d,%d)", &kind,
                              &object, &is_state, &index, &value),
                  5)
            << log[i];
        EXPECT_EQ(object, 0) << log[i];
        EXPECT_EQ(is_state, 1) << log[i];
        // The counts of if decisions, conditions and multi-condition decisions.
        int count = 0;
        if (kind == 1) count = cov.counts[1];
        if (kind == 4) count = cov.counts[7];
        if (kind == 5) count = cov.counts[8];
        EXPECT_GE(index, 0) << log[i];
        EXPECT_LT(index, count) << log[i];
        EXPECT_TRUE(value == 0 || value == 1) << log[i];
        ++records;
        continue;
      }
      ASSERT_EQ(log[i].rfind(line_prefix, 0), 0u) << log[i];
      const int line = std::stoi(log[i].substr(line_prefix.size()));
      EXPECT_GT(line, 0) << log[i];
      EXPECT_LE(line, facts().lastLine) << log[i];
    }
    // Every if decision is reached on every step.
    if (decisions) {
      EXPECT_GE(records, cov.ifs.size());
    }
  }

  Log expected_tail() {
    return {"sf_debug_eml_line(1,1,1,0,-1,-" + std::to_string(facts().lastLine) + ",0.5,0)",
            "sf_debug_leave_scope()", event(999), "sf_debug_check_state_consistency(1,1,1)"};
  }
};

TEST_P(ChartStepTest, NoticesRecordsScopeAndLinesOfOneStep) {
  DebuggerOn debugger;
  HostBlock& block = running();
  const zqdbg::ChartRecord* chart = zqdbg::find_chart(machine_debug_instance, 1);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->chartFileNumber, number());
  zqtest::load_inputs(block, facts(), zqtest::distinct_inputs(facts(), 0.0));
  zqtest::load_outputs(block, facts(), zqtest::distinct_outputs(facts(), 0.0));
  const Log head = expected_head(block);
  expect_whole_step(head, step_log(block, 0.5));
  zqhost::terminate(block);
}

TEST_P(ChartStepTest, ScopeSymbolsCarryTheCallbacksOfTheirShapes) {
  DebuggerOn debugger;
  HostBlock& block = running();
  bool stopped = false;
  zqdbg::add_line_action(
      machine_debug_instance, facts().lastLine, [&](const zqdbg::LineStop& stop) {
        stopped = true;
        std::vector<std::string> names;
        for (const zqfacts::Symbol& s : facts().symbols) names.push_back(s.name);
        EXPECT_EQ(stop.symbol_names(), names);
        const zqdbg::ScopeRecord* scope = zqdbg::innermost_scope(machine_debug_instance);
        ASSERT_NE(scope, nullptr);
        ASSERT_EQ(scope->symbols.size(), facts().symbols.size());
        for (size_t i = 0; i < facts().symbols.size(); ++i) {
          const zqfacts::Symbol& s = facts().symbols[i];
          const ShapeCallbacks& cb = callbacks(s.rows, s.cols);
          EXPECT_TRUE(scope->symbols[i].added) << s.name;
          EXPECT_EQ(scope->symbols[i].getter, cb.getter) << s.name;
          EXPECT_EQ(scope->symbols[i].setter, s.readOnly ? nullptr : cb.setter) << s.name;
        }
      });
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  EXPECT_TRUE(stopped);
  EXPECT_EQ(zqdbg::open_scope_count(machine_debug_instance), 0u);
  zqdbg::clear_line_actions(machine_debug_instance);
  zqhost::terminate(block);
}

// NaNs with payloads of both signs, as a host may carry them on a port.
constexpr uint64_t kPositivePayloadNaN = 0x7ff800000000beefull;
constexpr uint64_t kNegativePayloadNaN = 0xfff8000000001234ull;

// Input sets a quiet and a recorded step must treat alike: distinct values,
// negative ones (the clamps' branches), and signed zeros, NaNs with and
// without payloads, infinities and a subnormal, each input element taking the
// next value of the list.
std::vector<zqtest::PortValues> quiet_step_input_sets(const zqfacts::ChartFacts& chart) {
  const double inf = std::numeric_limits<double>::infinity();
  const double special[] = {-0.0,
                            std::bit_cast<double>(kPositivePayloadNaN),
                            inf,
                            -inf,
                            0.0,
                            -4.9e-324,
                            std::bit_cast<double>(kNegativePayloadNaN),
                            -3.5,
                            std::numeric_limits<double>::quiet_NaN(),
                            2.0};
  std::vector<zqtest::PortValues> sets = {zqtest::distinct_inputs(chart, 0.0),
                                          zqtest::distinct_inputs(chart, -50.0)};
  for (size_t shift = 0; shift < std::size(special); shift += 2) {
    zqtest::PortValues values = zqtest::distinct_inputs(chart, 0.0);
    size_t next = shift;
    for (std::vector<double>& port : values) {
      for (double& value : port) value = special[next++ % std::size(special)];
    }
    sets.push_back(values);
  }
  for (const double zero : {0.0, -0.0}) {
    zqtest::PortValues values = zqtest::distinct_inputs(chart, 0.0);
    for (std::vector<double>& port : values) port.assign(port.size(), zero);
    sets.push_back(values);
  }
  return sets;
}

// Every output element of the block bit for bit as `expected`, except where
// both are NaNs that the step could have passed on: where two NaN operands
// meet, which one an IEEE operation passes on (and so its sign and payload) is
// the processor's and the compiler's choice of operand order, not the model's
// arithmetic. Such a NaN is one of the inputs' NaNs, of either sign, or the
// processor's default NaN; any other NaN, and every other value, must match
// bit for bit.
void expect_same_outputs(const zqfacts::ChartFacts& chart, const zqtest::PortValues& inputs,
                         const zqtest::PortValues& expected, HostBlock& block) {
  std::vector<uint64_t> passable = {0x7ff8000000000000ull, 0xfff8000000000000ull};
  for (const std::vector<double>& port : inputs) {
    for (double value : port) {
      if (!std::isnan(value)) continue;
      const uint64_t bits = std::bit_cast<uint64_t>(value);
      passable.push_back(bits);
      passable.push_back(bits ^ 0x8000000000000000ull);
    }
  }
  const auto passed_on = [&](double value) {
    return std::find(passable.begin(), passable.end(), std::bit_cast<uint64_t>(value)) !=
           passable.end();
  };
  const zqtest::PortValues actual = zqtest::read_outputs(block, chart);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    ASSERT_EQ(actual[k].size(), expected[k].size());
    for (size_t e = 0; e < expected[k].size(); ++e) {
      const double want = expected[k][e];
      const double got = actual[k][e];
      if (std::isnan(want) && std::isnan(got) && passed_on(want) && passed_on(got)) continue;
      EXPECT_SAME_DOUBLE(want, got) << "output port " << k + 1 << " element " << e;
    }
  }
}

TEST_P(ChartStepTest, QuietStepCallsNoDebuggerAndWritesWhatARecordedStepWrites) {
  DebuggerOn debugger;
  HostBlock& block = running();
  const zqtest::PortValues before = zqtest::distinct_outputs(facts(), 100.0);
  for (const zqtest::PortValues& inputs : quiet_step_input_sets(facts())) {
    SCOPED_TRACE(::testing::Message() << "inputs starting " << inputs[0][0]);
    zqdbg::set_enabled(machine_debug_instance, true);
    zqtest::load_inputs(block, facts(), inputs);
    zqtest::load_outputs(block, facts(), before);
    EXPECT_FALSE(step_log(block, 0.5).empty());
    const zqtest::PortValues recorded = zqtest::read_outputs(block, facts());

    zqdbg::set_enabled(machine_debug_instance, false);
    zqtest::load_outputs(block, facts(), before);
    const uint64_t callsBefore = zqdbg::calls_while_disabled(machine_debug_instance);
    machine_time = -1.0;
    chart_instance_of(block.sfcn())->currentEvent = 7;
    block.output(0)[0] = -7.25;
    const zqhost::MethodResult result = zqhost::step(block, 0.75);
    ASSERT_TRUE(result.ok()) << result.failure();
    EXPECT_EQ(zqdbg::calls_while_disabled(machine_debug_instance), callsBefore);
    expect_same_outputs(facts(), inputs, recorded, block);
    zqtest::expect_inputs(facts(), inputs, block);
    EXPECT_SAME_DOUBLE(-7.25, block.output(0)[0]);
    // The quiet step still notes the time and that no event is in progress.
    EXPECT_EQ(machine_time, 0.75);
    EXPECT_EQ(chart_instance_of(block.sfcn())->currentEvent, -1);
  }
  zqhost::terminate(block);
}

// The two kinds of output step: one the debugger records, and the quiet one
// it does not.
struct StepKind {
  const char* name;
  bool recorded;
};
constexpr StepKind kStepKinds[] = {{"recorded step", true}, {"quiet step", false}};

// The accessor's counts of asks for each input port of the block.
std::vector<SFcnTakeCount> input_takes(const HostBlock& block) {
  return std::vector<SFcnTakeCount>(block.input_takes().begin(), block.input_takes().end());
}

// One output step, recorded or quiet, asks the wrapper's accessor for each
// input port's signal as often as the chart's family takes them (a step split
// into a body and a kernel takes them again in the kernel), and for no port
// outside the block: the accessor would refuse such an ask and the step would
// fail with its report.
TEST_P(ChartStepTest, OneStepTakesEachInputSignalAsOftenAsItsFamilyDoes) {
  DebuggerOn debugger;
  HostBlock& block = running();
  block.count_input_takes(true);
  ASSERT_EQ(block.input_takes().size(), static_cast<size_t>(zqfacts::input_count(facts())));
  ASSERT_FALSE(block.input_takes().empty());
  const SFcnTakeCount takes = static_cast<SFcnTakeCount>(facts().stepSignalTakes);
  zqtest::load_inputs(block, facts(), zqtest::distinct_inputs(facts(), 0.0));
  for (const StepKind& kind : kStepKinds) {
    SCOPED_TRACE(kind.name);
    zqdbg::set_enabled(machine_debug_instance, kind.recorded);
    zqdbg::clear_log(machine_debug_instance);
    const uint64_t callsBefore = zqdbg::calls_while_disabled(machine_debug_instance);
    const std::vector<SFcnTakeCount> before = input_takes(block);
    const zqhost::MethodResult result = zqhost::step(block, 0.5);
    const std::vector<SFcnTakeCount> after = input_takes(block);
    ASSERT_TRUE(result.ok()) << result.failure();
    // The step ran as the kind it stands for: recorded, or calling no debugger.
    EXPECT_EQ(zqdbg::log(machine_debug_instance).empty(), !kind.recorded);
    EXPECT_EQ(zqdbg::calls_while_disabled(machine_debug_instance), callsBefore);
    for (size_t port = 0; port < after.size(); ++port) {
      EXPECT_EQ(after[port] - before[port], takes) << "input port " << port;
    }
  }
  zqhost::terminate(block);
}

// A debugger switched off while a recorded step is held at its last line
// hears nothing more of that step: its last three calls (leave the scope, the
// step exit, the consistency check) only count as calls on a disabled
// instance, the step's symbol scope is not kept, and the outputs are written.
TEST_P(ChartStepTest, DebuggerSwitchedOffAtTheLastLineHearsNoMoreOfTheStep) {
  DebuggerOn debugger;
  HostBlock& block = running();
  const zqtest::PortValues inputs = zqtest::distinct_inputs(facts(), 0.0);
  zqtest::load_inputs(block, facts(), inputs);
  zqtest::load_outputs(block, facts(), zqtest::distinct_outputs(facts(), 100.0));
  const Log whole = step_log(block, 0.5);
  const zqtest::PortValues expected = zqtest::read_outputs(block, facts());
  const std::string lastLine =
      "sf_debug_eml_line(1,1,1,0,-1,-" + std::to_string(facts().lastLine) + ",0.5,0)";
  ASSERT_GE(whole.size(), 4u);
  ASSERT_EQ(whole[whole.size() - 4], lastLine);

  zqtest::load_outputs(block, facts(), zqtest::distinct_outputs(facts(), 100.0));
  zqdbg::add_line_action(machine_debug_instance, -facts().lastLine, [](const zqdbg::LineStop&) {
    zqdbg::set_enabled(machine_debug_instance, false);
  });
  const uint64_t callsBefore = zqdbg::calls_while_disabled(machine_debug_instance);
  const Log cut = step_log(block, 0.5);
  EXPECT_EQ(cut, Log(whole.begin(), whole.end() - 3));
  EXPECT_EQ(zqdbg::calls_while_disabled(machine_debug_instance) - callsBefore, 3u);
  zqtest::expect_outputs(facts(), expected, block);
  zqdbg::clear_line_actions(machine_debug_instance);
  zqdbg::set_enabled(machine_debug_instance, true);
  EXPECT_EQ(zqdbg::open_scope_count(machine_debug_instance), 0u);
  zqhost::terminate(block);
}

// The debugger is tested at the start of every step: switched off, then on
// again between two steps, it records the next step whole, as it recorded the
// same step before it was switched off.
TEST_P(ChartStepTest, DebuggerSwitchedOnBetweenStepsRecordsTheNextStepWhole) {
  DebuggerOn debugger;
  HostBlock& block = running();
  const zqtest::PortValues inputs = zqtest::distinct_inputs(facts(), 0.0);
  const zqtest::PortValues before = zqtest::distinct_outputs(facts(), 0.0);
  zqtest::load_inputs(block, facts(), inputs);
  zqtest::load_outputs(block, facts(), before);
  const Log head = expected_head(block);
  const Log first = step_log(block, 0.5);
  expect_whole_step(head, first);

  zqdbg::set_enabled(machine_debug_instance, false);
  ASSERT_TRUE(zqhost::step(block, 0.25).ok());
  ASSERT_TRUE(zqhost::step(block, 0.375).ok());
  zqdbg::set_enabled(machine_debug_instance, true);
  zqtest::load_inputs(block, facts(), inputs);
  zqtest::load_outputs(block, facts(), before);
  const Log again = step_log(block, 0.5);
  expect_whole_step(head, again);
  EXPECT_EQ(again, first);
  zqhost::terminate(block);
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(ChartStepTest);

}  // namespace
}  // namespace zqcharttest
