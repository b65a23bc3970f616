// The signal addresses of a chart's data on the block's ports, taken in
// descending data number or in an order of the chart's own: inputs through
// the wrapper's checked accessor, outputs from the block's output-port records
// (record k + 1 for the k-th output; record 0 is never touched).
#pragma once

#include <array>
#include <utility>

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

  // Indexed by data number; set by take(), which leaves null the data it was
  // not asked for and those it could not take. Input signals are read-only:
  // the chart never writes through them (the pointer type is shared with the
  // outputs only so the debugger can be given every datum's address alike).
  // Not cleared on construction: take() writes every entry.
  std::array<double*, Layout::kDataCount> address;

  using Order = std::array<int, Layout::kDataCount>;

  // Takes the addresses of the data whose numbers `wanted` selects, in the
  // order of data numbers `order` (descending data number unless given).
  // Returns false when the accessor yielded no signal for an input: it has
  // then reported the error itself (or left standing one the method had
  // already reported). The take still goes on through the other
  // data, so a caller that registers what it gets can register them; a caller
  // that reads or writes ports must stop. Once an input is refused the method
  // has failed, and a later port that is missing or too small is left null
  // instead of raised, so the first fault met is the one reported. The data
  // are walked at compile time: each datum's port, scope and size are
  // constants of its own check.
  template <Order order = Layout::kDescendingData, typename Wanted>
  bool take(SFcnBlock* block, Wanted wanted) {
    return take_positions<order, 0>(block, wanted,
                                    std::make_integer_sequence<int, Layout::kDataCount>{});
  }

  template <Order order = Layout::kDescendingData>
  bool take_all(SFcnBlock* block) {
    return take<order>(block, [](int) { return true; });
  }

 private:
  // Positions First, First + 1, ... of `order`; the fold runs left to right
  // and stops at a refused input, which hands the rest of the order on to
  // take_rest.
  template <Order order, int First, typename Wanted, int... K>
  bool take_positions(SFcnBlock* block, Wanted wanted, std::integer_sequence<int, K...>) {
    return (take_one<order, First + K>(block, wanted) && ...);
  }

  template <Order order, int P, typename Wanted>
  bool take_one(SFcnBlock* block, Wanted wanted) {
    constexpr int D = order[P];
    if (!wanted(D)) {
      address[D] = nullptr;
      return true;
    }
    constexpr DataItem item = Traits::kData[D];
    constexpr int port = Layout::kPorts[D];
    if constexpr (item.scope == Scope::Input) {
      const double* signal = ssCheckedInputPortSignal(block, port);
      if (signal == nullptr) [[unlikely]] {
        address[D] = nullptr;
        take_rest<order, P + 1>(block, wanted);
        return false;
      }
      if (!holds<D>(block)) sf_raise_error(kPortSignalErrorFormat, "input", port, item.name);
      address[D] = const_cast<double*>(signal);
    } else {
      if (!holds<D>(block)) sf_raise_error(kPortSignalErrorFormat, "output", port, item.name);
      address[D] = block->outputPorts[port].signal;
    }
    return true;
  }

  // The data after a refused input: taken where they can be, null where not,
  // nothing raised. A block that steps has every signal, so this stays out
  // of the step's way.
  template <Order order, int First, typename Wanted>
  [[gnu::cold, gnu::noinline]] void take_rest(SFcnBlock* block, Wanted wanted) {
    take_rest_positions<order, First>(
        block, wanted, std::make_integer_sequence<int, Layout::kDataCount - First>{});
  }

  // After the last position there is nothing left to take.
  template <Order order, int First, typename Wanted, int... K>
  void take_rest_positions([[maybe_unused]] SFcnBlock* block, [[maybe_unused]] Wanted wanted,
                           std::integer_sequence<int, K...>) {
    (take_what_there_is<order[First + K]>(block, wanted), ...);
  }

  template <int D, typename Wanted>
  void take_what_there_is(SFcnBlock* block, Wanted wanted) {
    address[D] = nullptr;
    if (!wanted(D)) return;
    constexpr int port = Layout::kPorts[D];
    if constexpr (Traits::kData[D].scope == Scope::Input) {
      const double* signal = ssCheckedInputPortSignal(block, port);
      if (signal != nullptr && holds<D>(block)) address[D] = const_cast<double*>(signal);
    } else if (holds<D>(block)) {
      address[D] = block->outputPorts[port].signal;
    }
  }

  // Whether datum D's port is there and wide enough for it (an input port
  // whose signal the accessor has already given).
  template <int D>
  static bool holds(const SFcnBlock* block) {
    constexpr int port = Layout::kPorts[D];
    constexpr int elements = Traits::kData[D].shape.elements();
    if constexpr (Traits::kData[D].scope == Scope::Input) {
      return block->inputPorts[port].width >= elements;
    } else {
      return port < block->numOutputPorts && block->outputPorts != nullptr &&
             block->outputPorts[port].signal != nullptr &&
             block->outputPorts[port].width >= elements;
    }
  }
};

}  // namespace zq_chart
