// c30 and c32, the zero clamps. c30 passes u to y and gives +0.0 for a u at
// or below zero; c32 passes W to Wz and gives +0.0 when Z and W are both at
// or below zero. Each test is recorded as a coverage decision, and the kernel
// takes its branch on what the recorder answers (the value it was given).
#pragma once

#include <array>
#include <cstdint>

#include "chart_traits.h"
#include "fixed_text.h"
#include "kernel_context.h"
#include "symbol_rows.h"

namespace zq_chart {

// "At or below zero": the ordered test, true for -0.0, +0.0 and -Inf, false
// for a NaN; as the 1 or 0 the coverage recorder is given.
inline constexpr int at_or_below_zero(double value) {
  return value <= 0.0 ? 1 : 0;
}

// What the two clamps share: no library function, no export, the
// template's address order, the line "end" at 6.
struct ClampChart {
  static constexpr std::array<ResolvedFunctionRecord, 0> kResolvedFunctions{};
  static constexpr std::array<ExportItem, 0> kExports{};
  static constexpr int kGetterCopies = 1;
  static constexpr AddressOrder kRegistrationAddresses = AddressOrder::DescendingData;
  static constexpr int kLastLine = 6;
  static constexpr auto kVarInfoTail = FixedText("\",}}");

  // A coverage record of script object 0 (a state).
  template <typename Context>
  static int record(const Context& at, int kind, int index, int value) {
    return at.record_eval(kind, 0, 1, index, value);
  }
};

// c30, zero_clamp_chart: if u <= 0, u = 0; end; y = u.
struct ZeroClampChart : ClampChart {
  static constexpr std::array<DataItem, 2> kData = {{
      {"u", Scope::Input, kScalar},
      {"y", Scope::Output, kScalar},
  }};

  struct Vars {
    double nargin, nargout;
    double u;
    double y;
  };

  // u is the working copy the clamp overwrites; the debugger may only read it.
  static constexpr std::array<Symbol, 4> kSymbols = {{
      ZQ_NARGS,
      ZQ_INPUT(u, 0),
      ZQ_OUTPUT(y, 1),
  }};

  static constexpr ScriptCoverage<1, 0> kCoverage = {
      {1, 1, 0, 0, 0, 0, 0, 0, 0},
      {{{30, 39, -1, 52}}},
      {},
  };
  static constexpr int kChartObjectNumber = 29;
  static constexpr int kScriptEndOffset = 59;
  static constexpr auto kVarInfoHead =
      FixedText("100 S1x2'type','srcId','name','auxInfo'{{M[1],M[5],T\"y\",},{M[8],M[0],T\"");

  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(3);
    if (record(at, coverageIf, 0, at_or_below_zero(v.u)) != 0) {
      at.line(4);
      v.u = 0.0;
    }
    at.line(6);
    v.y = v.u;
  }
};

// The multi-condition decision "Z <= 0 && W <= 0" of c32: its conditions'
// start and end offsets and its predicate in postfix order (condition 0,
// condition 1, their short-circuit conjunction).
inline constexpr int32_t kWzClampConditionStarts[2] = {28, 38};
inline constexpr int32_t kWzClampConditionEnds[2] = {34, 44};
inline constexpr int32_t kWzClampPredicate[3] = {0, 1, -3};

// c32, wz_clamp_chart: if Z <= 0 && W <= 0, W = 0; end; Wz = W. Its output
// stands between its inputs in data order.
struct WzClampChart : ClampChart {
  static constexpr std::array<DataItem, 3> kData = {{
      {"W", Scope::Input, kScalar},
      {"Wz", Scope::Output, kScalar},
      {"Z", Scope::Input, kScalar},
  }};

  struct Vars {
    double nargin, nargout;
    double W, Z;
    double Wz;
  };

  // W is the working copy the clamp overwrites; the debugger may only read it.
  static constexpr std::array<Symbol, 5> kSymbols = {{
      ZQ_NARGS,
      ZQ_INPUT(W, 0),
      ZQ_INPUT(Z, 2),
      ZQ_OUTPUT(Wz, 1),
  }};

  static constexpr ScriptCoverage<1, 1> kCoverage = {
      {1, 1, 0, 0, 0, 0, 0, 2, 1},
      {{{24, 44, -1, 59}}},
      {{{28, 44, 2, 0, kWzClampConditionStarts, kWzClampConditionEnds, 3, kWzClampPredicate}}},
  };
  static constexpr int kChartObjectNumber = 30;
  static constexpr int kScriptEndOffset = 67;
  static constexpr auto kVarInfoHead =
      FixedText("100 S1x2'type','srcId','name','auxInfo'{{M[1],M[5],T\"Wz\",},{M[8],M[0],T\"");

  // Z is tested first; W only when Z passed, as && does. The decision's
  // outcome is recorded, then the if's, each with what the conditions gave.
  template <typename Context>
  static void kernel(Vars& v, const Context& at) {
    at.line(3);
    bool clamp = false;
    if (record(at, coverageCondition, 0, at_or_below_zero(v.Z)) != 0) {
      clamp = record(at, coverageCondition, 1, at_or_below_zero(v.W)) != 0;
    }
    const int outcome = clamp ? 1 : 0;
    record(at, coverageMcdc, 0, outcome);
    record(at, coverageIf, 0, outcome);
    if (clamp) {
      at.line(4);
      v.W = 0.0;
    }
    at.line(6);
    v.Wz = v.W;
  }
};

template <>
struct ChartTraits<30> : ZeroClampChart {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {417405815u, 1602248735u,
                                                                 221783697u, 3977675548u};
  static constexpr const char* kSfunChecksum = "Tj7RH2bu4o207a9GyAPYuD";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {3480919876u, 1467832716u,
                                                                  2303675959u, 3569617922u};
  static constexpr const char* kAutoinheritanceChecksum = "nShAwdPDpXiR3DVbVJ8PtG";
};

template <>
struct ChartTraits<32> : WzClampChart {
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {1512077263u, 90272117u,
                                                                 2503560485u, 3387325502u};
  static constexpr const char* kSfunChecksum = "vRCbBrpHpZ8Gv0S1yQWQtB";
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {4270313573u, 2905724859u,
                                                                  707564639u, 4027437696u};
  static constexpr const char* kAutoinheritanceChecksum = "4NpdAzbDpyPnOxfrR3QLCB";
};

}  // namespace zq_chart
