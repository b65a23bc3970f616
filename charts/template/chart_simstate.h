// A chart's simulation state: the raw cell of its output-port values (in byte
// order of their names) and its activity flag, the description MATLAB needs
// to convert it, and the get and set through "sfprivate". Every array made on
// the way is destroyed before the call returns, also when an error leaves it.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "chart_info.h"
#include "chart_instance.h"
#include "chart_layout.h"
#include "chart_signals.h"
#include "chart_values.h"
#include "held_array.h"
#include "mex.h"
#include "sf_runtime.h"
#include "simstruc.h"

namespace zq_chart {

// The four arguments of a conversion call; destroyed in the order made.
class SimctxArguments {
 public:
  SimctxArguments() = default;
  ~SimctxArguments() { destroy(); }
  SimctxArguments(const SimctxArguments&) = delete;
  SimctxArguments& operator=(const SimctxArguments&) = delete;

  mxArray** data() { return args_; }
  void set(int i, mxArray* array) { args_[i] = array; }
  void destroy() {
    for (mxArray*& a : args_) {
      mxDestroyArray(a);
      a = nullptr;
    }
  }

 private:
  mxArray* args_[4] = {nullptr, nullptr, nullptr, nullptr};
};

template <int N>
struct ChartSimState {
  using Layout = ChartLayout<N>;
  using Traits = ChartTraits<N>;
  static constexpr int kEntryCount = Layout::kOutputCount + 1;

  static mxArray* simctx_raw2high(SFcnBlock* block) {
    ChartInstance* inst = chart_instance_of(block);
    SimctxArguments args;
    args.set(0, mxCreateString("chart_simctx_raw2high"));
    args.set(1, mxCreateDoubleScalar(ssQueryBlockHandle(block)));
    args.set(2, pack_raw_simctx(inst));
    args.set(3, build_simstate_info());
    HeldArray result;
    const int status = sf_call_matlab_trapped(1, result.slot(), 4, args.data(), "sfprivate");
    args.destroy();
    if (status != 0 || result.get() == nullptr) {
      result.release();
      sf_raise_error("Stateflow Internal Error: \nError calling 'chart_simctx_raw2high'.\n");
    }
    return result.take();
  }

  static void simctx_high2raw(SFcnBlock* block, const mxArray* state) {
    ChartInstance* inst = chart_instance_of(block);
    SimctxArguments args;
    args.set(0, mxCreateString("chart_simctx_high2raw"));
    args.set(1, mxCreateDoubleScalar(ssQueryBlockHandle(block)));
    args.set(2, mxDuplicateArray(state));
    args.set(3, build_simstate_info());
    HeldArray result;
    const int status = sf_call_matlab_trapped(1, result.slot(), 4, args.data(), "sfprivate");
    args.destroy();
    if (status != 0 || result.get() == nullptr) {
      result.release();
      sf_raise_error("Stateflow Internal Error: \nError calling 'chart_simctx_high2raw'.\n");
    }
    // The raw form comes from outside the module: nothing is restored from
    // anything but a cell of exactly this chart's entries.
    if (!is_raw_form(result.get())) {
      result.release();
      refuse_raw_form();
    }
    unpack_raw_simctx(inst, mxDuplicateArray(result.get()));
    result.release();
  }

  // The raw form: one entry per output (byte order of names), then the flag.
  static mxArray* pack_raw_simctx(ChartInstance* inst) {
    ChartSignals<N> signals;
    signals.take(inst->simStruct, [](int d) { return Traits::kData[d].scope == Scope::Output; });
    HeldArray cell;
    sf_mx_take_copy(cell.slot(), sf_mx_new_cell_column(kEntryCount), 0);
    for (int i = 0; i < Layout::kOutputCount; ++i) {
      const int d = Layout::kRawStateOrder[i];
      const Shape shape = Traits::kData[d].shape;
      HeldArray entry;
      if (shape.scalar()) {
        const double value = signals.address[d][0];
        sf_mx_take_copy(entry.slot(), sf_mx_from_native("y", &value, sfTypeDouble, 0, 0, 0, 0), 0);
      } else {
        sf_mx_take_copy(entry.slot(),
                        sf_mx_from_native("y", signals.address[d], sfTypeDouble, 0, 1, 0, 2,
                                          shape.rows, shape.cols),
                        0);
      }
      sf_mx_cell_put(cell.get(), i, entry.take());
    }
    HeldArray flag;
    const uint8_t active = inst->is_active;
    sf_mx_take_copy(flag.slot(), sf_mx_from_native("y", &active, sfTypeUint8, 0, 0, 0, 0), 0);
    sf_mx_cell_put(cell.get(), kEntryCount - 1, flag.take());
    HeldArray raw;
    sf_mx_take_copy(raw.slot(), cell.take(), 0);
    return raw.take();
  }

