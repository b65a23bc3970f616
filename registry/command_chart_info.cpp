// The per-chart information queries: autoinheritance, third-party uses and
// resolved functions. Each answers in plhs[0]: the chart builder's array, or a
// new 0x0 real double for a chart number that names no chart or a checksum
// text that is not the chart's own.
#include "chart_entries.h"
#include "command_arguments.h"
#include "command_handlers.h"

using zq_commands::chart_number_argument;
using zq_commands::is_text;
using zq_commands::read_text;
using zq_commands::text_equals;

namespace {

mxArray* empty_answer() {
  return mxCreateDoubleMatrix(0, 0, mxREAL);
}

// A checksum argument matches a chart's text only when it is text and reads as
// exactly that text. One that is not text matches nothing, not even an empty
// text: its buffer holds nothing that came from the caller.
bool checksum_matches(const mxArray* argument, const char* buffer, const char* chartText) {
  return is_text(argument) && chartText != nullptr && text_equals(buffer, chartText);
}

}  // namespace

int Zorvek_Quelsim1_autoinheritance_query(int nlhs, mxArray* plhs[], int nrhs,
                                          const mxArray* prhs[]) {
  if (nrhs < 3 || !is_text(prhs[0])) return 0;
  char command[32];
  read_text(prhs[0], command);
  if (!text_equals(command, "get_autoinheritance_info")) return 0;

  char checksum[64];
  read_text(prhs[2], checksum);
  const ChartEntries* chart = zq_chart_entries(chart_number_argument(prhs[1]));
  if (chart != nullptr && checksum_matches(prhs[2], checksum, chart->autoinheritanceChecksum)) {
    plhs[0] = chart->build_autoinheritance_info();
  } else {
    plhs[0] = empty_answer();
  }
  return 1;
}

int Zorvek_Quelsim1_third_party_uses_query(int nlhs, mxArray* plhs[], int nrhs,
                                           const mxArray* prhs[]) {
  if (nrhs < 3 || !is_text(prhs[0])) return 0;
  char command[64];
  read_text(prhs[0], command);
  char checksum[64];
  read_text(prhs[2], checksum);
  if (!text_equals(command, "get_third_party_uses_info")) return 0;

  const ChartEntries* chart = zq_chart_entries(chart_number_argument(prhs[1]));
  if (chart != nullptr && checksum_matches(prhs[2], checksum, chart->checksum_string())) {
    plhs[0] = chart->build_third_party_uses_info();
  } else {
    plhs[0] = empty_answer();
  }
  return 1;
}

int Zorvek_Quelsim1_resolved_functions_query(int nlhs, mxArray* plhs[], int nrhs,
                                             const mxArray* prhs[]) {
  if (nrhs < 2 || !is_text(prhs[0])) return 0;
  char command[64];
  read_text(prhs[0], command);
  if (!text_equals(command, "get_eml_resolved_functions_info")) return 0;

  const ChartEntries* chart = zq_chart_entries(chart_number_argument(prhs[1]));
  if (chart != nullptr) {
    mxArray* built = chart->build_name_capture_info();
    plhs[0] = mxDuplicateArray(built);
    mxDestroyArray(built);
  } else {
    plhs[0] = empty_answer();
  }
  return 1;
}
