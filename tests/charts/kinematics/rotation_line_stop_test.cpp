// The frame-rotation charts under the debugger, held at their line stops: an
// assignment takes part in the lines after it (Rib, Rbi, the vector just
// before the product), a later line overwrites it, the gravity copy and the
// input copies are refused; and at every line stop every variable can be
// read, shaped as its symbol, holding what the lines before have given it.
// Expected outputs come from the reference run with the same assignment made
// before the same line.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "../line_stop_checks.h"
#include "rotation_test_support.h"

namespace zqcharttest {
namespace {

// A 3x3 value in column order with no zero and no symmetry, so that a
// transpose or a misplaced element shows.
const std::vector<double> kMatrix = {0.5, 1.0, 1.5, -2.0, 2.5, -3.0, 3.5, -4.0, 4.5};
const double kPayloadNaN = std::bit_cast<double>(uint64_t{0x7ff8000000000123ull});

struct RotationStop {
  const char* what;
  const char* name;
  int line;
  std::vector<double> value;
  bool refused;
  // The assignment changes the outputs; for a refused one: would have
  // changed them, had it been taken.
  bool changes;
};

// The fixture's case: the outputs the reference gives with the assignment (a
// refused one changes nothing).
LineStopCase stop_case(int chart, const RotationStop& s) {
  const RotationInputs in = general_inputs(chart);
  const RotationOutputs out =
      s.refused ? reference_outputs(chart, in)
                : reference_outputs(chart, in, assign_at(s.line, s.name, s.value));
  return {s.what, s.name, s.line, s.value, output_ports(out), s.refused};
}

const std::vector<RotationStop> kGravityRemovalStops = {
    {"AaBeforeTheProduct", "aa", 14, {1.0, -2.0, 0.5}, false, true},
    {"RbiBeforeTheProduct", "Rbi", 14, kMatrix, false, true},
    {"RibBeforeTheTranspose", "Rib", 13, kMatrix, false, true},
    // Rbi is already made from Rib at line 14.
    {"RibAfterTheTranspose", "Rib", 14, kMatrix, false, false},
    {"AaBeforeItsLine", "aa", 2, {1.0, -2.0, 0.5}, false, false},
    // Only row 3 of Rib meets the gravity vector: sin(The), not Psi, counts.
    {"SinTheBeforeRib", "sin_The", 10, {0.5}, false, true},
    {"CosPsiBeforeRib", "cos_Psi", 10, {0.5}, false, false},
    {"SinTheBeforeItsLine", "sin_The", 7, {0.5}, false, false},
    {"AbAfterTheProduct", "Ab", 16, {4.0, 5.0, 6.0}, false, true},
    {"AbBeforeTheProduct", "Ab", 14, {4.0, 5.0, 6.0}, false, false},
    {"AYAtTheEnd", "AY", -18, {42.0}, false, true},
    {"AYAtItsLine", "AY", 17, {42.0}, false, false},
    {"NargoutTakesNoPart", "nargout", 14, {1.0}, false, false},
    // The gravity copy is read-only, before and after line 3 fills it (and
    // the product multiplies by the constant itself). The input copies are
    // refused at lines where taking the value would have changed the step.
    {"GeAtTheProduct", "ge", 14, {1.0, 2.0, 3.0}, true, false},
    {"GeAtItsLine", "ge", 3, {1.0, 2.0, 3.0}, true, false},
    {"InputThe", "The", 6, {0.0}, true, true},
    {"InputAx", "ax", 2, {100.0}, true, true},
};

const std::vector<RotationStop> kBodyToInertialStops = {
    {"RibBeforeTheProduct", "Rib", 12, kMatrix, false, true},
    {"AaBeforeTheProduct", "aa", 12, {1.0, -2.0, 0.5}, false, true},
    {"SinPhiBeforeRib", "sin_Phi", 9, {-0.25}, false, true},
    {"AbBeforeTheProduct", "Ab", 12, {4.0, 5.0, 6.0}, false, false},
    {"VXAtTheEnd", "VX", -16, {-0.0}, false, true},
    {"InputW", "W", 2, {9.0}, true, true},
    {"InputThe", "The", 5, {1.0}, true, true},
};

const std::vector<RotationStop> kInertialToBodyStops = {
    {"RbiBeforeTheProduct", "Rbi", 15, kMatrix, false, true},
    {"VelBeforeTheProduct", "Vel", 15, {1.0, -2.0, 0.5}, false, true},
    {"RibBeforeTheTranspose", "Rib", 13, kMatrix, false, true},
    {"RibAfterTheTranspose", "Rib", 15, kMatrix, false, false},
    // Line 3 zeroes Vbi and the product overwrites it.
    {"VbiBeforeItsZeroing", "Vbi", 3, {4.0, 5.0, 6.0}, false, false},
    {"VbiBeforeTheProduct", "Vbi", 15, {4.0, 5.0, 6.0}, false, false},
    {"VbiAfterTheProduct", "Vbi", 17, {4.0, 5.0, 6.0}, false, true},
    {"WAtTheEnd", "W", -19, {kPayloadNaN}, false, true},
    {"InputVz", "Vz", 2, {5.0}, true, true},
    {"InputPhi", "Phi", 8, {1.0}, true, true},
};

std::vector<LineStopCase> cases_of(int chart, const std::vector<RotationStop>& stops) {
  std::vector<LineStopCase> cases;
  for (const RotationStop& s : stops) cases.push_back(stop_case(chart, s));
  return cases;
}

class GravityRemovalLineStopTest : public LineStopTest {};
class BodyToInertialLineStopTest : public LineStopTest {};
class InertialToBodyLineStopTest : public LineStopTest {};

TEST_P(GravityRemovalLineStopTest, AssignmentTakesEffectInTheLinesAfterIt) {
  step_with_assignment(22, input_ports(general_inputs(22)));
}
TEST_P(BodyToInertialLineStopTest, AssignmentTakesEffectInTheLinesAfterIt) {
  step_with_assignment(28, input_ports(general_inputs(28)));
}
TEST_P(InertialToBodyLineStopTest, AssignmentTakesEffectInTheLinesAfterIt) {
  step_with_assignment(31, input_ports(general_inputs(31)));
}

INSTANTIATE_TEST_SUITE_P(Stops, GravityRemovalLineStopTest,
                         ::testing::ValuesIn(cases_of(22, kGravityRemovalStops)), line_stop_name);
INSTANTIATE_TEST_SUITE_P(Stops, BodyToInertialLineStopTest,
                         ::testing::ValuesIn(cases_of(28, kBodyToInertialStops)), line_stop_name);
INSTANTIATE_TEST_SUITE_P(Stops, InertialToBodyLineStopTest,
                         ::testing::ValuesIn(cases_of(31, kInertialToBodyStops)), line_stop_name);

// The cases say which assignments matter; the reference agrees, so that no
// case above passes for want of an effect, and no refusal is tested where
// taking the value would have made no difference.
TEST(RotationLineStopCases, EachAssignmentChangesTheOutputsExactlyWhenItsCaseSaysSo) {
  const struct {
    int chart;
    const std::vector<RotationStop>* stops;
  } charts[] = {
      {22, &kGravityRemovalStops}, {28, &kBodyToInertialStops}, {31, &kInertialToBodyStops}};
  for (const auto& c : charts) {
    const RotationOutputs plain = reference_outputs(c.chart, general_inputs(c.chart));
    for (const RotationStop& s : *c.stops) {
      SCOPED_TRACE("chart " + std::to_string(c.chart) + " " + s.what);
      const RotationOutputs assigned =
          reference_outputs(c.chart, general_inputs(c.chart), assign_at(s.line, s.name, s.value));
      bool differs = false;
      for (size_t k = 0; k < 3; ++k) differs |= zqtest::bits(plain[k]) != zqtest::bits(assigned[k]);
      EXPECT_EQ(differs, s.changes);
    }
  }
}

class RotationSymbolReadTest : public ChartTest, public ::testing::WithParamInterface<int> {};

// At every line stop of one step, every symbol reads back as a real double of
// its symbol's shape (3x1 vectors, 3x3 matrices, scalars); a symbol the lines
// before have given a value (the inputs and nargin and nargout from the
// start) holds exactly the reference's value. The line notices come in the
// order of the statement table, ending with the negated last line.
TEST_P(RotationSymbolReadTest, EverySymbolReadsAtEveryLineStop) {
  const int chart = GetParam();
  const zqfacts::ChartFacts& facts = facts_row(chart);
  // General angles, and zero angles (Rib then shows its -0 at (3,1)).
  RotationInputs zero = general_inputs(chart);
  for (const char* angle : {"The", "Phi", "Psi"}) {
    const std::array<const char*, 6> names = rotation_input_names(chart);
    for (size_t k = 0; k < 6; ++k) {
      if (std::string(names[k]) == angle) zero[k] = 0.0;
    }
  }
  DebuggerOn debugger;
  HostBlock& block = running_facts_block(facts);
  for (const RotationInputs& in : {general_inputs(chart), zero}) {
    std::vector<int> lines;
    std::map<int, RefVars> before;
    reference_run(chart, in, [&](int line, RefVars& v) {
      lines.push_back(line);
      before[line] = v;
    });
    ASSERT_EQ(lines.back(), -facts.lastLine);
    load_rotation_inputs(block, in);
    std::vector<int> stopped;
    for (int line : lines) {
      zqdbg::add_line_action(machine_debug_instance, line, [&, line](const zqdbg::LineStop& stop) {
        stopped.push_back(line);
        SCOPED_TRACE("line " + std::to_string(line));
        RefVars& known = before[line];
        for (const zqfacts::Symbol& s : facts.symbols) {
          SCOPED_TRACE(s.name);
          std::string error;
          zqhost::MxPtr value(stop.read(s.name, &error));
          ASSERT_NE(value, nullptr) << error;
          EXPECT_TRUE(mxIsDouble(value.get()));
          EXPECT_FALSE(mxIsComplex(value.get()));
          EXPECT_EQ(mxGetNumberOfDimensions(value.get()), 2u);
          EXPECT_EQ(mxGetM(value.get()), static_cast<size_t>(s.rows));
          EXPECT_EQ(mxGetN(value.get()), static_cast<size_t>(s.cols));
          const auto it = known.find(s.name);
          if (it == known.end()) continue;
          ASSERT_EQ(mxGetNumberOfElements(value.get()), it->second.size());
          EXPECT_SAME_DOUBLES(it->second,
                              std::span<const double>(mxGetPr(value.get()), it->second.size()));
        }
      });
    }
    const zqhost::MethodResult result = zqhost::step(block, 0.0);
    EXPECT_TRUE(result.ok()) << result.failure();
    EXPECT_EQ(stopped, lines);
    expect_rotation_outputs(reference_outputs(chart, in), block);
    zqdbg::clear_line_actions(machine_debug_instance);
  }
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(Charts, RotationSymbolReadTest, ::testing::Values(22, 28, 31),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "c" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace zqcharttest
