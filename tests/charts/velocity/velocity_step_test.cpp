// Output steps of the velocity charts through the ports of host blocks: the
// worked step and a step from a skewed covariance bit for bit, what the step
// never reads and never writes, a zero innovation variance, and how a NaN on
// each input spreads.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "../sim_modes.h"
#include "velocity_test_support.h"

namespace zqcharttest {
namespace {

class VelocityStepTest : public ChartTest {};

TEST_F(VelocityStepTest, WorkedStepInEveryChart) {
  for (int chart : velocity_charts()) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    HostBlock& block = running_block(chart, "Zorvek_Quelsim1/W" + std::to_string(chart));
    const VelocityInputs inputs = worked_inputs();
    load_inputs(block, inputs);
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    expect_outputs(worked_outputs(), block);
    // The doubles the step's roundings give, not the nearest doubles of the
    // fractions: 1/3 rounds to ...5p-2, the step's bias1 and P(1,2) are ...6p-2.
    EXPECT_NE(std::bit_cast<uint64_t>(block.output(2)[0]), std::bit_cast<uint64_t>(1.0 / 3.0));
    EXPECT_NE(std::bit_cast<uint64_t>(block.output(1)[2]), std::bit_cast<uint64_t>(-1.0 / 3.0));
    expect_inputs(inputs, block);
    // Output port 0 is not the chart's.
    EXPECT_SAME_DOUBLE(0.0, block.output(0)[0]);
    zqhost::terminate(block);
  }
}

TEST_F(VelocityStepTest, SkewedCovarianceStepInEveryChart) {
  for (int chart : velocity_charts()) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    HostBlock& block = running_block(chart, "Zorvek_Quelsim1/S" + std::to_string(chart));
    const VelocityInputs inputs = skewed_inputs();
    load_inputs(block, inputs);
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    expect_outputs(skewed_outputs(), block);
    expect_inputs(inputs, block);
    zqhost::terminate(block);
  }
}

// The same covariance with its off-diagonal elements exchanged gives another
// result (computed the same way): the skewed step tells P12 from P21.
TEST_F(VelocityStepTest, ExchangedOffDiagonalElementsGiveAnotherStep) {
  HostBlock& block = running_block(26);
  VelocityInputs inputs = skewed_inputs();
  inputs[kPiii] = {1.5, -0.75, 0.25, 2.0};
  load_inputs(block, inputs);
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  expect_outputs(
      {{{0x1.8463624578460p-2, -0x1.8d51f443ad74ep-1, 0x1.8b8ec58818b8cp-7, 0x1.00bf476522ed3p+1},
        {-0x1.20e177c7a20e2p-2},
        {0x1.8463624578464p-1, -0x1.d5b98a919d5bap-2},
        {0x1.c666666666666p-1},
        {0x1.c925b39ba0926p+0}}},
      block);
  zqhost::terminate(block);
}

TEST_F(VelocityStepTest, TwoStepsWithTheSameInputsGiveTheSameOutputs) {
  HostBlock& block = running_block(27);
  // Whatever came before: a different step, then outputs put there by hand.
  load_inputs(block, skewed_inputs());
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  load_inputs(block, worked_inputs());
  ASSERT_TRUE(zqhost::step(block, 0.01).ok());
  const VelocityOutputs first = read_outputs(block);
  expect_outputs(worked_outputs(), block);
  load_outputs(block, {{{9.0, 9.0, 9.0, 9.0}, {9.0}, {9.0, 9.0}, {9.0}, {9.0}}});
  ASSERT_TRUE(zqhost::step(block, 0.02).ok());
  expect_outputs(first, block);
  expect_inputs(worked_inputs(), block);
  zqhost::terminate(block);
}

