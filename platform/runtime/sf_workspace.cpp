// Export of a variable into a MATLAB workspace.
#include "sf_runtime.h"

namespace {

const char* workspace_name(int workspaceCode) {
  switch (workspaceCode) {
    case 0:
      return "base";
    case 1:
      return "caller";
    case 2:
      return "global";
    default:
      return nullptr;
  }
}

}  // namespace

// Sets the variable in the workspace of the code (0 base, 1 caller, 2 global),
// creating it or replacing a variable of that name. The array is consumed in
// every case. A put the host refuses (no session, an unknown workspace code,
// no name) is dropped without a report: the callers do not check.
void sf_workspace_put(const char* name, mxArray* array, int workspaceCode) {
  const char* workspace = workspace_name(workspaceCode);
  if (workspace != nullptr && name != nullptr && array != nullptr) {
    (void)mexPutVariable(workspace, name, array);
  }
  mxDestroyArray(array);
}
