// Output steps of the frame-rotation charts through the ports of host blocks
// (mexFunction, method 104): a table of cases bit for bit, a grid of angles
// against the reference, and c31 undoing c28.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "rotation_test_support.h"

namespace zqcharttest {
namespace {

// Expected outputs of the first cases were computed by python3 on this
// machine from the statement tables (its floats are IEEE doubles and it fuses
// no operations; math.cos and math.sin are the C library's, as in the
// module's math layer): Rib element by element, its transpose, each product
// row summed from +0.0. The rest state what IEEE arithmetic makes of them.
struct StepCase {
  const char* what;
  int chart;
  RotationInputs inputs;
  RotationOutputs outputs;  // a NaN stands for any NaN
};

// Failures name the case, not its bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.what;
}

constexpr double kQuarterTurn = std::numbers::pi / 2;  // the double nearest pi/2

const StepCase kStepCases[] = {
    // The = 0.3, Phi = -0.7, Psi = 2.1.
    {"GeneralC22",
     22,
     {1.5, -2.25, 9.5, 0.3, -0.7, 2.1},
     {-0x1.66285a30d2618p+0, -0x1.09334cadeaae5p+3, 0x1.0ab0131f27439p+4}},
    {"GeneralC28",
     28,
     {3.0, -1.0, 0.5, 0.3, -0.7, 2.1},
     {-0x1.37c78d493cb08p+0, 0x1.7acca01cebe68p+1, 0x1.81f1ef8db9b30p-4}},
    {"GeneralC31",
     31,
     {-0.7, 0.3, 2.1, -4.0, 2.5, 1.25},
     {0x1.cf8b03a2025d6p+1, 0x1.c67cb40c56db8p-4, 0x1.a269f1e158020p+1}},
    // Zero angles: Rib is the identity but for a -0 at (3,1). c22 removes
    // gravity from the third component only (az + 9.81 = 6.31); a -0 first
    // component stays -0 there, since ax - (+0) is -0.
    {"ZeroAnglesC22", 22, {-0.0, 2.0, -3.5, 0.0, 0.0, 0.0}, {-0.0, 2.0, 0x1.93d70a3d70a3ep+2}},
    // Every product row starts from +0: a -0 first component comes out +0,
    // even where the row's other two products are -0 as well.
    {"ZeroAnglesC28", 28, {-0.0, -2.0, -3.5, 0.0, 0.0, 0.0}, {0.0, -2.0, -3.5}},
    {"ZeroAnglesC31", 31, {0.0, 0.0, 0.0, -0.0, -2.0, 3.5}, {0.0, -2.0, 3.5}},
    // The = pi/2 turns gravity onto the first axis: AX = -9.81, AY = +0 and
    // AZ = 9.81 cos(The), about 6e-16.
    {"QuarterTurnTheC22",
     22,
     {0.0, 0.0, 0.0, kQuarterTurn, 0.0, 0.0},
     {-0x1.39eb851eb851fp+3, 0.0, 0x1.5a46166f4ce4ap-51}},
    // A NaN or infinite Psi makes every entry of Rib that holds its sine or
    // cosine NaN, and the full product multiplies them by the zeros of ge.
    {"NaNPsiC22", 22, {1.0, 2.0, 3.0, 0.3, -0.7, kNaN}, {kNaN, kNaN, kNaN}},
    {"InfinitePsiC22", 22, {1.0, 2.0, 3.0, 0.3, -0.7, kInf}, {kNaN, kNaN, kNaN}},
    {"NegativeInfinitePsiC22", 22, {1.0, 2.0, 3.0, 0.3, -0.7, -kInf}, {kNaN, kNaN, kNaN}},
    // A NaN vector component reaches every row it multiplies into.
    {"NaNUC28", 28, {kNaN, -1.0, 0.5, 0.3, -0.7, 2.1}, {kNaN, kNaN, kNaN}},
    {"NaNVzC31", 31, {-0.7, 0.3, 2.1, -4.0, 2.5, kNaN}, {kNaN, kNaN, kNaN}},
    // An infinite component with zero angles: 1 x Inf in its own row, 0 x Inf
    // (or -0 x Inf) = NaN in the two others.
    {"InfiniteUZeroAnglesC28", 28, {kInf, 2.0, -3.5, 0.0, 0.0, 0.0}, {kInf, kNaN, kNaN}},
    {"InfiniteVxZeroAnglesC31", 31, {0.0, 0.0, 0.0, kInf, 2.0, 3.0}, {kInf, kNaN, kNaN}},
    {"InfiniteVzZeroAnglesC31", 31, {0.0, 0.0, 0.0, 1.0, 2.0, kInf}, {kNaN, kNaN, kInf}},
    // c22 subtracts the acceleration's components, it multiplies none.
    {"InfiniteAzZeroAnglesC22", 22, {1.5, -2.0, -kInf, 0.0, 0.0, 0.0}, {1.5, -2.0, -kInf}},
};

class RotationStepTest : public ChartTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RotationStepTest, OutputsBitForBit) {
  const StepCase& c = GetParam();
  HostBlock& block = running_facts_block(facts_row(c.chart));
  // Whatever the ports held before does not matter.
  load_rotation_outputs(block, {-7.0, kNaN, 1e300});
  load_rotation_inputs(block, c.inputs);
  const zqhost::MethodResult result = zqhost::step(block, 0.0);
  EXPECT_TRUE(result.ok()) << result.failure();
  expect_rotation_outputs(c.outputs, block);
  zqtest::expect_inputs(facts_row(c.chart), input_ports(c.inputs), block);
  zqhost::terminate(block);
}

