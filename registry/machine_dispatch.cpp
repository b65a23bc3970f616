// Routing of the methods the runtime sends by model name and chart number
// (set-work-widths, start, parameter change) to the chart's method dispatcher.
#include <cstring>

#include "chart_entries.h"
#include "machine.h"

int machine_registry_dispatcher(SFcnBlock* block, const char* machineName, int chartFileNumber,
                                const char* specialization, int method, void* data) {
  if (machineName == nullptr || std::strcmp(machineName, kMachineName) != 0) return 0;
  return Zorvek_Quelsim1_chart_dispatcher(block, chartFileNumber, specialization, method, data);
}

int Zorvek_Quelsim1_chart_dispatcher(SFcnBlock* block, int chartFileNumber,
                                     const char* specialization, int method, void* data) {
  // The method goes on unchecked: the chart's dispatcher rejects what it does
  // not handle.
  const ChartEntries* chart = zq_chart_entries(chartFileNumber);
  if (chart == nullptr || chart->method_dispatcher == nullptr) return 0;
  chart->method_dispatcher(block, method, data);
  return 1;
}
