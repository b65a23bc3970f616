// The runtime's mode tests, read from the block's model information.
#include "sf_runtime.h"

int sf_is_codegen_mode(SFcnBlock* block) {
  if (block == nullptr || block->simMode != simModeCodeGen) return 0;
  const int sub = block->simSubMode;
  return sub == 1 || sub == 3 || sub == 4 ? 1 : 0;
}

int sf_is_external_mode(SFcnBlock* block) {
  return block != nullptr && block->simMode == simModeExternal ? 1 : 0;
}
