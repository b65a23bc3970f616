// The fifteen unit-conversion charts: twelve from radians to degrees and three
// from degrees to radians. Each converts one scalar angle with one
// multiplication by its group's factor; the charts of a group differ only in
// their number and their debugger object number.
#pragma once

#include <array>
#include <cstddef>

#include "chart_traits.h"
#include "fixed_text.h"
#include "library_functions.h"

namespace zq_chart {

// The factors as written in the charts' MATLAB functions: nine significant
// digits each, neither 180/pi nor pi/180, and not reciprocals of each other.
inline constexpr double kRadToDegFactor = 57.2957795;
// Converting to degrees and back is therefore not exact: 1 rad becomes 57.2957795 and returns
// about 1.4e-9 short of 1. An input of 180 degrees gives 3.14159265, not the double nearest to pi.
inline constexpr double kDegToRadFactor = 0.0174532925;

// What every conversion chart shares.
struct ConversionChart {
  // The multiplication is the only library function that either group's kernel stands for, so one
  // record serves all the charts.
  static constexpr std::array<ResolvedFunctionRecord, 1> kResolvedFunctions = {kMtimesFunction};
  // Matches the one line both kernels report with at.line(4); a kernel that gains a line needs
  // this changed too.
  static constexpr int kLastLine = 4;
  static constexpr std::array<ExportItem, 0> kExports{};
  static constexpr int kGetterCopies = 1;
  static constexpr AddressOrder kRegistrationAddresses = AddressOrder::DescendingData;
  static constexpr auto kCoverage = kFunctionCoverage;
};

// Deg = Rad * 57.2957795; Rad is data 0 and the input.
struct RadToDegGroup : ConversionChart {
  // An item's position is its data number, which kSymbols repeats as the last value of a row: Rad
  // is 0 and Deg is 1. Reordering the items means renumbering those rows.
  static constexpr std::array<DataItem, 2> kData = {{
      {"Rad", Scope::Input, kScalar},
      {"Deg", Scope::Output, kScalar},
  }};
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {1569240468u, 4284349536u,
                                                                 3019285856u, 1350265893u};
  static constexpr const char* kSfunChecksum = "DhqQY2qGJicnD642AbU8C";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {3132743756u, 3385245169u,
                                                                  4157176650u, 367929754u};
  static constexpr const char* kAutoinheritanceChecksum = "59v8o0LDGp68rBKY7ryNMC";
  static constexpr int kScriptEndOffset = 58;
  // The text stops inside an open quote, and kVarInfoTail closes that quote and both braces. The
  // two are only well formed with a text between them, so change them as a pair.
  static constexpr auto kVarInfoHead =
      FixedText("100 S1x2'type','srcId','name','auxInfo'{{M[1],M[5],T\"Deg\",},{M[8],M[0],T\"");
  static constexpr auto kVarInfoTail = FixedText("\",}}");

  // The working storage of one run of the kernel. kSymbols locates members with offsetof, so the
  // struct must stay standard-layout; with four doubles, Rad is at byte 16 and Deg at byte 24.
  struct Vars {
    double nargin;
    double nargout;
    double Rad;
    double Deg;
  };
  // nargin and nargout are not chart data, hence the -1 in place of a data number. The input is
  // read-only to the debugger, while the output may be written.
  static constexpr std::array<Symbol, 4> kSymbols = {{
      {"nargin", SymbolKind::Nargin, Access::ReadWrite, kScalar, offsetof(Vars, nargin), -1},
      {"nargout", SymbolKind::Nargout, Access::ReadWrite, kScalar, offsetof(Vars, nargout), -1},
      {"Rad", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, Rad), 0},
      {"Deg", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, Deg), 1},
  }};

  // The caller must have filled v.Rad; only v.Deg is written. The line is reported before its
  // statement runs, so at that moment v.Deg still holds its earlier value. A NaN or an infinity
  // passes through the multiplication.
  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(4);
    v.Deg = v.Rad * kRadToDegFactor;
  }
};

