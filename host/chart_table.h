// The charts of the model Zorvek_Quelsim1 as the host wires them: data names,
// shapes and port order of each chart's inputs (input ports 0..n-1) and outputs
// (output ports 1..m), and blocks made to fit them.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host_block.h"

namespace zqhost {

struct ChartData {
  std::string_view name;
  int rows;
  int cols;
  int width() const { return rows * cols; }
};

struct ChartTraits {
  int number;
  std::string_view family;  // the family charts.def names: "conversion", "attitude", ...
  std::span<const ChartData> inputs;
  std::span<const ChartData> outputs;
};

// The chart of that number in the host's table (every chart of the model:
// 1 to 32 but 15), or nullptr.
const ChartTraits* find_chart_ports(int number);
// Whether the linked module carries chart `number`.
bool module_carries_chart(int number);

// The BlockShape of a chart: its port widths, model name and chart number, and
// the path "Zorvek_Quelsim1/Chart<N>" unless one is given.
BlockShape chart_block_shape(const ChartTraits& chart, std::string path = "");
// A block of chart `number` registered with `registry` (which may be null);
// nullptr when the host's table has no such chart.
std::unique_ptr<HostBlock> make_chart_block(int number, BlockRegistry* registry,
                                            std::string path = "");

}  // namespace zqhost
