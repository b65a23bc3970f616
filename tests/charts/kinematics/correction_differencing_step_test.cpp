// Output steps of the field correction chart (c5) and the position
// differencing chart (c10) through the ports of host blocks (mexFunction,
// method 104): a table of cases bit for bit, the order in which a step writes
// its output ports and takes its port signals, the line notices of a step,
// assignments at line stops, and every symbol read at every line stop.
#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "../line_stop_checks.h"
#include "../missing_ports.h"
#include "correction_differencing_support.h"

namespace zqcharttest {
namespace {

// Expected outputs of the cases that are not plain IEEE facts were computed
// by python3 on this machine from the statement tables (its floats are IEEE
// doubles and it fuses no operations; math.cos and math.sin are the C
// library's, as in the module's math layer). The rest state what IEEE
// arithmetic makes of the inputs; the comments say how.
struct StepCase {
  const char* what;
  int chart;
  Scalars inputs;
  Scalars outputs;  // kAnyNaN stands for any NaN
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.what;
}

constexpr double kQuarterTurn = std::numbers::pi / 2;  // the double nearest pi/2

// c5: The, Phi, Bx, By, Bz -> Cxxx, Cyyy.
// c10: X, Y, Z, Xo, Yo, Zo -> Vx, Vy, Vz, Xold, Yold, Zold.
const StepCase kStepCases[] = {
    {"GeneralC5", 5, {0.3, -0.7, 0.5, -1.25, 2.0}, {0x1.15de9fef7008ep+1, -0x1.8481cb7bd6197p+1}},
    // b x (1 + cos) - Bz x sin, each operation rounded: Bx x cos + Bx, a
    // fused multiply-add or the exact value rounded once would give other
    // bits in both outputs.
    {"GroupingC5",
     5,
     {1.86, 0.25, -1.37, -4.71, -2.49},
     {-0x1.0a6a77ec40596p+1, -0x1.f5d8529b4eef0p-1}},
    // Zero angles: 1 + cos(0) = 2 and Bz x sin(0) = 0, so the outputs are
    // twice Bx and By exactly, however large a finite Bz is.
    {"ZeroAnglesC5", 5, {0.0, 0.0, 1.0, 2.0, 3.0}, {2.0, 4.0}},
    {"ZeroAnglesHugeBzC5", 5, {0.0, 0.0, -1.5, 0.25, 1e300}, {-3.0, 0.5}},
    // Signed zeros. A -0 field with zero angles gives b = -0; Bz x sin(0) is
    // +0 for a positive Bz (-0 - +0 = -0) and -0 for a negative one
    // (-0 - -0 = +0). sin(-0) = -0 turns the first into +0 as well.
    {"NegativeZeroFieldPositiveBzC5", 5, {0.0, 0.0, -0.0, -0.0, 3.0}, {-0.0, -0.0}},
    {"NegativeZeroFieldNegativeBzC5", 5, {0.0, 0.0, -0.0, -0.0, -3.0}, {0.0, 0.0}},
    {"NegativeZeroAnglesC5", 5, {-0.0, -0.0, -0.0, -0.0, 3.0}, {0.0, 0.0}},
    {"NegativeZeroAnglesNonzeroFieldC5", 5, {-0.0, -0.0, 1.0, 2.0, 3.0}, {2.0, 4.0}},
    // Each output follows its own angle: Phi = 0 makes Cxxx 2 Bx - 0, The
    // = 0 makes Cyyy 2 By - 0, the other output as in the general case.
    {"ZeroPhiC5", 5, {0.3, 0.0, 0.5, -1.25, 2.0}, {1.0, -0x1.8481cb7bd6197p+1}},
    {"ZeroTheC5", 5, {0.0, -0.7, 0.5, -1.25, 2.0}, {0x1.15de9fef7008ep+1, -2.5}},
    // Bz reaches both.
    {"OtherBzC5", 5, {0.3, -0.7, 0.5, -1.25, -4.0}, {-0x1.b1c773de44c0bp+0, -0x1.431850ee2abe1p+0}},
    // The = pi/2, Phi = -pi: cos(-pi) = -1 leaves 3 x 0 - 5 sin(-pi), about
    // 6e-16; 1 + cos(pi/2) rounds to 1, so Cyyy = 4 - 5.
    {"QuarterAndHalfTurnC5",
     5,
     {kQuarterTurn, -std::numbers::pi, 3.0, 4.0, 5.0},
     {0x1.60fafbfd97309p-51, -1.0}},
    // NaN payloads: a NaN Bz is the one NaN of Bz x sine and then of b - c,
    // so both outputs carry it as it came; a NaN Bx or By reaches its own
    // output only; a signaling NaN comes out quieted, payload kept.
    {"PayloadNaNBzC5",
     5,
     {0.3, -0.7, 0.5, -1.25, kNegativePayloadNaN},
     {kNegativePayloadNaN, kNegativePayloadNaN}},
    {"PayloadNaNBxC5",
     5,
     {0.3, -0.7, kPayloadNaN, -1.25, 2.0},
     {kPayloadNaN, -0x1.8481cb7bd6197p+1}},
    {"SignalingNaNByC5",
     5,
     {0.3, -0.7, 0.5, kSignalingNaN, 2.0},
     {0x1.15de9fef7008ep+1, kQuietedSignalingNaN}},
    // A NaN or infinite angle: its cosine and sine are the library's NaNs,
    // which reach that angle's output only.
    {"NaNTheC5", 5, {kPayloadNaN, -0.7, 0.5, -1.25, 2.0}, {0x1.15de9fef7008ep+1, kAnyNaN}},
    {"InfinitePhiC5", 5, {0.3, kInf, 0.5, -1.25, 2.0}, {kAnyNaN, -0x1.8481cb7bd6197p+1}},
    {"NegativeInfiniteTheC5", 5, {-kInf, -0.7, 0.5, -1.25, 2.0}, {0x1.15de9fef7008ep+1, kAnyNaN}},
    // Infinite fields with zero angles: 2 x Inf in its own output; an
    // infinite Bz meets sin(0) = 0 and makes NaN in both.
    {"InfiniteBxZeroAnglesC5", 5, {0.0, 0.0, kInf, -1.25, 2.0}, {kInf, -2.5}},
    {"InfiniteBzZeroAnglesC5", 5, {0.0, 0.0, 0.5, -1.25, -kInf}, {kAnyNaN, kAnyNaN}},
    // Overflow: 2 x 1e308 in the product; with The = 1, Phi = -1 the products
    // and Bz's terms are finite and their difference overflows.
    {"ProductOverflowC5", 5, {0.0, 0.0, 1e308, 2.0, 3.0}, {kInf, 4.0}},
    {"DifferenceOverflowC5", 5, {1.0, -1.0, 1e308, -1e308, 1e308}, {kInf, -kInf}},
    // Subnormals: doubled exactly with zero angles; rounded to the subnormal
    // grid otherwise, Bz x sine there rounding to nothing or one step.
    {"SubnormalsZeroAnglesC5",
     5,
     {0.0, 0.0, kMinSubnormal, -kMinSubnormal, 1.0},
     {2 * kMinSubnormal, -2 * kMinSubnormal}},
    {"SubnormalsC5",
     5,
     {0.3, -0.7, 0x1p-1070, -0x1.8p-1072, 0x1p-1073},
     {0x0.000000000001dp-1022, -0x0.000000000000dp-1022}},

    // Each velocity a quotient of the difference: the difference times 10,
    // or X / 0.1 - Xo / 0.1, would end one step further from zero.
    {"QuotientOfTheDifferenceC10",
     10,
     {29.52, -49.82, 3.92, 44.25, 37.14, 17.78},
     {-0x1.2699999999999p+7, -0x1.b2ccccccccccdp+9, -0x1.1533333333333p+7, 29.52, -49.82, 3.92}},
    {"NearbyReferenceC10",
     10,
     {12.5, -3.25, 100.0, 12.4, -3.5, 99.9},
     {0x1.fffffffffffe0p-1, 2.5, 0x1.ffffffffffe00p-1, 12.5, -3.25, 100.0}},
    // Quotients by 0.1: 1 / 0.1 = 10, but 0.3 / 0.1 and 0.7 / 0.1 fall one
    // step short of 3 and 7, which products with 10 would give.
    {"TenthsC10",
     10,
     {1.0, 0.3, 0.7, 0.0, 0.0, 0.0},
     {10.0, 2.9999999999999996, 6.999999999999999, 1.0, 0.3, 0.7}},
    // Equal finite positions give +0, -0 - -0 included; -0 - +0 = -0 gives a
    // -0 velocity. The positions come out with their signs.
    {"SignedZerosC10", 10, {2.5, -0.0, -0.0, 2.5, -0.0, 0.0}, {0.0, 0.0, -0.0, 2.5, -0.0, -0.0}},
    {"PositiveZeroOverNegativeZeroC10",
     10,
     {0.0, -0.0, 7.0, -0.0, 0.0, 7.0},
     {0.0, -0.0, 0.0, 0.0, -0.0, 7.0}},
    // NaN payloads pass through the difference and the quotient (a signaling
    // one quieted); the positions are copied bit for bit.
    {"PayloadNaNsC10",
     10,
     {kPayloadNaN, 2.0, kSignalingNaN, 1.0, kNegativePayloadNaN, 0.0},
     {kPayloadNaN, kNegativePayloadNaN, kQuietedSignalingNaN, kPayloadNaN, 2.0, kSignalingNaN}},
    // Infinities: the same one on both sides is NaN, opposite ones add up.
    {"InfinitiesC10",
     10,
     {kInf, -kInf, kInf, kInf, -kInf, -kInf},
     {kAnyNaN, kAnyNaN, kInf, kInf, -kInf, kInf}},
    {"InfiniteOnOneSideC10",
     10,
     {kInf, 5.0, -kInf, 1.0, kInf, -2.0},
     {kInf, -kInf, -kInf, kInf, 5.0, -kInf}},
    // Overflow of the quotient: the smallest double whose quotient by 0.1
    // overflows, the largest whose quotient is the largest double, and the
    // smallest one's negative.
    {"QuotientOverflowC10",
     10,
     {0x1.999999999999ap+1020, 0x1.9999999999999p+1020, -0x1.999999999999ap+1020, 0.0, 0.0, 0.0},
     {kInf, kMax, -kInf, 0x1.999999999999ap+1020, 0x1.9999999999999p+1020,
      -0x1.999999999999ap+1020}},
    // Overflow of the difference.
    {"DifferenceOverflowC10",
     10,
     {kMax, -1e308, 2.5, -kMax, 1e308, 2.5},
     {kInf, -kInf, 0.0, kMax, -1e308, 2.5}},
    // Subnormals: the smallest normal less the largest subnormal is the
    // smallest subnormal; ten of them are exact. 2^-1060 - 2^-1061 = 2^-1061.
    {"SubnormalsC10",
     10,
     {kMinNormal, kMinSubnormal, 0x1p-1060, 0x0.fffffffffffffp-1022, 0.0, 0x1p-1061},
     {10 * kMinSubnormal, 10 * kMinSubnormal, 0x0.0000000014000p-1022, kMinNormal, kMinSubnormal,
      0x1p-1060}},
};

class CorrectionDifferencingStepTest : public ChartTest,
                                       public ::testing::WithParamInterface<StepCase> {};

TEST_P(CorrectionDifferencingStepTest, OutputsBitForBit) {
  const StepCase& c = GetParam();
  const zqfacts::ChartFacts& facts = facts_row(c.chart);
  HostBlock& block = running_facts_block(facts);
  // Whatever the ports held before does not matter.
  Scalars before(scalar_output_names(c.chart).size(), -7.0);
  before[0] = kNaN;
  zqtest::load_outputs(block, facts, scalar_ports(before));
  zqtest::load_inputs(block, facts, scalar_ports(c.inputs));
  const zqhost::MethodResult result = zqhost::step(block, 0.0);
  EXPECT_TRUE(result.ok()) << result.failure();
  expect_scalar_outputs(c.chart, c.outputs, block);
  zqtest::expect_inputs(facts, scalar_ports(c.inputs), block);
  zqhost::terminate(block);
}

// The reference the other tests compute their expectations with gives the
// table's bits.
TEST_P(CorrectionDifferencingStepTest, ReferenceAgreesWithTheTable) {
  const StepCase& c = GetParam();
  const Scalars got = scalar_reference_outputs(c.chart, c.inputs);
  ASSERT_EQ(got.size(), c.outputs.size());
  for (size_t k = 0; k < got.size(); ++k) {
    expect_same_value(c.outputs[k], got[k], scalar_output_names(c.chart)[k]);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CorrectionDifferencingStepTest, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& param) {
                           return std::string(param.param.what);
                         });

// The cases above that stand for the quotient by 0.1 would pass for a
// product with 10 only if the product gave the same bits: it does not, for
// each of the three velocities.
TEST(CorrectionDifferencingCases, CasesTellAQuotientFromAProduct) {
  volatile double ten = 10.0;
  EXPECT_EQ(0.3 * ten, 3.0);
  EXPECT_NE(zqtest::bits(0.3 * ten), zqtest::bits(2.9999999999999996));
  EXPECT_NE(zqtest::bits(0.7 * ten), zqtest::bits(6.999999999999999));
  const double differences[] = {29.52 - 44.25, -49.82 - 37.14, 3.92 - 17.78};
  const double quotients[] = {-0x1.2699999999999p+7, -0x1.b2ccccccccccdp+9, -0x1.1533333333333p+7};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NE(zqtest::bits(differences[k] * ten), zqtest::bits(quotients[k])) << k;
  }
}

class CorrectionDifferencingBlockTest : public ChartTest {};

// Two steps with the same inputs at different times and after different
// previous outputs write the same bits: the step keeps nothing and uses no
// time.
TEST_F(CorrectionDifferencingBlockTest, StepsDependOnTheirInputsOnly) {
  for (int chart : {5, 10}) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    const zqfacts::ChartFacts& facts = facts_row(chart);
    HostBlock& block = running_facts_block(facts, "Zorvek_Quelsim1/Twice" + std::to_string(chart));
    const Scalars in = general_scalar_inputs(chart);
    zqtest::load_inputs(block, facts, scalar_ports(in));
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    const Scalars first = read_scalar_outputs(block, chart);
    expect_scalar_outputs(chart, scalar_reference_outputs(chart, in), block);
    // Other inputs in between, then the first ones again at a later time.
    Scalars other = in;
    for (double& v : other) v = -v + 1.0;
    zqtest::load_inputs(block, facts, scalar_ports(other));
    ASSERT_TRUE(zqhost::step(block, 0.7).ok());
    zqtest::load_inputs(block, facts, scalar_ports(in));
    ASSERT_TRUE(zqhost::step(block, 123.25).ok());
    expect_scalar_outputs(chart, first, block);
    zqhost::terminate(block);
  }
}

