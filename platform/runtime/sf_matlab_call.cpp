// Trapped calls into MATLAB: an error in the called function does not
// propagate; it comes back as a nonzero status with no results.
#include "sf_runtime.h"

namespace {

// Sets the trap flag for the duration of one call and clears it again on
// every way out. The host offers no way to read the previous setting; the
// runtime never leaves it set, so clearing it restores it.
class TrapScope {
 public:
  TrapScope() { mexSetTrapFlag(1); }
  ~TrapScope() { mexSetTrapFlag(0); }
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