// Rad = Deg * 0.0174532925; Rad is still data 0, now the output.
struct DegToRadGroup : ConversionChart {
  // Same names and order as in RadToDegGroup, with only the scopes exchanged. Code that takes data
  // 0 for the input would be wrong here.
  static constexpr std::array<DataItem, 2> kData = {{
      {"Rad", Scope::Output, kScalar},
      {"Deg", Scope::Input, kScalar},
  }};
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {1642590098u, 1514808890u,
                                                                 2836689363u, 620561495u};
  static constexpr const char* kSfunChecksum = "ijQDBxw0X7PuGcYyaLbnBH";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {420641254u, 2599561609u,
                                                                  1054429644u, 2609629514u};
  static constexpr const char* kAutoinheritanceChecksum = "Y3EvsL5U2WOwij8bzG86vH";
  static constexpr int kScriptEndOffset = 60;
  static constexpr auto kVarInfoHead =
      FixedText("100 S1x2'type','srcId','name','auxInfo'{{M[1],M[4],T\"Rad\",},{M[8],M[0],T\"");
  static constexpr auto kVarInfoTail = FixedText("\",}}");

  // The input comes first here, against the data order. The offset and the data number in each
  // symbol row keep the two orders apart: Deg is at byte 16 but is data 1, Rad at byte 24 but data
  // 0.
  struct Vars {
    double nargin;
    double nargout;
    double Deg;
    double Rad;
  };
  static constexpr std::array<Symbol, 4> kSymbols = {{
      {"nargin", SymbolKind::Nargin, Access::ReadWrite, kScalar, offsetof(Vars, nargin), -1},
      {"nargout", SymbolKind::Nargout, Access::ReadWrite, kScalar, offsetof(Vars, nargout), -1},
      {"Deg", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, Deg), 1},
      {"Rad", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, Rad), 0},
  }};

  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(4);
    v.Rad = v.Deg * kDegToRadFactor;
  }
};

// Adds the one value that differs within a group. Everything else, checksums included, is
// inherited, so a change in a group reaches all of its charts.
template <typename Group, int ObjectNumber>
struct ConversionChartOf : Group {
  static constexpr int kChartObjectNumber = ObjectNumber;
};

// Chart number, group and debugger object number of each conversion chart.
template <>
struct ChartTraits<2> : ConversionChartOf<RadToDegGroup, 1> {};
template <>
struct ChartTraits<3> : ConversionChartOf<RadToDegGroup, 2> {};
template <>
struct ChartTraits<4> : ConversionChartOf<RadToDegGroup, 3> {};
template <>
struct ChartTraits<7> : ConversionChartOf<RadToDegGroup, 6> {};
template <>
struct ChartTraits<8> : ConversionChartOf<RadToDegGroup, 7> {};
template <>
struct ChartTraits<9> : ConversionChartOf<RadToDegGroup, 8> {};
// Here the object number falls seven behind the chart number, where the charts before were one
// behind. Thus 6 belongs to charts 7 and 13, and 7 to charts 8 and 14: the number neither
// identifies a chart nor can be computed from the chart number.
template <>
struct ChartTraits<12> : ConversionChartOf<RadToDegGroup, 5> {};
template <>
struct ChartTraits<13> : ConversionChartOf<RadToDegGroup, 6> {};
template <>
struct ChartTraits<14> : ConversionChartOf<RadToDegGroup, 7> {};
template <>
struct ChartTraits<16> : ConversionChartOf<DegToRadGroup, 15> {};
template <>
struct ChartTraits<17> : ConversionChartOf<RadToDegGroup, 16> {};
template <>
struct ChartTraits<18> : ConversionChartOf<RadToDegGroup, 17> {};
template <>
struct ChartTraits<19> : ConversionChartOf<RadToDegGroup, 18> {};
template <>
struct ChartTraits<20> : ConversionChartOf<DegToRadGroup, 19> {};
template <>
struct ChartTraits<21> : ConversionChartOf<DegToRadGroup, 20> {};

}  // namespace zq_chart