// Points output port `to`'s signal at output port `from`'s buffer while it
// lives, so that the port written last leaves its value in the buffer.
class SharedOutputBuffer {
 public:
  SharedOutputBuffer(HostBlock& block, int from, int to)
      : record_(&block.sfcn()->outputPorts[to]), signal_(record_->signal) {
    record_->signal = block.sfcn()->outputPorts[from].signal;
  }
  ~SharedOutputBuffer() { record_->signal = signal_; }
  SharedOutputBuffer(const SharedOutputBuffer&) = delete;
  SharedOutputBuffer& operator=(const SharedOutputBuffer&) = delete;

 private:
  SFcnPort* record_;
  double* signal_;
};

// The step writes its output ports in output order (c5 Cxxx then Cyyy, though
// Cyyy is computed first; c10 Vx, Vy, Vz, Xold, Yold, Zold): with ports k and
// k + 1 sharing one buffer, the buffer ends with output k + 1's value. The
// outputs of the general inputs differ from each other, so the buffer tells
// which came last.
TEST_F(CorrectionDifferencingBlockTest, OutputsAreWrittenInPortOrder) {
  for (int chart : {5, 10}) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    const zqfacts::ChartFacts& facts = facts_row(chart);
    HostBlock& block = running_facts_block(facts, "Zorvek_Quelsim1/Order" + std::to_string(chart));
    const Scalars in = general_scalar_inputs(chart);
    const Scalars expected = scalar_reference_outputs(chart, in);
    zqtest::load_inputs(block, facts, scalar_ports(in));
    const int outputs = static_cast<int>(expected.size());
    for (int k = 1; k < outputs; ++k) {
      SCOPED_TRACE("ports " + std::to_string(k) + " and " + std::to_string(k + 1));
      ASSERT_NE(zqtest::bits(expected[static_cast<size_t>(k - 1)]),
                zqtest::bits(expected[static_cast<size_t>(k)]));
      block.output(k)[0] = -99.0;
      block.output(k + 1)[0] = -99.0;
      {
        SharedOutputBuffer shared(block, k, k + 1);
        ASSERT_TRUE(zqhost::step(block, 0.0).ok());
      }
      EXPECT_SAME_DOUBLE(expected[static_cast<size_t>(k)], block.output(k)[0]);
      // Port k + 1's own buffer was not reached.
      EXPECT_SAME_DOUBLE(-99.0, block.output(k + 1)[0]);
    }
    // With every port its own buffer again, each gets its own value.
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    expect_scalar_outputs(chart, expected, block);
    zqhost::terminate(block);
  }
}

