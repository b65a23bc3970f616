// One output step of a chart: the step notices and data-range coverage, the
// MATLAB function's debugger scope over the kernel's symbol storage, its line
// notices, and the copies between the ports and the symbols. Everything lives
// in the step's own frame: no heap memory is used.
//
// Whether the debugger records is tested once, at the start of the step. A
// step it does not record runs the same body quietly: the same port takes,
// checks, time, current event, copies, kernel and output writes, with no
// notice at all. Nothing can switch the debugger on while a step runs (the
// host makes one call at a time, and a quiet step calls nothing that could),
// so the quiet step loses no notice a recorded one would have made. A
// recorded step makes every call it always made, each through the plain
// debugger names, so a debugger switched off inside it (at a line stop) stops
// recording there.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "chart_instance.h"
#include "chart_layout.h"
#include "chart_names.h"
#include "chart_signals.h"
#include "kernel_context.h"
#include "machine.h"
#include "sf_debug.h"

namespace zq_chart {

template <int N>
struct ChartStep {
  using Layout = ChartLayout<N>;
  using Traits = ChartTraits<N>;
  using Names = ChartNames<N>;
  using Vars = typename Traits::Vars;
  static_assert(std::is_standard_layout_v<Vars>, "symbol offsets need a standard layout");

  // Whether the chart's family splits the step: the step body then calls the
  // chart's own c<N>_Zorvek_Quelsim1_chart_kernel, which takes the signals
  // again. The kernel, an entry of its own, tests the debugger as the step
  // does; nothing between the two tests can change what they find.
  static constexpr bool kSplitStep = requires { Names::chart_kernel; };

  static void chart_output_body(ChartInstance* inst) {
    if (sf_debug_is_recording(machine_debug_instance)) [[unlikely]] {
      recorded_output_body(inst);
    } else {
      output_body<StepMode::Quiet>(inst);
    }
  }

  // The MATLAB function of a chart whose step calls it separately.
  static void chart_kernel(ChartInstance* inst) {
    if (sf_debug_is_recording(machine_debug_instance)) [[unlikely]] {
      kernel_body<StepMode::Recorded>(inst);
    } else {
      kernel_body<StepMode::Quiet>(inst);
    }
  }

  // The kernel's hook, for the families that have one; it does nothing.
  static void kernel_hook(ChartInstance* /*inst*/) {}

 private:
  static constexpr std::array<int, Layout::kDataCount> make_symbol_of_data() {
    std::array<int, Layout::kDataCount> symbols{};
    for (int& s : symbols) s = -1;
    for (int i = 0; i < Layout::kSymbolCount; ++i) {
      if (Traits::kSymbols[i].dataNumber >= 0) symbols[Traits::kSymbols[i].dataNumber] = i;
    }
    return symbols;
  }
  static constexpr std::array<int, Layout::kDataCount> kSymbolOfData = make_symbol_of_data();
  // The step copies every input into its symbol and every output out of it,
  // element by element: each datum needs a symbol of its own shape.
  static constexpr bool symbols_hold_the_data() {
    for (int d = 0; d < Layout::kDataCount; ++d) {
      if (kSymbolOfData[d] < 0 ||
          !(Traits::kSymbols[kSymbolOfData[d]].shape == Traits::kData[d].shape)) {
        return false;
      }
    }
    return true;
  }
  static_assert(symbols_hold_the_data(), "every input and output needs a symbol of its shape");

  // The whole step: a split step takes the signals, enters the step and calls
  // the chart's named c<N>_Zorvek_Quelsim1_chart_kernel, which takes them again.
  template <StepMode Mode>
  static void output_body(ChartInstance* inst) {
    SFcnBlock* block = inst->simStruct;
    if constexpr (kSplitStep) {
      ChartSignals<N> signals;
      if (!signals.take_all(block)) return;
      enter_step<Mode>(inst, signals);
      Names::chart_kernel(inst);
    } else {
      Vars vars;
      start_vars(vars);
      ChartSignals<N> signals;
      if (!signals.take_all(block)) return;
      enter_step<Mode>(inst, signals);
      run_function<Mode>(inst, signals, vars);
    }
    if constexpr (Mode == StepMode::Recorded) {
      sf_debug_check_state_consistency(machine_debug_instance, machine_debug_number,
                                       inst->chartNumber, inst->instanceNumber);
    }
  }

  // Kept out of line, so that the quiet step, which runs nearly always, is
  // compact.
  [[gnu::noinline]] static void recorded_output_body(ChartInstance* inst) {
    output_body<StepMode::Recorded>(inst);
  }

  template <StepMode Mode>
  static void kernel_body(ChartInstance* inst) {
    Vars vars;
    start_vars(vars);
    ChartSignals<N> signals;
    if (!signals.take_all(inst->simStruct)) return;
    run_function<Mode>(inst, signals, vars);
  }

