// The three frame-rotation charts. Each builds the rotation matrix Rib of the
// Z-Y-X Euler angles Psi, The and Phi and rotates a three-component vector
// with it: c22 removes gravity from an acceleration (aa - Rib' ge), c28 turns
// a body-frame vector into the inertial frame (Rib aa), c31 the other way
// (Rib' Vel). Their data, symbols and lines are their own; they share the
// resolved library functions and the template's values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "chart_traits.h"
#include "fixed_text.h"
#include "library_functions.h"
#include "mathutil.h"
#include "rotation_matrix.h"
#include "symbol_rows.h"

namespace zq_chart {

// The gravity vector of c22, in the module's constant data.
inline constexpr double kGravity[3] = {0.0, 0.0, -9.81};

// What the three rotation charts share.
struct RotationChart {
  // Cosine and sine with their scalar forms, then matrix multiplication and the functions behind
  // it. The list fits the three kernels because each takes the same six trigonometric values and
  // forms one matrix-vector product.
  static constexpr std::array<ResolvedFunctionRecord, 13> kResolvedFunctions = {
      kCosFunction,
      kScalarCosFunction,
      kSinFunction,
      kScalarSinFunction,
      kMtimesFunction,
      kMtimesIndexClassFunction,
      kMtimesScalarEgFunction,
      kXgemmFunction,
      kBlasInlineFunction,
      kBelowThresholdMtimesFunction,
      kBlasXgemmIndexClassFunction,
      kBlasXgemmScalarEgFunction,
      kRefblasXgemmFunction,
  };
  static constexpr std::array<ExportItem, 0> kExports{};
  static constexpr int kGetterCopies = 1;
  static constexpr AddressOrder kRegistrationAddresses = AddressOrder::InputsThenOutputs;
  static constexpr auto kCoverage = kFunctionCoverage;
  // Closes the quote and the braces that each chart's own kVarInfoHead leaves open.
  static constexpr auto kVarInfoTail = FixedText("\",}}");

  // Lines "cos_Psi = cos(Psi)" to "sin_Phi = sin(Phi)", from `first` on, each
  // reported before it runs.
  template <typename Vars, typename Context>
  static void trig_lines(Vars& v, const Context& at, int first) {
    at.line(first);
    v.cos_Psi = muDoubleScalarCos(v.Psi);
    at.line(first + 1);
    v.sin_Psi = muDoubleScalarSin(v.Psi);
    at.line(first + 2);
    v.cos_The = muDoubleScalarCos(v.The);
    at.line(first + 3);
    v.sin_The = muDoubleScalarSin(v.The);
    at.line(first + 4);
    v.cos_Phi = muDoubleScalarCos(v.Phi);
    at.line(first + 5);
    v.sin_Phi = muDoubleScalarSin(v.Phi);
  }

  template <typename Vars>
  static EulerTrig trig_of(const Vars& v) {
    // The values are matched to EulerTrig by position, and all six are doubles, so a swapped pair
    // would compile and give a wrong matrix. trig_lines must have run before, since this reads
    // what it stored.
    return {v.cos_Psi, v.sin_Psi, v.cos_The, v.sin_The, v.cos_Phi, v.sin_Phi};
  }
};

// Stands for six rows and ends without a comma, so the place of use supplies one. Count it as six
// when sizing kSymbols: c28 has 1 + 6 + 2 locals, nargin and nargout, six inputs and three
// outputs, 20 in all.
#define ZQ_TRIG_SYMBOLS                                                               \
  ZQ_LOCAL(cos_Psi, kScalar), ZQ_LOCAL(sin_Psi, kScalar), ZQ_LOCAL(cos_The, kScalar), \
      ZQ_LOCAL(sin_The, kScalar), ZQ_LOCAL(cos_Phi, kScalar), ZQ_LOCAL(sin_Phi, kScalar)

// c22, gravity_removal_chart: [AX; AY; AZ] = [ax; ay; az] - Rib' [0; 0; -9.81].
struct GravityRemovalChart : RotationChart {
  // The positions 0 to 8 are the data numbers that the ZQ_INPUT and ZQ_OUTPUT rows below repeat.
  static constexpr std::array<DataItem, 9> kData = {{
      {"ax", Scope::Input, kScalar},
      {"ay", Scope::Input, kScalar},
      {"az", Scope::Input, kScalar},
      {"The", Scope::Input, kScalar},
      {"Phi", Scope::Input, kScalar},
      {"Psi", Scope::Input, kScalar},
      {"AX", Scope::Output, kScalar},
      {"AY", Scope::Output, kScalar},
      {"AZ", Scope::Output, kScalar},
  }};

