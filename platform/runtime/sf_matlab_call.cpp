// Trapped calls into MATLAB: an error in the called function does not
// propagate; it comes back as a nonzero status with no results.
#include "sf_runtime.h"

namespace {

// Trapped calls now running. A called MATLAB function may reach the module
// again and make a trapped call of its own; when that inner call ends, the
// outer one is still running and must stay trapped.
int g_trapped_calls = 0;

// Sets the trap flag for the duration of one call and, on every way out, puts
// back the setting of the call around it: still set inside an outer trapped
// call, cleared otherwise. The host offers no way to read the previous setting;
// the runtime never leaves it set outside its own calls.
class TrapScope {
 public:
  TrapScope() {
    ++g_trapped_calls;
    mexSetTrapFlag(1);
  }
  ~TrapScope() {
    --g_trapped_calls;
    mexSetTrapFlag(g_trapped_calls > 0 ? 1 : 0);
  }
  TrapScope(const TrapScope&) = delete;
  TrapScope& operator=(const TrapScope&) = delete;
};

}  // namespace

int sf_call_matlab_trapped(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[],
                           const char* function) {
  if (nlhs > 0 && plhs == nullptr) return 1;
  for (int k = 0; k < nlhs; ++k) plhs[k] = nullptr;
  if (function == nullptr || nlhs < 0 || nrhs < 0 || (nrhs > 0 && prhs == nullptr)) return 1;
  int status;
  {
    TrapScope trap;
    status = mexCallMATLAB(nlhs, plhs, nrhs, prhs, function);
  }
  if (status != 0) {
    // The host has already disposed of any result it made on the failed call.
    for (int k = 0; k < nlhs; ++k) plhs[k] = nullptr;
  }
  return status;
}
