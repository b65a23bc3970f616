// The three attitude charts c1, c6 and c11. Each estimates one tilt angle and
// the bias of the gyro that measures its rate with one step of the two-state
// Kalman filter per output step. They share their data, their symbols and
// their kernel; they differ in the signs of the two accelerometer components
// the measured angle is formed from, and in their identity values (number,
// debugger object number, coverage text length, checksums, texts).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "angle_kalman_filter.h"
#include "chart_traits.h"
#include "fixed_text.h"
#include "library_functions.h"
#include "mathutil.h"

namespace zq_chart {

// The factors as written in the charts' MATLAB function: neither is derived
// from pi, and their product is not 1.
inline constexpr double kAttitudeRadToDeg = 57.2957795;
inline constexpr double kAttitudeDegToRad = 0.0174532925;

// Which accelerometer components enter the arctangent negated. A negation
// flips the sign bit of the double (+0 becomes -0); it is applied to a
// temporary, so the kernel's copies of accX and accZ keep the input values.
struct AtanSigns {
  bool negateY;  // Y is accX, the ordinate and first argument
  bool negateX;  // X is accZ, the abscissa and second argument
};

constexpr double signed_operand(bool negate, double value) {
  return negate ? -value : value;
}

// What the three attitude charts share.
struct AttitudeChart {
  static constexpr std::array<DataItem, 19> kData = {{
      {"Qangolo", Scope::Input, kScalar}, {"Angolo", Scope::Output, kScalar},
      {"Qbias", Scope::Input, kScalar},   {"Rmisura", Scope::Input, kScalar},
      {"dt", Scope::Input, kScalar},      {"gyro", Scope::Input, kScalar},
      {"accZ", Scope::Input, kScalar},    {"accX", Scope::Input, kScalar},
      {"Piii", Scope::Input, kMatrix2x2}, {"bias", Scope::Input, kScalar},
      {"K", Scope::Input, kColumn2},      {"y", Scope::Input, kScalar},
      {"angle", Scope::Input, kScalar},   {"Atan", Scope::Output, kScalar},
      {"P", Scope::Output, kMatrix2x2},   {"bias1", Scope::Output, kScalar},
      {"K1", Scope::Output, kColumn2},    {"y1", Scope::Output, kScalar},
      {"angle1", Scope::Output, kScalar},
  }};

  // The kernel's symbols, each in storage of its own for the whole kernel
  // run, in the order of the debugger's symbol table.
  struct Vars {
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
    double gyro;
    double accZ;
    double accX;
    double Piii[4];
    double bias;
    double K[2];
    double y;
    double angle;
    double Angolo;
    double Atan;
    double P[4];
    double bias1;
    double K1[2];
    double y1;
    double angle1;
  };