// The step takes the signals in descending data number. Of two neighbours in
// that order, with both missing, the earlier one is refused; together the
// pairs fix the whole order. A refused step writes no output.
void expect_step_takes_signals_in(HostBlock& block, int chart, const std::vector<Port>& order) {
  const zqfacts::ChartFacts& facts = facts_row(chart);
  zqtest::load_inputs(block, facts, scalar_ports(general_scalar_inputs(chart)));
  Scalars before;
  for (size_t k = 0; k < scalar_output_names(chart).size(); ++k) {
    before.push_back(static_cast<double>(k) + 0.5);
  }
  zqtest::load_outputs(block, facts, scalar_ports(before));
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    zqhost::MethodResult result;
    {
      CutPorts cut(block, {order[k], order[k + 1]});
      result = zqhost::step(block, 0.25);
    }
    EXPECT_EQ(result.failure(), refusal(block, facts, order[k])) << "pair " << k;
  }
  expect_scalar_outputs(chart, before, block);
  ASSERT_TRUE(zqhost::step(block, 0.5).ok());
  expect_scalar_outputs(chart, scalar_reference_outputs(chart, general_scalar_inputs(chart)),
                        block);
}

TEST_F(CorrectionDifferencingBlockTest, FieldCorrectionStepTakesSignalsInDescendingDataOrder) {
  // Data 6 Cyyy, 5 Bz, 4 By, 3 Bx, 2 Phi, 1 Cxxx, 0 The.
  const std::vector<Port> order = {{true, 2},  {false, 4}, {false, 3}, {false, 2},
                                   {false, 1}, {true, 1},  {false, 0}};
  HostBlock& block = running_facts_block(facts_row(5));
  expect_step_takes_signals_in(block, 5, order);
  zqhost::terminate(block);
}

