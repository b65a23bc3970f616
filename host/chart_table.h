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
  std::string_view family;  // "conversion", "attitude", "velocity" or "rotation"
  std::span<const ChartData> inputs;
  std::span<const ChartData> outputs;
};

// The chart of that number in the host's table (conversion charts 2-4, 7-9,
// 12-14, 16-21, attitude charts 1, 6, 11, velocity charts 23-27, 29 and
// rotation charts 22, 28, 31), or nullptr.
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
