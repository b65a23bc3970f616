// The attitude kernel and its filter core on their own, outside any block:
// the worked step bit for bit, what the step never reads, the degenerate
// cases, the measured angle's arctangent and the order of the line reports.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "attitude_charts.h"
#include "host_fixture.h"

namespace {

using zq_chart::AttitudeChart;
using Vars = AttitudeChart::Vars;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The worked step's inputs.
Vars worked_inputs() {
  Vars v{};
  v.Qangolo = 0.001;
  v.Qbias = 0.003;
  v.Rmisura = 0.03;
  v.dt = 0.01;
  v.gyro = 2.0;
  v.accZ = -9.81;
  v.accX = 0.0;
  v.Piii[0] = 1.0;  // (1,1)
  v.Piii[1] = 0.0;  // (2,1)
  v.Piii[2] = 0.0;  // (1,2)
  v.Piii[3] = 1.0;  // (2,2)
  v.bias = 0.5;
  v.K[0] = 7.0;
  v.K[1] = 7.0;
  v.y = 7.0;
  v.angle = 1.0;
  return v;
}

// Every value the step computes, in a fixed order, for bit comparisons.
std::vector<double> results(const Vars& v) {
  return {v.newRate, v.newAngle, v.rate, v.S,     v.Piii[0], v.Piii[1], v.Piii[2], v.Piii[3],
          v.bias,    v.K[0],     v.K[1], v.y,     v.angle,   v.Angolo,  v.Atan,    v.P[0],
          v.P[1],    v.P[2],     v.P[3], v.bias1, v.K1[0],   v.K1[1],   v.y1,      v.angle1};
}

// A line report that records the lines and can act on the storage at each.
struct Recorder {
  std::vector<int>* lines;
  std::function<void(int)> action;
  void line(int line) const {
    if (lines != nullptr) lines->push_back(line);
    if (action) action(line);
  }
};

template <int N>
void run_chart_kernel(Vars& v, const Recorder& report = {nullptr, {}}) {
  zq_chart::ChartTraits<N>::kernel(v, report);
}

TEST(AttitudeKernel, FactorsAreTheWrittenDecimalsNotDerivedFromPi) {
  EXPECT_EQ(std::bit_cast<uint64_t>(zq_chart::kAttitudeRadToDeg), 0x404CA5DC1A47A9E3u);
  EXPECT_EQ(std::bit_cast<uint64_t>(zq_chart::kAttitudeDegToRad), 0x3F91DF46A1FAE711u);
  // An angle through degrees and back comes out smaller.
  volatile double toDegrees = zq_chart::kAttitudeRadToDeg;
  volatile double toRadians = zq_chart::kAttitudeDegToRad;
  EXPECT_SAME_DOUBLE(0.9999999986290037, toDegrees * toRadians);
}

TEST(AttitudeKernel, WorkedStepBitForBit) {
  Vars v = worked_inputs();
  run_chart_kernel<1>(v);
  EXPECT_SAME_DOUBLE(2.0, v.newRate);
  // atan2(-0, 9.81) is -0, and so are the measured angle and its radians.
  EXPECT_SAME_DOUBLE(-0.0, v.newAngle);
  EXPECT_SAME_DOUBLE(1.5, v.rate);
  EXPECT_SAME_DOUBLE(1.03011, v.S);
  EXPECT_SAME_DOUBLE(0.9708768966421062, v.K[0]);
  EXPECT_SAME_DOUBLE(-0.009707701119297939, v.K[1]);
  EXPECT_SAME_DOUBLE(-1.015, v.y);
  EXPECT_SAME_DOUBLE(0.029559949908262162, v.angle);
  EXPECT_SAME_DOUBLE(0.5098533166360875, v.bias);
  const std::vector<double> covariance = {0.02912630689926321, -0.009717250517913008,
                                          -0.0002912310335789377, 1.0000271728161694};
  EXPECT_SAME_DOUBLES(covariance, std::span<const double>(v.Piii));
  EXPECT_SAME_DOUBLE(0.0005159184520342477, v.Angolo);
  EXPECT_SAME_DOUBLE(-0.0, v.Atan);
  // The outputs are copies of the final values.
  EXPECT_SAME_DOUBLES(covariance, std::span<const double>(v.P));
  EXPECT_SAME_DOUBLE(v.bias, v.bias1);
  EXPECT_SAME_DOUBLES((std::vector<double>{v.K[0], v.K[1]}), std::span<const double>(v.K1));
  EXPECT_SAME_DOUBLE(-1.015, v.y1);
  EXPECT_SAME_DOUBLE(0.029559949908262162, v.angle1);
  // The working copies of the accelerometer inputs keep the input values: the
  // signs went into temporaries only.
  EXPECT_SAME_DOUBLE(0.0, v.accX);
  EXPECT_SAME_DOUBLE(-9.81, v.accZ);
}

TEST(AttitudeKernel, IncomingGainAndInnovationAreNeverRead) {
  Vars reference = worked_inputs();
  run_chart_kernel<1>(reference);
  const double payloadNaN = std::bit_cast<double>(uint64_t{0x7ff8000000012345ull});
  const struct {
    double k0, k1, y;
  } incoming[] = {{kNaN, kNaN, kNaN},
                  {payloadNaN, -kNaN, payloadNaN},
                  {kInf, -kInf, -0.0},
                  {0.0, 0.0, 0.0},
                  {-1e308, 1e-310, 3.0}};
  for (const auto& in : incoming) {
    Vars v = worked_inputs();
    v.K[0] = in.k0;
    v.K[1] = in.k1;
    v.y = in.y;
    run_chart_kernel<1>(v);
    EXPECT_SAME_DOUBLES(results(reference), results(v));
  }
}

TEST(AttitudeKernel, ZeroTimeStepLeavesThePredictionUnchanged) {
  Vars v = worked_inputs();
  v.dt = 0.0;
  v.Piii[1] = -0.25;
  v.Piii[2] = 0.125;
  const Vars in = v;
  bool seen = false;
  // Line 14's report comes after line 12 has run.
  run_chart_kernel<1>(v, {nullptr, [&](int line) {
                            if (line != 14) return;
                            seen = true;
                            EXPECT_SAME_DOUBLE(in.angle, v.angle);
                            EXPECT_SAME_DOUBLES((std::vector<double>{in.Piii[0], in.Piii[1],
                                                                     in.Piii[2], in.Piii[3]}),
                                                std::span<const double>(v.Piii));
                          }});
  EXPECT_TRUE(seen);
}

TEST(AttitudeKernel, ZeroInnovationVarianceGivesNaNWithoutError) {
  Vars v = worked_inputs();
  v.dt = 0.0;       // line 9 leaves (1,1) as it came
  v.Piii[0] = 0.0;  // so (1,1) is 0 after line 9
  v.Piii[1] = 0.5;
  v.Rmisura = 0.0;  // and S = 0
  run_chart_kernel<1>(v);
  EXPECT_SAME_DOUBLE(0.0, v.S);
  EXPECT_TRUE(std::isnan(v.K[0]));
  EXPECT_EQ(v.K[1], kInf);
  EXPECT_TRUE(std::isnan(v.angle));
  EXPECT_TRUE(std::isnan(v.Angolo));
  EXPECT_TRUE(std::isnan(v.angle1));
  EXPECT_TRUE(std::isnan(v.Piii[0]));
  EXPECT_TRUE(std::isnan(v.Piii[2]));
  EXPECT_TRUE(std::isnan(v.P[0]));
  EXPECT_TRUE(std::isnan(v.P[2]));
}

// The measured angle for c1's signs (Y = -accX, X = -accZ).
struct AtanCase {
  const char* what;
  double accX, accZ;
  double newAngle, Atan;
};

// Failures name the case, not its bytes.
void PrintTo(const AtanCase& c, std::ostream* os) {
  *os << c.what;
}

class AttitudeKernelAtan : public ::testing::TestWithParam<AtanCase> {};

TEST_P(AttitudeKernelAtan, MeasuredAngleInDegreesAndBack) {
  const AtanCase c = GetParam();
  Vars v = worked_inputs();
  v.accX = c.accX;
  v.accZ = c.accZ;
  run_chart_kernel<1>(v);
  EXPECT_SAME_DOUBLE(c.newAngle, v.newAngle);
  EXPECT_SAME_DOUBLE(c.Atan, v.Atan);
  EXPECT_SAME_DOUBLE(c.accX, v.accX);
  EXPECT_SAME_DOUBLE(c.accZ, v.accZ);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttitudeKernelAtan,
    ::testing::Values(
        // atan2(+0, -1) = pi: not 180 degrees, and not pi back in radians.
        AtanCase{"Pi", -0.0, 1.0, 179.99999995890067, 3.141592649282681},
        // atan2(1, 1) = pi/4.
        AtanCase{"QuarterPi", -1.0, -1.0, 44.99999998972517, 0.7853981623206703},
        // Both inputs +0: the negations make atan2(-0, -0) = -pi.
        AtanCase{"NegatedPlusZeros", 0.0, 0.0, -179.99999995890067, -3.141592649282681},
        // Both inputs -0: atan2(+0, +0) = +0.
        AtanCase{"NegatedMinusZeros", -0.0, -0.0, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<AtanCase>& param) { return std::string(param.param.what); });

// The quadrant each chart's signs put the same sensor values in.
struct QuadrantCase {
  double accX, accZ;
  double c1, c6, c11;
};

// Failures name the sensor values, signed zeros included.
void PrintTo(const QuadrantCase& c, std::ostream* os) {
  *os << "accX=" << c.accX << " accZ=" << c.accZ;
}

// The sign of one table value as a word: the table holds only +-1 and +-0.
std::string sign_word(double x) {
  if (x == 0.0) return std::signbit(x) ? "MinusZero" : "PlusZero";
  return x < 0.0 ? "Minus" : "Plus";
}

// A case is named for the signs of its sensor values, e.g. AccXPlusAccZMinus.
std::string quadrant_case_name(const ::testing::TestParamInfo<QuadrantCase>& info) {
  return "AccX" + sign_word(info.param.accX) + "AccZ" + sign_word(info.param.accZ);
}

class AttitudeKernelQuadrants : public ::testing::TestWithParam<QuadrantCase> {};

TEST_P(AttitudeKernelQuadrants, EachChartsSigns) {
  const QuadrantCase c = GetParam();
  const auto measured = [&](auto run) {
    Vars v = worked_inputs();
    v.accX = c.accX;
    v.accZ = c.accZ;
    run(v);
    EXPECT_SAME_DOUBLE(v.newAngle * 0.0174532925, v.Atan);
    return v.newAngle;
  };
  EXPECT_SAME_DOUBLE(c.c1, measured([](Vars& v) { run_chart_kernel<1>(v); }));
  EXPECT_SAME_DOUBLE(c.c6, measured([](Vars& v) { run_chart_kernel<6>(v); }));
  EXPECT_SAME_DOUBLE(c.c11, measured([](Vars& v) { run_chart_kernel<11>(v); }));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AttitudeKernelQuadrants,
    ::testing::Values(
        QuadrantCase{1.0, -1.0, -44.99999998972517, -134.99999996917552, 44.99999998972517},
        QuadrantCase{1.0, 1.0, -134.99999996917552, -44.99999998972517, 134.99999996917552},
        // Zero components: each sign flip shows in the sign of the result.
        QuadrantCase{0.0, -1.0, -0.0, -179.99999995890067, 0.0},
        QuadrantCase{-0.0, 1.0, 179.99999995890067, 0.0, -179.99999995890067}),
    quadrant_case_name);

TEST(AttitudeKernel, ReportsEveryLineOnceInOrder) {
  std::vector<int> lines;
  Vars v = worked_inputs();
  run_chart_kernel<1>(v, {&lines, {}});
  // The template adds the closing -34 after the kernel's lines.
  EXPECT_EQ(lines, (std::vector<int>{4,  5,  6,  7,  9,  10, 11, 12, 14, 16, 17, 19, 20,
                                     21, 23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34}));
}

TEST(AttitudeFilterCore, ReportsLinesSixToTwentySixAndReadsAfterEachReport) {
  // The core on storage of its own: every operand is read after the report of
  // its line, so a change made inside the report takes effect at once.
  double Qangolo = 0.001, Qbias = 0.003, Rmisura = 0.03, dt = 0.01;
  double newRate = 2.0, newAngle = -0.0;
  double Piii[4] = {1.0, 0.0, 0.0, 1.0};
  double bias = 0.5, angle = 1.0, K[2] = {7.0, 7.0}, y = 7.0, rate = 0.0, S = 0.0;
  const zq_chart::KalmanFilterStorage storage{Qangolo, Qbias, Rmisura, dt, newRate, newAngle, Piii,
                                              bias,    angle, K,       y,  rate,    S};
  std::vector<int> lines;
  const Recorder report{&lines, [&](int line) {
                          if (line == 6) newRate = 4.0;  // rate = 4 - 0.5
                          if (line == 16) S = 2.0;       // K(1) = P11 / 2
                          if (line == 20) y = 0.5;       // angle += K(1) * 0.5
                        }};
  zq_chart::angle_kalman_filter(storage, report);
  EXPECT_EQ(lines, (std::vector<int>{6, 7, 9, 10, 11, 12, 14, 16, 17, 19, 20, 21, 23, 24, 25, 26}));
  EXPECT_SAME_DOUBLE(3.5, rate);
  // Lines 16 and 17 both divide by the S written at line 16's report.
  EXPECT_SAME_DOUBLE(0.500055, K[0]);
  EXPECT_SAME_DOUBLE(-0.005, K[1]);
  // angle = (1 + 0.01 * 3.5) + 0.500055 * 0.5
  EXPECT_SAME_DOUBLE(1.2850275, angle);
}

}  // namespace