TEST_F(CorrectionDifferencingBlockTest, PositionDifferenceStepTakesSignalsInDescendingDataOrder) {
  // Data 11 to 9 Zold, Yold, Xold; 8 to 4 Zo, Yo, Xo, Z, Y; 3 to 1 Vz, Vy,
  // Vx; 0 X.
  const std::vector<Port> order = {{true, 6},  {true, 5},  {true, 4},  {false, 5},
                                   {false, 4}, {false, 3}, {false, 2}, {false, 1},
                                   {true, 3},  {true, 2},  {true, 1},  {false, 0}};
  HostBlock& block = running_facts_block(facts_row(10));
  expect_step_takes_signals_in(block, 10, order);
  zqhost::terminate(block);
}

// The line notices of a step, in order and nothing else: the statement
// table's lines and the negated last line, all with no event; one
// function-entry coverage record before the first of them.
TEST_F(CorrectionDifferencingBlockTest, EachStepReportsItsLinesInOrder) {
  const struct {
    int chart;
    std::vector<int> lines;
  } charts[] = {{5, {2, 3, 4, 5, 10, 11, -11}}, {10, {2, 3, 4, 5, 7, 8, 9, 11, 12, 13, -13}}};
  DebuggerOn debugger;
  for (const auto& c : charts) {
    SCOPED_TRACE("chart " + std::to_string(c.chart));
    const zqfacts::ChartFacts& facts = facts_row(c.chart);
    HostBlock& block =
        running_facts_block(facts, "Zorvek_Quelsim1/Lines" + std::to_string(c.chart));
    const ChartInstance* inst = instance(block);
    ASSERT_NE(inst, nullptr);
    const std::string lead = std::to_string(machine_debug_number) + "," +
                             std::to_string(inst->chartNumber) + "," +
                             std::to_string(inst->instanceNumber);
    zqtest::load_inputs(block, facts, scalar_ports(general_scalar_inputs(c.chart)));
    for (double time : {0.5, 0.75}) {
      std::vector<std::string> expected = {"sf_cov_record_eval(" + lead + ",0,0,1,0,0)"};
      for (int line : c.lines) {
        expected.push_back("sf_debug_eml_line(" + lead + ",0,-1," + std::to_string(line) + "," +
                           log_double(time) + ",0)");
      }
      std::vector<std::string> seen;
      for (const std::string& record : step_log(block, time)) {
        if (record.rfind("sf_debug_eml_line(", 0) == 0 ||
            record.rfind("sf_cov_record_eval(", 0) == 0) {
          seen.push_back(record);
        }
      }
      EXPECT_EQ(seen, expected);
    }
    zqhost::terminate(block);
  }
}