// The reference the other tests compute their expectations with gives the
// same bits as the independent computation of the table.
TEST_P(RotationStepTest, ReferenceAgreesWithTheTable) {
  const StepCase& c = GetParam();
  const RotationOutputs got = reference_outputs(c.chart, c.inputs);
  for (size_t k = 0; k < 3; ++k) {
    if (std::isnan(c.outputs[k])) {
      EXPECT_TRUE(std::isnan(got[k])) << k;
    } else {
      EXPECT_SAME_DOUBLE(c.outputs[k], got[k]) << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationStepTest, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& param) {
                           return std::string(param.param.what);
                         });

class RotationGridTest : public ChartTest {};

// Every combination of angles from a set over the whole circle (both zeros,
// a quarter turn, values near +-pi) with vectors of mixed signs and sizes,
// each step in one block after the other: bit for bit the reference's.
TEST_F(RotationGridTest, EveryChartMatchesTheReferenceOverAGridOfAngles) {
  const double angles[] = {-3.0, -1.2, -0.0, 0.0, 0.45, kQuarterTurn, 2.9, 3.141592653589793};
  const std::array<double, 3> vectors[] = {
      {1.0, 2.0, 3.0}, {-0.5, 1e-3, 250.0}, {-9.81, -0.0, 7.25}, {1e10, -3e-7, 0.125}};
  for (int chart : rotation_charts()) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    HostBlock& block =
        running_facts_block(facts_row(chart), "Zorvek_Quelsim1/Grid" + std::to_string(chart));
    int steps = 0;
    for (double The : angles) {
      for (double Phi : angles) {
        for (double Psi : angles) {
          for (const auto& x : vectors) {
            const RotationInputs in = chart == 31 ? RotationInputs{Phi, The, Psi, x[0], x[1], x[2]}
                                                  : RotationInputs{x[0], x[1], x[2], The, Phi, Psi};
            load_rotation_inputs(block, in);
            ASSERT_TRUE(zqhost::step(block, 0.01 * steps).ok());
            const RotationOutputs expected = reference_outputs(chart, in);
            const RotationOutputs got = read_rotation_outputs(block);
            for (size_t k = 0; k < 3; ++k) {
              ASSERT_EQ(zqtest::bits(expected[k]), zqtest::bits(got[k]))
                  << "The " << The << " Phi " << Phi << " Psi " << Psi << " vector " << x[0] << " "
                  << x[1] << " " << x[2] << " output " << k + 1 << ": expected " << expected[k]
                  << ", got " << got[k];
            }
            ++steps;
          }
        }
      }
    }
    zqhost::terminate(block);
  }
}

// c31 rotates by the transpose of the matrix c28 rotates by: a vector through
// a c28 block and then a c31 block with the same angles comes back to within
// rounding. (Near, not exact: the two products round differently.)
TEST_F(RotationGridTest, InertialToBodyUndoesBodyToInertial) {
  HostBlock& there = running_facts_block(facts_row(28), "Zorvek_Quelsim1/There");
  HostBlock& back = running_facts_block(facts_row(31), "Zorvek_Quelsim1/Back");
  const struct {
    double The, Phi, Psi;
    std::array<double, 3> x;
  } cases[] = {{0.3, -0.7, 2.1, {3.0, -1.0, 0.5}},
               {-1.4, 2.8, -0.2, {-120.0, 0.003, 45.5}},
               {kQuarterTurn, 0.0, 0.0, {1.0, 2.0, 3.0}},
               {0.0, 0.0, 0.0, {-0.0, 5.0, -6.0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("The " + std::to_string(c.The) + " Phi " + std::to_string(c.Phi) + " Psi " +
                 std::to_string(c.Psi));
    load_rotation_inputs(there, {c.x[0], c.x[1], c.x[2], c.The, c.Phi, c.Psi});
    ASSERT_TRUE(zqhost::step(there, 0.0).ok());
    const RotationOutputs inertial = read_rotation_outputs(there);
    load_rotation_inputs(back, {c.Phi, c.The, c.Psi, inertial[0], inertial[1], inertial[2]});
    ASSERT_TRUE(zqhost::step(back, 0.0).ok());
    const RotationOutputs body = read_rotation_outputs(back);
    const double scale = std::abs(c.x[0]) + std::abs(c.x[1]) + std::abs(c.x[2]);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(body[k], c.x[k], 8e-16 * scale) << k;
  }
  zqhost::terminate(there);
  zqhost::terminate(back);
}

}  // namespace
}  // namespace zqcharttest
