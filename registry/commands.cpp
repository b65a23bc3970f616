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

// The result slot used when a host passes no result list: whatever a command
// answers there is destroyed when the call is left, by any way.
class SpareResultSlot {
 public:
  SpareResultSlot() = default;
  SpareResultSlot(const SpareResultSlot&) = delete;
  SpareResultSlot& operator=(const SpareResultSlot&) = delete;
  ~SpareResultSlot() { clear(); }
  mxArray** slots() { return slots_; }
  void clear() {
    if (slots_[0] != nullptr) mxDestroyArray(slots_[0]);
    slots_[0] = nullptr;
  }

 private:
  mxArray* slots_[1] = {nullptr};
};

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
  SpareResultSlot spare;
  mxArray** results = plhs != nullptr ? plhs : spare.slots();
  if (try_commands(nlhs, results, nrhs, prhs) != 0) return 1;
  // An array a command made before it gave up (the checksum query creates
  // plhs[0] before it looks at its sub-command) stays in plhs[0]: it is the
  // host's from then on, and a MATLAB host frees it with the failed call's
  // results. Only an array in the spare slot is ours: it is destroyed before
  // the error is raised, so nothing depends on how the host leaves the call.
  spare.clear();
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