// ---------------------------------------------------------------------------
// Line stops.

struct ScalarStop {
  const char* what;
  const char* name;
  int line;
  double value;
  bool refused;
  // The assignment changes the outputs; for a refused one: would have
  // changed them, had it been taken.
  bool changes;
};

LineStopCase scalar_stop_case(int chart, const ScalarStop& s) {
  const Scalars in = general_scalar_inputs(chart);
  const Scalars out =
      s.refused ? scalar_reference_outputs(chart, in)
                : scalar_reference_outputs(chart, in, assign_at(s.line, s.name, {s.value}));
  return {s.what, s.name, s.line, {s.value}, scalar_ports(out), s.refused};
}

const std::vector<ScalarStop> kFieldCorrectionStops = {
    {"CosRollBeforeCyyy", "cos_roll", 10, 0.5, false, true},
    {"SinRollBeforeCyyy", "sin_roll", 10, -0.5, false, true},
    {"CosPitchBeforeCxxx", "cos_pitch", 11, 0.5, false, true},
    {"SinPitchBeforeCxxx", "sin_pitch", 11, 0.25, false, true},
    // The roll's terms are used by line 10 only, the pitch's by line 11.
    {"CosRollAfterCyyy", "cos_roll", 11, 0.5, false, false},
    {"CosRollBeforeItsLine", "cos_roll", 2, 0.5, false, false},
    {"SinPitchBeforeItsLine", "sin_pitch", 5, 0.25, false, false},
    {"CyyyBeforeItsLine", "Cyyy", 10, 42.0, false, false},
    {"CyyyAfterItsLine", "Cyyy", 11, 42.0, false, true},
    {"CxxxAtTheEnd", "Cxxx", -11, -0.0, false, true},
    {"NarginTakesNoPart", "nargin", 10, 1.0, false, false},
    {"NargoutTakesNoPart", "nargout", 11, 7.0, false, false},
    // The input copies are read-only.
    {"InputThe", "The", 2, 0.0, true, true},
    {"InputBz", "Bz", 10, 0.0, true, true},
    {"InputBx", "Bx", 11, 1.0, true, true},
};

