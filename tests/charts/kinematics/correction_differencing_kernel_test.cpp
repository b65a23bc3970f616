// The field correction and position differencing kernels on their own,
// outside any block, driven with a context that records the line notices:
// the exact line sequence of each chart, which variable each line sets (and
// that nothing else changes, the inputs least of all), every variable of a
// run bit for bit against the reference over a table of inputs, and that a
// line reads its operands only after its notice, as a debugger's change
// between the lines requires.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "../kernel_vars.h"
#include "correction_differencing_support.h"
#include "field_correction_chart.h"
#include "position_difference_chart.h"

namespace zqcharttest {
namespace {

// A kernel context that logs each line notice and runs the action given for
// that line, if any, with the kernel's variables, as a debugger's line stop
// would.
template <int N>
struct RecordingContext {
  std::vector<int>* lines;
  VarsOf<N>* vars;
  std::map<int, std::function<void(VarsOf<N>&)>> actions;
  void line(int n) const {
    lines->push_back(n);
    const auto it = actions.find(n);
    if (it != actions.end()) it->second(*vars);
  }
};

// Every variable but the inputs and nargin and nargout holds this before the
// kernel runs: the kernel must overwrite it before anything reads it.
const double kMarker = std::bit_cast<double>(uint64_t{0x7ff80000000beef2ull});

// The variables as the step leaves them for the kernel: the inputs copied in,
// nargin and nargout set, the rest the marker.
template <int N>
VarsOf<N> vars_before(const Scalars& in) {
  VarsOf<N> v;
  for (const zq_chart::Symbol& s : zq_chart::ChartTraits<N>::kSymbols) {
    *symbol_storage<N>(v, s.name) = kMarker;
  }
  const std::vector<std::string>& names = scalar_input_names(N);
  for (size_t k = 0; k < names.size(); ++k) *symbol_storage<N>(v, names[k]) = in.at(k);
  v.nargin = static_cast<double>(names.size());
  v.nargout = static_cast<double>(scalar_output_names(N).size());
  return v;
}

template <int N>
std::vector<int> run_kernel(VarsOf<N>& v,
                            std::map<int, std::function<void(VarsOf<N>&)>> actions = {}) {
  std::vector<int> lines;
  const RecordingContext<N> context{&lines, &v, std::move(actions)};
  zq_chart::ChartTraits<N>::kernel(v, context);
  return lines;
}

// The statement tables: each line and the one variable it sets. The kernel
// does not send the end notice (the step does).
const std::vector<std::pair<int, const char*>> kFieldCorrectionLines = {
    {2, "cos_roll"},  {3, "sin_roll"}, {4, "cos_pitch"},
    {5, "sin_pitch"}, {10, "Cyyy"},    {11, "Cxxx"}};
const std::vector<std::pair<int, const char*>> kPositionDifferenceLines = {
    {2, "Xd"},   {3, "Yd"},   {4, "Zd"},  {5, "Td"},  {7, "Xold"},
    {8, "Yold"}, {9, "Zold"}, {11, "Vx"}, {12, "Vy"}, {13, "Vz"}};

TEST(CorrectionDifferencingKernel, LineSequenceOfEachChart) {
  VarsOf<5> v5 = vars_before<5>(general_scalar_inputs(5));
  EXPECT_EQ(run_kernel<5>(v5), (std::vector<int>{2, 3, 4, 5, 10, 11}));
  VarsOf<10> v10 = vars_before<10>(general_scalar_inputs(10));
  EXPECT_EQ(run_kernel<10>(v10), (std::vector<int>{2, 3, 4, 5, 7, 8, 9, 11, 12, 13}));
}

// Between one line notice and the next exactly the variable of that line
// changes, once: no variable is assigned twice, none before its line, and no
// input, nargin or nargout is written. The variables are compared byte for
// byte at every notice.
template <int N>
void expect_each_line_sets_its_variable(const std::vector<std::pair<int, const char*>>& table) {
  VarsOf<N> v = vars_before<N>(general_scalar_inputs(N));
  std::vector<VarsOf<N>> seen;
  std::map<int, std::function<void(VarsOf<N>&)>> actions;
  for (const auto& [line, name] : table) {
    actions[line] = [&seen](VarsOf<N>& at) { seen.push_back(at); };
  }
  run_kernel<N>(v, actions);
  seen.push_back(v);
  ASSERT_EQ(seen.size(), table.size() + 1);
  for (size_t k = 0; k < table.size(); ++k) {
    SCOPED_TRACE("line " + std::to_string(table[k].first));
    for (const zq_chart::Symbol& s : zq_chart::ChartTraits<N>::kSymbols) {
      const uint64_t before = zqtest::bits(*symbol_storage<N>(seen[k], s.name));
      const uint64_t after = zqtest::bits(*symbol_storage<N>(seen[k + 1], s.name));
      if (std::string(s.name) == table[k].second) {
        EXPECT_EQ(before, zqtest::bits(kMarker)) << s.name << " was set before its line";
        EXPECT_NE(after, zqtest::bits(kMarker)) << s.name << " was not set by its line";
      } else {
        EXPECT_EQ(before, after) << s.name << " changed";
      }
    }
  }
}

TEST(CorrectionDifferencingKernel, EachLineSetsItsOwnVariableAndNothingElse) {
  expect_each_line_sets_its_variable<5>(kFieldCorrectionLines);
  expect_each_line_sets_its_variable<10>(kPositionDifferenceLines);
}

// Every variable of the function after a run, bit for bit the reference's,
// the inputs and nargin and nargout as they came; the symbols are the facts
// table's, looked up by name in the module's storage.
template <int N>
void expect_run_matches_reference(const Scalars& in) {
  VarsOf<N> v = vars_before<N>(in);
  run_kernel<N>(v);
  RefVars ref = scalar_reference_run(N, in);
  for (const zqfacts::Symbol& s : facts_row(N).symbols) {
    ASSERT_EQ(ref.count(s.name), 1u) << s.name;
    const double* storage = symbol_storage<N>(v, s.name);
    ASSERT_NE(storage, nullptr) << s.name;
    EXPECT_SAME_DOUBLE(ref[s.name][0], *storage) << s.name;
  }
}

struct KernelCase {
  const char* what;
  Scalars inputs;
};
void PrintTo(const KernelCase& c, std::ostream* os) {
  *os << c.what;
}
std::string kernel_case_name(const ::testing::TestParamInfo<KernelCase>& info) {
  return info.param.what;
}

// Inputs The, Phi, Bx, By, Bz. No case puts two different NaNs into one
// operation (which of them a processor hands on is its own choice).
const KernelCase kFieldCorrectionCases[] = {
    {"General", {0.3, -0.7, 0.5, -1.25, 2.0}},
    {"Grouping", {1.86, 0.25, -1.37, -4.71, -2.49}},
    {"ZeroAngles", {0.0, 0.0, 1.0, 2.0, 3.0}},
    {"NegativeZeroAngles", {-0.0, -0.0, -0.0, -0.0, 3.0}},
    {"NegativeZeroFieldNegativeBz", {0.0, 0.0, -0.0, -0.0, -3.0}},
    {"PayloadNaNBz", {0.3, -0.7, 0.5, -1.25, kNegativePayloadNaN}},
    {"PayloadNaNBx", {0.3, -0.7, kPayloadNaN, -1.25, 2.0}},
    {"SignalingNaNBy", {0.3, -0.7, 0.5, kSignalingNaN, 2.0}},
    {"PayloadNaNThe", {kPayloadNaN, -0.7, 0.5, -1.25, 2.0}},
    {"InfinitePhi", {0.3, kInf, 0.5, -1.25, 2.0}},
    {"InfiniteBzZeroAngles", {0.0, 0.0, 0.5, -1.25, -kInf}},
    {"Overflow", {1.0, -1.0, 1e308, -1e308, 1e308}},
    {"Subnormals", {0.3, -0.7, 0x1p-1070, -0x1.8p-1072, 0x1p-1073}},
    {"LargeAngles", {1e22, -3.0e300, 7.0, -8.0, 9.0}},
};

// Inputs X, Y, Z, Xo, Yo, Zo.
const KernelCase kPositionDifferenceCases[] = {
    {"General", {12.5, -3.25, 100.0, 12.4, -3.5, 99.9}},
    {"QuotientOfTheDifference", {29.52, -49.82, 3.92, 44.25, 37.14, 17.78}},
    {"Tenths", {1.0, 0.3, 0.7, 0.0, 0.0, 0.0}},
    {"SignedZeros", {0.0, -0.0, -0.0, 0.0, -0.0, 0.0}},
    {"PayloadNaNs", {kPayloadNaN, 2.0, kSignalingNaN, 1.0, kNegativePayloadNaN, 0.0}},
    {"Infinities", {kInf, -kInf, kInf, kInf, 5.0, -kInf}},
    {"Overflow", {0x1.999999999999ap+1020, kMax, -1e308, 0.0, -kMax, 1e308}},
    {"Subnormals", {kMinNormal, kMinSubnormal, 0x1p-1060, 0x0.fffffffffffffp-1022, 0.0, 0x1p-1061}},
};

class FieldCorrectionKernelTest : public ::testing::TestWithParam<KernelCase> {};
class PositionDifferenceKernelTest : public ::testing::TestWithParam<KernelCase> {};

TEST_P(FieldCorrectionKernelTest, EveryVariableIsTheReferences) {
  expect_run_matches_reference<5>(GetParam().inputs);
}
TEST_P(PositionDifferenceKernelTest, EveryVariableIsTheReferences) {
  expect_run_matches_reference<10>(GetParam().inputs);
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldCorrectionKernelTest,
                         ::testing::ValuesIn(kFieldCorrectionCases), kernel_case_name);
INSTANTIATE_TEST_SUITE_P(Cases, PositionDifferenceKernelTest,
                         ::testing::ValuesIn(kPositionDifferenceCases), kernel_case_name);

// The passed-through positions are copies: every bit of X, Y and Z, a
// signaling NaN's included, whatever the reference position is; arithmetic
// on the same signaling NaN quiets it and keeps its payload.
TEST(CorrectionDifferencingKernel, PositionsPassThroughBitForBit) {
  VarsOf<10> v = vars_before<10>({kSignalingNaN, -0.0, kNegativePayloadNaN, 3.0, kNaN, -kInf});
  run_kernel<10>(v);
  EXPECT_EQ(zqtest::bits(v.Xold), zqtest::bits(kSignalingNaN));
  EXPECT_EQ(zqtest::bits(v.Yold), zqtest::bits(-0.0));
  EXPECT_EQ(zqtest::bits(v.Zold), zqtest::bits(kNegativePayloadNaN));
  EXPECT_EQ(zqtest::bits(v.Vx), zqtest::bits(kQuietedSignalingNaN));
  EXPECT_EQ(zqtest::bits(v.Vz), zqtest::bits(kNegativePayloadNaN));
}

// Each line reads its operands when it runs, after its notice: a value put
// into a variable at a line's notice is the one that line uses, and one put
// in at an earlier notice is overwritten by the variable's own line.
TEST(CorrectionDifferencingKernel, LinesReadTheirOperandsAfterTheirNotice) {
  const Scalars in5 = general_scalar_inputs(5);
  {
    VarsOf<5> v = vars_before<5>(in5);
    run_kernel<5>(v, {{10, [](VarsOf<5>& at) { at.cos_roll = 0.5; }},
                      {11, [](VarsOf<5>& at) { at.sin_pitch = -0.25; }}});
    const Scalars ref = scalar_reference_outputs(5, in5, [](int line, RefVars& at) {
      if (line == 10) at["cos_roll"] = {0.5};
      if (line == 11) at["sin_pitch"] = {-0.25};
    });
    EXPECT_SAME_DOUBLE(ref[0], v.Cxxx);
    EXPECT_SAME_DOUBLE(ref[1], v.Cyyy);
    // 2.0 * (1 + 0.5) - ... : the assignments changed both results.
    const Scalars plain = scalar_reference_outputs(5, in5);
    EXPECT_NE(zqtest::bits(ref[0]), zqtest::bits(plain[0]));
    EXPECT_NE(zqtest::bits(ref[1]), zqtest::bits(plain[1]));
  }
  {
    // cos_pitch changed before line 4 is set again by line 4.
    VarsOf<5> v = vars_before<5>(in5);
    run_kernel<5>(v, {{4, [](VarsOf<5>& at) { at.cos_pitch = 0.5; }}});
    EXPECT_SAME_DOUBLE(scalar_reference_outputs(5, in5)[0], v.Cxxx);
  }
  const Scalars in10 = general_scalar_inputs(10);
  VarsOf<10> v = vars_before<10>(in10);
  run_kernel<10>(
      v, {{11, [](VarsOf<10>& at) { at.Xd = 0.3; }}, {8, [](VarsOf<10>& at) { at.Y = 1.0; }}});
  EXPECT_SAME_DOUBLE(2.9999999999999996, v.Vx);
  EXPECT_SAME_DOUBLE(1.0, v.Yold);
}

// The velocities are quotients by the literal 0.1: Td, though it holds the
// interval, is read by nothing, so a different value in it at the division
// lines changes no velocity. (The debugger cannot write Td; the kernel's own
// storage can, which is what shows that the divisor is not Td.)
TEST(CorrectionDifferencingKernel, VelocitiesDivideByTheConstantNotByTd) {
  const Scalars in = {0.3, 0.7, 1.0, 0.0, 0.0, 0.0};
  VarsOf<10> v = vars_before<10>(in);
  const auto halve_td = [](VarsOf<10>& at) { at.Td = 0.2; };
  run_kernel<10>(v, {{11, halve_td}, {12, halve_td}, {13, halve_td}});
  EXPECT_SAME_DOUBLE(0.2, v.Td);
  EXPECT_SAME_DOUBLE(2.9999999999999996, v.Vx);
  EXPECT_SAME_DOUBLE(6.999999999999999, v.Vy);
  EXPECT_SAME_DOUBLE(10.0, v.Vz);
  // Line 5 sets Td to the double nearest 0.1 whatever it held.
  VarsOf<10> fresh = vars_before<10>(in);
  run_kernel<10>(fresh, {{5, [](VarsOf<10>& at) { at.Td = 7.0; }}});
  EXPECT_EQ(zqtest::bits(fresh.Td), 0x3fb999999999999aull);
}

}  // namespace
}  // namespace zqcharttest
