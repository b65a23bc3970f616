#include "mathutil.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The doubles nearest to pi, pi/2, pi/4 and 3*pi/4.
const double kPi = std::bit_cast<double>(uint64_t{0x400921FB54442D18});
const double kHalfPi = std::bit_cast<double>(uint64_t{0x3FF921FB54442D18});
const double kQuarterPi = std::bit_cast<double>(uint64_t{0x3FE921FB54442D18});
const double kThreeQuarterPi = std::bit_cast<double>(uint64_t{0x4002D97C7F3321D2});

uint64_t bits(double value) {
  return std::bit_cast<uint64_t>(value);
}

struct Atan2Case {
  double y;
  double x;
  double expected;
};

TEST(MathUtil, Atan2TakesTheOrdinateFirstAndKeepsQuadrantsAndSignedZeros) {
  const Atan2Case cases[] = {
      {1.0, 0.0, kHalfPi},  // straight up: the ordinate is the first argument
      {0.0, 1.0, 0.0},      // along the abscissa
      {-1.0, 0.0, -kHalfPi},
      {1.0, 1.0, kQuarterPi},
      {1.0, -1.0, kThreeQuarterPi},
      {-1.0, -1.0, -kThreeQuarterPi},
      {0.0, -0.0, kPi},
      {-0.0, -0.0, -kPi},
      {-0.0, 0.0, -0.0},
      {0.0, 0.0, 0.0},
      {1.0, -kInf, kPi},
      {-1.0, -kInf, -kPi},
      {kInf, kInf, kQuarterPi},
  };
  for (const Atan2Case& c : cases) {
    EXPECT_EQ(bits(muDoubleScalarAtan2(c.y, c.x)), bits(c.expected))
        << "atan2(" << c.y << ", " << c.x << ")";
  }
  EXPECT_TRUE(std::isnan(muDoubleScalarAtan2(kNaN, 1.0)));
  EXPECT_TRUE(std::isnan(muDoubleScalarAtan2(1.0, kNaN)));
}

TEST(MathUtil, SineAndCosineAtExactPoints) {
  EXPECT_EQ(bits(muDoubleScalarSin(0.0)), bits(0.0));
  EXPECT_EQ(bits(muDoubleScalarSin(-0.0)), bits(-0.0));
  EXPECT_EQ(bits(muDoubleScalarCos(0.0)), bits(1.0));
  EXPECT_EQ(bits(muDoubleScalarCos(-0.0)), bits(1.0));
  EXPECT_EQ(bits(muDoubleScalarSin(kHalfPi)), bits(1.0));
  // sin and cos are not swapped, and keep the argument's sign where they should.
  EXPECT_EQ(bits(muDoubleScalarSin(-kHalfPi)), bits(-1.0));
  EXPECT_EQ(bits(muDoubleScalarCos(kPi)), bits(-1.0));
  EXPECT_TRUE(std::isnan(muDoubleScalarSin(kInf)));
  EXPECT_TRUE(std::isnan(muDoubleScalarCos(-kInf)));
  EXPECT_TRUE(std::isnan(muDoubleScalarSin(kNaN)));
}

}  // namespace