const std::vector<ScalarStop> kPositionDifferenceStops = {
    {"XdBeforeVx", "Xd", 11, 0.3, false, true},
    {"ZdBeforeVz", "Zd", 13, -0.0, false, true},
    {"XdBeforeItsLine", "Xd", 2, 0.3, false, false},
    {"YdAfterVy", "Yd", 13, 5.0, false, false},
    {"VxAfterItsLine", "Vx", 12, kPayloadNaN, false, true},
    {"VyBeforeItsLine", "Vy", 12, 5.0, false, false},
    {"XoldAtTheEnd", "Xold", -13, -0.0, false, true},
    {"YoldBeforeItsLine", "Yold", 8, 9.0, false, false},
    {"ZoldAfterItsLine", "Zold", 11, 9.0, false, true},
    {"NargoutTakesNoPart", "nargout", 11, 1.0, false, false},
    // Td is read-only, before and after its line, and no line reads it.
    {"TdBeforeTheQuotients", "Td", 11, 0.2, true, false},
    {"TdAtItsLine", "Td", 5, 0.2, true, false},
    // The input copies are read-only.
    {"InputX", "X", 2, 0.0, true, true},
    {"InputZ", "Z", 9, 1.0, true, true},
    {"InputYo", "Yo", 3, 1.0, true, true},
};

std::vector<LineStopCase> scalar_cases_of(int chart, const std::vector<ScalarStop>& stops) {
  std::vector<LineStopCase> cases;
  for (const ScalarStop& s : stops) cases.push_back(scalar_stop_case(chart, s));
  return cases;
}

