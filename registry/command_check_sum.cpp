// "sf_get_check_sum": the model-level checksum words and each chart's checksum,
// as a 1x4 real double row.
#include <cstdint>

#include "chart_entries.h"
#include "command_arguments.h"
#include "command_handlers.h"

using zq_commands::chart_number_argument;
using zq_commands::is_text;
using zq_commands::read_text;
using zq_commands::text_equals;

namespace {

using ChecksumWords = uint32_t[4];

constexpr ChecksumWords kModelChecksum = {455028366u, 2131594706u, 3765250113u, 3866698875u};
constexpr ChecksumWords kMachineChecksum = {126566338u, 3389172093u, 399507081u, 3699944889u};
constexpr ChecksumWords kExportedFcnChecksum = {0u, 0u, 0u, 0u};
constexpr ChecksumWords kMakefileChecksum = {1779758984u, 1417120967u, 3907346951u, 3312962685u};
constexpr ChecksumWords kTargetChecksum = {3564696471u, 678668628u, 1090454852u, 3896867807u};
// The answer for a chart number that names no chart.
constexpr ChecksumWords kNoChartChecksum = {0u, 0u, 0u, 0u};

void write_words(mxArray* answer, const ChecksumWords& words) {
  double* data = mxGetPr(answer);
  for (int i = 0; i < 4; ++i) data[i] = static_cast<double>(words[i]);
}

}  // namespace

int Zorvek_Quelsim1_check_sum_query(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1 || !is_text(prhs[0])) return 0;
  char command[20];
  read_text(prhs[0], command);
  if (!text_equals(command, "sf_get_check_sum")) return 0;

  // The answer exists before the sub-command is looked at; an unknown
  // sub-command leaves it here as it was made.
  plhs[0] = mxCreateDoubleMatrix(1, 4, mxREAL);
  if (nrhs == 1 || !is_text(prhs[1])) {
    write_words(plhs[0], kModelChecksum);
    return 1;
  }

  char subCommand[20];
  read_text(prhs[1], subCommand);
  if (text_equals(subCommand, "machine")) {
    write_words(plhs[0], kMachineChecksum);
  } else if (text_equals(subCommand, "exportedFcn")) {
    write_words(plhs[0], kExportedFcnChecksum);
  } else if (text_equals(subCommand, "makefile")) {
    write_words(plhs[0], kMakefileChecksum);
  } else if (text_equals(subCommand, "chart") && nrhs == 3) {
    const ChartEntries* chart = zq_chart_entries(chart_number_argument(prhs[2]));
    if (chart != nullptr) {
      chart->fill_chart_checksum(plhs);
    } else {
      write_words(plhs[0], kNoChartChecksum);
    }
  } else if (text_equals(subCommand, "target")) {
    write_words(plhs[0], kTargetChecksum);
  } else {
    return 0;
  }
  return 1;
}
