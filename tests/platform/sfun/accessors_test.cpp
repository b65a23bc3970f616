// The wrapper's accessors: checked input-port access, the block handle, the
// code-generation record and the error status.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host_block.h"
#include "simstruc.h"

namespace {

zqhost::BlockShape two_inputs() {
  zqhost::BlockShape shape;
  shape.inputWidths = {1, 0, 4};  // port 1 has no signal
  shape.outputWidths = {1};
  return shape;
}

TEST(CheckedInputPortSignal, GivesTheSignalOfAnExistingPort) {
  zqhost::HostBlock block(two_inputs());
  EXPECT_EQ(ssCheckedInputPortSignal(block.sfcn(), 0), block.input(0).data());
  EXPECT_EQ(ssCheckedInputPortSignal(block.sfcn(), 2), block.input(2).data());
  EXPECT_EQ(block.sfcn()->errorStatus, "");
}

TEST(CheckedInputPortSignal, ReportsABadPortAndGivesNoAddress) {
  const struct {
    int port;
    const char* message;
  } cases[] = {
      {-1, "Input port -1 does not exist: the block has 3 input ports."},
      {3, "Input port 3 does not exist: the block has 3 input ports."},
      {1000000, "Input port 1000000 does not exist: the block has 3 input ports."},
      {1, "Input port 1 has no signal."},
  };
  for (const auto& c : cases) {
    zqhost::HostBlock block(two_inputs());
    EXPECT_EQ(ssCheckedInputPortSignal(block.sfcn(), c.port), nullptr) << c.port;
    EXPECT_EQ(block.sfcn()->errorStatus, c.message);
  }
  zqhost::BlockShape none;
  zqhost::HostBlock empty(none);
  EXPECT_EQ(ssCheckedInputPortSignal(empty.sfcn(), 0), nullptr);
  EXPECT_EQ(empty.sfcn()->errorStatus, "Input port 0 does not exist: the block has 0 input ports.");
}

// Without a block there is no port to read and no status to report to: the
// accessor gives no address.
TEST(CheckedInputPortSignal, NoBlockGivesNoAddress) {
  for (int port : {0, -1, 3}) EXPECT_EQ(ssCheckedInputPortSignal(nullptr, port), nullptr) << port;
}

// The accessor does not end the method: a caller goes on, and what the host
// is told is the first error the method met.
TEST(CheckedInputPortSignal, LaterRefusalsLeaveTheFirstReport) {
  zqhost::HostBlock block(two_inputs());
  EXPECT_EQ(ssCheckedInputPortSignal(block.sfcn(), 1), nullptr);
  EXPECT_EQ(ssCheckedInputPortSignal(block.sfcn(), 2), block.input(2).data());
  EXPECT_EQ(ssCheckedInputPortSignal(block.sfcn(), 7), nullptr);
  EXPECT_EQ(block.sfcn()->errorStatus, "Input port 1 has no signal.");
  block.sfcn()->errorStatus.clear();
  EXPECT_EQ(ssCheckedInputPortSignal(block.sfcn(), 7), nullptr);
  EXPECT_EQ(block.sfcn()->errorStatus, "Input port 7 does not exist: the block has 3 input ports.");
}

// A block of three input ports (port 1 without a signal) that counts the
// accessor's asks, with a guard count on each side of its three counts: an
// ask that touched a count outside the block's ports would show on a guard.
struct GuardedTakes {
  double signal0[1] = {1.5};
  double signal2[4] = {};
  SFcnPort ports[3] = {{signal0, 1, 0}, {nullptr, 0, 0}, {signal2, 4, 0}};
  std::array<SFcnTakeCount, 5> counts{};  // guard, ports 0 to 2, guard
  SFcnBlock block{};

