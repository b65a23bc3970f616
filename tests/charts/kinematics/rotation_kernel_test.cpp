// The frame-rotation kernels on their own, outside any block, driven with a
// context that records the line notices and the kernel hook: the full line
// sequence of each chart, the two hook calls right after the product's line
// notice and before the product is formed, and every variable of a run bit
// for bit against the reference.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "../kernel_vars.h"
#include "rotation_charts.h"
#include "rotation_test_support.h"

namespace zqcharttest {
namespace {

using Events = std::vector<std::string>;

// A kernel context that logs each line notice and each hook call, and runs an
// action at each hook with the kernel's variables.
template <typename Vars>
struct RecordingContext {
  Events* events;
  const Vars* vars = nullptr;
  std::function<void(const Vars&)> atHook;
  void line(int n) const { events->push_back("line " + std::to_string(n)); }
  void hook() const {
    events->push_back("hook");
    if (atHook) atHook(*vars);
  }
};

// Variables as the step leaves them before the kernel: the inputs copied in,
// nargin and nargout set, every other variable holding a marker the kernel
// must overwrite before anything reads it.
const double kMarker = std::bit_cast<double>(uint64_t{0x7ff80000000beef1ull});

template <int N>
VarsOf<N> vars_before(const RotationInputs& in) {
  VarsOf<N> v;
  for (const zq_chart::Symbol& s : zq_chart::ChartTraits<N>::kSymbols) {
    double* storage = symbol_storage<N>(v, s.name);
    for (int e = 0; e < s.shape.elements(); ++e) storage[e] = kMarker;
  }
  v.nargin = 6.0;
  v.nargout = 3.0;
  if constexpr (N == 22) {
    v.ax = in[0], v.ay = in[1], v.az = in[2], v.The = in[3], v.Phi = in[4], v.Psi = in[5];
  } else if constexpr (N == 28) {
    v.U = in[0], v.V = in[1], v.W = in[2], v.The = in[3], v.Phi = in[4], v.Psi = in[5];
  } else {
    v.Phi = in[0], v.The = in[1], v.Psi = in[2], v.Vx = in[3], v.Vy = in[4], v.Vz = in[5];
  }
  return v;
}

template <int N>
Events run_kernel(VarsOf<N>& v, std::function<void(const VarsOf<N>&)> atHook = {}) {
  Events events;
  const RecordingContext<VarsOf<N>> context{&events, &v, std::move(atHook)};
  zq_chart::ChartTraits<N>::kernel(v, context);
  return events;
}

Events lines(std::initializer_list<int> numbers, int hookAfter) {
  Events events;
  for (int n : numbers) {
    events.push_back("line " + std::to_string(n));
    if (n == hookAfter) {
      events.push_back("hook");
      events.push_back("hook");
    }
  }
  return events;
}

// The lines of each function's statement table, in order, with the two hook
// calls right after the line of the product and before the next line. The
// kernel does not send the end notice (the step does).
TEST(RotationKernel, LinesAndHooksOfEachChart) {
  const RotationInputs in22 = general_inputs(22);
  VarsOf<22> v22 = vars_before<22>(in22);
  EXPECT_EQ(run_kernel<22>(v22),
            lines({2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 16, 17, 18}, /*hookAfter=*/14));
  VarsOf<28> v28 = vars_before<28>(general_inputs(28));
  EXPECT_EQ(run_kernel<28>(v28), lines({2, 3, 4, 5, 6, 7, 8, 9, 12, 14, 15, 16}, 12));
  VarsOf<31> v31 = vars_before<31>(general_inputs(31));
  EXPECT_EQ(run_kernel<31>(v31), lines({2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15, 17, 18, 19}, 15));
}

// At both hook calls the product has not been formed yet: its destination
// still holds what it held before (c22 and c28: the marker; c31: the zeros of
// line 3), and its operands are complete.
TEST(RotationKernel, HooksComeBeforeTheProduct) {
  int hooks = 0;
  {
    VarsOf<22> v = vars_before<22>(general_inputs(22));
    run_kernel<22>(v, [&](const VarsOf<22>& at) {
      ++hooks;
      for (double e : at.Ab) EXPECT_EQ(zqtest::bits(e), zqtest::bits(kMarker));
      for (double e : at.Rbi) EXPECT_FALSE(std::isnan(e));
      for (double e : at.aa) EXPECT_FALSE(std::isnan(e));
    });
    for (double e : v.Ab) EXPECT_FALSE(std::isnan(e));
  }
  {
    VarsOf<28> v = vars_before<28>(general_inputs(28));
    run_kernel<28>(v, [&](const VarsOf<28>& at) {
      ++hooks;
      for (double e : at.Ab) EXPECT_EQ(zqtest::bits(e), zqtest::bits(kMarker));
      for (double e : at.Rib) EXPECT_FALSE(std::isnan(e));
    });
    for (double e : v.Ab) EXPECT_FALSE(std::isnan(e));
  }
  {
    VarsOf<31> v = vars_before<31>(general_inputs(31));
    run_kernel<31>(v, [&](const VarsOf<31>& at) {
      ++hooks;
      EXPECT_SAME_DOUBLES((std::vector<double>{0.0, 0.0, 0.0}), std::span<const double>(at.Vbi));
      for (double e : at.Rbi) EXPECT_FALSE(std::isnan(e));
    });
    EXPECT_NE(zqtest::bits(v.Vbi[0]), zqtest::bits(0.0));
  }
  EXPECT_EQ(hooks, 6);
}

// Every variable of the function after a run, bit for bit the reference's:
// the vector, the gravity copy, the six sines and cosines, Rib and Rbi in
// column-major order, the product and the outputs; the inputs and nargin and
// nargout as they came.
template <int N>
void expect_run_matches_reference(const RotationInputs& in) {
  VarsOf<N> v = vars_before<N>(in);
  run_kernel<N>(v);
  RefVars ref = reference_run(N, in);
  const zqfacts::ChartFacts& facts = facts_row(N);
  for (const zqfacts::Symbol& s : facts.symbols) {
    const size_t n = static_cast<size_t>(s.rows * s.cols);
    ASSERT_EQ(ref.count(s.name), 1u) << s.name;
    const double* storage = symbol_storage<N>(v, s.name);
    ASSERT_NE(storage, nullptr) << s.name;
    EXPECT_SAME_DOUBLES(ref[s.name], std::span<const double>(storage, n)) << s.name;
  }
}

TEST(RotationKernel, EveryVariableOfAGeneralRunIsTheReferences) {
  expect_run_matches_reference<22>(general_inputs(22));
  expect_run_matches_reference<28>(general_inputs(28));
  expect_run_matches_reference<31>(general_inputs(31));
}

// Zero angles: Rib is the identity with a -0 at (3,1) (the sign flip of
// sin(0)), and so Rbi has it at (1,3).
TEST(RotationKernel, ZeroAnglesGiveTheIdentityWithANegativeZero) {
  const std::vector<double> identity = {1.0, 0.0, -0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  const std::vector<double> transposed = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, -0.0, 0.0, 1.0};
  VarsOf<22> v22 = vars_before<22>({1.0, 2.0, 3.0, 0.0, 0.0, 0.0});
  run_kernel<22>(v22);
  EXPECT_SAME_DOUBLES(identity, std::span<const double>(v22.Rib));
  EXPECT_SAME_DOUBLES(transposed, std::span<const double>(v22.Rbi));
  EXPECT_SAME_DOUBLES((std::vector<double>{0.0, 0.0, -9.81}), std::span<const double>(v22.ge));
  VarsOf<28> v28 = vars_before<28>({1.0, 2.0, 3.0, 0.0, 0.0, 0.0});
  run_kernel<28>(v28);
  EXPECT_SAME_DOUBLES(identity, std::span<const double>(v28.Rib));
  VarsOf<31> v31 = vars_before<31>({0.0, 0.0, 0.0, 1.0, 2.0, 3.0});
  run_kernel<31>(v31);
  EXPECT_SAME_DOUBLES(identity, std::span<const double>(v31.Rib));
  EXPECT_SAME_DOUBLES(transposed, std::span<const double>(v31.Rbi));
}

}  // namespace
}  // namespace zqcharttest
