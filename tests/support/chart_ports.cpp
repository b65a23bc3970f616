/*
 * Moves doubles between per-port vectors and a host block's buffers, and compares or generates
 * such vectors, with port counts and widths taken from the chart's facts. Loading accepts too few
 * or too many values, while the expect functions demand one vector per port. Inputs sit at ports 0
 * and up but outputs start at port 1, so output index k is always passed to the block as k + 1.
 */
#include "chart_ports.h"

#include <gtest/gtest.h>

#include <span>

#include "host_fixture.h"

namespace zqtest {

namespace {

using zqfacts::ChartFacts;

// Stops at the shorter of the two lengths: surplus values are dropped, and elements past the last
// value keep what the buffer already held.
void load(std::span<double> buffer, const std::vector<double>& values) {
  for (size_t e = 0; e < values.size() && e < buffer.size(); ++e) buffer[e] = values[e];
}

}  // namespace

zqhost::BlockShape facts_block_shape(const ChartFacts& chart, std::string path) {
  zqhost::BlockShape shape;
  shape.path = path.empty() ? "Zorvek_Quelsim1/Chart" + std::to_string(chart.number) : path;
  for (int d : zqfacts::input_data(chart)) {
    // input_data yields indices into chart.data in port order, so the position in inputWidths is
    // the port number.
    shape.inputWidths.push_back(chart.data[static_cast<size_t>(d)].elements());
  }
  for (int d : zqfacts::output_data(chart)) {
    shape.outputWidths.push_back(chart.data[static_cast<size_t>(d)].elements());
  }
  shape.chartNumber = chart.number;
  return shape;
}

void load_inputs(zqhost::HostBlock& block, const ChartFacts& chart, const PortValues& inputs) {
  const int n = zqfacts::input_count(chart);
  for (int port = 0; port < n && port < static_cast<int>(inputs.size()); ++port) {
    load(block.input(port), inputs[static_cast<size_t>(port)]);
  }
}

void load_outputs(zqhost::HostBlock& block, const ChartFacts& chart, const PortValues& outputs) {
  const int m = zqfacts::output_count(chart);
  for (int k = 0; k < m && k < static_cast<int>(outputs.size()); ++k) {
    // The vector at k = 0 goes to port 1.
    load(block.output(k + 1), outputs[static_cast<size_t>(k)]);
  }
}

PortValues read_inputs(zqhost::HostBlock& block, const ChartFacts& chart) {
  PortValues values;
  for (int port = 0; port < zqfacts::input_count(chart); ++port) {
    const std::span<double> buffer = block.input(port);
    // Copies the elements, so the result stays as read when the block later changes its buffer.
    values.emplace_back(buffer.begin(), buffer.end());
  }
  return values;
}

PortValues read_outputs(zqhost::HostBlock& block, const ChartFacts& chart) {
  PortValues values;
  for (int k = 0; k < zqfacts::output_count(chart); ++k) {
    const std::span<double> buffer = block.output(k + 1);
    values.emplace_back(buffer.begin(), buffer.end());
  }
  return values;
}

void expect_inputs(const ChartFacts& chart, const PortValues& expected, zqhost::HostBlock& block) {
  const std::vector<int> data = zqfacts::input_data(chart);
  // The loop indexes expected by data's size, so a count mismatch must stop here. ASSERT_EQ
  // returns from this function only; the calling test carries on.
  ASSERT_EQ(expected.size(), data.size());
  for (size_t k = 0; k < data.size(); ++k) {
    EXPECT_SAME_DOUBLES(expected[k], block.input(static_cast<int>(k)))
        << "input " << chart.data[static_cast<size_t>(data[k])].name;
  }
}

void expect_outputs(const ChartFacts& chart, const PortValues& expected, zqhost::HostBlock& block) {
  const std::vector<int> data = zqfacts::output_data(chart);
  ASSERT_EQ(expected.size(), data.size());
  for (size_t k = 0; k < data.size(); ++k) {
    EXPECT_SAME_DOUBLES(expected[k], block.output(static_cast<int>(k) + 1))
        << "output " << chart.data[static_cast<size_t>(data[k])].name;
  }
}

namespace {
PortValues distinct_values(const ChartFacts& chart, const std::vector<int>& data, double base) {
  PortValues values;
  for (size_t k = 0; k < data.size(); ++k) {
    std::vector<double> port;
    for (int e = 0; e < chart.data[static_cast<size_t>(data[k])].elements(); ++e) {
      // With base 10, the datum at k = 1 gets 12.0, 12.25, 12.5 for elements 0 to 2.
      port.push_back(base + 1.0 + static_cast<double>(k) + 0.25 * e);
    }
    values.push_back(port);
  }
  return values;
}
}  // namespace

PortValues distinct_outputs(const ChartFacts& chart, double base) {
  return distinct_values(chart, zqfacts::output_data(chart), base);
}

PortValues distinct_inputs(const ChartFacts& chart, double base) {
  // The extra half shifts inputs against outputs: with base 10 the first input element is 11.5,
  // the first output element 11.0.
  return distinct_values(chart, zqfacts::input_data(chart), base + 0.5);
}

}  // namespace zqtest
