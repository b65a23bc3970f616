// The floors a step is measured against: each chart's arithmetic alone, with
// nothing of the runtime around it. A floor reads every input it needs once
// from its port into a local, writes the chart's MATLAB lines on those locals
// as the chart's kernel writes them (the same IEEE operations on the same
// operands in the same order and grouping, the host maths library's sine,
// cosine and arctangent where the kernel calls them, the clamps' branches),
// and writes every output once to its port. There is no symbol record, no
// clearing, no reload, no debugger or coverage call. The outputs are bit for
// bit the step's; the benchmark checks that on several input sets per chart.
#pragma once

#include "host_block.h"

namespace zqbench {

// Signal addresses taken once, before the measurement.
struct KernelPorts {
  static constexpr int kMaxInputs = 12;  // c1
  static constexpr int kMaxOutputs = 7;  // c1
  const double* in[kMaxInputs] = {};     // input ports 0..n-1
  double* out[kMaxOutputs] = {};         // output ports 1..m

  explicit KernelPorts(zqhost::HostBlock& block) {
    for (int k = 0; k < block.num_inputs() && k < kMaxInputs; ++k) in[k] = block.input(k).data();
    for (int k = 1; k < block.num_outputs() && k <= kMaxOutputs; ++k) {
      out[k - 1] = block.output(k).data();
    }
  }
};

using Kernel = void (*)(const KernelPorts&);

// Unit conversion: c2 (Deg = Rad * 57.2957795) and c16 (Rad = Deg * 0.0174532925).
void bare_c2_kernel(const KernelPorts& p);
void bare_c16_kernel(const KernelPorts& p);

// The Kalman filter charts: attitude c1 (the angle of atan2(-accX, -accZ)) and
// velocity c23.
void bare_c1_kernel(const KernelPorts& p);
void bare_c23_kernel(const KernelPorts& p);

// Frame rotations by the Z-Y-X Euler angles: c22 (aa - Rib' ge), c28 (Rib aa)
// and c31 (Rib' Vel).
void bare_c22_kernel(const KernelPorts& p);
void bare_c28_kernel(const KernelPorts& p);
void bare_c31_kernel(const KernelPorts& p);

// Field correction c5 and position differencing c10.
void bare_c5_kernel(const KernelPorts& p);
void bare_c10_kernel(const KernelPorts& p);

// The zero clamps c30 (u <= 0) and c32 (Z <= 0 && W <= 0).
void bare_c30_kernel(const KernelPorts& p);
void bare_c32_kernel(const KernelPorts& p);

}  // namespace zqbench
