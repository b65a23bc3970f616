// The order in which a block's start (its debugger registration) and its
// output step take the port signals, seen through which refusal comes first
// when two ports are missing: the accessor reports a missing input port as the
// block's error status and the chart refuses a missing output port with its
// own message, and the first missing port met is the one reported.
//
// A velocity block's registration takes input ports 10 down to 0, then output
// ports 1 to 5; its step takes its data in descending data number. An attitude
// block takes them in descending data number in both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../missing_ports.h"
#include "velocity_test_support.h"

namespace zqcharttest {
namespace {

// What a block of chart `chart` reports when `port` is the first missing port.
std::string refusal(HostBlock& block, int chart, const Port& port) {
  const zqfacts::ChartFacts* facts = zqfacts::chart_facts(chart);
  if (facts == nullptr) {
    ADD_FAILURE() << "the chart facts have no row for chart " << chart;
    return "";
  }
  return ::zqcharttest::refusal(block, *facts, port);
}

std::vector<Port> velocity_registration_order() {
  std::vector<Port> order;
  for (int port = 10; port >= 0; --port) order.push_back({false, port});
  for (int port = 1; port <= 5; ++port) order.push_back({true, port});
  return order;
}

// Descending data number: vxk, Vx, y ... Qbias, y1 ... P, Qangolo.
std::vector<Port> velocity_step_order() {
  std::vector<Port> order = {{false, 10}, {true, 5}};
  for (int port = 9; port >= 1; --port) order.push_back({false, port});
  for (int port = 4; port >= 1; --port) order.push_back({true, port});
  order.push_back({false, 0});
  return order;
}

// Descending data number of the attitude data list.
std::vector<Port> attitude_order() {
  std::vector<Port> order;
  for (int port = 7; port >= 2; --port) order.push_back({true, port});
  for (int port = 11; port >= 1; --port) order.push_back({false, port});
  order.push_back({true, 1});
  order.push_back({false, 0});
  return order;
}

class VelocityRegistrationOrderTest : public ChartTest {
 protected:
  // Starts a new set-up block of `chart` with two ports missing; the failure.
  std::string start_without(int chart, const Port& a, const Port& b) {
    return ::zqcharttest::start_without(
        chart_block(chart, "Zorvek_Quelsim1/R" + std::to_string(++blocks_)), a, b);
  }

  // Steps a running block with two ports missing; the failure.
  static std::string step_without(HostBlock& block, const Port& a, const Port& b) {
    zqhost::MethodResult result;
    {
      CutPorts cut(block, {a, b});
      result = zqhost::step(block, 0.25);
    }
    return result.failure();
  }

  // Of every two neighbours in `order`, with both missing, the earlier one is
  // refused: together the pairs fix the whole order.
  void expect_start_order(int chart, const std::vector<Port>& order) {
    HostBlock& probe = chart_block(chart, "Zorvek_Quelsim1/Probe");
    for (size_t k = 0; k + 1 < order.size(); ++k) {
      EXPECT_EQ(start_without(chart, order[k], order[k + 1]), refusal(probe, chart, order[k]))
          << "chart " << chart << ", pair " << k;
    }
  }

 private:
  int blocks_ = 0;
};

TEST_F(VelocityRegistrationOrderTest, VelocityStartTakesInputsTenToZeroThenOutputsOneToFive) {
  for (int chart : {23, 29}) expect_start_order(chart, velocity_registration_order());
}

TEST_F(VelocityRegistrationOrderTest, AttitudeStartKeepsDescendingDataNumber) {
  expect_start_order(1, attitude_order());
}

// The velocity step keeps descending data number: the registration's order
// is the registration's own.
TEST_F(VelocityRegistrationOrderTest, VelocityStepTakesDescendingDataNumber) {
  HostBlock& block = running_block(24);
  load_inputs(block, worked_inputs());
  const std::vector<Port> order = velocity_step_order();
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    EXPECT_EQ(step_without(block, order[k], order[k + 1]), refusal(block, 24, order[k]))
        << "pair " << k;
  }
  // Nothing was written by the refused steps; with its signals back it steps.
  EXPECT_SAME_DOUBLES(std::vector<double>(4, 0.0), block.output(1));
  ASSERT_TRUE(zqhost::step(block, 0.5).ok());
  expect_outputs(worked_outputs(), block);
  zqhost::terminate(block);
}

}  // namespace
}  // namespace zqcharttest