  static constexpr std::array<Symbol, 25> kSymbols = {{
      {"newRate", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, newRate), -1},
      {"newAngle", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, newAngle), -1},
      {"rate", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, rate), -1},
      {"S", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, S), -1},
      {"nargin", SymbolKind::Nargin, Access::ReadWrite, kScalar, offsetof(Vars, nargin), -1},
      {"nargout", SymbolKind::Nargout, Access::ReadWrite, kScalar, offsetof(Vars, nargout), -1},
      {"Qangolo", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, Qangolo), 0},
      {"Qbias", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, Qbias), 2},
      {"Rmisura", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, Rmisura), 3},
      {"dt", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, dt), 4},
      {"gyro", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, gyro), 5},
      {"accZ", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, accZ), 6},
      {"accX", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, accX), 7},
      {"Piii", SymbolKind::Input, Access::ReadOnly, kMatrix2x2, offsetof(Vars, Piii), 8},
      {"bias", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, bias), 9},
      {"K", SymbolKind::Input, Access::ReadOnly, kColumn2, offsetof(Vars, K), 10},
      {"y", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, y), 11},
      {"angle", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, angle), 12},
      {"Angolo", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, Angolo), 1},
      {"Atan", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, Atan), 13},
      {"P", SymbolKind::Output, Access::ReadWrite, kMatrix2x2, offsetof(Vars, P), 14},
      {"bias1", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, bias1), 15},
      {"K1", SymbolKind::Output, Access::ReadWrite, kColumn2, offsetof(Vars, K1), 16},
      {"y1", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, y1), 17},
      {"angle1", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, angle1), 18},
  }};

  static constexpr int kLastLine = 34;
  static constexpr int kGetterCopies = 1;
  static constexpr AddressOrder kRegistrationAddresses = AddressOrder::DescendingData;
  static constexpr auto kCoverage = kFunctionCoverage;

  // Written to the base workspace at terminate, in this order: the last
  // Angolo from its output port, the filter values from their input ports.
  static constexpr std::array<ExportItem, 6> kExports = {{
      {"Angolo", 1},
      {"Piii", 8},
      {"bias", 9},
      {"K", 10},
      {"y", 11},
      {"angle", 12},
  }};

  static constexpr auto kVarInfoHead = FixedText(
      "100 S1x8'type','srcId','name','auxInfo'{{M[1],M[5],T\"Angolo\",},{M[1],M[27],T\"Atan\",},"
      "{M[1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},{M[1],M[32],T\"angle1\",},{M[1],M[29],"
      "T\"bias1\",},{M[1],M[31],T\"y1\",},{M[8],M[0],T\"");
  static constexpr auto kVarInfoTail = FixedText("\",}}");

  // atan2 and the functions it calls, mtimes, then mrdivide and its callees.
  static constexpr std::array<ResolvedFunctionRecord, 9> kResolvedFunctions = {
      kAtan2Function,  kScalarEgFunction, kScalexpAllocFunction, kScalarAtan2Function,
      kMtimesFunction, kMrdivideFunction, kRdivideFunction,      kScalexpCompatibleFunction,
      kDivFunction};

  static KalmanFilterStorage filter_storage(Vars& v) {
    return {v.Qangolo, v.Qbias, v.Rmisura, v.dt, v.newRate, v.newAngle, v.Piii,
            v.bias,    v.angle, v.K,       v.y,  v.rate,    v.S};
  }

  // The MATLAB function's lines 4 to 34 (the template reports the end, -34).
  // Each line is reported before it runs and reads the symbols' storage after.
  template <typename Context>
  static void run_lines(Vars& v, AtanSigns signs, const Context& at) {
    at.line(4);
    v.newRate = v.gyro;
    at.line(5);
    {
      const double Y = signed_operand(signs.negateY, v.accX);
      const double X = signed_operand(signs.negateX, v.accZ);
      v.newAngle = muDoubleScalarAtan2(Y, X) * kAttitudeRadToDeg;
    }
    angle_kalman_filter(filter_storage(v), at);
    at.line(28);
    v.Angolo = v.angle * kAttitudeDegToRad;
    at.line(29);
    v.Atan = v.newAngle * kAttitudeDegToRad;
    at.line(30);
    for (int i = 0; i < 4; ++i) v.P[i] = v.Piii[i];
    at.line(31);
    v.bias1 = v.bias;
    at.line(32);
    for (int i = 0; i < 2; ++i) v.K1[i] = v.K[i];
    at.line(33);
    v.y1 = v.y;
    at.line(34);
    v.angle1 = v.angle;
  }
};

// One attitude chart: the shared chart with its own signs and identity values.
template <AtanSigns Signs, int ObjectNumber, int ScriptEndOffset>
struct AttitudeChartOf : AttitudeChart {
  static constexpr AtanSigns kAtanSigns = Signs;
  static constexpr int kChartObjectNumber = ObjectNumber;
  static constexpr int kScriptEndOffset = ScriptEndOffset;

  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    run_lines(v, kAtanSigns, at);
  }
};

// c1 measures atan2(-accX, -accZ).
template <>
struct ChartTraits<1> : AttitudeChartOf<AtanSigns{true, true}, 0, 1111> {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {573745200u, 4098850807u,
                                                                 1430704748u, 3506501701u};
  static constexpr const char* kSfunChecksum = "xpWRUr9LQQETXM0mLprBd";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {438674547u, 4225490029u,
                                                                  4006977771u, 3055597671u};
  static constexpr const char* kAutoinheritanceChecksum = "2J2krS0SNA8Kffv2gYZvY";
};

// c6 measures atan2(-accX, accZ).
template <>
struct ChartTraits<6> : AttitudeChartOf<AtanSigns{true, false}, 5, 1110> {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {1379799003u, 258496196u,
                                                                 840939589u, 717204968u};
  static constexpr const char* kSfunChecksum = "ISL2U7M5LT0hkRBg77msD";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {1161729332u, 2390175620u,
                                                                  2160114983u, 2180825761u};
  static constexpr const char* kAutoinheritanceChecksum = "gEUHybcnkAUl0lk0MTNA8B";
};

// c11 measures atan2(accX, -accZ).
template <>
struct ChartTraits<11> : AttitudeChartOf<AtanSigns{false, true}, 10, 1102> {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {2422316829u, 239684761u,
                                                                 2496315302u, 1054954123u};
  static constexpr const char* kSfunChecksum = "PRLYBoyjJXBJV3rgXXFAhG";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {331505387u, 1560656680u,
                                                                  1440565911u, 3061196425u};
  static constexpr const char* kAutoinheritanceChecksum = "vHeTFZGxE0deSTr50wQIgF";
};

}  // namespace zq_chart