TEST_F(VelocityStepTest, TimeStepZeroIsAPureCorrection) {
  HostBlock& block = running_block(23);
  VelocityInputs inputs = skewed_inputs();
  inputs[kDt] = {0.0};
  load_inputs(block, inputs);
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  // S = 1.5 + 0.5, K = (0.75, 0.125), y = 2 - 1: the prediction left vxk and Piii.
  expect_outputs(
      {{{0x1.8000000000000p-2, 0x1.a000000000000p-3, -0x1.8000000000000p-3, 0x1.0300000000000p+1},
        {0x1.0000000000000p-2},
        {0x1.8000000000000p-1, 0x1.0000000000000p-3},
        {0x1.0000000000000p+0},
        {0x1.c000000000000p+0}}},
      block);
  zqhost::terminate(block);
}

// K and y enter on ports 8 and 9 but lines 16, 17 and 19 overwrite them
// before anything reads them.
TEST_F(VelocityStepTest, IncomingGainAndInnovationAreNeverRead) {
  const double payloadNaN = std::bit_cast<double>(uint64_t{0x7ff8000000012345ull});
  const double negativeNaN = std::bit_cast<double>(uint64_t{0xfff0000000000001ull});
  const struct {
    double k1, k2, y;
  } incoming[] = {{kNaN, kNaN, kNaN},  {payloadNaN, negativeNaN, payloadNaN},
                  {kInf, -kInf, -0.0}, {-0.0, -0.0, kInf},
                  {0.0, 0.0, 0.0},     {-1e308, 4.9e-324, -kInf}};
  HostBlock& block = running_block(24);
  for (const auto& in : incoming) {
    SCOPED_TRACE(std::to_string(in.k1) + " " + std::to_string(in.k2) + " " + std::to_string(in.y));
    VelocityInputs inputs = skewed_inputs();
    inputs[kK] = {in.k1, in.k2};
    inputs[kY] = {in.y};
    load_inputs(block, inputs);
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    expect_outputs(skewed_outputs(), block);
    expect_inputs(inputs, block);
  }
  zqhost::terminate(block);
}

// Rmisura = -P11 after the prediction makes S exactly zero: the gains are
// infinite, or NaN where their numerator is zero, and nothing is raised.
struct ZeroVarianceCase {
  const char* what;
  std::vector<double> piii;
  double rmisura;
  VelocityOutputs outputs;
};

// Failures name the case, not its bytes.
void PrintTo(const ZeroVarianceCase& c, std::ostream* os) {
  *os << c.what;
}

class VelocityZeroVarianceTest : public ChartTest,
                                 public ::testing::WithParamInterface<ZeroVarianceCase> {};

TEST_P(VelocityZeroVarianceTest, GivesInfinitiesAndNoError) {
  const ZeroVarianceCase c = GetParam();
  HostBlock& block = running_block(29);
  VelocityInputs inputs = worked_inputs();
  inputs[kPiii] = c.piii;
  inputs[kRmisura] = {c.rmisura};
  load_inputs(block, inputs);
  const zqhost::MethodResult result = zqhost::step(block, 0.0);
  EXPECT_TRUE(result.ok()) << result.failure();
  expect_outputs_nan_as_any(c.outputs, block);
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VelocityZeroVarianceTest,
    ::testing::Values(
        // Predicted P = (2, -1, -1, 1): K = (+inf, -inf).
        ZeroVarianceCase{"BothGainsInfinite",
                         {1.0, 0.0, 0.0, 1.0},
                         -2.0,
                         {{{-kInf, -kInf, kInf, kInf}, {-kInf}, {kInf, -kInf}, {2.0}, {kInf}}}},
        // Predicted P = (1, 0, -1, 1): K(2) = 0/0.
        ZeroVarianceCase{"ZeroNumeratorGivesNaN",
                         {1.0, 1.0, 0.0, 1.0},
                         -1.0,
                         {{{-kInf, kNaN, kInf, kNaN}, {kNaN}, {kInf, kNaN}, {2.0}, {kInf}}}}),
    [](const ::testing::TestParamInfo<ZeroVarianceCase>& param) {
      return std::string(param.param.what);
    });

