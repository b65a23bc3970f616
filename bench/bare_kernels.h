// The bare arithmetic of the c2, c1, c23, c22, c10 and c30 kernels: the same
// lines, on the same port buffers, without any debugger or coverage notice, without the
// symbol scope and without taking the signal addresses through the wrapper. A
// step through the runtime is measured against these.
#pragma once

#include "attitude_charts.h"
#include "conversion_charts.h"
#include "host_block.h"
#include "position_difference_chart.h"
#include "rotation_charts.h"
#include "velocity_charts.h"
#include "zero_clamp_charts.h"

namespace zqbench {

// Signal addresses taken once, before the measurement.
struct KernelPorts {
  const double* in[12] = {};  // c1 has 12 input ports, c23 11
  double* out[7] = {};

  explicit KernelPorts(zqhost::HostBlock& block) {
    for (int k = 0; k < block.num_inputs() && k < 12; ++k) in[k] = block.input(k).data();
    for (int k = 1; k < block.num_outputs() && k <= 7; ++k) out[k - 1] = block.output(k).data();
  }
};

// A kernel context that reports nothing and whose hook does nothing; a
// coverage decision answers the value it is given, as the recorder does.
struct NoContext {
  void line(int) const {}
  void hook() const {}
  int record_eval(int, int, int, int, int value) const { return value; }
};

// Deg = Rad * 57.2957795.
inline void bare_c2_kernel(const KernelPorts& p) {
  zq_chart::RadToDegGroup::Vars v{};
  v.Rad = *p.in[0];
  v.Deg = v.Rad * zq_chart::kRadToDegFactor;
  *p.out[0] = v.Deg;
}

// Inputs into the working copies, lines 4 to 34, outputs to their ports.
inline void bare_c1_kernel(const KernelPorts& p) {
  zq_chart::AttitudeChart::Vars v{};
  v.Qangolo = *p.in[0];
  v.Qbias = *p.in[1];
  v.Rmisura = *p.in[2];
  v.dt = *p.in[3];
  v.gyro = *p.in[4];
  v.accZ = *p.in[5];
  v.accX = *p.in[6];
  for (int i = 0; i < 4; ++i) v.Piii[i] = p.in[7][i];
  v.bias = *p.in[8];
  for (int i = 0; i < 2; ++i) v.K[i] = p.in[9][i];
  v.y = *p.in[10];
  v.angle = *p.in[11];
  zq_chart::ChartTraits<1>::kernel(v, NoContext{});
  *p.out[0] = v.Angolo;
  *p.out[1] = v.Atan;
  for (int i = 0; i < 4; ++i) p.out[2][i] = v.P[i];
  *p.out[3] = v.bias1;
  for (int i = 0; i < 2; ++i) p.out[4][i] = v.K1[i];
  *p.out[5] = v.y1;
  *p.out[6] = v.angle1;
}

// Inputs into the working copies, lines 2 to 32, outputs to their ports.
inline void bare_c23_kernel(const KernelPorts& p) {
  zq_chart::VelocityChart::Vars v{};
  v.Qangolo = *p.in[0];
  v.Qbias = *p.in[1];
  v.Rmisura = *p.in[2];
  v.dt = *p.in[3];
  v.ax = *p.in[4];
  v.vxgps = *p.in[5];
  for (int i = 0; i < 4; ++i) v.Piii[i] = p.in[6][i];
  v.bias = *p.in[7];
  for (int i = 0; i < 2; ++i) v.K[i] = p.in[8][i];
  v.y = *p.in[9];
  v.vxk = *p.in[10];
  zq_chart::ChartTraits<23>::kernel(v, NoContext{});
  for (int i = 0; i < 4; ++i) p.out[0][i] = v.P[i];
  *p.out[1] = v.bias1;
  for (int i = 0; i < 2; ++i) p.out[2][i] = v.K1[i];
  *p.out[3] = v.y1;
  *p.out[4] = v.Vx;
}

// Inputs into the working copies, lines 2 to 18, outputs to their ports.
inline void bare_c22_kernel(const KernelPorts& p) {
  zq_chart::ChartTraits<22>::Vars v{};
  v.ax = *p.in[0];
  v.ay = *p.in[1];
  v.az = *p.in[2];
  v.The = *p.in[3];
  v.Phi = *p.in[4];
  v.Psi = *p.in[5];
  zq_chart::ChartTraits<22>::kernel(v, NoContext{});
  *p.out[0] = v.AX;
  *p.out[1] = v.AY;
  *p.out[2] = v.AZ;
}

// Inputs into the working copies, lines 2 to 13, outputs to their ports.
inline void bare_c10_kernel(const KernelPorts& p) {
  zq_chart::ChartTraits<10>::Vars v{};
  v.X = *p.in[0];
  v.Y = *p.in[1];
  v.Z = *p.in[2];
  v.Xo = *p.in[3];
  v.Yo = *p.in[4];
  v.Zo = *p.in[5];
  zq_chart::ChartTraits<10>::kernel(v, NoContext{});
  *p.out[0] = v.Vx;
  *p.out[1] = v.Vy;
  *p.out[2] = v.Vz;
  *p.out[3] = v.Xold;
  *p.out[4] = v.Yold;
  *p.out[5] = v.Zold;
}

// The input into its working copy, lines 3 to 6, the output to its port.
inline void bare_c30_kernel(const KernelPorts& p) {
  zq_chart::ChartTraits<30>::Vars v{};
  v.u = *p.in[0];
  zq_chart::ChartTraits<30>::kernel(v, NoContext{});
  *p.out[0] = v.y;
}

}  // namespace zqbench