  // Intermediate results are members, not locals of the kernel, because kSymbols offers them to
  // the debugger. Rib and Rbi are column-major, as rotation_matrix.h lays them out.
  struct Vars {
    double aa[3];
    double ge[3];
    double cos_Psi, sin_Psi, cos_The, sin_The, cos_Phi, sin_Phi;
    double Rib[9];
    double Rbi[9];
    double Ab[3];
    double nargin, nargout;
    double ax, ay, az, The, Phi, Psi;
    double AX, AY, AZ;
  };

  // ge is the constant's copy: the debugger may read it but not write it.
  static constexpr std::array<Symbol, 22> kSymbols = {{
      ZQ_LOCAL(aa, kColumn3),
      ZQ_READONLY_LOCAL(ge, kColumn3),
      ZQ_TRIG_SYMBOLS,
      ZQ_LOCAL(Rib, kMatrix3x3),
      ZQ_LOCAL(Rbi, kMatrix3x3),
      ZQ_LOCAL(Ab, kColumn3),
      ZQ_NARGS,
      ZQ_INPUT(ax, 0),
      ZQ_INPUT(ay, 1),
      ZQ_INPUT(az, 2),
      ZQ_INPUT(The, 3),
      ZQ_INPUT(Phi, 4),
      ZQ_INPUT(Psi, 5),
      ZQ_OUTPUT(AX, 6),
      ZQ_OUTPUT(AY, 7),
      ZQ_OUTPUT(AZ, 8),
  }};

  static constexpr int kLastLine = 18;
  static constexpr int kChartObjectNumber = 20;
  static constexpr int kScriptEndOffset = 573;
  // Names the three outputs and ends inside a fourth entry. Renaming an output in kData means
  // renaming it here as well.
  static constexpr auto kVarInfoHead = FixedText(
      "100 S1x4'type','srcId','name','auxInfo'{{M[1],M[5],T\"AX\",},{M[1],M[9],T\"AY\",},"
      "{M[1],M[10],T\"AZ\",},{M[8],M[0],T\"");

  // Lines 2 to 18. The product of line 14 multiplies by the constant itself,
  // which holds what line 3 copied into ge.
  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(2);
    v.aa[0] = v.ax;
    v.aa[1] = v.ay;
    v.aa[2] = v.az;
    at.line(3);
    for (int i = 0; i < 3; ++i) v.ge[i] = kGravity[i];
    trig_lines(v, at, 4);
    at.line(10);
    euler_to_rib(trig_of(v), v.Rib);
    at.line(13);
    // A rotation matrix's transpose is its inverse, so Rbi turns inertial components into body
    // components.
    transpose3(v.Rib, v.Rbi);
    at.line(14);
    // Both hook calls come after the line is reported and before the product is formed, the same
    // sequence as at the product lines of c28 and c31.
    at.hook();
    at.hook();
    double t[3];
    // In effect t is -9.81 times the third row of Rib, which does not contain Psi. With all angles
    // zero t is (0, 0, -9.81), so an az of -9.81 gives an AZ of 0. The products with gravity's
    // zeros are still formed, so a NaN in Psi makes all three outputs NaN.
    mat3_vec3_product(v.Rbi, kGravity, t);
    for (int i = 0; i < 3; ++i) v.Ab[i] = v.aa[i] - t[i];
    at.line(16);
    v.AX = v.Ab[0];
    at.line(17);
    v.AY = v.Ab[1];
    at.line(18);
    v.AZ = v.Ab[2];
  }
};

