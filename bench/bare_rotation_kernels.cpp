// The floors of the frame-rotation charts c22, c28 and c31 (bare_kernels.h).
// Rib = Rz(Psi) Ry(The) Rx(Phi) element by element as the charts build it;
// a product row sums its three products from +0.0 in column order, so a
// -0.0 product sum comes out +0.0 and a NaN or infinity of the matrix or the
// vector reaches every row it multiplies into, even by zero, as in the
// charts. Rib' is read as Rib with its indices swapped (the charts' transpose
// copies exactly).
#include "bare_kernels.h"
#include "mathutil.h"
#include "rotation_charts.h"

namespace zqbench {
namespace {

// Rib in column-major order, element (i, j) as rIJ.
struct RotationMatrix {
  double r11, r21, r31, r12, r22, r32, r13, r23, r33;
};

// The cosines and sines of Psi, The and Phi in the charts' order, then Rib.
[[gnu::always_inline]] inline RotationMatrix rib_of(double The, double Phi, double Psi) {
  const double cPsi = muDoubleScalarCos(Psi);
  const double sPsi = muDoubleScalarSin(Psi);
  const double cThe = muDoubleScalarCos(The);
  const double sThe = muDoubleScalarSin(The);
  const double cPhi = muDoubleScalarCos(Phi);
  const double sPhi = muDoubleScalarSin(Phi);
  RotationMatrix R;
  R.r11 = cPsi * cThe;
  R.r12 = (cPsi * sThe) * sPhi - sPsi * cPhi;
  R.r13 = (cPsi * sThe) * cPhi + sPsi * sPhi;
  R.r21 = sPsi * cThe;
  R.r22 = (sPsi * sThe) * sPhi + cPsi * cPhi;
  R.r23 = (sPsi * sThe) * cPhi - cPsi * sPhi;
  R.r31 = -sThe;
  R.r32 = cThe * sPhi;
  R.r33 = cThe * cPhi;
  return R;
}

// One row of a matrix-vector product: ((0 + a1 b1) + a2 b2) + a3 b3.
[[gnu::always_inline]] inline double row(double a1, double b1, double a2, double b2, double a3,
                                         double b3) {
  return ((0.0 + a1 * b1) + a2 * b2) + a3 * b3;
}

}  // namespace

// Inputs ax, ay, az, The, Phi, Psi; outputs AX, AY, AZ = aa - Rib' ge, with
// the gravity constant's elements as the product's operands.
void bare_c22_kernel(const KernelPorts& p) {
  const double The = *p.in[3];
  const double Phi = *p.in[4];
  const double Psi = *p.in[5];
  const RotationMatrix R = rib_of(The, Phi, Psi);
  const double ax = *p.in[0];
  const double ay = *p.in[1];
  const double az = *p.in[2];
  const double* const g = zq_chart::kGravity;
  *p.out[0] = ax - row(R.r11, g[0], R.r21, g[1], R.r31, g[2]);
  *p.out[1] = ay - row(R.r12, g[0], R.r22, g[1], R.r32, g[2]);
  *p.out[2] = az - row(R.r13, g[0], R.r23, g[1], R.r33, g[2]);
}

// Inputs U, V, W, The, Phi, Psi; outputs VX, VY, VZ = Rib [U; V; W].
void bare_c28_kernel(const KernelPorts& p) {
  const double The = *p.in[3];
  const double Phi = *p.in[4];
  const double Psi = *p.in[5];
  const RotationMatrix R = rib_of(The, Phi, Psi);
  const double U = *p.in[0];
  const double V = *p.in[1];
  const double W = *p.in[2];
  *p.out[0] = row(R.r11, U, R.r12, V, R.r13, W);
  *p.out[1] = row(R.r21, U, R.r22, V, R.r23, W);
  *p.out[2] = row(R.r31, U, R.r32, V, R.r33, W);
}

// Inputs Phi, The, Psi, Vx, Vy, Vz; outputs U, V, W = Rib' [Vx; Vy; Vz].
void bare_c31_kernel(const KernelPorts& p) {
  const double Phi = *p.in[0];
  const double The = *p.in[1];
  const double Psi = *p.in[2];
  const RotationMatrix R = rib_of(The, Phi, Psi);
  const double Vx = *p.in[3];
  const double Vy = *p.in[4];
  const double Vz = *p.in[5];
  *p.out[0] = row(R.r11, Vx, R.r21, Vy, R.r31, Vz);
  *p.out[1] = row(R.r12, Vx, R.r22, Vy, R.r32, Vz);
  *p.out[2] = row(R.r13, Vx, R.r23, Vy, R.r33, Vz);
}

}  // namespace zqbench
