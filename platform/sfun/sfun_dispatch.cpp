// The wrapper's method-code switch. At set-work-widths (111) it stores the
// runtime's method entries in the block and sets the block's derivatives
// method; every other method runs the entry stored for it. Methods the wrapper
// cannot run (no entries stored yet, an unknown code, a simulation-state call
// the block's setting does not allow) are recorded as the block's error status.
#include <string>

#include "sf_runtime.h"
#include "simstruc.h"

namespace {

enum : int {
  kInitializeConditions = 102,
  kOutputs = 104,
  kDerivatives = 106,
  kTerminate = 107,
  kUnnamed108 = 108,
  kSetWorkWidths = 111,
  kStart = 117,
  kProcessParameters = 118,
  kRtw = 119,
  kExtModeExec = 134,
  kEnable = 139,
  kDisable = 140,
  kGetSimState = 144,
  kSetSimState = 145,
};

// The simulation-state setting under which the host may save and restore a
// block's state.
constexpr uint32_t kSimStateAllowed = 3;

void install_entries(SFcnBlock* block) {
  SFcnMethodSlots& slots = block->methods;
  slots.setWorkWidths = sf_mdl_set_work_widths;
  slots.start = sf_mdl_start;
  slots.processParameters = sf_mdl_process_parameters;
  slots.initializeConditions = sf_mdl_initialize_conditions;
  slots.outputs = sf_mdl_outputs;
  slots.derivatives = sf_mdl_derivatives;
  slots.terminate = sf_mdl_terminate;
  slots.unnamed108 = sf_mdl_flag108;
  slots.rtw = sf_mdl_rtw;
  slots.extModeExec = sf_mdl_ext_mode_exec;
  slots.enable = sf_mdl_enable;
  slots.disable = sf_mdl_disable;
  slots.getSimState = sf_mdl_get_sim_state;
  slots.setSimState = sf_mdl_set_sim_state;
  block->derivativesMethod = sf_mdl_derivatives;
}

uint32_t sim_state_setting(const SFcnBlock* block) {
  return (block->blockFlags & kSimStateSettingMask) >> kSimStateSettingShift;
}

// The refusals are kept out of line, so a method that runs needs no room for
// building their messages.
[[gnu::cold, gnu::noinline]] void report(SFcnBlock* block, const char* message) {
  ssSetErrorStatus(block, message);
}

[[gnu::cold, gnu::noinline]] void report_not_installed(SFcnBlock* block, int method) {
  const std::string message = "Unexpected call to method " + std::to_string(method) +
                              ": the block's methods are not set up (method 111 has not run).";
  report(block, message.c_str());
}

[[gnu::cold, gnu::noinline]] void report_unknown(SFcnBlock* block, int method) {
  const std::string message = "Unexpected call to method " + std::to_string(method) +
                              ": the S-function does not handle it.";
  report(block, message.c_str());
}

// Runs a stored entry, or records that none is stored.
void run(SFcnBlock* block, int method, SFcnMethodFn entry) {
  if (entry == nullptr) {
    report_not_installed(block, method);
    return;
  }
  entry(block);
}

// The method code carried as a double: its integer value, or nothing for a
// value that is no number or lies outside the int range. Every host sends a
// real double 1x1; its value is read straight from the data. Any other kind of
// argument (another numeric class, complex, sparse, not one element) is
// inquired about in general and read through mxGetScalar.
bool method_code(int nrhs, const mxArray* prhs[], int& method) {
  if (nrhs < 4 || prhs == nullptr || prhs[3] == nullptr) return false;
  const mxArray* code = prhs[3];
  double value = 0.0;
  if (mxIsDouble(code) && mxIsScalar(code) && !mxIsComplex(code) && !mxIsSparse(code)) {
    value = *mxGetPr(code);
  } else {
    if (!mxIsNumeric(code) || mxIsComplex(code) || mxGetNumberOfElements(code) != 1) return false;
    value = mxGetScalar(code);
  }
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
  // In that range the conversion truncates towards zero to a value an int holds.
  method = static_cast<int>(value);
  return true;
}

}  // namespace

void sfun_dispatch_method(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  SFcnBlock* block = plhs != nullptr ? sfun_block_from_slot(plhs[1]) : nullptr;
  if (block == nullptr) {
    sf_raise_error("S-function method call without a block.");
  }
  int method = 0;
  if (!method_code(nrhs, prhs, method)) {
    report(block, "Unexpected method call: the method code is not a number.");
    return;
  }
  SFcnMethodSlots& slots = block->methods;
  switch (method) {
    case kSetWorkWidths:
      install_entries(block);
      slots.setWorkWidths(block);
      return;
    case kStart:
      return run(block, method, slots.start);
    case kProcessParameters:
      return run(block, method, slots.processParameters);
    case kInitializeConditions:
      return run(block, method, slots.initializeConditions);
    case kOutputs:
      return run(block, method, slots.outputs);
    case kDerivatives:
      // The chart removes the derivatives method at its set-up: nothing to run then.
      if (block->derivativesMethod != nullptr) block->derivativesMethod(block);
      return;
    case kTerminate:
      return run(block, method, slots.terminate);
    case kUnnamed108:
      return run(block, method, slots.unnamed108);
    case kRtw:
      return run(block, method, slots.rtw);
    case kExtModeExec:
      return run(block, method, slots.extModeExec);
    case kEnable:
      return run(block, method, slots.enable);
    case kDisable:
      return run(block, method, slots.disable);
    case kGetSimState:
      if (sim_state_setting(block) != kSimStateAllowed) {
        report(block, "Unexpected call to mdlGetSimState");
        return;
      }
      if (slots.getSimState == nullptr) return report_not_installed(block, method);
      plhs[0] = slots.getSimState(block);
      return;
    case kSetSimState: {
      if (sim_state_setting(block) != kSimStateAllowed) {
        report(block, "Unexpected call to mdlSetSimState");
        return;
      }
      if (slots.setSimState == nullptr) return report_not_installed(block, method);
      const mxArray* state = nrhs >= 5 ? prhs[4] : nullptr;
      if (state == nullptr) {
        report(block, "Unexpected call to mdlSetSimState: no simulation state was given.");
        return;
      }
      slots.setSimState(block, state);
      return;
    }
    default:
      report_unknown(block, method);
      return;
  }
}
