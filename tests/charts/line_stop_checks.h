// Assignments at line stops of one step, as a parameterized fixture: each
// chart family gives its own table of cases (the symbol, the line, the value
// and the outputs the step must then give) and the block and inputs they
// start from.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chart_facts.h"
#include "chart_ports.h"
#include "chart_test_support.h"
#include "debug_recorder.h"

namespace zqcharttest {

struct LineStopCase {
  const char* what;
  const char* name;
  int line;                    // negative: the end of the function
  std::vector<double> value;   // in storage order, shaped as the symbol
  zqtest::PortValues outputs;  // every output port after the step
  bool refused;                // the symbol is read-only
};

// Failures name the case, not its bytes.
inline void PrintTo(const LineStopCase& c, std::ostream* os) {
  *os << c.what;
}

inline std::string line_stop_name(const ::testing::TestParamInfo<LineStopCase>& info) {
  return info.param.what;
}

class LineStopTest : public ChartTest, public ::testing::WithParamInterface<LineStopCase> {
 protected:
  // The symbol of that name in the chart's facts, or nullptr.
  static const zqfacts::Symbol* symbol_of(const zqfacts::ChartFacts& facts, const char* name) {
    for (const zqfacts::Symbol& s : facts.symbols) {
      if (std::string(s.name) == name) return &s;
    }
    return nullptr;
  }

  // Steps a running block of `chart` from `inputs` with the debugger on,
  // assigning the case's value to its symbol when the step stops at its line:
  // the assignment is refused exactly when the case says so (leaving the
  // symbol as it was), the outputs are the case's and no input is written.
  void step_with_assignment(int chart, const zqtest::PortValues& inputs) {
    const LineStopCase& c = GetParam();
    const zqfacts::ChartFacts& facts = facts_row(chart);
    const zqfacts::Symbol* symbol = symbol_of(facts, c.name);
    ASSERT_NE(symbol, nullptr) << "chart " << chart << " has no symbol " << c.name;
    ASSERT_EQ(c.value.size(), static_cast<size_t>(symbol->rows * symbol->cols)) << c.name;
    DebuggerOn debugger;
    HostBlock& block = running_facts_block(facts);
    zqtest::load_inputs(block, facts, inputs);
    std::string refusal = "not stopped";
    zqdbg::add_line_action(machine_debug_instance, c.line, [&](const zqdbg::LineStop& stop) {
      // The value in the symbol's own shape, in column order.
      mxArray* value = zqtest::double_matrix(static_cast<size_t>(symbol->rows),
                                             static_cast<size_t>(symbol->cols), c.value)
                           .release();
      refusal = stop.assign(c.name, value);
      // A refused assignment leaves the symbol as it was.
      if (c.refused) {
        zqhost::MxPtr now(stop.read(c.name));
        ASSERT_NE(now, nullptr);
        EXPECT_NE(mxGetPr(now.get())[0], c.value[0]);
      }
    });
    const zqhost::MethodResult result = zqhost::step(block, 0.0);
    EXPECT_TRUE(result.ok()) << result.failure();
    EXPECT_EQ(refusal, c.refused ? zqdbg::read_only_message(c.name) : "");
    zqtest::expect_outputs(facts, c.outputs, block);
    zqtest::expect_inputs(facts, inputs, block);
    zqdbg::clear_line_actions(machine_debug_instance);
    zqhost::terminate(block);
  }
};

}  // namespace zqcharttest