// A NaN on one input element of the skewed step, and the outputs it reaches;
// every other output keeps the skewed step's value bit for bit.
enum Reach : unsigned {
  kReachP11 = 1u << 0,
  kReachP21 = 1u << 1,
  kReachP12 = 1u << 2,
  kReachP22 = 1u << 3,
  kReachBias1 = 1u << 4,
  kReachK1 = 1u << 5,
  kReachK2 = 1u << 6,
  kReachY1 = 1u << 7,
  kReachVx = 1u << 8,
};
constexpr unsigned kReachP = kReachP11 | kReachP21 | kReachP12 | kReachP22;
constexpr unsigned kReachEstimate = kReachY1 | kReachVx | kReachBias1;
constexpr unsigned kReachAllButY1 = kReachP | kReachBias1 | kReachK1 | kReachK2 | kReachVx;

struct NaNCase {
  const char* what;
  int port;
  int element;
  unsigned reach;
};

// Failures name the case, not its bytes.
void PrintTo(const NaNCase& c, std::ostream* os) {
  *os << c.what;
}

class VelocityNaNTest : public ChartTest, public ::testing::WithParamInterface<NaNCase> {};

TEST_P(VelocityNaNTest, ReachesExactlyTheOutputsThatUseIt) {
  const NaNCase c = GetParam();
  HostBlock& block = running_block(25);
  VelocityInputs inputs = skewed_inputs();
  inputs[static_cast<size_t>(c.port)][static_cast<size_t>(c.element)] = kNaN;
  load_inputs(block, inputs);
  const zqhost::MethodResult result = zqhost::step(block, 0.0);
  EXPECT_TRUE(result.ok()) << result.failure();
  VelocityOutputs expected = skewed_outputs();
  // Flat output positions: P (0-3), bias1, K1 (5, 6), y1, Vx.
  double* flat[9] = {&expected[0][0], &expected[0][1], &expected[0][2],
                     &expected[0][3], &expected[1][0], &expected[2][0],
                     &expected[2][1], &expected[3][0], &expected[4][0]};
  for (int k = 0; k < 9; ++k) {
    if ((c.reach & (1u << k)) != 0) *flat[k] = kNaN;
  }
  expect_outputs_nan_as_any(expected, block);
  expect_inputs(inputs, block);
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, VelocityNaNTest,
    ::testing::Values(
        NaNCase{"Qbias", kQbias, 0, kReachP22}, NaNCase{"vxgps", kVxgps, 0, kReachEstimate},
        NaNCase{"ax", kAx, 0, kReachEstimate}, NaNCase{"bias", kBias, 0, kReachEstimate},
        NaNCase{"vxk", kVxk, 0, kReachEstimate}, NaNCase{"Qangolo", kQangolo, 0, kReachAllButY1},
        NaNCase{"Rmisura", kRmisura, 0, kReachAllButY1},
        NaNCase{"PiiiP11", kPiii, 0, kReachAllButY1}, NaNCase{"PiiiP21", kPiii, 1, kReachAllButY1},
        NaNCase{"PiiiP12", kPiii, 2, kReachAllButY1}, NaNCase{"PiiiP22", kPiii, 3, kReachAllButY1},
        NaNCase{"dt", kDt, 0, kReachAllButY1 | kReachY1},
        // Overwritten before they are read: nothing.
        NaNCase{"K1", kK, 0, 0u}, NaNCase{"K2", kK, 1, 0u}, NaNCase{"y", kY, 0, 0u}),
    [](const ::testing::TestParamInfo<NaNCase>& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace zqcharttest

namespace zqcharttest {
namespace {

// The worked step gives its results in every mode.
class VelocityModeStepTest : public ModeStepTest {};

TEST_P(VelocityModeStepTest, WorkedStep) {
  expect_step(27, velocity_facts(), port_values(worked_inputs()), port_values(worked_outputs()));
}

ZQ_INSTANTIATE_FOR_SIM_MODES(VelocityModeStepTest);

}  // namespace
}  // namespace zqcharttest
