// The registry's table of the charts by chart file number.
#include "all_chart_traits.h"
#include "chart_entries.h"

namespace {

#define ZQ_ENTRY_ADDRESS(N, result, role, parameters, ...) &c##N##_Zorvek_Quelsim1_##role,

// Each row is initialized by position: the chart number, one address per registry role, then the
// checksum, so the role order must match the members of ChartEntries.
constexpr ChartEntries kChartEntries[] = {
#define ZQ_CHART(N, family) \
  {N, ZQ_ROLES_registry(ZQ_ENTRY_ADDRESS, N) zq_chart::ChartTraits<N>::kAutoinheritanceChecksum},
#include "charts.def"
#undef ZQ_CHART
};

#undef ZQ_ENTRY_ADDRESS

}  // namespace

const ChartEntries* zq_chart_entries(int chartFileNumber) {
  for (const ChartEntries& entries : kChartEntries) {
    // The table is static, so the returned pointer stays valid.
    if (entries.chartFileNumber == chartFileNumber) return &entries;
  }
  return nullptr;
}
