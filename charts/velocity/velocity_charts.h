// The six velocity charts c23, c24, c25, c26, c27 and c29. Each estimates one
// velocity component and the bias of the acceleration that drives it with one
// step of the two-state Kalman filter per output step, corrected against a
// measured (GPS) velocity. The filter's variables keep the names of the angle
// filter it shares with the attitude charts: `angle` holds the velocity,
// `newRate` the acceleration, `newAngle` the measured velocity. The six charts
// share everything but their number and their debugger object number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "angle_kalman_filter.h"
#include "chart_traits.h"
#include "fixed_text.h"
#include "library_functions.h"

namespace zq_chart {

struct VelocityChart {
  // The outputs P, bias1, K1 and y1 are data 1 to 4; the output Vx is data 14.
  static constexpr std::array<DataItem, 16> kData = {{
      {"Qangolo", Scope::Input, kScalar},
      {"P", Scope::Output, kMatrix2x2},
      {"bias1", Scope::Output, kScalar},
      {"K1", Scope::Output, kColumn2},
      {"y1", Scope::Output, kScalar},
      {"Qbias", Scope::Input, kScalar},
      {"Rmisura", Scope::Input, kScalar},
      {"dt", Scope::Input, kScalar},
      {"ax", Scope::Input, kScalar},
      {"vxgps", Scope::Input, kScalar},
      {"Piii", Scope::Input, kMatrix2x2},
      {"bias", Scope::Input, kScalar},
      {"K", Scope::Input, kColumn2},
      {"y", Scope::Input, kScalar},
      {"Vx", Scope::Output, kScalar},
      {"vxk", Scope::Input, kScalar},
  }};

  // The kernel's symbols, in the order of the debugger's symbol table.
  struct Vars {
    double angle;
    double newRate;
    double newAngle;
    double rate;
    double S;
    double nargin;
    double nargout;
    double Qangolo;
    double Qbias;
    double Rmisura;
    double dt;
    double ax;
    double vxgps;
    double Piii[4];
    double bias;
    double K[2];
    double y;
    double vxk;
    double P[4];
    double bias1;
    double K1[2];
    double y1;
    double Vx;
  };

  static constexpr std::array<Symbol, 23> kSymbols = {{
      {"angle", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, angle), -1},
      {"newRate", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, newRate), -1},
      {"newAngle", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, newAngle), -1},
      {"rate", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, rate), -1},
      {"S", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, S), -1},
      {"nargin", SymbolKind::Nargin, Access::ReadWrite, kScalar, offsetof(Vars, nargin), -1},
      {"nargout", SymbolKind::Nargout, Access::ReadWrite, kScalar, offsetof(Vars, nargout), -1},
      {"Qangolo", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, Qangolo), 0},
      {"Qbias", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, Qbias), 5},
      {"Rmisura", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, Rmisura), 6},
      {"dt", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, dt), 7},
      {"ax", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, ax), 8},
      {"vxgps", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, vxgps), 9},
      {"Piii", SymbolKind::Input, Access::ReadOnly, kMatrix2x2, offsetof(Vars, Piii), 10},
      {"bias", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, bias), 11},
      {"K", SymbolKind::Input, Access::ReadOnly, kColumn2, offsetof(Vars, K), 12},
      {"y", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, y), 13},
      {"vxk", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, vxk), 15},
      {"P", SymbolKind::Output, Access::ReadWrite, kMatrix2x2, offsetof(Vars, P), 1},
      {"bias1", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, bias1), 2},
      {"K1", SymbolKind::Output, Access::ReadWrite, kColumn2, offsetof(Vars, K1), 3},
      {"y1", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, y1), 4},
      {"Vx", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, Vx), 14},
  }};

  static constexpr int kLastLine = 32;
  static constexpr int kGetterCopies = 2;
  static constexpr AddressOrder kRegistrationAddresses = AddressOrder::InputsDescendingThenOutputs;
  static constexpr auto kCoverage = kFunctionCoverage;
  static constexpr int kScriptEndOffset = 1010;

  // Written to the base workspace at terminate, in this order, from the
  // filter values on their input ports.
  static constexpr std::array<ExportItem, 4> kExports = {{
      {"Piii", 10},
      {"bias", 11},
      {"K", 12},
      {"y", 13},
  }};

  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {3523158828u, 2232094914u,
                                                                 1394396185u, 418542726u};
  static constexpr const char* kSfunChecksum = "b251bdJF9K1P8w4enqCjUG";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {3421032916u, 3345044622u,
                                                                  959010005u, 2071541093u};
  static constexpr const char* kAutoinheritanceChecksum = "3PrFSEwLxC6KDPQBczFh6F";

  static constexpr auto kVarInfoHead = FixedText(
      "100 S1x6'type','srcId','name','auxInfo'{{M[1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},"
      "{M[1],M[27],T\"Vx\",},{M[1],M[29],T\"bias1\",},{M[1],M[31],T\"y1\",},{M[8],M[0],T\"");
  static constexpr auto kVarInfoTail = FixedText("\",}}");

  // mtimes, then mrdivide and the functions it calls.
  static constexpr std::array<ResolvedFunctionRecord, 5> kResolvedFunctions = {
      kMtimesFunction, kMrdivideFunction, kRdivideFunction, kScalexpCompatibleFunction,
      kDivFunction};

  static KalmanFilterStorage filter_storage(Vars& v) {
    return {v.Qangolo, v.Qbias, v.Rmisura, v.dt, v.newRate, v.newAngle, v.Piii,
            v.bias,    v.angle, v.K,       v.y,  v.rate,    v.S};
  }

  // The MATLAB function's lines 2 to 32 (the template reports the end, -32).
  // Each line is reported before it runs and reads the symbols' storage after.
  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(2);
    v.angle = v.vxk;
    at.line(4);
    v.newRate = v.ax;
    at.line(5);
    v.newAngle = v.vxgps;
    angle_kalman_filter(filter_storage(v), at);
    at.line(28);
    for (int i = 0; i < 4; ++i) v.P[i] = v.Piii[i];
    at.line(29);
    v.bias1 = v.bias;
    at.line(30);
    for (int i = 0; i < 2; ++i) v.K1[i] = v.K[i];
    at.line(31);
    v.y1 = v.y;
    at.line(32);
    v.Vx = v.angle;
  }
};

// One velocity chart: the shared chart with its debugger object number.
template <int ObjectNumber>
struct VelocityChartOf : VelocityChart {
  static constexpr int kChartObjectNumber = ObjectNumber;
};

template <>
struct ChartTraits<23> : VelocityChartOf<22> {};
template <>
struct ChartTraits<24> : VelocityChartOf<23> {};
template <>
struct ChartTraits<25> : VelocityChartOf<24> {};
template <>
struct ChartTraits<26> : VelocityChartOf<25> {};
template <>
struct ChartTraits<27> : VelocityChartOf<26> {};
template <>
struct ChartTraits<29> : VelocityChartOf<28> {};

}  // namespace zq_chart
