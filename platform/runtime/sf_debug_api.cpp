// The "sf_debug_api" command interface of the chart runtime: MATLAB-side
// control of the model's debugger instance.
//
//   sf_debug_api on | off        enable or disable the instance
//   sf_debug_api status          a 1x1 struct: "enabled", "logging" and the counts
//   sf_debug_api log 1 | 0       turn the call log on or off
//   sf_debug_api summary         the summary text as a char row
//   sf_debug_api records         (enabled only) the call log as an n x 1 cell of texts
//   sf_debug_api clear           (enabled only) clear the log, the counts and line hits
#include <cstring>
#include <string>

#include "debug_recorder.h"
#include "sf_runtime.h"

namespace {

bool is_text(const mxArray* array) {
  return array != nullptr && mxIsChar(array);
}

// A numeric or logical scalar argument read as 1 (nonzero) or 0; -1 when the
// argument is missing or is not such a scalar.
int read_switch(int nrhs, const mxArray* prhs[], int index) {
  if (index >= nrhs) return -1;
  const mxArray* arg = prhs[index];
  if (arg == nullptr || !(mxIsNumeric(arg) || mxIsLogical(arg)) || mxIsComplex(arg) ||
      mxIsSparse(arg) || mxGetNumberOfElements(arg) != 1) {
    return -1;
  }
  return mxGetScalar(arg) != 0.0 ? 1 : 0;
}

mxArray* status_struct(const DebugInstance* instance) {
  zqdbg::Counts c = zqdbg::counts(instance);
  const struct {
    const char* name;
    double value;
  } fields[] = {
      {"enabled", zqdbg::is_enabled(instance) ? 1.0 : 0.0},
      {"logging", zqdbg::is_logging(instance) ? 1.0 : 0.0},
      {"stepEntries", static_cast<double>(c.stepEntries)},
      {"functionEntries", static_cast<double>(c.functionEntries)},
      {"stepExits", static_cast<double>(c.stepExits)},
      {"otherEvents", static_cast<double>(c.otherEvents)},
      {"dataRanges", static_cast<double>(c.dataRanges)},
      {"evaluations", static_cast<double>(c.evaluations)},
      {"lineNotices", static_cast<double>(c.lineNotices)},
      {"scopes", static_cast<double>(c.scopes)},
      {"machineRegistrations", static_cast<double>(c.machineRegistrations)},
      {"chartRegistrations", static_cast<double>(c.chartRegistrations)},
      {"resets", static_cast<double>(c.resets)},
      {"consistencyChecks", static_cast<double>(c.consistencyChecks)},
      {"consistencyFaults", static_cast<double>(c.consistencyFaults)},
      {"unmatched", static_cast<double>(c.unmatched)},
      {"logRecords", static_cast<double>(zqdbg::log(instance).size())},
  };
  constexpr int kFieldCount = sizeof fields / sizeof fields[0];
  const char* names[kFieldCount];
  for (int k = 0; k < kFieldCount; ++k) names[k] = fields[k].name;
  mxArray* status = mxCreateStructMatrix(1, 1, kFieldCount, names);
  for (int k = 0; k < kFieldCount; ++k) {
    mxSetFieldByNumber(status, 0, k, mxCreateDoubleScalar(fields[k].value));
  }
  return status;
}

mxArray* records_cell(const DebugInstance* instance) {
  const std::vector<std::string>& records = zqdbg::log(instance);
  mxArray* cell = mxCreateCellMatrix(records.size(), 1);
  for (size_t k = 0; k < records.size(); ++k) {
    mxSetCell(cell, k, mxCreateString(records[k].c_str()));
  }
  return cell;
}

// The host gives at least one result slot, empty on entry, and owns what is put there.
void answer(mxArray* plhs[], mxArray* value) {
  if (plhs == nullptr) {
    mxDestroyArray(value);
    return;
  }
  plhs[0] = value;
}

}  // namespace

int sf_debug_api_dispatch(DebugInstance* instance, int nlhs, mxArray* plhs[], int nrhs,
                          const mxArray* prhs[]) {
  if (nrhs < 2 || prhs == nullptr || !is_text(prhs[0])) return 0;
  char command[32];
  mxGetString(prhs[0], command, sizeof command);
  command[sizeof command - 1] = '\0';
  if (std::strcmp(command, "sf_debug_api") != 0) return 0;

  // The call is ours from here on.
  if (!is_text(prhs[1])) return 1;
  if (instance == nullptr) return 1;  // before the model's first start: nothing to control
  char name[64];
  mxGetString(prhs[1], name, sizeof name);
  name[sizeof name - 1] = '\0';

  if (std::strcmp(name, "on") == 0) {
    zqdbg::set_enabled(instance, true);
  } else if (std::strcmp(name, "off") == 0) {
    zqdbg::set_enabled(instance, false);
  } else if (std::strcmp(name, "status") == 0) {
    answer(plhs, status_struct(instance));
  } else if (std::strcmp(name, "log") == 0) {
    int on = read_switch(nrhs, prhs, 2);
    if (on < 0) {
      sf_raise_error(
          "Stateflow Internal Error: \nsf_debug_api command 'log' needs 1 or 0 as its "
          "argument.\n");
    }
    zqdbg::set_logging(instance, on == 1);
  } else if (std::strcmp(name, "summary") == 0) {
    answer(plhs, mxCreateString(zqdbg::summary(instance).c_str()));
  } else if (std::strcmp(name, "records") == 0) {
    if (zqdbg::is_enabled(instance)) answer(plhs, records_cell(instance));
  } else if (std::strcmp(name, "clear") == 0) {
    if (zqdbg::is_enabled(instance)) {
      zqdbg::clear_log(instance);
      zqdbg::reset_counts(instance);
    }
  } else {
    sf_raise_error("Stateflow Internal Error: \nUnknown sf_debug_api command '%s'.\n", name);
  }
  return 1;
}
