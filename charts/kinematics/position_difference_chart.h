// c10, difference_velocity_chart: velocities from the difference between a
// position and a reference position over the chart's fixed interval of 0.1,
// and the position passed on unchanged. The interval is the chart's own
// constant, not the model's step size.
#pragma once

#include <array>
#include <cstdint>

#include "chart_traits.h"
#include "fixed_text.h"
#include "library_functions.h"
#include "symbol_rows.h"

namespace zq_chart {

// The interval the differences are divided by: the double nearest to 0.1.
inline constexpr double kDifferenceInterval = 0.1;

struct PositionDifferenceChart {
  static constexpr std::array<DataItem, 12> kData = {{
      {"X", Scope::Input, kScalar},
      {"Vx", Scope::Output, kScalar},
      {"Vy", Scope::Output, kScalar},
      {"Vz", Scope::Output, kScalar},
      {"Y", Scope::Input, kScalar},
      {"Z", Scope::Input, kScalar},
      {"Xo", Scope::Input, kScalar},
      {"Yo", Scope::Input, kScalar},
      {"Zo", Scope::Input, kScalar},
      {"Xold", Scope::Output, kScalar},
      {"Yold", Scope::Output, kScalar},
      {"Zold", Scope::Output, kScalar},
  }};

  struct Vars {
    double Xd, Yd, Zd, Td;
    double nargin, nargout;
    double X, Y, Z, Xo, Yo, Zo;
    double Vx, Vy, Vz, Xold, Yold, Zold;
  };

  // Td holds the interval for the debugger to read; the kernel divides by
  // the constant itself.
  static constexpr std::array<Symbol, 18> kSymbols = {{
      ZQ_LOCAL(Xd, kScalar),
      ZQ_LOCAL(Yd, kScalar),
      ZQ_LOCAL(Zd, kScalar),
      ZQ_READONLY_LOCAL(Td, kScalar),
      ZQ_NARGS,
      ZQ_INPUT(X, 0),
      ZQ_INPUT(Y, 4),
      ZQ_INPUT(Z, 5),
      ZQ_INPUT(Xo, 6),
      ZQ_INPUT(Yo, 7),
      ZQ_INPUT(Zo, 8),
      ZQ_OUTPUT(Vx, 1),
      ZQ_OUTPUT(Vy, 2),
      ZQ_OUTPUT(Vz, 3),
      ZQ_OUTPUT(Xold, 9),
      ZQ_OUTPUT(Yold, 10),
      ZQ_OUTPUT(Zold, 11),
  }};

  // mrdivide and the functions it calls.
  static constexpr std::array<ResolvedFunctionRecord, 4> kResolvedFunctions = {
      kMrdivideFunction, kRdivideFunction, kScalexpCompatibleFunction, kDivFunction};
  static constexpr std::array<ExportItem, 0> kExports{};
  static constexpr int kGetterCopies = 1;
  static constexpr AddressOrder kRegistrationAddresses = AddressOrder::DescendingData;
  static constexpr auto kCoverage = kFunctionCoverage;
  static constexpr int kLastLine = 13;
  static constexpr int kChartObjectNumber = 9;
  static constexpr int kScriptEndOffset = 212;
  static constexpr auto kVarInfoHead = FixedText(
      "100 S1x7'type','srcId','name','auxInfo'{{M[1],M[5],T\"Vx\",},{M[1],M[18],T\"Vy\",},"
      "{M[1],M[19],T\"Vz\",},{M[1],M[13],T\"Xold\",},{M[1],M[14],T\"Yold\",},"
      "{M[1],M[15],T\"Zold\",},{M[8],M[0],T\"");
  static constexpr auto kVarInfoTail = FixedText("\",}}");

  // Lines 2 to 13.
  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(2);
    v.Xd = v.X - v.Xo;
    at.line(3);
    v.Yd = v.Y - v.Yo;
    at.line(4);
    v.Zd = v.Z - v.Zo;
    at.line(5);
    v.Td = kDifferenceInterval;
    at.line(7);
    v.Xold = v.X;
    at.line(8);
    v.Yold = v.Y;
    at.line(9);
    v.Zold = v.Z;
    at.line(11);
    v.Vx = v.Xd / kDifferenceInterval;
    at.line(12);
    v.Vy = v.Yd / kDifferenceInterval;
    at.line(13);
    v.Vz = v.Zd / kDifferenceInterval;
  }
};

template <>
struct ChartTraits<10> : PositionDifferenceChart {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {1172348399u, 1350359003u,
                                                                 1221465878u, 1076085730u};
  static constexpr const char* kSfunChecksum = "mTtvU8F3kmvmG1OMaD9f6B";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {4184016618u, 3422663599u,
                                                                  868711672u, 2244133159u};
  static constexpr const char* kAutoinheritanceChecksum = "kAWj62XqVv6OCoHR0p3aJH";
};

}  // namespace zq_chart