class FieldCorrectionLineStopTest : public LineStopTest {};
class PositionDifferenceLineStopTest : public LineStopTest {};

TEST_P(FieldCorrectionLineStopTest, AssignmentTakesEffectInTheLinesAfterIt) {
  step_with_assignment(5, scalar_ports(general_scalar_inputs(5)));
}
TEST_P(PositionDifferenceLineStopTest, AssignmentTakesEffectInTheLinesAfterIt) {
  step_with_assignment(10, scalar_ports(general_scalar_inputs(10)));
}

INSTANTIATE_TEST_SUITE_P(Stops, FieldCorrectionLineStopTest,
                         ::testing::ValuesIn(scalar_cases_of(5, kFieldCorrectionStops)),
                         line_stop_name);
INSTANTIATE_TEST_SUITE_P(Stops, PositionDifferenceLineStopTest,
                         ::testing::ValuesIn(scalar_cases_of(10, kPositionDifferenceStops)),
                         line_stop_name);

// The cases say which assignments matter; the reference agrees, so that no
// case above passes for want of an effect.
TEST(CorrectionDifferencingLineStopCases, EachAssignmentChangesTheOutputsExactlyWhenItsCaseSaysSo) {
  const struct {
    int chart;
    const std::vector<ScalarStop>* stops;
  } charts[] = {{5, &kFieldCorrectionStops}, {10, &kPositionDifferenceStops}};
  for (const auto& c : charts) {
    const Scalars in = general_scalar_inputs(c.chart);
    const Scalars plain = scalar_reference_outputs(c.chart, in);
    for (const ScalarStop& s : *c.stops) {
      SCOPED_TRACE("chart " + std::to_string(c.chart) + " " + s.what);
      const Scalars assigned =
          scalar_reference_outputs(c.chart, in, assign_at(s.line, s.name, {s.value}));
      bool differs = false;
      for (size_t k = 0; k < plain.size(); ++k) {
        differs |= zqtest::bits(plain[k]) != zqtest::bits(assigned[k]);
      }
      EXPECT_EQ(differs, s.changes);
    }
  }
}

class CorrectionDifferencingSymbolReadTest : public ChartTest,
                                             public ::testing::WithParamInterface<int> {};

// At every line stop of a step every symbol reads back as a real double
// scalar; a symbol the lines before have given a value (the inputs and nargin
// and nargout from the start) holds exactly the reference's value. The line
// notices come in the order of the statement table.
TEST_P(CorrectionDifferencingSymbolReadTest, EverySymbolReadsAtEveryLineStop) {
  const int chart = GetParam();
  const zqfacts::ChartFacts& facts = facts_row(chart);
  Scalars unusual = chart == 5 ? Scalars{0.0, -0.0, -0.0, kPayloadNaN, 3.0}
                               : Scalars{-0.0, kSignalingNaN, 0.3, 0.0, 1.0, kInf};
  DebuggerOn debugger;
  HostBlock& block = running_facts_block(facts);
  for (const Scalars& in : {general_scalar_inputs(chart), unusual}) {
    std::vector<int> lines;
    std::map<int, RefVars> before;
    scalar_reference_run(chart, in, [&](int line, RefVars& v) {
      lines.push_back(line);
      before[line] = v;
    });
    ASSERT_EQ(lines.back(), -facts.lastLine);
    zqtest::load_inputs(block, facts, scalar_ports(in));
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
          ASSERT_EQ(mxGetNumberOfElements(value.get()), 1u);
          EXPECT_EQ(mxGetM(value.get()), 1u);
          const auto it = known.find(s.name);
          if (it == known.end()) continue;
          EXPECT_SAME_DOUBLE(it->second[0], mxGetPr(value.get())[0]);
        }
      });
    }
    const zqhost::MethodResult result = zqhost::step(block, 0.0);
    EXPECT_TRUE(result.ok()) << result.failure();
    EXPECT_EQ(stopped, lines);
    expect_scalar_outputs(chart, scalar_reference_outputs(chart, in), block);
    zqdbg::clear_line_actions(machine_debug_instance);
  }
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(Charts, CorrectionDifferencingSymbolReadTest, ::testing::Values(5, 10),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "c" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace zqcharttest