// c28, body_to_inertial_chart: [VX; VY; VZ] = Rib [U; V; W].
struct BodyToInertialChart : RotationChart {
  static constexpr std::array<DataItem, 9> kData = {{
      {"U", Scope::Input, kScalar},
      {"V", Scope::Input, kScalar},
      {"W", Scope::Input, kScalar},
      {"The", Scope::Input, kScalar},
      {"Phi", Scope::Input, kScalar},
      {"Psi", Scope::Input, kScalar},
      {"VX", Scope::Output, kScalar},
      {"VY", Scope::Output, kScalar},
      {"VZ", Scope::Output, kScalar},
  }};

  // There is no Rbi here: this chart multiplies by Rib itself and needs no transpose.
  struct Vars {
    double aa[3];
    double cos_Psi, sin_Psi, cos_The, sin_The, cos_Phi, sin_Phi;
    double Rib[9];
    double Ab[3];
    double nargin, nargout;
    double U, V, W, The, Phi, Psi;
    double VX, VY, VZ;
  };

  static constexpr std::array<Symbol, 20> kSymbols = {{
      ZQ_LOCAL(aa, kColumn3),
      ZQ_TRIG_SYMBOLS,
      ZQ_LOCAL(Rib, kMatrix3x3),
      ZQ_LOCAL(Ab, kColumn3),
      ZQ_NARGS,
      ZQ_INPUT(U, 0),
      ZQ_INPUT(V, 1),
      ZQ_INPUT(W, 2),
      ZQ_INPUT(The, 3),
      ZQ_INPUT(Phi, 4),
      ZQ_INPUT(Psi, 5),
      ZQ_OUTPUT(VX, 6),
      ZQ_OUTPUT(VY, 7),
      ZQ_OUTPUT(VZ, 8),
  }};

  // Equals the last line the kernel reports, the assignment of VZ.
  static constexpr int kLastLine = 16;
  static constexpr int kChartObjectNumber = 26;
  static constexpr int kScriptEndOffset = 529;
  static constexpr auto kVarInfoHead = FixedText(
      "100 S1x4'type','srcId','name','auxInfo'{{M[1],M[5],T\"VX\",},{M[1],M[9],T\"VY\",},"
      "{M[1],M[10],T\"VZ\",},{M[8],M[0],T\"");

  // Lines 2 to 16.
  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(2);
    v.aa[0] = v.U;
    v.aa[1] = v.V;
    v.aa[2] = v.W;
    trig_lines(v, at, 3);
    at.line(9);
    euler_to_rib(trig_of(v), v.Rib);
    at.line(12);
    at.hook();
    at.hook();
    double product[3];
    // The result goes to a separate array because the function must not write over its own
    // operands. With Psi at pi/2 and the other angles zero, a U of 10 comes out as a VY of 10 and
    // a VX of almost 0, the cosine of the rounded pi/2 not being exactly zero.
    mat3_vec3_product(v.Rib, v.aa, product);
    for (int i = 0; i < 3; ++i) v.Ab[i] = product[i];
    at.line(14);
    v.VX = v.Ab[0];
    at.line(15);
    v.VY = v.Ab[1];
    at.line(16);
    v.VZ = v.Ab[2];
  }
};

// c31, inertial_to_body_chart: [U; V; W] = Rib' [Vx; Vy; Vz]. Its data put
// the angles first and its outputs between Vx and Vy.
struct InertialToBodyChart : RotationChart {
  // The outputs take numbers 4 to 6, so Vy and Vz are 7 and 8 rather than following Vx at 3.
  static constexpr std::array<DataItem, 9> kData = {{
      {"Phi", Scope::Input, kScalar},
      {"The", Scope::Input, kScalar},
      {"Psi", Scope::Input, kScalar},
      {"Vx", Scope::Input, kScalar},
      {"U", Scope::Output, kScalar},
      {"V", Scope::Output, kScalar},
      {"W", Scope::Output, kScalar},
      {"Vy", Scope::Input, kScalar},
      {"Vz", Scope::Input, kScalar},
  }};

  struct Vars {
    double Vel[3];
    double Vbi[3];
    double cos_Psi, sin_Psi, cos_The, sin_The, cos_Phi, sin_Phi;
    double Rib[9];
    double Rbi[9];
    double nargin, nargout;
    double Phi, The, Psi, Vx, Vy, Vz;
    double U, V, W;
  };

