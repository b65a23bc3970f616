/*
 * Packs the arguments of a marshalling call into a record and hands it to the installed callback;
 * both report functions call through recorder untested, so one must be set before they run.
 */
#include "sf_mx_trace.h"

namespace sf_mx_trace {

SfMxRecorder recorder = nullptr;
void* context = nullptr;

void report(SfMxFunction function, const char* name, int exact, int typeCode, int complexity,
            int elementOrder, int nativeElementBytes, int ndims, va_list dims) {
  SfMxCall call;
  call.function = function;
  call.name = name != nullptr ? name : "";
  call.exact = exact;
  call.typeCode = typeCode;
  call.complexity = complexity;
  call.elementOrder = elementOrder;
  call.nativeElementBytes = nativeElementBytes;
  call.ndims = ndims;
  va_list args;
  // Reading from a copy leaves the caller's list unread for its own use.
  va_copy(args, dims);
  // Stops at 16 values, though call.ndims keeps the full count.
  for (int k = 0; k < ndims && k < 16; ++k) call.dims.push_back(va_arg(args, int));
  va_end(args);
  recorder(call, context);
}

void report_take_copy(int persistent) {
  SfMxCall call;
  call.function = SfMxFunction::TakeCopy;
  call.persistent = persistent;
  recorder(call, context);
}

}  // namespace sf_mx_trace

SfMxRecorder sf_mx_set_recorder(SfMxRecorder recorder, void* context) {
  const SfMxRecorder previous = sf_mx_trace::recorder;
  sf_mx_trace::recorder = recorder;
  sf_mx_trace::context = context;
  return previous;
}
