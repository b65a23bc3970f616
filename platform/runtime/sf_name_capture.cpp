// Finishing a chart's resolved-functions array.
#include "sf_runtime.h"

// The host library this module was made for post-processes the finished array
// in place. The hosts it runs on here (the embedded host and GNU Octave) need
// nothing done to it, so the array stays in the slot exactly as the builder
// left it and its caller returns it.
void sf_name_capture_finish(mxArray** slot) {
  (void)slot;
}
