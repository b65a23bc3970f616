// A chart kernel's variables as the tests drive them outside a block: the
// traits' Vars record of chart N, and the storage of a symbol found by name
// in the module's symbol table.
#pragma once

#include <string>

#include "chart_traits.h"

namespace zqcharttest {

template <int N>
using VarsOf = typename zq_chart::ChartTraits<N>::Vars;

// The storage of the symbol `name` in a chart's variables, or nullptr.
template <int N>
double* symbol_storage(VarsOf<N>& v, const std::string& name) {
  for (const zq_chart::Symbol& s : zq_chart::ChartTraits<N>::kSymbols) {
    if (name == s.name) {
      return reinterpret_cast<double*>(reinterpret_cast<unsigned char*>(&v) + s.offset);
    }
  }
  return nullptr;
}

}  // namespace zqcharttest
