// The fifteen unit-conversion charts through mexFunction: results bit for bit,
// the chained conversion and the order of a degree-to-radian step's records.
// Each chart's identity values are checked by the shared suites.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "../chart_test_support.h"

namespace zqcharttest {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Built from its bit pattern so that sign and payload are fixed; the results are compared bit for
// bit, and a NaN never equals itself under ==.
const double kNaN = std::bit_cast<double>(uint64_t{0x7ff8000000000000ull});

struct Conversion {
  double in;
  double out;
};

// Radians to degrees: one multiplication by the stored 57.2957795.
const Conversion kRadToDeg[] = {
    {1.0, 57.2957795},   // the stored factor itself, not 180/pi = 57.29577951308232
    {0.5, 28.64788975},  //
    {2.0, 114.591559},
    {0.1, 5.72957795},
    {-123.456, -7073.507753952001},
    {0.0, 0.0},
    {-0.0, -0.0},
    {kInf, kInf},
    {-kInf, -kInf},
    {3e306, 1.7188733850000002e308},
    {4e306, kInf},  // above about 3.1376e306 the product overflows
    {-4e306, -kInf},
    {kNaN, kNaN},
};

// Degrees to radians: one multiplication by the stored 0.0174532925.
const Conversion kDegToRad[] = {
    {180.0, 3.1415926499999998},  // not pi = 3.141592653589793
    {360.0, 6.2831852999999995},
    {1.0, 0.0174532925},
    {0.1, 0.00174532925},
    {-0.0, -0.0},
    {0.0, 0.0},
    {kInf, kInf},
    {-kInf, -kInf},
    {kNaN, kNaN},
};

class ConversionTest : public ChartTest {
 protected:
  // Needs a block that is already initialized. A failed step is recorded without stopping the
  // test, so the value returned is then whatever the output port holds.
  double convert(HostBlock& block, double in) {
    block.set_input(0, {in});
    const zqhost::MethodResult result = zqhost::step(block, 0.0);
    EXPECT_TRUE(result.ok()) << result.failure();
    return block.output(1)[0];
  }

  // Count is deduced from the array, so rows can be added to a table freely. One block takes a
  // chart through the whole table, so a result that depended on the preceding row would show up as
  // a mismatch.
  template <size_t Count>
  void expect_group(const std::vector<int>& charts, const Conversion (&table)[Count]) {
    for (int chart : charts) {
      HostBlock& block = running_block(chart);
      for (const Conversion& c : table) {
        EXPECT_SAME_DOUBLE(c.out, convert(block, c.in)) << "chart " << chart << " input " << c.in;
      }
      zqhost::terminate(block);
    }
  }
};

TEST_F(ConversionTest, RadianToDegreeChartsMultiplyByTheStoredFactor) {
  expect_group(rad_to_deg_charts(), kRadToDeg);
}

TEST_F(ConversionTest, DegreeToRadianChartsMultiplyByTheStoredFactor) {
  expect_group(deg_to_rad_charts(), kDegToRad);
}

// Both stored factors are rounded, so their product falls just short of 1: 1.0 becomes 57.2957795,
// and multiplying that by 0.0174532925 gives 0.9999999986290037.
TEST_F(ConversionTest, ThereAndBackIsNotTheIdentity) {
  HostBlock& toDeg = running_block(2, "Zorvek_Quelsim1/ToDeg");
  HostBlock& toRad = running_block(16, "Zorvek_Quelsim1/ToRad");
  const double degrees = convert(toDeg, 1.0);
  EXPECT_SAME_DOUBLE(0.9999999986290037, convert(toRad, degrees));
  zqhost::terminate(toDeg);
  zqhost::terminate(toRad);
}

TEST_F(ConversionTest, OutputStaysUntilTheNextStep) {
  HostBlock& block = running_block(7);
  EXPECT_SAME_DOUBLE(57.2957795, convert(block, 1.0));
  // Changes the input without a step; the port must still show the result for 1.0.
  block.set_input(0, {2.0});
  EXPECT_SAME_DOUBLE(57.2957795, block.output(1)[0]);
  EXPECT_SAME_DOUBLE(114.591559, convert(block, 2.0));
  zqhost::terminate(block);
}

TEST_F(ConversionTest, DegreeToRadianStepRecordsTheOldOutputBeforeTheInput) {
  for (int chart : deg_to_rad_charts()) {
    // Must come before the block is created, since it affects just the debugger instances made
    // while it lives.
    DebuggerOn debugger;
    HostBlock& block = running_block(chart);
    // A recognisable old value: the step itself would give about 0.785 for 45, so 0.75 in the log
    // proves the output was recorded before being overwritten.
    block.output(1)[0] = 0.75;
    block.set_input(0, {45.0});
    // Drops records made before the step.
    zqdbg::clear_log(machine_debug_instance);
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    std::vector<std::string> ranges;
    for (const std::string& record : zqdbg::log(machine_debug_instance)) {
      if (record.rfind("sf_cov_record_data_range(", 0) == 0) ranges.push_back(record);
    }
    // Datum 0 is the output and datum 1 the input; comparing whole vectors checks order and count
    // too.
    EXPECT_EQ(ranges, (std::vector<std::string>{"sf_cov_record_data_range(1,1,1,0,0.75)",
                                                "sf_cov_record_data_range(1,1,1,1,45)"}))
        << "chart " << chart;
    zqhost::terminate(block);
  }
}

}  // namespace
}  // namespace zqcharttest
