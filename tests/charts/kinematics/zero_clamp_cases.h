// The zero clamps' cases and their outcome table, shared by the kernel and
// block tests: c30 (y = u, +0.0 for a u at or below zero) and c32 (Wz = W,
// +0.0 when Z and W are both at or below zero), with the lines and coverage
// records each row reports after the function entry.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zqcharttest {

using Trace = std::vector<std::string>;

inline double from_bits(uint64_t bits) {
  return std::bit_cast<double>(bits);
}

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kMax = std::numeric_limits<double>::max();
inline const double kQuietNaN = from_bits(0x7ff800000000beefull);     // payload 0xbeef
inline const double kNegativeNaN = from_bits(0xfff8000000001234ull);  // sign set, payload 0x1234
inline const double kSignallingNaN = from_bits(0x7ff0000000000001ull);
inline const double kMinSubnormal = from_bits(0x0000000000000001ull);
inline const double kMaxSubnormal = from_bits(0x000fffffffffffffull);
inline const double kNegMinSubnormal = from_bits(0x8000000000000001ull);
inline const double kNegMaxSubnormal = from_bits(0x800fffffffffffffull);
// What a kernel variable holds before a line gives it a value in these runs.
inline const double kMarker = from_bits(0x7ff80000000c1a70ull);

// The coverage kinds as the recorder is given them: if decision 1,
// condition 4, multi-condition decision 5.
inline constexpr int kIf = 1;
inline constexpr int kCondition = 4;
inline constexpr int kMcdc = 5;

// Trace entries: a line notice, or a coverage record of script object 0 (a
// state) with its kind, index and the value given.
inline std::string line(int n) {
  return "line " + std::to_string(n);
}
inline std::string eval(int kind, int index, int value) {
  return "eval " + std::to_string(kind) + " 0 1 " + std::to_string(index) + " " +
         std::to_string(value);
}

// ---------------------------------------------------------------------------
// Cases and the outcome table.

struct C30Case {
  const char* what;
  double u;
  bool atOrBelowZero;  // the table's row: clamped to +0.0, line 4 reported
};

inline const C30Case kC30Cases[] = {
    {"PlusZero", 0.0, true},
    {"MinusZero", -0.0, true},
    {"MinusInfinity", -kInf, true},
    {"NegativeOrdinary", -3.0, true},
    {"MostNegative", -kMax, true},
    {"NegativeSmallestSubnormal", kNegMinSubnormal, true},
    {"NegativeLargestSubnormal", kNegMaxSubnormal, true},
    {"PositiveOrdinary", 2.5, false},
    {"PlusInfinity", kInf, false},
    {"PositiveSmallestSubnormal", kMinSubnormal, false},
    {"PositiveLargestSubnormal", kMaxSubnormal, false},
    {"QuietNaNWithPayload", kQuietNaN, false},
    {"NegativeNaNWithPayload", kNegativeNaN, false},
    {"SignallingNaN", kSignallingNaN, false},
};

// The three rows of c32's outcome table.
enum class WzRow { ZFails, WFails, BothPass };

struct C32Case {
  const char* what;
  double W;
  double Z;
  WzRow row;
};

inline const C32Case kC32Cases[] = {
    {"ZAboveZero", -1.0, 2.0, WzRow::ZFails},
    {"WAboveZero", 3.0, -1.0, WzRow::WFails},
    {"BothBelowZero", -1.0, -1.0, WzRow::BothPass},
    {"ZNaN", -1.0, kQuietNaN, WzRow::ZFails},
    {"WNaN", kQuietNaN, -1.0, WzRow::WFails},
    {"MinusZeroWithZAboveZero", -0.0, 5.0, WzRow::ZFails},
    {"BothMinusZero", -0.0, -0.0, WzRow::BothPass},
    {"BothPlusZero", 0.0, 0.0, WzRow::BothPass},
    {"BothMinusInfinity", -kInf, -kInf, WzRow::BothPass},
    {"WPlusInfinity", kInf, 0.0, WzRow::WFails},
    {"ZPlusInfinity", -2.0, kInf, WzRow::ZFails},
    {"NegativeSubnormals", kNegMinSubnormal, kNegMaxSubnormal, WzRow::BothPass},
    {"WPositiveSubnormal", kMinSubnormal, -0.0, WzRow::WFails},
    {"ZPositiveSubnormal", -7.0, kMinSubnormal, WzRow::ZFails},
    {"ZNegativeNaN", -2.0, kNegativeNaN, WzRow::ZFails},
    {"WNegativeNaNZAboveZero", kNegativeNaN, 3.0, WzRow::ZFails},
    {"WSignallingNaN", kSignallingNaN, -4.0, WzRow::WFails},
};

// The kernel's lines and records of a table row, after the function entry.
inline Trace c30_table_trace(bool clamps) {
  if (clamps) return {line(3), eval(kIf, 0, 1), line(4), line(6)};
  return {line(3), eval(kIf, 0, 0), line(6)};
}
inline double c30_table_output(const C30Case& c) {
  return c.atOrBelowZero ? +0.0 : c.u;
}

inline Trace c32_table_trace(WzRow row) {
  switch (row) {
    case WzRow::ZFails:
      return {line(3), eval(kCondition, 0, 0), eval(kMcdc, 0, 0), eval(kIf, 0, 0), line(6)};
    case WzRow::WFails:
      return {line(3),           eval(kCondition, 0, 1), eval(kCondition, 1, 0),
              eval(kMcdc, 0, 0), eval(kIf, 0, 0),        line(6)};
    case WzRow::BothPass:
      break;
  }
  return {line(3),
          eval(kCondition, 0, 1),
          eval(kCondition, 1, 1),
          eval(kMcdc, 0, 1),
          eval(kIf, 0, 1),
          line(4),
          line(6)};
}
inline double c32_table_output(const C32Case& c) {
  return c.row == WzRow::BothPass ? +0.0 : c.W;
}

}  // namespace zqcharttest