  // SimStateInfo: the chart checksum and the decoded "varInfo".
  static mxArray* build_simstate_info() {
    const char* fields[] = {"chartChecksum", "varInfo"};
    HeldArray info(mxCreateStructMatrix(1, 1, 2, fields));
    const char* chunks[] = {Layout::kVarInfoText.c_str()};
    HeldArray varInfo(sf_decode_struct_chunks(chunks, kEntryCount, 10));
    mxArray* checksum = mxCreateDoubleMatrix(1, 4, mxREAL);
    ChartInfo<N>::fill_chart_checksum(&checksum);
    mxSetField(info.get(), 0, "chartChecksum", checksum);
    mxSetField(info.get(), 0, "varInfo", varInfo.take());
    return info.take();
  }

  // Writes a raw form back entry by entry; takes over raw. A raw form that is
  // not a cell of the chart's entries is refused before anything is written;
  // otherwise each entry's import tests it under the datum's name, and a
  // refused entry leaves the entries before it restored.
  static void unpack_raw_simctx(ChartInstance* inst, mxArray* raw) {
    HeldArray given(raw);
    if (!is_raw_form(given.get())) {
      given.release();
      refuse_raw_form();
    }
    HeldArray cell(sf_mx_share(given.get()));
    ChartSignals<N> signals;
    signals.take(inst->simStruct, [](int d) { return Traits::kData[d].scope == Scope::Output; });
    restore_outputs(cell.get(), signals, std::make_index_sequence<Layout::kOutputCount>());
    inst->is_active =
        FlagValues::import_named(entry(cell.get(), kEntryCount - 1), Layout::kIsActiveName.c_str());
    cell.release();
    after_unpack_simctx(inst);
    given.release();
  }

  static void after_unpack_simctx(ChartInstance* /*inst*/) {}

 private:
  static bool is_raw_form(const mxArray* raw) {
    return raw != nullptr && mxIsCell(raw) &&
           mxGetNumberOfElements(raw) == static_cast<size_t>(kEntryCount);
  }

  [[noreturn]] static void refuse_raw_form() {
    sf_raise_error("%s", Layout::kRawFormErrorText.c_str());
  }

  // A fresh shared reference to entry i of the raw cell (null for an unset
  // entry, which the import refuses).
  static mxArray* entry(const mxArray* cell, int i) { return sf_mx_share(sf_mx_cell_at(cell, i)); }

  template <size_t... I>
  static void restore_outputs(const mxArray* cell, ChartSignals<N>& signals,
                              std::index_sequence<I...>) {
    (restore_output<static_cast<int>(I)>(cell, signals), ...);
  }

  template <int I>
  static void restore_output(const mxArray* cell, ChartSignals<N>& signals) {
    constexpr int d = Layout::kRawStateOrder[I];
    constexpr Shape shape = Traits::kData[d].shape;
    double values[shape.elements()];
    // A datum's value is marshalled like its registration describes it: a
    // 1x1 with no dimensions, anything else with its two.
    DoubleValues<shape.rows, shape.cols, shape.scalar() ? 0 : 2>::import_named(
        entry(cell, I), Traits::kData[d].name, values);
    for (int e = 0; e < shape.elements(); ++e) signals.address[d][e] = values[e];
  }
};

}  // namespace zq_chart