  GuardedTakes() {
    block.numInputPorts = 3;
    block.inputPorts = ports;
    block.inputPortTakes = counts.data() + 1;
  }
  GuardedTakes(const GuardedTakes&) = delete;
  GuardedTakes& operator=(const GuardedTakes&) = delete;
};

// Every ask for a port of the block counts on that port, before the signal
// is checked, so a port without a signal counts too; an index outside the
// block's input ports counts nothing.
TEST(CheckedInputPortSignal, CountsEachAskOnThePortAsked) {
  GuardedTakes in;
  const struct {
    int port;
    const double* signal;
    std::array<SFcnTakeCount, 5> counts;  // after the ask
  } asks[] = {
      {0, in.signal0, {0, 1, 0, 0, 0}},
      {2, in.signal2, {0, 1, 0, 1, 0}},
      {2, in.signal2, {0, 1, 0, 2, 0}},
      {1, nullptr, {0, 1, 1, 2, 0}},  // no signal: refused, and counted
      {-1, nullptr, {0, 1, 1, 2, 0}},
      {3, nullptr, {0, 1, 1, 2, 0}},
      {1000000, nullptr, {0, 1, 1, 2, 0}},
      {std::numeric_limits<int>::min(), nullptr, {0, 1, 1, 2, 0}},
      {0, in.signal0, {0, 2, 1, 2, 0}},
  };
  for (const auto& ask : asks) {
    EXPECT_EQ(ssCheckedInputPortSignal(&in.block, ask.port), ask.signal) << ask.port;
    EXPECT_EQ(in.counts, ask.counts) << "after asking for port " << ask.port;
  }
  EXPECT_EQ(in.block.errorStatus, "Input port 1 has no signal.");
}

// A count wraps; a block without port records counts nothing.
TEST(CheckedInputPortSignal, ACountWrapsAndNoRecordsCountNothing) {
  GuardedTakes in;
  in.counts[1] = std::numeric_limits<SFcnTakeCount>::max();
  EXPECT_EQ(ssCheckedInputPortSignal(&in.block, 0), in.signal0);
  EXPECT_EQ(in.counts, (std::array<SFcnTakeCount, 5>{0, 0, 0, 0, 0}));

  in.block.inputPorts = nullptr;
  EXPECT_EQ(ssCheckedInputPortSignal(&in.block, 0), nullptr);
  EXPECT_EQ(in.counts, (std::array<SFcnTakeCount, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(in.block.errorStatus, "Input port 0 does not exist: the block has 3 input ports.");
}

// A host's block counts nothing until counting is turned on, then counts
// from 0; turned off, it keeps the counts it had; turned on again, it starts
// again from 0.
TEST(CheckedInputPortSignal, AHostBlockCountsWhileCountingIsOn) {
  zqhost::HostBlock block(two_inputs());
  EXPECT_EQ(block.sfcn()->inputPortTakes, nullptr);
  EXPECT_TRUE(block.input_takes().empty());
  const auto ask_each = [&] {
    for (int port : {0, 1, 2, 2, 3}) ssCheckedInputPortSignal(block.sfcn(), port);
  };
  const auto takes = [&] {
    return std::vector<SFcnTakeCount>(block.input_takes().begin(), block.input_takes().end());
  };
  const std::vector<SFcnTakeCount> none = {0, 0, 0};
  const std::vector<SFcnTakeCount> once = {1, 1, 2};
  ask_each();
  block.count_input_takes(true);
  EXPECT_EQ(takes(), none);
  ask_each();
  EXPECT_EQ(takes(), once);
  block.count_input_takes(false);
  EXPECT_EQ(block.sfcn()->inputPortTakes, nullptr);
  ask_each();
  EXPECT_EQ(takes(), once);
  block.count_input_takes(true);
  EXPECT_EQ(takes(), none);
  ask_each();
  EXPECT_EQ(takes(), once);
}

TEST(QueryBlockHandle, AsksTheHostWithRequest21) {
  zqhost::HostBlock block(zqhost::BlockShape{});
  block.set_handle(-0.0);
  EXPECT_EQ(std::bit_cast<uint64_t>(ssQueryBlockHandle(block.sfcn())),
            std::bit_cast<uint64_t>(-0.0));
  block.set_handle(1234.0625);
  EXPECT_EQ(std::bit_cast<uint64_t>(ssQueryBlockHandle(block.sfcn())),
            std::bit_cast<uint64_t>(1234.0625));
  ASSERT_EQ(block.requests().size(), 2u);
  EXPECT_EQ(block.requests()[1].code, 21);
  EXPECT_EQ(block.requests()[1].intArg, 0);
  EXPECT_NE(block.requests()[1].ptrArg, nullptr);
}

TEST(QueryBlockHandle, IsZeroWithoutTheRequestService) {
  zqhost::BlockShape shape;
  shape.requestService = false;
  zqhost::HostBlock block(shape);
  block.set_handle(77.5);
  EXPECT_EQ(std::bit_cast<uint64_t>(ssQueryBlockHandle(block.sfcn())),
            std::bit_cast<uint64_t>(0.0));
  EXPECT_TRUE(block.requests().empty());
}

TEST(WriteRtwNameValuePair, AddsTextPairsInOrder) {
  zqhost::HostBlock block(zqhost::BlockShape{});
  EXPECT_EQ(ssWriteRTWNameValuePair(block.sfcn(), 1, "StateflowChartType", "Embedded MATLAB"), 1);
  EXPECT_EQ(ssWriteRTWNameValuePair(block.sfcn(), 1, "Second", ""), 1);
  ASSERT_EQ(block.sfcn()->rtwRecordCount, 2);
  EXPECT_EQ(block.sfcn()->rtwRecord[0].name, "StateflowChartType");
  EXPECT_EQ(block.sfcn()->rtwRecord[0].value, "Embedded MATLAB");
  EXPECT_EQ(block.sfcn()->rtwRecord[1].name, "Second");
  EXPECT_EQ(block.sfcn()->rtwRecord[1].value, "");
  EXPECT_EQ(block.sfcn()->errorStatus, "");
}

TEST(WriteRtwNameValuePair, RefusesWhatItCannotRecord) {
  const char* noValue = nullptr;
  const struct {
    const char* name;
    int kind;
    const char* value;
    const char* message;
  } cases[] = {
      {"", 1, "v", "ssWriteRTWNameValuePair: the parameter name is empty."},
      {nullptr, 1, "v", "ssWriteRTWNameValuePair: the parameter name is empty."},
      {"Name", 1, noValue, "ssWriteRTWNameValuePair: no value for 'Name'."},
      {"Name", 2, "v", "ssWriteRTWNameValuePair: value kind 2 of 'Name' is not supported."},
  };
  for (const auto& c : cases) {
    zqhost::HostBlock block(zqhost::BlockShape{});
    EXPECT_EQ(ssWriteRTWNameValuePair(block.sfcn(), c.kind, c.name, c.value), 0) << c.message;
    EXPECT_EQ(block.sfcn()->errorStatus, c.message);
    EXPECT_EQ(block.sfcn()->rtwRecordCount, 0);
  }
}

TEST(WriteRtwNameValuePair, AFullRecordTakesNoMore) {
  zqhost::HostBlock block(zqhost::BlockShape{});
  const int capacity = static_cast<int>(std::size(block.sfcn()->rtwRecord));
  for (int i = 0; i < capacity; ++i) {
    ASSERT_EQ(ssWriteRTWNameValuePair(block.sfcn(), 1, ("N" + std::to_string(i)).c_str(), "v"), 1);
  }
  EXPECT_EQ(ssWriteRTWNameValuePair(block.sfcn(), 1, "Extra", "v"), 0);
  EXPECT_EQ(block.sfcn()->rtwRecordCount, capacity);
  EXPECT_EQ(block.sfcn()->errorStatus,
            "ssWriteRTWNameValuePair: no room for 'Extra' in the code-generation record.");
}

TEST(SetErrorStatus, StoresACopyAndANullMessageClearsIt) {
  zqhost::HostBlock block(zqhost::BlockShape{});
  std::string message = "Something failed.";
  ssSetErrorStatus(block.sfcn(), message.c_str());
  message[0] = 'X';
  EXPECT_EQ(block.sfcn()->errorStatus, "Something failed.");
  ssSetErrorStatus(block.sfcn(), nullptr);
  EXPECT_EQ(block.sfcn()->errorStatus, "");
  ssSetErrorStatus(nullptr, "ignored");  // no block: nothing to do, no crash
}

}  // namespace
