// The signal addresses of a chart's data on the block's ports, taken in
// descending data number: inputs through the wrapper's checked accessor,
// outputs from the block's output-port records (record k + 1 for the k-th
// output; record 0 is never touched).
#pragma once

#include <array>

#include "chart_instance.h"
#include "chart_layout.h"
#include "sf_runtime.h"
#include "simstruc.h"

namespace zq_chart {

// Raised when a port the chart's data table needs is missing or too small to
// hold its datum: reading or writing it would run past the host's buffer.
inline constexpr const char* kPortSignalErrorFormat =
    "Stateflow Internal Error: \nThe signal of %s port %d does not hold data '%s'.\n";

template <int N>
struct ChartSignals {
  using Layout = ChartLayout<N>;
  using Traits = ChartTraits<N>;

  // Indexed by data number. Input signals are read-only: the chart never
  // writes through them (the pointer type is shared with the outputs only so
  // the debugger can be given every datum's address alike).
  std::array<double*, Layout::kDataCount> address{};

  // Takes the addresses of the data whose numbers `wanted` selects, in
  // descending data number. Returns false when the accessor yielded no signal
  // for an input: it has then reported the error itself, and the caller must
  // stop without reading or writing any port.
  template <typename Wanted>
  bool take(SFcnBlock* block, Wanted wanted) {
    for (int d = Layout::kDataCount - 1; d >= 0; --d) {
      if (!wanted(d)) continue;
      const DataItem& item = Traits::kData[d];
      const int port = Layout::kPorts[d];
      if (item.scope == Scope::Input) {
        const double* signal = ssCheckedInputPortSignal(block, port);
        if (signal == nullptr) return false;
        if (block->inputPorts[port].width < item.shape.elements()) {
          sf_raise_error(kPortSignalErrorFormat, "input", port, item.name);
        }
        address[d] = const_cast<double*>(signal);
      } else {
        if (port >= block->numOutputPorts || block->outputPorts == nullptr ||
            block->outputPorts[port].signal == nullptr ||
            block->outputPorts[port].width < item.shape.elements()) {
          sf_raise_error(kPortSignalErrorFormat, "output", port, item.name);
        }
        address[d] = block->outputPorts[port].signal;
      }
    }
    return true;
  }

  bool take_all(SFcnBlock* block) {
    return take(block, [](int) { return true; });
  }
};

}  // namespace zq_chart
