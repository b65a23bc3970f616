// A c1 step from a covariance whose off-diagonal elements are non-zero and
// unequal, bit for bit. The worked step starts from the identity, where a
// P12/P21 mix-up or a sign fault in the off-diagonal lines goes unseen.
//
// The expected doubles come from an independent python3 computation (IEEE
// doubles, no fused operations) of the filter lines in the order of the line
// table: line 5 is atan2(-accX, -accZ) * 57.2957795 with accX = -0.0 and
// accZ = -1, that is atan2(+0.0, 1.0) = +0.0 exactly, so no library arctangent
// enters the numbers; lines 6 to 26 one IEEE operation at a time (line 9:
// t = dt*P22; t -= P12; t -= P21; t += Qangolo; t = dt*t; P11 += t; line 25
// with P11 from line 23, line 26 with P12 from line 24); Angolo and Atan are
// angle and newAngle times 0.0174532925.
#include <gtest/gtest.h>

#include <string>

#include "attitude_test_support.h"

namespace zqcharttest {
namespace {

class AttitudeCovarianceTest : public ChartTest {};

AttitudeInputs skewed_attitude_inputs() {
  return {{{0.01},
           {0.003},
           {0.5},
           {0.1},
           {1.25},                   // gyro
           {-1.0},                   // accZ
           {-0.0},                   // accX
           {1.5, 0.25, -0.75, 2.0},  // P11, P21 = 0.25, P12 = -0.75, P22
           {0.125},
           {7.0, -3.0},  // K and y: overwritten before they are read
           {9.0},
           {1.0}}};
}

TEST_F(AttitudeCovarianceTest, ChartOneStepFromASkewedCovariance) {
  HostBlock& block = running_block(1);
  const AttitudeInputs inputs = skewed_attitude_inputs();
  load_inputs(block, inputs);
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  expect_outputs(
      {{{0x1.3337e90da42c8p-8},
        {0.0},
        {0x1.8463624578460p-2, 0x1.4e95db2b84984p-5, -0x1.d5b98a919d5b8p-3, 0x1.00bf476522ed3p+1},
        {0x1.91fc4aa9591fcp-4},
        {0x1.8463624578464p-1, 0x1.8b8ec58818b8ep-6},
        {-0x1.1cccccccccccdp+0},
        {0x1.13094558a1308p-2}}},
      block);
  expect_inputs(inputs, block);
  zqhost::terminate(block);
}

// The same filter lines run in the velocity charts: from the same covariance,
// noises, time step and bias, with the velocity's measurement 0 and estimate
// 1, a velocity block gives the same covariance, gain, bias and innovation.
TEST_F(AttitudeCovarianceTest, VelocityChartRunsTheSameLines) {
  HostBlock& attitude = running_block(1, "Zorvek_Quelsim1/Attitude");
  HostBlock& velocity = running_block(23, "Zorvek_Quelsim1/Velocity");
  const AttitudeInputs a = skewed_attitude_inputs();
  load_inputs(attitude, a);
  // Velocity ports: Qangolo, Qbias, Rmisura, dt, ax, vxgps, Piii, bias, K, y, vxk.
  const std::vector<double>* v[11] = {&a[0], &a[1], &a[2], &a[3],  &a[4], nullptr,
                                      &a[7], &a[8], &a[9], &a[10], &a[11]};
  for (int port = 0; port < 11; ++port) {
    std::span<double> buffer = velocity.input(port);
    if (v[port] == nullptr) {
      buffer[0] = 0.0;  // vxgps: the measured angle atan2(+0, 1) in degrees
      continue;
    }
    ASSERT_EQ(buffer.size(), v[port]->size());
    for (size_t e = 0; e < buffer.size(); ++e) buffer[e] = (*v[port])[e];
  }
  ASSERT_TRUE(zqhost::step(attitude, 0.0).ok());
  ASSERT_TRUE(zqhost::step(velocity, 0.0).ok());
  // P, bias1, K1, y1 are attitude output ports 3 to 6 and velocity output ports 1 to 4.
  for (int k = 0; k < 4; ++k) {
    const std::span<const double> want = attitude.output(k + 3);
    EXPECT_SAME_DOUBLES(std::vector<double>(want.begin(), want.end()), velocity.output(k + 1))
        << "output " << k;
  }
  EXPECT_SAME_DOUBLE(attitude.output(7)[0], velocity.output(5)[0]);
  zqhost::terminate(attitude);
  zqhost::terminate(velocity);
}

}  // namespace
}  // namespace zqcharttest
