// One step of the two-state Kalman filter over an angle and the bias of the
// rate sensor that drives it: prediction, gain, correction and covariance
// update (MATLAB lines 6 to 26). The attitude charts run it on a gyro rate and
// an accelerometer angle; the velocity charts run the same lines on an
// acceleration and a measured velocity.
//
// The filter works in the caller's storage. Each line is reported before it
// runs and reads its operands from that storage only after the report has
// returned, so a value the debugger assigns while the simulation is held at a
// line takes part in the lines that follow. Every operation is one IEEE double
// operation in the order written (the build forbids contraction into fused
// multiply-adds). Nothing is checked: a zero S gives infinite or NaN gains,
// and non-finite values run through as IEEE arithmetic makes them.
#pragma once

namespace zq_chart {

// The working storage the filter reads and updates. Every member refers to
// the caller's own storage, whose address stays fixed for the whole step.
// Piii is the 2x2 covariance in column-major order: (1,1), (2,1), (1,2), (2,2).
struct KalmanFilterStorage {
  const double& Qangolo;   // process noise of the angle
  const double& Qbias;     // process noise of the bias
  const double& Rmisura;   // measurement noise
  const double& dt;        // time step
  const double& newRate;   // measured rate
  const double& newAngle;  // measured angle
  double (&Piii)[4];       // covariance, read and updated
  double& bias;            // rate bias, read and updated
  double& angle;           // angle estimate, read and updated
  double (&K)[2];          // gain, written
  double& y;               // innovation, written
  double& rate;            // bias-corrected rate, written
  double& S;               // innovation variance, written
};

// Storage positions of the covariance elements.
inline constexpr int kP11 = 0;
inline constexpr int kP21 = 1;
inline constexpr int kP12 = 2;
inline constexpr int kP22 = 3;

// `at.line` is called with each MATLAB line number before that line runs.
template <typename Context>
void angle_kalman_filter(const KalmanFilterStorage& s, const Context& at) {
  double* const P = s.Piii;

  // Prediction: the angle moves by the bias-corrected rate.
  at.line(6);
  s.rate = s.newRate - s.bias;
  at.line(7);
  s.angle = s.angle + s.dt * s.rate;

  // The covariance: (1,1) uses (2,2), (1,2) and (2,1) as they came in; (1,2)
  // and (2,1) use (2,2) from before line 12.
  at.line(9);
  P[kP11] = P[kP11] + s.dt * (((s.dt * P[kP22] - P[kP12]) - P[kP21]) + s.Qangolo);
  at.line(10);
  P[kP12] = P[kP12] - s.dt * P[kP22];
  at.line(11);
  P[kP21] = P[kP21] - s.dt * P[kP22];
  at.line(12);
  P[kP22] = P[kP22] + s.Qbias * s.dt;

  // Gain. K and y are written before anything reads them: their incoming
  // values never take part.
  at.line(14);
  s.S = P[kP11] + s.Rmisura;
  at.line(16);
  s.K[0] = P[kP11] / s.S;
  at.line(17);
  s.K[1] = P[kP21] / s.S;

  // Correction against the measured angle.
  at.line(19);
  s.y = s.newAngle - s.angle;
  at.line(20);
  s.angle = s.angle + s.K[0] * s.y;
  at.line(21);
  s.bias = s.bias + s.K[1] * s.y;

  // Covariance update, in place: lines 25 and 26 take (1,1) and (1,2) as
  // lines 23 and 24 have just corrected them.
  at.line(23);
  P[kP11] = P[kP11] - s.K[0] * P[kP11];
  at.line(24);
  P[kP12] = P[kP12] - s.K[0] * P[kP12];
  at.line(25);
  P[kP21] = P[kP21] - s.K[1] * P[kP11];
  at.line(26);
  P[kP22] = P[kP22] - s.K[1] * P[kP12];
}

}  // namespace zq_chart
