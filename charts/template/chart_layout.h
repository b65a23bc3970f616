// Facts every part of the template derives from a chart's data table at
// compile time: input and output counts, each datum's port, the order of the
// simulation-state entries, and the chart's own names and messages.
#pragma once

#include <array>
#include <cstddef>

#include "chart_traits.h"
#include "fixed_text.h"

namespace zq_chart {

constexpr bool text_less(const char* a, const char* b) {
  // Plain byte order: upper-case letters sort before lower-case ones.
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

template <int N>
struct ChartLayout {
  using Traits = ChartTraits<N>;
  static constexpr int kChartFileNumber = N;
  static constexpr int kDataCount = static_cast<int>(Traits::kData.size());
  static constexpr int kSymbolCount = static_cast<int>(Traits::kSymbols.size());

  static constexpr int count_scope(Scope scope) {
    int n = 0;
    for (const DataItem& d : Traits::kData) n += d.scope == scope ? 1 : 0;
    return n;
  }
  static constexpr int kInputCount = count_scope(Scope::Input);
  static constexpr int kOutputCount = count_scope(Scope::Output);

  // The port of each datum: input port k for the k-th input, output port k + 1
  // for the k-th output, counted in data order.
  static constexpr std::array<int, kDataCount> make_ports() {
    std::array<int, kDataCount> ports{};
    int inputs = 0;
    int outputs = 0;
    for (int i = 0; i < kDataCount; ++i) {
      ports[i] = Traits::kData[i].scope == Scope::Input ? inputs++ : 1 + outputs++;
    }
    return ports;
  }
  static constexpr std::array<int, kDataCount> kPorts = make_ports();

  // Data numbers of the inputs in input-port order, of the outputs in
  // output-port order.
  template <Scope S, int Count>
  static constexpr std::array<int, Count> data_of_scope() {
    std::array<int, Count> numbers{};
    int k = 0;
    for (int i = 0; i < kDataCount; ++i) {
      if (Traits::kData[i].scope == S) numbers[k++] = i;
    }
    return numbers;
  }
  static constexpr std::array<int, kInputCount> kInputData =
      data_of_scope<Scope::Input, kInputCount>();
  static constexpr std::array<int, kOutputCount> kOutputData =
      data_of_scope<Scope::Output, kOutputCount>();

  // Data numbers in the order their signal addresses are fetched.
  static constexpr std::array<int, kDataCount> make_address_order(AddressOrder order) {
    std::array<int, kDataCount> numbers{};
    int k = 0;
    if (order == AddressOrder::DescendingData) {
      for (int d = kDataCount - 1; d >= 0; --d) numbers[k++] = d;
      return numbers;
    }
    if (order == AddressOrder::InputsThenOutputs) {
      for (int i = 0; i < kInputCount; ++i) numbers[k++] = kInputData[i];
    } else {
      for (int i = kInputCount - 1; i >= 0; --i) numbers[k++] = kInputData[i];
    }
    for (int i = 0; i < kOutputCount; ++i) numbers[k++] = kOutputData[i];
    return numbers;
  }
  // The output step, the simulation state and the export take their data in
  // descending data number; the registration takes them in the chart's order.
  static constexpr std::array<int, kDataCount> kDescendingData =
      make_address_order(AddressOrder::DescendingData);
  static constexpr std::array<int, kDataCount> kRegistrationAddressOrder =
      make_address_order(Traits::kRegistrationAddresses);

  // The simulation state's output entries: the outputs in byte order of their names.
  static constexpr std::array<int, kOutputCount> make_raw_state_order() {
    std::array<int, kOutputCount> order = kOutputData;
    for (int i = 1; i < kOutputCount; ++i) {
      for (int j = i;
           j > 0 && text_less(Traits::kData[order[j]].name, Traits::kData[order[j - 1]].name);
           --j) {
        const int t = order[j];
        order[j] = order[j - 1];
        order[j - 1] = t;
      }
    }
    return order;
  }
  static constexpr std::array<int, kOutputCount> kRawStateOrder = make_raw_state_order();

  // debugSymbolNames: the symbols' names in scope order.
  static constexpr std::array<const char*, kSymbolCount> make_symbol_names() {
    std::array<const char*, kSymbolCount> names{};
    for (int i = 0; i < kSymbolCount; ++i) names[i] = Traits::kSymbols[i].name;
    return names;
  }
  static constexpr std::array<const char*, kSymbolCount> kSymbolNames = make_symbol_names();

  static constexpr auto kIsActiveName =
      FixedText("is_active_c") + decimal_text<N>() + FixedText("_Zorvek_Quelsim1");
  static constexpr auto kDispatcherErrorFormat =
      FixedText("Stateflow Internal Error:\nError calling c") + decimal_text<N>() +
      FixedText("_Zorvek_Quelsim1_method_dispatcher.\nCan't handle method %d.\n");
  static constexpr auto kVarInfoText = Traits::kVarInfoHead + kIsActiveName + Traits::kVarInfoTail;
  // Raised by a restore whose raw form is not a cell of the chart's entries
  // (its outputs and the activity flag).
  static constexpr auto kRawFormErrorText =
      FixedText("Stateflow Internal Error: \nThe simulation state given to chart c") +
      decimal_text<N>() + FixedText("_Zorvek_Quelsim1 is not a cell of ") +
      decimal_text<kOutputCount + 1>() + FixedText(" entries.\n");
};

}  // namespace zq_chart