  // Rows are grouped as locals, inputs and outputs, not by data number; the number given in each
  // row makes the link to kData. Vy, for example, follows Vx here but carries 7.
  static constexpr std::array<Symbol, 21> kSymbols = {{
      ZQ_LOCAL(Vel, kColumn3),
      ZQ_LOCAL(Vbi, kColumn3),
      ZQ_TRIG_SYMBOLS,
      ZQ_LOCAL(Rib, kMatrix3x3),
      ZQ_LOCAL(Rbi, kMatrix3x3),
      ZQ_NARGS,
      ZQ_INPUT(Phi, 0),
      ZQ_INPUT(The, 1),
      ZQ_INPUT(Psi, 2),
      ZQ_INPUT(Vx, 3),
      ZQ_INPUT(Vy, 7),
      ZQ_INPUT(Vz, 8),
      ZQ_OUTPUT(U, 4),
      ZQ_OUTPUT(V, 5),
      ZQ_OUTPUT(W, 6),
  }};

  static constexpr int kLastLine = 19;
  static constexpr int kChartObjectNumber = 29;
  static constexpr int kScriptEndOffset = 563;
  static constexpr auto kVarInfoHead = FixedText(
      "100 S1x4'type','srcId','name','auxInfo'{{M[1],M[5],T\"U\",},{M[1],M[9],T\"V\",},"
      "{M[1],M[10],T\"W\",},{M[8],M[0],T\"");

  // Lines 2 to 19.
  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(2);
    v.Vel[0] = v.Vx;
    v.Vel[1] = v.Vy;
    v.Vel[2] = v.Vz;
    at.line(3);
    for (int i = 0; i < 3; ++i) v.Vbi[i] = 0.0;
    trig_lines(v, at, 4);
    at.line(10);
    euler_to_rib(trig_of(v), v.Rib);
    at.line(13);
    transpose3(v.Rib, v.Rbi);
    at.line(15);
    at.hook();
    at.hook();
    double product[3];
    mat3_vec3_product(v.Rbi, v.Vel, product);
    for (int i = 0; i < 3; ++i) v.Vbi[i] = product[i];
    at.line(17);
    v.U = v.Vbi[0];
    at.line(18);
    v.V = v.Vbi[1];
    at.line(19);
    v.W = v.Vbi[2];
  }
};

#undef ZQ_TRIG_SYMBOLS

// Each specialization binds a chart number to its struct and adds that chart's own checksums; all
// else is inherited. The registry's table reads kAutoinheritanceChecksum through ChartTraits, so
// every chart listed in charts.def needs one.
template <>
struct ChartTraits<22> : GravityRemovalChart {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {1648989296u, 2927522705u,
                                                                 4177369884u, 3899403474u};
  static constexpr const char* kSfunChecksum = "gjkCTdNeNM2iB2PsTAoF4C";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {2788659934u, 832843847u,
                                                                  1144573610u, 193028135u};
  static constexpr const char* kAutoinheritanceChecksum = "LP1bhONLM6URRtpESXsqsE";
};

template <>
struct ChartTraits<28> : BodyToInertialChart {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {2585636706u, 3105251555u,
                                                                 1436358759u, 252168901u};
  static constexpr const char* kSfunChecksum = "UlhGRwG0VQ0l8eEo4j2gVD";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {2740826752u, 442924882u,
                                                                  2342217910u, 3677628136u};
  static constexpr const char* kAutoinheritanceChecksum = "7xzTK6sirBdw0WeBX2HeCB";
};

template <>
struct ChartTraits<31> : InertialToBodyChart {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {1378677547u, 2212759653u,
                                                                 4133080456u, 3390181410u};
  static constexpr const char* kSfunChecksum = "Fz9YQEWMrrbIVYIlaDTMjC";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {465292897u, 1627745914u,
                                                                  2407618250u, 2744631786u};
  static constexpr const char* kAutoinheritanceChecksum = "AMpNJxsHumkrByOI3kEbEG";
};

}  // namespace zq_chart
