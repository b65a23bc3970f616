// The floors of the conversion, field correction, position differencing and
// clamp charts (bare_kernels.h).
#include "bare_kernels.h"

#include "conversion_charts.h"
#include "field_correction_chart.h"
#include "mathutil.h"
#include "position_difference_chart.h"

namespace zqbench {

// Deg = Rad * 57.2957795.
void bare_c2_kernel(const KernelPorts& p) {
  const double Rad = *p.in[0];
  *p.out[0] = Rad * zq_chart::kRadToDegFactor;
}

// Rad = Deg * 0.0174532925; Deg is the one input, Rad the one output.
void bare_c16_kernel(const KernelPorts& p) {
  const double Deg = *p.in[0];
  *p.out[0] = Deg * zq_chart::kDegToRadFactor;
}

// Inputs The, Phi, Bx, By, Bz; outputs Cxxx, Cyyy. Each correction is
// b * (1 + c) - z * s, Cyyy's (line 10) before Cxxx's (line 11).
void bare_c5_kernel(const KernelPorts& p) {
  const double The = *p.in[0];
  const double Phi = *p.in[1];
  const double cos_roll = muDoubleScalarCos(The);
  const double sin_roll = muDoubleScalarSin(The);
  const double cos_pitch = muDoubleScalarCos(Phi);
  const double sin_pitch = muDoubleScalarSin(Phi);
  // The field is read after the library calls, so none of it is kept across them.
  const double Bx = *p.in[2];
  const double By = *p.in[3];
  const double Bz = *p.in[4];
  const double Cyyy = By * (zq_chart::kCorrectionOffset + cos_roll) - Bz * sin_roll;
  const double Cxxx = Bx * (zq_chart::kCorrectionOffset + cos_pitch) - Bz * sin_pitch;
  *p.out[0] = Cxxx;
  *p.out[1] = Cyyy;
}

// Inputs X, Y, Z, Xo, Yo, Zo; outputs Vx, Vy, Vz, Xold, Yold, Zold. Each
// velocity is the difference divided by the interval, as the kernel divides.
void bare_c10_kernel(const KernelPorts& p) {
  const double X = *p.in[0];
  const double Y = *p.in[1];
  const double Z = *p.in[2];
  const double Xo = *p.in[3];
  const double Yo = *p.in[4];
  const double Zo = *p.in[5];
  *p.out[0] = (X - Xo) / zq_chart::kDifferenceInterval;
  *p.out[1] = (Y - Yo) / zq_chart::kDifferenceInterval;
  *p.out[2] = (Z - Zo) / zq_chart::kDifferenceInterval;
  *p.out[3] = X;
  *p.out[4] = Y;
  *p.out[5] = Z;
}

// if u <= 0, u = 0; end; y = u. A NaN u is not at or below zero: it passes.
void bare_c30_kernel(const KernelPorts& p) {
  double u = *p.in[0];
  if (u <= 0.0) u = 0.0;
  *p.out[0] = u;
}

// Inputs W, Z; output Wz. if Z <= 0 && W <= 0, W = 0; end; Wz = W.
void bare_c32_kernel(const KernelPorts& p) {
  double W = *p.in[0];
  const double Z = *p.in[1];
  if (Z <= 0.0 && W <= 0.0) W = 0.0;
  *p.out[0] = W;
}

}  // namespace zqbench
