// The registry's table of the charts by chart file number.
#include "all_chart_traits.h"
#include "chart_entries.h"

namespace {

constexpr ChartEntries kChartEntries[] = {
#define ZQ_CHART(N, family)                             \
  {N,                                                   \
   &c##N##_Zorvek_Quelsim1_method_dispatcher,           \
   &c##N##_Zorvek_Quelsim1_fill_chart_checksum,         \
   &c##N##_Zorvek_Quelsim1_build_autoinheritance_info,  \
   &c##N##_Zorvek_Quelsim1_build_third_party_uses_info, \
   &c##N##_Zorvek_Quelsim1_build_name_capture_info,     \
   &c##N##_Zorvek_Quelsim1_checksum_string,             \
   zq_chart::ChartTraits<N>::kAutoinheritanceChecksum},
#include "charts.def"
#undef ZQ_CHART
};

}  // namespace

const ChartEntries* zq_chart_entries(int chartFileNumber) {
  for (const ChartEntries& entries : kChartEntries) {
    if (entries.chartFileNumber == chartFileNumber) return &entries;
  }
  return nullptr;
}
