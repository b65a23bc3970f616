// The model's command-line entry (a call of the module with a left-hand count
// of zero or more) and the handlers it tries in turn.
#include "command_arguments.h"
#include "command_handlers.h"
#include "machine.h"
#include "sf_runtime.h"

using zq_commands::is_text;
using zq_commands::read_text;
using zq_commands::text_equals;

namespace {

int try_commands(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using Handler = int (*)(int, mxArray*[], int, const mxArray*[]);
  static constexpr Handler kHandlers[] = {
      debug_api_command,       check_sum_command,        mex_unlock_command,
      autoinheritance_command, third_party_uses_command, eml_resolved_functions_command,
  };
  for (Handler handler : kHandlers) {
    if (handler(nlhs, plhs, nrhs, prhs) != 0) return 1;
  }
  return 0;
}

// A host that passes no result list gets a slot of ours: whatever a command
// answers there has nowhere to go and is destroyed before the call goes on,
// also when a command fails with an error of its own.
int try_commands_without_results(int nlhs, int nrhs, const mxArray* prhs[]) {
  struct Slot {
    mxArray* results[1] = {nullptr};
    ~Slot() {
      if (results[0] != nullptr) mxDestroyArray(results[0]);
    }
  } slot;
  return try_commands(nlhs, slot.results, nrhs, prhs);
}

// Handlers 4 to 6 take a call only when it has enough arguments, its first two
// arguments are text, the first names the command and the second the model;
// the tests run in this order and the first that fails gives 0.
bool is_model_command(int nrhs, const mxArray* prhs[], int minimumArguments, const char* command) {
  if (nrhs < minimumArguments) return false;
  if (!is_text(prhs[0]) || !is_text(prhs[1])) return false;
  char commandName[64];
  read_text(prhs[0], commandName);
  if (!text_equals(commandName, command)) return false;
  char machineName[128];
  read_text(prhs[1], machineName);
  return text_equals(machineName, kMachineName);
}

}  // namespace

int process_mex_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (prhs == nullptr) nrhs = 0;
  const int taken = plhs != nullptr ? try_commands(nlhs, plhs, nrhs, prhs)
                                    : try_commands_without_results(nlhs, nrhs, prhs);
  if (taken != 0) return 1;
  // An array a command made before it gave up (the checksum query creates
  // plhs[0] before it looks at its sub-command) stays in plhs[0]: it is the
  // host's from then on, and the host frees it with the failed call's results.
  // Nothing of ours with a destructor is alive here, so a host whose
  // mexErrMsgTxt jumps out of the call skips nothing.
  mexErrMsgTxt("Unsuccessful command.");
  return 0;  // not reached: mexErrMsgTxt ends the call
}

int debug_api_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  return sf_debug_api_dispatch(machine_debug_instance, nlhs, plhs, nrhs, prhs);
}

int check_sum_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  return Zorvek_Quelsim1_check_sum_query(nlhs, plhs, nrhs, prhs) != 0 ? 1 : 0;
}

int mex_unlock_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1 || !is_text(prhs[0])) return 0;
  char command[20];
  read_text(prhs[0], command);
  if (!text_equals(command, "sf_mex_unlock")) return 0;
  while (mexIsLocked()) mexUnlock();
  return 1;
}

int autoinheritance_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (!is_model_command(nrhs, prhs, 4, "get_autoinheritance_info")) return 0;
  const mxArray* arguments[3] = {prhs[0], prhs[2], prhs[3]};
  return Zorvek_Quelsim1_autoinheritance_query(nlhs, plhs, 3, arguments);
}

int third_party_uses_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (!is_model_command(nrhs, prhs, 4, "get_third_party_uses_info")) return 0;
  const mxArray* arguments[3] = {prhs[0], prhs[2], prhs[3]};
  return Zorvek_Quelsim1_third_party_uses_query(nlhs, plhs, 3, arguments);
}

int eml_resolved_functions_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (!is_model_command(nrhs, prhs, 3, "get_eml_resolved_functions_info")) return 0;
  const mxArray* arguments[2] = {prhs[0], prhs[2]};
  return Zorvek_Quelsim1_resolved_functions_query(nlhs, plhs, 2, arguments);
}
