// Port values of a chart block, sized from the chart's facts: each port's
// elements in storage (column-major) order, inputs in input-port order (ports
// 0..n-1) and outputs in output-port order (ports 1..m).
#pragma once

#include <string>
#include <vector>

#include "chart_facts.h"
#include "host_block.h"

namespace zqtest {

using PortValues = std::vector<std::vector<double>>;

// A block shaped as the facts say: one input port per input, one output port
// per output (after output port 0), named "Zorvek_Quelsim1/Chart<N>" unless a
// path is given.
zqhost::BlockShape facts_block_shape(const zqfacts::ChartFacts& chart, std::string path = "");

void load_inputs(zqhost::HostBlock& block, const zqfacts::ChartFacts& chart,
                 const PortValues& inputs);
void load_outputs(zqhost::HostBlock& block, const zqfacts::ChartFacts& chart,
                  const PortValues& outputs);
PortValues read_inputs(zqhost::HostBlock& block, const zqfacts::ChartFacts& chart);
PortValues read_outputs(zqhost::HostBlock& block, const zqfacts::ChartFacts& chart);

// Bit comparison of every port, each named by its datum.
void expect_inputs(const zqfacts::ChartFacts& chart, const PortValues& expected,
                   zqhost::HostBlock& block);
void expect_outputs(const zqfacts::ChartFacts& chart, const PortValues& expected,
                    zqhost::HostBlock& block);

// Values that tell every port and element apart: output k (0-based) element e
// is base + 1 + k + 0.25 e; inputs the same from base + 0.5.
PortValues distinct_outputs(const zqfacts::ChartFacts& chart, double base);
PortValues distinct_inputs(const zqfacts::ChartFacts& chart, double base);

}  // namespace zqtest
