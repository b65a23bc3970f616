// The charts the step benchmark measures and their input sets (chart_cases.h).
#include "chart_cases.h"

#include <limits>

namespace zqbench {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

}  // namespace

const std::vector<ChartCase>& chart_cases() {
  static const std::vector<ChartCase> cases = {
      // Rad.
      {2, &bare_c2_kernel, {{0.7}, {-0.0}, {kNaN}, {-kInf}, {kTiny}}},
      // Deg.
      {16, &bare_c16_kernel, {{45.0}, {-0.0}, {kNaN}, {kInf}}},
      // Qangolo, Qbias, Rmisura, dt, gyro, accZ, accX, Piii (4), bias, K (2),
      // y, angle. The worked step of the attitude filter; then zero
      // components, whose negations give atan2(-0, -0), with a zero
      // covariance and noise, so S is 0 and the gains 0/0; then a NaN rate
      // and an infinite component.
      {1,
       &bare_c1_kernel,
       {{0.001, 0.003, 0.03, 0.01, 2.0, -9.81, 0.0, 1.0, 0.0, 0.0, 1.0, 0.5, 7.0, 7.0, 7.0, 1.0},
        {0.0, 0.0, 0.0, 0.01, -0.0, 0.0, 0.0, 0.0, -0.0, -0.0, 0.0, -0.0, 7.0, 7.0, 7.0, -0.0},
        {0.001, 0.003, 0.03, 0.01, kNaN, -1.0, kInf, 2.0, -0.5, -0.5, 3.0, 0.25, 0.0, 0.0, 0.0,
         -2.0}}},
      // Qangolo, Qbias, Rmisura, dt, ax, vxgps, Piii (4), bias, K (2), y,
      // vxk. The worked step of the velocity filter; then signed zeros with
      // a zero innovation variance; then an infinite time step, whose gains
      // are inf/inf; then a NaN measured velocity.
      {23,
       &bare_c23_kernel,
       {{0.0, 0.0, 1.0, 1.0, 2.0, 6.0, 1.0, 0.0, 0.0, 1.0, 1.0, 7.0, 7.0, 7.0, 3.0},
        {0.0, 0.0, -0.0, 0.0, -0.0, -0.0, -0.0, 0.0, 0.0, -0.0, 0.0, 7.0, 7.0, 7.0, -0.0},
        {0.01, 0.02, 0.5, kInf, 1.5, 4.0, 1.0, 0.25, 0.25, 1.0, -0.125, 0.0, 0.0, 0.0, 2.0},
        {0.01, 0.02, 0.5, 0.1, 1.5, kNaN, 1.0, 0.25, 0.25, 1.0, -0.125, 0.0, 0.0, 0.0, 2.0}}},
      // ax, ay, az, The, Phi, Psi. A tilted, turned body with an acceleration
      // on every axis; then signed zeros everywhere; then a NaN heading,
      // whose products by the gravity constant's zeros are NaN; then an
      // infinite roll.
      {22,
       &bare_c22_kernel,
       {{0.5, -1.25, 9.5, 0.1, -0.2, 0.3},
        {-0.0, 0.0, -0.0, -0.0, 0.0, -0.0},
        {1.0, 2.0, 3.0, 0.1, -0.2, kNaN},
        {1.0, 2.0, 3.0, 0.1, kInf, 0.3}}},
      // U, V, W, The, Phi, Psi. A body-frame vector on a tilted, turned body;
      // then a vector of -0.0 at zero angles, whose products sum to -0.0 but
      // to +0.0 from +0.0; then an infinite component; then a NaN heading.
      {28,
       &bare_c28_kernel,
       {{1.5, -0.75, 0.25, 0.1, -0.2, 0.3},
        {-0.0, -0.0, -0.0, 0.0, -0.0, 0.0},
        {kInf, 1.0, -2.0, 0.4, 0.0, -0.6},
        {1.0, 2.0, 3.0, 0.4, 0.2, kNaN}}},
      // Phi, The, Psi, Vx, Vy, Vz: the same four kinds.
      {31,
       &bare_c31_kernel,
       {{-0.2, 0.1, 0.3, 1.5, -0.75, 0.25},
        {0.0, -0.0, 0.0, -0.0, -0.0, -0.0},
        {0.4, 0.1, -0.6, 1.0, kInf, -2.0},
        {0.4, 0.1, kNaN, 1.0, 2.0, 3.0}}},
      // The, Phi, Bx, By, Bz. Two angles and a field; then signed zeros; then
      // a NaN and an infinite angle.
      {5,
       &bare_c5_kernel,
       {{0.3, -0.4, 20.0, -5.0, 40.0}, {-0.0, 0.0, -0.0, -0.0, 0.0}, {kNaN, kInf, 1.0, 2.0, 3.0}}},
      // X, Y, Z, Xo, Yo, Zo. A position a little off its reference on every
      // axis; then -0.0 less +0.0; then infinities whose difference is NaN.
      {10,
       &bare_c10_kernel,
       {{1.25, -0.5, 3.0, 1.0, -0.75, 2.5},
        {-0.0, 0.0, -0.0, 0.0, 0.0, -0.0},
        {kInf, kNaN, -kInf, kInf, 1.0, -kInf}}},
      // u. A negative signal takes the clamp's branch; a positive one, -0.0,
      // a NaN and -Inf are the branch's other cases.
      {30, &bare_c30_kernel, {{-3.0}, {2.5}, {-0.0}, {kNaN}, {-kInf}}},
      // W, Z. Both negative take the clamp's branch; then Z positive, both
      // zeros (W = -0.0 becomes +0.0), a NaN W, a positive W, a NaN Z.
      {32,
       &bare_c32_kernel,
       {{-2.0, -1.0}, {-2.0, 1.0}, {-0.0, 0.0}, {kNaN, -1.0}, {1.5, -1.0}, {-1.0, kNaN}}},
  };
  return cases;
}

}  // namespace zqbench