  static double* symbol_storage(Vars& vars, int symbol) {
    return reinterpret_cast<double*>(reinterpret_cast<char*>(&vars) +
                                     Traits::kSymbols[symbol].offset);
  }

  // The per-datum and per-symbol work below is expanded at compile time: each
  // call has its data number, port, element count, symbol index, storage offset
  // and value callbacks as constants.
  using DataSequence = std::make_integer_sequence<int, Layout::kDataCount>;
  using SymbolSequence = std::make_integer_sequence<int, Layout::kSymbolCount>;

  static int event(const ChartInstance* inst, int tag) {
    return sf_debug_event(machine_debug_instance, machine_debug_number, inst->chartNumber,
                          inst->instanceNumber, 1, 1, tag, Traits::kChartObjectNumber,
                          inst->currentEvent, 0, nullptr, machine_time, 1);
  }

  // Whether every byte of Vars is the storage of exactly one symbol, and every
  // input symbol is the working copy of an input datum (the step copies it in
  // before the scope opens).
  static constexpr bool symbols_tile_vars() {
    size_t bytes = 0;
    for (int i = 0; i < Layout::kSymbolCount; ++i) {
      const Symbol& a = Traits::kSymbols[i];
      const size_t size = sizeof(double) * static_cast<size_t>(a.shape.elements());
      if (a.offset + size > sizeof(Vars)) return false;
      for (int j = i + 1; j < Layout::kSymbolCount; ++j) {
        const Symbol& b = Traits::kSymbols[j];
        const size_t sizeB = sizeof(double) * static_cast<size_t>(b.shape.elements());
        if (a.offset < b.offset + sizeB && b.offset < a.offset + size) return false;
      }
      if (a.kind == SymbolKind::Input &&
          (a.dataNumber < 0 || a.dataNumber >= Layout::kDataCount ||
           Traits::kData[a.dataNumber].scope != Scope::Input || kSymbolOfData[a.dataNumber] != i)) {
        return false;
      }
      bytes += size;
    }
    return bytes == sizeof(Vars);
  }
  static constexpr bool kSymbolsTileVars = symbols_tile_vars();

  // The family's list of value shapes (chart_families.h) must name a getter
  // and setter for every shape its symbols, and so its data, have: a missing
  // one would hand the debugger a null callback.
  static constexpr bool shapes_have_callbacks() {
    for (const Symbol& symbol : Traits::kSymbols) {
      if (!Names::has_callbacks(symbol.shape)) return false;
    }
    return true;
  }
  static_assert(shapes_have_callbacks(), "the family's value shapes miss a shape of its symbols");

  // Step 1 and what the debugger may see before a line assigns it: "nargin" and
  // "nargout" take their counts, locals and outputs start at zero. Inputs are
  // left to copy_inputs, which runs before the scope opens, so no symbol is
  // uninitialized when the debugger can first reach it; a Vars with storage of
  // no symbol is cleared whole instead.
  template <int I>
  static void start_symbol(Vars& vars) {
    constexpr Symbol symbol = Traits::kSymbols[I];
    double* storage = symbol_storage(vars, I);
    if constexpr (symbol.kind == SymbolKind::Nargin) {
      *storage = static_cast<double>(Layout::kInputCount);
    } else if constexpr (symbol.kind == SymbolKind::Nargout) {
      *storage = static_cast<double>(Layout::kOutputCount);
    } else if constexpr (symbol.kind != SymbolKind::Input) {
      for (int e = 0; e < symbol.shape.elements(); ++e) storage[e] = 0.0;
    }
  }
  template <int... I>
  static void start_symbols(Vars& vars, std::integer_sequence<int, I...>) {
    (start_symbol<I>(vars), ...);
  }
  static void start_vars(Vars& vars) {
    if constexpr (!kSymbolsTileVars) vars = Vars{};
    start_symbols(vars, SymbolSequence{});
  }

  // The leading arguments of the data-range records, read once for all of
  // them: recording a data range calls nothing back, so neither the model's
  // debugger instance nor the instance's numbers can change in between.
  struct RangeTarget {
    DebugInstance* debug;
    int32_t machine;
    uint32_t chart;
    uint32_t instance;
  };

  // One record per element of datum D, in storage order.
  template <int D, int... E>
  static void record_range(const RangeTarget& to, const ChartSignals<N>& signals,
                           std::integer_sequence<int, E...>) {
    const double* values = signals.address[D];
    (sf_cov_record_data_range(to.debug, to.machine, to.chart, to.instance, D, values[E]), ...);
  }
  template <int... D>
  static void record_ranges(const ChartInstance* inst, const ChartSignals<N>& signals,
                            std::integer_sequence<int, D...>) {
    const RangeTarget to{machine_debug_instance, machine_debug_number, inst->chartNumber,
                         inst->instanceNumber};
    (record_range<D>(to, signals,
                     std::make_integer_sequence<int, Traits::kData[D].shape.elements()>{}),
     ...);
  }

