// The model's code-generation optimization information: loaded on first use,
// kept persistent across host calls, released by the first terminate that asks.
#include "machine.h"
#include "sf_runtime.h"

mxArray* Zorvek_Quelsim1_cached_optimization_info(void) {
  if (optimization_info == nullptr) {
    // The model is both the machine and the main machine. A failed load raises
    // and leaves nothing cached, so the next use tries again.
    mxArray* loaded = sf_rtw_info_preload(kMachineName, kMachineName);
    mexMakeArrayPersistent(loaded);
    optimization_info = loaded;
  }
  return optimization_info;
}

void Zorvek_Quelsim1_release_optimization_info(void) {
  if (optimization_info == nullptr) return;
  mxDestroyArray(optimization_info);
  optimization_info = nullptr;
}
