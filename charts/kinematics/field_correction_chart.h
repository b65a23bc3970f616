// c5, tilt_correction_chart: two field components corrected for two angles.
// Cyyy = By (1 + cos The) - Bz sin The and Cxxx = Bx (1 + cos Phi) - Bz sin Phi;
// the chart calls the cosine and sine of The the roll's and those of Phi the
// pitch's. Its outputs stand between its inputs in data order.
#pragma once

#include <array>
#include <cstdint>

#include "chart_traits.h"
#include "fixed_text.h"
#include "library_functions.h"
#include "mathutil.h"
#include "symbol_rows.h"

namespace zq_chart {

// The constant each correction adds to its cosine.
inline constexpr double kCorrectionOffset = 1.0;

struct FieldCorrectionChart {
  static constexpr std::array<DataItem, 7> kData = {{
      {"The", Scope::Input, kScalar},
      {"Cxxx", Scope::Output, kScalar},
      {"Phi", Scope::Input, kScalar},
      {"Bx", Scope::Input, kScalar},
      {"By", Scope::Input, kScalar},
      {"Bz", Scope::Input, kScalar},
      {"Cyyy", Scope::Output, kScalar},
  }};

  struct Vars {
    double cos_roll, sin_roll, cos_pitch, sin_pitch;
    double nargin, nargout;
    double The, Phi, Bx, By, Bz;
    double Cxxx, Cyyy;
  };

  static constexpr std::array<Symbol, 13> kSymbols = {{
      ZQ_LOCAL(cos_roll, kScalar),
      ZQ_LOCAL(sin_roll, kScalar),
      ZQ_LOCAL(cos_pitch, kScalar),
      ZQ_LOCAL(sin_pitch, kScalar),
      ZQ_NARGS,
      ZQ_INPUT(The, 0),
      ZQ_INPUT(Phi, 2),
      ZQ_INPUT(Bx, 3),
      ZQ_INPUT(By, 4),
      ZQ_INPUT(Bz, 5),
      ZQ_OUTPUT(Cxxx, 1),
      ZQ_OUTPUT(Cyyy, 6),
  }};

  static constexpr std::array<ResolvedFunctionRecord, 5> kResolvedFunctions = {
      kCosFunction, kScalarCosFunction, kSinFunction, kScalarSinFunction, kMtimesFunction};
  static constexpr std::array<ExportItem, 0> kExports{};
  static constexpr int kGetterCopies = 1;
  static constexpr AddressOrder kRegistrationAddresses = AddressOrder::DescendingData;
  static constexpr auto kCoverage = kFunctionCoverage;
  static constexpr int kLastLine = 11;
  static constexpr int kChartObjectNumber = 4;
  static constexpr int kScriptEndOffset = 562;
  static constexpr auto kVarInfoHead = FixedText(
      "100 S1x3'type','srcId','name','auxInfo'{{M[1],M[5],T\"Cxxx\",},{M[1],M[10],T\"Cyyy\",},"
      "{M[8],M[0],T\"");
  static constexpr auto kVarInfoTail = FixedText("\",}}");

  // Lines 2 to 11: Cyyy (line 10) is computed before Cxxx (line 11).
  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(2);
    v.cos_roll = muDoubleScalarCos(v.The);
    at.line(3);
    v.sin_roll = muDoubleScalarSin(v.The);
    at.line(4);
    v.cos_pitch = muDoubleScalarCos(v.Phi);
    at.line(5);
    v.sin_pitch = muDoubleScalarSin(v.Phi);
    at.line(10);
    v.Cyyy = corrected(v.By, v.cos_roll, v.Bz, v.sin_roll);
    at.line(11);
    v.Cxxx = corrected(v.Bx, v.cos_pitch, v.Bz, v.sin_pitch);
  }

 private:
  // b * (1 + c) - z * s, one rounding per operation, in this order.
  static double corrected(double b, double c, double z, double s) {
    const double shifted = kCorrectionOffset + c;
    const double scaled = b * shifted;
    const double removed = z * s;
    return scaled - removed;
  }
};

template <>
struct ChartTraits<5> : FieldCorrectionChart {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {2589346118u, 239816717u,
                                                                 100881000u, 3135244365u};
  static constexpr const char* kSfunChecksum = "U8oslJaEcNt8MP8MOcVtkE";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {563672739u, 1756193237u,
                                                                  351280468u, 3426353703u};
  static constexpr const char* kAutoinheritanceChecksum = "sQT95gE6KxTRtQPMbyVBSE";
};

}  // namespace zq_chart