  // Time, step-entry notice, data-range coverage of every datum as its port
  // holds it now (outputs: the previous step's values), then no event; a quiet
  // step notes the time and the event alone.
  template <StepMode Mode>
  static void enter_step(ChartInstance* inst, const ChartSignals<N>& signals) {
    machine_time = inst->simStruct->time;
    if constexpr (Mode == StepMode::Recorded) {
      event(inst, stepEntryTag);
      record_ranges(inst, signals, DataSequence{});
    }
    inst->currentEvent = -1;
  }

  // Input D into its symbol's storage, output D from it to its port; other
  // data are left alone.
  template <int D>
  static void copy_input(const ChartSignals<N>& signals, Vars& vars) {
    if constexpr (Traits::kData[D].scope == Scope::Input) {
      constexpr int count = Traits::kData[D].shape.elements();
      double* storage = symbol_storage(vars, kSymbolOfData[D]);
      for (int e = 0; e < count; ++e) storage[e] = signals.address[D][e];
    }
  }
  template <int D>
  static void copy_output(const ChartSignals<N>& signals, const Vars& vars) {
    if constexpr (Traits::kData[D].scope == Scope::Output) {
      constexpr int count = Traits::kData[D].shape.elements();
      const double* storage = symbol_storage(const_cast<Vars&>(vars), kSymbolOfData[D]);
      for (int e = 0; e < count; ++e) signals.address[D][e] = storage[e];
    }
  }
  template <int... D>
  static void copy_inputs(const ChartSignals<N>& signals, Vars& vars,
                          std::integer_sequence<int, D...>) {
    (copy_input<D>(signals, vars), ...);
  }
  template <int... D>
  static void copy_outputs(const ChartSignals<N>& signals, const Vars& vars,
                           std::integer_sequence<int, D...>) {
    (copy_output<D>(signals, vars), ...);
  }

  // Symbol I into the open scope with the callbacks of its shape: a read-only
  // one with its getter alone, a writable one with its getter and setter.
  template <int I>
  static void add_symbol(DebugInstance* debug, Vars& vars) {
    constexpr Symbol symbol = Traits::kSymbols[I];
    constexpr ValueCallbacks callbacks = Names::callbacks(symbol.shape);
    if constexpr (symbol.access == Access::ReadOnly) {
      sf_debug_scope_add_readonly_var(debug, symbol_storage(vars, I), I, callbacks.getter);
    } else {
      sf_debug_scope_add_var(debug, symbol_storage(vars, I), I, callbacks.getter, callbacks.setter);
    }
  }
  template <int... I>
  static void add_symbols(DebugInstance* debug, Vars& vars, std::integer_sequence<int, I...>) {
    (add_symbol<I>(debug, vars), ...);
  }

  // Closes the symbol scope when an error unwinds the function inside it, so
  // the debugger keeps no address of this frame.
  class ScopeExit {
   public:
    explicit ScopeExit(DebugInstance* debug) : debug_(debug) {}
    ~ScopeExit() {
      if (open_) sf_debug_leave_scope(debug_);
    }
    void leave() {
      open_ = false;
      sf_debug_leave_scope(debug_);
    }

   private:
    DebugInstance* debug_;
    bool open_ = true;
  };

  // The MATLAB function over the step's symbols: recorded, with its notices,
  // its symbol scope and its function-entry coverage around the kernel; quiet,
  // the copies and the kernel alone.
  template <StepMode Mode>
  static void run_function(ChartInstance* inst, const ChartSignals<N>& signals, Vars& vars) {
    if constexpr (Mode == StepMode::Quiet) {
      copy_inputs(signals, vars, DataSequence{});
      Traits::kernel(vars, QuietKernelContext<N>(inst));
      copy_outputs(signals, vars, DataSequence{});
    } else {
      event(inst, functionEntryTag);
      copy_inputs(signals, vars, DataSequence{});
      DebugInstance* debug = machine_debug_instance;
      // An enabled debugger fills the scratch array when it opens the scope; a
      // disabled one never touches it, so it is not cleared here.
      int32_t scratch[Layout::kSymbolCount];
      sf_debug_enter_scope(debug, 0, Layout::kSymbolCount, Layout::kSymbolCount,
                           Layout::kSymbolNames.data(), scratch);
      ScopeExit scope(debug);
      add_symbols(debug, vars, SymbolSequence{});
      sf_cov_record_eval(debug, machine_debug_number, inst->chartNumber, inst->instanceNumber,
                         coverageFunction, 0, 1, 0, 0);
      const KernelContext<N> at(inst);
      Traits::kernel(vars, at);
      at.line(-Traits::kLastLine);
      scope.leave();
      copy_outputs(signals, vars, DataSequence{});
      event(inst, stepExitTag);
    }
  }
};

}  // namespace zq_chart
