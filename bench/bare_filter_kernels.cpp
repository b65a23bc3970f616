// The floors of the Kalman filter charts, attitude c1 and velocity c23
// (bare_kernels.h): the filter's lines 6 to 26 on locals, each line one
// IEEE operation after another in the order and grouping the filter writes.
#include "attitude_charts.h"
#include "bare_kernels.h"
#include "mathutil.h"

namespace zqbench {
namespace {

// What the filter leaves: the covariance in storage order (1,1), (2,1),
// (1,2), (2,2), the bias, the angle, the gain and the innovation.
struct FilterResult {
  double P11, P21, P12, P22;
  double bias;
  double angle;
  double K1, K2;
  double y;
};

// The filter's incoming gain and innovation never take part: lines 16, 17
// and 19 write them before anything reads them.
[[gnu::always_inline]] inline FilterResult filter_step(double Qangolo, double Qbias, double Rmisura,
                                                       double dt, double newRate, double newAngle,
                                                       const double* Piii, double bias,
                                                       double angle) {
  const double P11 = Piii[0];
  const double P21 = Piii[1];
  const double P12 = Piii[2];
  const double P22 = Piii[3];
  // Prediction (lines 6 and 7) and the covariance (9 to 12): (1,1) takes the
  // incoming (2,2), (1,2) and (2,1); (1,2) and (2,1) the incoming (2,2).
  const double rate = newRate - bias;
  const double predicted = angle + dt * rate;
  const double P11p = P11 + dt * (((dt * P22 - P12) - P21) + Qangolo);
  const double P12p = P12 - dt * P22;
  const double P21p = P21 - dt * P22;
  const double P22p = P22 + Qbias * dt;
  // Gain (lines 14 to 17) and correction (19 to 21).
  const double S = P11p + Rmisura;
  const double K1 = P11p / S;
  const double K2 = P21p / S;
  const double y = newAngle - predicted;
  const double corrected = predicted + K1 * y;
  const double biasCorrected = bias + K2 * y;
  // Covariance update (lines 23 to 26): (2,1) and (2,2) take (1,1) and (1,2)
  // as lines 23 and 24 have just corrected them.
  const double P11c = P11p - K1 * P11p;
  const double P12c = P12p - K1 * P12p;
  const double P21c = P21p - K2 * P11c;
  const double P22c = P22p - K2 * P12c;
  return {P11c, P21c, P12c, P22c, biasCorrected, corrected, K1, K2, y};
}

// The covariance and the gain to their ports, in storage order.
[[gnu::always_inline]] inline void write_covariance(double* P, const FilterResult& f) {
  P[0] = f.P11;
  P[1] = f.P21;
  P[2] = f.P12;
  P[3] = f.P22;
}
[[gnu::always_inline]] inline void write_gain(double* K, const FilterResult& f) {
  K[0] = f.K1;
  K[1] = f.K2;
}

}  // namespace

// Inputs Qangolo, Qbias, Rmisura, dt, gyro, accZ, accX, Piii, bias, K, y,
// angle (K and y unread, see filter_step); outputs Angolo, Atan, P, bias1, K1,
// y1, angle1. The measured angle is atan2(-accX, -accZ) in degrees: each
// negation flips the sign bit, so a +0.0 component enters as -0.0.
void bare_c1_kernel(const KernelPorts& p) {
  // The other inputs are read after the call, so none is kept across it.
  const double accZ = *p.in[5];
  const double accX = *p.in[6];
  const double newAngle = muDoubleScalarAtan2(-accX, -accZ) * zq_chart::kAttitudeRadToDeg;
  const double Qangolo = *p.in[0];
  const double Qbias = *p.in[1];
  const double Rmisura = *p.in[2];
  const double dt = *p.in[3];
  const double gyro = *p.in[4];
  const double* const Piii = p.in[7];  // the filter reads each element once
  const double bias = *p.in[8];
  const double angle = *p.in[11];
  const FilterResult f =
      filter_step(Qangolo, Qbias, Rmisura, dt, gyro, newAngle, Piii, bias, angle);
  *p.out[0] = f.angle * zq_chart::kAttitudeDegToRad;
  *p.out[1] = newAngle * zq_chart::kAttitudeDegToRad;
  write_covariance(p.out[2], f);
  *p.out[3] = f.bias;
  write_gain(p.out[4], f);
  *p.out[5] = f.y;
  *p.out[6] = f.angle;
}

// Inputs Qangolo, Qbias, Rmisura, dt, ax, vxgps, Piii, bias, K, y, vxk (K
// and y unread); outputs P, bias1, K1, y1, Vx. The filter runs on the
// acceleration ax, the measured velocity vxgps and the velocity vxk.
void bare_c23_kernel(const KernelPorts& p) {
  const double Qangolo = *p.in[0];
  const double Qbias = *p.in[1];
  const double Rmisura = *p.in[2];
  const double dt = *p.in[3];
  const double ax = *p.in[4];
  const double vxgps = *p.in[5];
  const double* const Piii = p.in[6];
  const double bias = *p.in[7];
  const double vxk = *p.in[10];
  const FilterResult f = filter_step(Qangolo, Qbias, Rmisura, dt, ax, vxgps, Piii, bias, vxk);
  write_covariance(p.out[0], f);
  *p.out[1] = f.bias;
  write_gain(p.out[2], f);
  *p.out[3] = f.y;
  *p.out[4] = f.angle;
}

}  // namespace zqbench
