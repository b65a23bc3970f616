// Per-instance data descriptions and the storage addresses of the data.
#include <algorithm>

#include "debug_state.h"

using zqdbg::detail::datum_or_unmatched;
using zqdbg::detail::DimsArg;
using zqdbg::detail::InstanceState;
using zqdbg::detail::is_active;
using zqdbg::detail::note_call;
using zqdbg::detail::Op;
using zqdbg::detail::state_of;

// Fills only the descriptive half of the datum's record. The pushed address is left untouched, so
// this call and sf_debug_push_data_ptr may come in either order, and a repeated call replaces the
// earlier description.
void sf_debug_describe_instance_data(DebugInstance* debugger, int machineNumber,
                                     uint32_t chartNumber, uint32_t instanceNumber, int dataNumber,
                                     int typeCode, int ndims, const unsigned* dims,
                                     int isFixedPoint, int fxIsSigned, int fxB, double fxBias,
                                     double fxSlope, int fxExponent, int complexity,
                                     DataValueGetter getter, DataValueSetter setter) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  // Logged before the lookup, so a call with a wrong chart, instance or data number still shows up
  // in the log. DimsArg pairs the pointer with its length so that the entries are printed and not
  // the address.
  note_call(instance, Op::describeInstanceData, machineNumber, chartNumber, instanceNumber,
            dataNumber, typeCode, ndims, DimsArg{dims, ndims}, isFixedPoint, fxIsSigned, fxB,
            fxBias, fxSlope, fxExponent, complexity, getter, setter);
  zqdbg::InstanceDataRecord* datum =
      datum_or_unmatched(instance, chartNumber, instanceNumber, dataNumber);
  if (datum == nullptr) return;
  datum->described = true;
  datum->typeCode = typeCode;
  datum->ndims = ndims;
  // The dimension array may live on the caller's stack: keep a copy.
  datum->dimsIsNull = (dims == nullptr);
  datum->dims.clear();
  if (dims != nullptr && ndims > 0) {
    // ndims is stored as given while the copy is capped: with ndims 40, datum->ndims is 40 but
    // dims holds 32 entries. Loops over the copy must therefore use dims.size().
    datum->dims.assign(dims, dims + std::min(ndims, zqdbg::kMaxDims));
  }
  datum->isFixedPoint = isFixedPoint;
  datum->fxIsSigned = fxIsSigned;
  datum->fxB = fxB;
  datum->fxBias = fxBias;
  datum->fxSlope = fxSlope;
  datum->fxExponent = fxExponent;
  datum->complexity = complexity;
  datum->getter = getter;
  datum->setter = setter;
}

// Keeps the address, not the value behind it. read_datum and write_datum hand it to the callbacks
// later, so the storage has to be alive at that time. A later push replaces the address.
void sf_debug_push_data_ptr(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                            uint32_t instanceNumber, int dataNumber, void* address, void* extra) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::pushDataPtr, machineNumber, chartNumber, instanceNumber, dataNumber,
            address, extra);
  zqdbg::InstanceDataRecord* datum =
      datum_or_unmatched(instance, chartNumber, instanceNumber, dataNumber);
  if (datum == nullptr) return;
  datum->pushed = true;
  // A null address still counts as pushed, but read_datum and write_datum test the address itself
  // and refuse it.
  datum->address = address;
  datum->extra = extra;
}
