// The test support other test programs rely on.
#include "host_fixture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "machine.h"

namespace {

// Equality here means the same 64 bits, so equal NaNs match while 0.0 and -0.0 do not, the reverse
// of what == gives.
TEST(SameDoubleTest, ComparesBitsNotValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Setting the lowest payload bit keeps the value a NaN but changes its pattern, for example
  // 0x7ff8000000000000 to 0x7ff8000000000001.
  const double otherNan = std::bit_cast<double>(zqtest::bits(nan) | 1u);
  EXPECT_TRUE(zqtest::SameDouble("a", "b", nan, nan));
  EXPECT_TRUE(zqtest::SameDouble("a", "b", -0.0, -0.0));
  EXPECT_FALSE(zqtest::SameDouble("a", "b", 0.0, -0.0));
  EXPECT_FALSE(zqtest::SameDouble("a", "b", nan, otherNan));
  // The two arguments are neighbouring doubles, which shows that no rounding tolerance is applied.
  EXPECT_FALSE(zqtest::SameDouble("a", "b", 1.0, std::nextafter(1.0, 2.0)));
  const std::string message = zqtest::SameDouble("expected", "actual", 0.0, -0.0).message();
  EXPECT_EQ(message,
            "actual is -0 (0x8000000000000000), expected expected = 0 (0x0000000000000000)");

  const std::vector<double> values = {1.0, -0.0};
  EXPECT_TRUE(zqtest::SameDoubles("e", "a", values, std::vector<double>{1.0, -0.0}));
  EXPECT_FALSE(zqtest::SameDoubles("e", "a", values, std::vector<double>{1.0, 0.0}));
  EXPECT_FALSE(zqtest::SameDoubles("e", "a", values, std::vector<double>{1.0}));
}

// A fixture used outside gtest's own run, to watch its TearDown.
class Probe : public zqtest::HostTest {
 public:
  void TestBody() override {}
  using HostTest::chart_block;
  using HostTest::session;
  using HostTest::TearDown;
};

// EXPECT_NONFATAL_FAILURE runs its statement inside a static function, which cannot name local
// variables, so the probe has to be reached through a global.
Probe* g_probe = nullptr;

TEST(HostTestFixtureTest, TearDownTerminatesABlockLeftRunningAndSaysSo) {
  const size_t live = zqmx::live_arrays();
  {
    Probe probe;
    g_probe = &probe;
    zqhost::HostBlock& block = probe.chart_block(2);
    EXPECT_EQ(zqmx::session(), &probe.session());
    ASSERT_TRUE(zqhost::set_up(block).ok());
    ASSERT_TRUE(zqhost::start(block).ok());
    EXPECT_EQ(machine_start_count, 1u);
    // Start left one chart instance and no terminate ran, so TearDown has to report it and also
    // end it, which brings the count from 1 back to 0.
    EXPECT_NONFATAL_FAILURE(g_probe->TearDown(), "still held a chart instance");
    EXPECT_EQ(machine_start_count, 0u);
    g_probe = nullptr;
  }
  EXPECT_EQ(zqmx::live_arrays(), live);
}

TEST(HostTestFixtureTest, ChartBlocksAreRegisteredWithTheFixturesSession) {
  Probe probe;
  zqhost::HostBlock& a = probe.chart_block(2);
  zqhost::HostBlock& b = probe.chart_block(16, "Zorvek_Quelsim1/Other");
  EXPECT_EQ(probe.session().blocks().find(a.handle()), &a);
  EXPECT_EQ(probe.session().blocks().find(b.handle()), &b);
  EXPECT_EQ(b.path(), "Zorvek_Quelsim1/Other");
  probe.TearDown();
  EXPECT_EQ(probe.session().blocks().size(), 0u);
}

}  // namespace
