// The order in which every carried chart's start (its debugger registration)
// takes the port signals, from the registration order its facts give its
// family, seen through which refusal comes first when two ports are missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../missing_ports.h"
#include "shared_chart_test.h"

namespace zqcharttest {
namespace {

class ChartRegistrationOrderTest : public SharedChartTest {
 protected:
  std::string start_without(const Port& a, const Port& b) {
    return ::zqcharttest::start_without(fact_block("Zorvek_Quelsim1/R" + std::to_string(++blocks_)),
                                        a, b);
  }

 private:
  int blocks_ = 0;
};

// Of every two neighbours in the order, with both missing, the earlier one is
// refused: together the pairs fix the whole order.
TEST_P(ChartRegistrationOrderTest, StartTakesThePortsInItsFamilysOrder) {
  const std::vector<Port> order = zqfacts::registration_ports(facts());
  ASSERT_EQ(order.size(), facts().data.size());
  HostBlock& probe = fact_block("Zorvek_Quelsim1/Probe");
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    EXPECT_EQ(start_without(order[k], order[k + 1]), refusal(probe, facts(), order[k]))
        << "pair " << k;
  }
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(ChartRegistrationOrderTest);

// Input port 0 and output port 1 missing together: a velocity start meets
// input 0 first (all inputs come first); an attitude start meets output 1
// first (its data 1 comes before data 0). A radian-to-degree start meets
// output 1 (Deg, data 1) first, a degree-to-radian start input 0 (Deg, data 1).
class FirstMissingPortTest : public ChartTest {};

TEST_F(FirstMissingPortTest, InputZeroAndOutputOneTellTheOrdersApart) {
  const Port input0{false, 0};
  const Port output1{true, 1};
  const struct {
    int chart;
    Port first;
  } cases[] = {{25, input0}, {1, output1}, {2, output1}, {16, input0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("chart " + std::to_string(c.chart));
    const zqfacts::ChartFacts* facts = zqfacts::chart_facts(c.chart);
    ASSERT_NE(facts, nullptr);
    HostBlock& probe = chart_block(c.chart, "Zorvek_Quelsim1/P" + std::to_string(c.chart));
    HostBlock& block = chart_block(c.chart, "Zorvek_Quelsim1/S" + std::to_string(c.chart));
    EXPECT_EQ(start_without(block, output1, input0), refusal(probe, *facts, c.first));
  }
}

}  // namespace
}  // namespace zqcharttest
