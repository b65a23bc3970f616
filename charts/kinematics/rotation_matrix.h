// The rotation matrix of the frame-rotation charts and the two operations on
// it. Matrices are nine doubles in column-major order, element (i, j) at
// (i - 1) + 3 (j - 1); vectors are three doubles. Every operation is one IEEE
// double operation stored before the next, grouped as written.
#pragma once

namespace zq_chart {

inline constexpr int rc(int row, int col) {
  return (row - 1) + 3 * (col - 1);
}

// The cosines and sines of the three Euler angles, as the kernels computed them.
struct EulerTrig {
  double cPsi, sPsi, cThe, sThe, cPhi, sPhi;
};

// Rib = Rz(Psi) Ry(The) Rx(Phi), element by element. (3,1) is the sign flip
// of sin(The), so a zero The gives -0.0 there.
inline void euler_to_rib(const EulerTrig& t, double* Rib) {
  Rib[rc(1, 1)] = t.cPsi * t.cThe;
  Rib[rc(1, 2)] = (t.cPsi * t.sThe) * t.sPhi - t.sPsi * t.cPhi;
  Rib[rc(1, 3)] = (t.cPsi * t.sThe) * t.cPhi + t.sPsi * t.sPhi;
  Rib[rc(2, 1)] = t.sPsi * t.cThe;
  Rib[rc(2, 2)] = (t.sPsi * t.sThe) * t.sPhi + t.cPsi * t.cPhi;
  Rib[rc(2, 3)] = (t.sPsi * t.sThe) * t.cPhi - t.cPsi * t.sPhi;
  Rib[rc(3, 1)] = -t.sThe;
  Rib[rc(3, 2)] = t.cThe * t.sPhi;
  Rib[rc(3, 3)] = t.cThe * t.cPhi;
}

// out(j, i) = M(i, j): exact copies.
inline void transpose3(const double* M, double* out) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) out[rc(j, i)] = M[rc(i, j)];
  }
}

// out = M v. Each row sums all three products from +0.0, so a NaN or an
// infinity of M or v reaches every row it multiplies into, even by zero.
// `out` must not be M or v.
inline void mat3_vec3_product(const double* M, const double* v, double* out) {
  for (int i = 1; i <= 3; ++i) {
    double s = 0.0;
    s = s + M[rc(i, 1)] * v[0];
    s = s + M[rc(i, 2)] * v[1];
    s = s + M[rc(i, 3)] * v[2];
    out[i - 1] = s;
  }
}

}  // namespace zq_chart
