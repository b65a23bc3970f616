// Port signals taken away from a block for a test, and what the block reports
// when a missing port is the first it meets: the accessor reports a missing
// input port as the block's error status and the chart refuses a missing
// output port with its own message naming the datum.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "chart_facts.h"
#include "chart_signals.h"
#include "host_block.h"
#include "method_driver.h"

namespace zqcharttest {

using Port = zqfacts::PortRef;

// Takes the signals of some ports away and puts them back when it ends.
class CutPorts {
 public:
  CutPorts(zqhost::HostBlock& block, const std::vector<Port>& ports) {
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

// What `block` of the chart `chart` reports when `port` is the first missing
// port met.
inline std::string refusal(zqhost::HostBlock& block, const zqfacts::ChartFacts& chart,
                           const Port& port) {
  if (port.output) {
    const std::vector<int> outputs = zqfacts::output_data(chart);
    if (port.port < 1 || port.port > static_cast<int>(outputs.size())) {
      ADD_FAILURE() << "chart " << chart.number << " has no output port " << port.port;
      return "";
    }
    const char* name = chart.data[static_cast<size_t>(outputs[port.port - 1])].name;
    char text[256];
    std::snprintf(text, sizeof text, zq_chart::kPortSignalErrorFormat, "output", port.port, name);
    return text;
  }
  // The accessor's own report, taken from it with the port cut (it reports
  // only into a clear error status).
  const std::string saved = block.sfcn()->errorStatus;
  block.sfcn()->errorStatus.clear();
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

// Sets up a new block, starts it with ports `a` and `b` missing and
// terminates it; the start's failure.
inline std::string start_without(zqhost::HostBlock& block, const Port& a, const Port& b) {
  EXPECT_TRUE(zqhost::set_up(block).ok());
  zqhost::MethodResult result;
  {
    CutPorts cut(block, {a, b});
    result = zqhost::start(block);
  }
  EXPECT_NE(block.sfcn()->userData, nullptr) << "the refused start left no chart instance";
  const zqhost::MethodResult terminated = zqhost::terminate(block);
  EXPECT_TRUE(terminated.ok()) << terminated.failure();
  return result.failure();
}

}  // namespace zqcharttest
