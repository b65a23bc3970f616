// The order in which a block's start (its debugger registration) and its
// output step take the port signals, seen through which refusal comes first
// when two ports are missing: the accessor reports a missing input port as the
// block's error status and the chart refuses a missing output port with its
// own message, and each stops at the first missing port it meets.
//
// A velocity block's registration takes input ports 10 down to 0, then output
// ports 1 to 5; its step takes its data in descending data number. An attitude
// block takes them in descending data number in both.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "chart_signals.h"
#include "velocity_test_support.h"

namespace zqcharttest {
namespace {

struct Port {
  bool output;
  int port;
};

const char* const kVelocityOutputs[6] = {"", "P", "bias1", "K1", "y1", "Vx"};
const char* const kAttitudeOutputs[8] = {"", "Angolo", "Atan", "P", "bias1", "K1", "y1", "angle1"};

// Takes the signals of some ports away and puts them back when it ends.
class CutPorts {
 public:
  CutPorts(HostBlock& block, const std::vector<Port>& ports) {
    for (const Port& p : ports) {
      SFcnPort* record =
          p.output ? &block.sfcn()->outputPorts[p.port] : &block.sfcn()->inputPorts[p.port];
      cut_.push_back({record, record->signal});
      record->signal = nullptr;
    }
  }
  ~CutPorts() {
    for (auto& [record, signal] : cut_) record->signal = signal;
  }
  CutPorts(const CutPorts&) = delete;
  CutPorts& operator=(const CutPorts&) = delete;

 private:
  std::vector<std::pair<SFcnPort*, double*>> cut_;
};

// What the block reports when `port` is the first missing port met.
std::string refusal(HostBlock& block, int chart, const Port& port) {
  if (port.output) {
    const char* name = chart == 1 ? kAttitudeOutputs[port.port] : kVelocityOutputs[port.port];
    char text[256];
    std::snprintf(text, sizeof text, zq_chart::kPortSignalErrorFormat, "output", port.port, name);
    return text;
  }
  // The accessor's own report, taken from it with the port cut.
  const std::string saved = block.sfcn()->errorStatus;
  SFcnPort& record = block.sfcn()->inputPorts[port.port];
  double* signal = record.signal;
  record.signal = nullptr;
  EXPECT_EQ(ssCheckedInputPortSignal(block.sfcn(), port.port), nullptr);
  record.signal = signal;
  std::string message = block.sfcn()->errorStatus;
  block.sfcn()->errorStatus = saved;
  EXPECT_FALSE(message.empty());
  return message;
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
    HostBlock& block = chart_block(chart, "Zorvek_Quelsim1/R" + std::to_string(++blocks_));
    EXPECT_TRUE(zqhost::set_up(block).ok());
    zqhost::MethodResult result;
    {
      CutPorts cut(block, {a, b});
      result = zqhost::start(block);
    }
    EXPECT_NE(instance(block), nullptr);
    const zqhost::MethodResult terminated = zqhost::terminate(block);
    EXPECT_TRUE(terminated.ok()) << terminated.failure();
    return result.failure();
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

// The same two missing ports: a velocity start meets input 0 before output 1
// (all inputs first), an attitude start meets output 1 first (data 1 comes
// before data 0).
TEST_F(VelocityRegistrationOrderTest, InputZeroAndOutputOneTellTheFamiliesApart) {
  const Port input0{false, 0};
  const Port output1{true, 1};
  HostBlock& probe25 = chart_block(25, "Zorvek_Quelsim1/P25");
  HostBlock& probe1 = chart_block(1, "Zorvek_Quelsim1/P1");
  EXPECT_EQ(start_without(25, output1, input0), refusal(probe25, 25, input0));
  EXPECT_EQ(start_without(1, output1, input0), refusal(probe1, 1, output1));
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
