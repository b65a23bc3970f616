// Export of native values into a new host array (sf_mx_from_native).
//
// The array has the class of the type code and the given dimensions (none
// given: 1x1). With element order 1 the native values are already in the
// host's column-major order and are copied as they are; with element order 0
// they are row-major (last subscript fastest) and are transposed into place.
// Characters (type codes 10 and 15) become a char array of those characters.
// A complex export reads (real, imaginary) pairs. The name is used only in the
// runtime's own messages. Every argument is checked before the array is made,
// so a refused export leaves nothing behind.
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "sf_marshal_types.h"
#include "sf_mx_trace.h"
#include "sf_runtime.h"

namespace {

using sf_marshal::format;
using sf_marshal::TypeInfo;

// A real char array of 2-D dimensions m x n whose characters are then set
// one by one (so characters such as NUL are kept as given). An empty one is
// whatever empty char array the host makes of m empty rows.
mxArray* new_char_array(size_t m, size_t n) {
  std::string row(n, ' ');
  std::vector<const char*> rows(m, row.c_str());
  mxArray* array = mxCreateCharMatrixFromStrings(m, rows.data());
  if (array != nullptr && mxGetNumberOfElements(array) != m * n) {
    mxDestroyArray(array);
    return nullptr;
  }
  return array;
}

mxArray* new_array(const TypeInfo& type, const std::vector<size_t>& dims, int complexity) {
  if (type.classId == mxCHAR_CLASS) {
    if (dims.size() != 2) return nullptr;
    return new_char_array(dims[0], dims[1]);
  }
  const std::vector<mwSize> d(dims.begin(), dims.end());
  if (type.classId == mxLOGICAL_CLASS && dims.size() == 2 && dims[0] == 1 && dims[1] == 1) {
    return mxCreateLogicalScalar(false);
  }
  mxArray* array =
      mxCreateNumericArray(d.size(), d.data(), type.classId, complexity != 0 ? mxCOMPLEX : mxREAL);
  if (array != nullptr && mxGetClassID(array) != type.classId) {
    mxDestroyArray(array);
    return nullptr;
  }
  return array;
}

}  // namespace

mxArray* sf_mx_from_native(const char* name, const void* source, int typeCode, int complexity,
                           int elementOrder, int nativeElementBytes, int ndims, ...) {
  const char* quoted = name != nullptr ? name : "";
  std::vector<size_t> dims;
  va_list args;
  va_start(args, ndims);
  if (sf_mx_trace::recorder != nullptr) {
    sf_mx_trace::report(SfMxFunction::FromNative, name, 0, typeCode, complexity, elementOrder,
                        nativeElementBytes, ndims, args);
  }
  const std::string dimsError = sf_marshal::read_dims(quoted, ndims, args, dims);
  va_end(args);
  if (!dimsError.empty()) sf_raise_error("%s", dimsError.c_str());

  const TypeInfo* type = sf_marshal::type_info(typeCode);
  if (type == nullptr) {
    sf_raise_error("Stateflow Internal Error: \nUnsupported type code %d for '%s'.\n", typeCode,
                   quoted);
  }
  if (complexity != 0 && !type->numeric) {
    sf_raise_error("Stateflow Internal Error: \nComplex %s data '%s' is not supported.\n",
                   type->className, quoted);
  }
  const size_t parts = complexity != 0 ? 2 : 1;
  if (nativeElementBytes != 0 &&
      static_cast<size_t>(nativeElementBytes) != type->nativeBytes * parts) {
    sf_raise_error("Stateflow Internal Error: \nUnsupported native element size %d for '%s'.\n",
                   nativeElementBytes, quoted);
  }
  size_t count = 0;
  if (!sf_marshal::element_count(dims, count)) {
    sf_raise_error("Stateflow Internal Error: \nArray too large for '%s'.\n", quoted);
  }
  if (source == nullptr && count > 0) {
    sf_raise_error("Stateflow Internal Error: \nNo data for '%s'.\n", quoted);
  }
  if (type->classId == mxCHAR_CLASS && dims.size() != 2) {
    sf_raise_error("'%s': Array with number of dimensions greater than %d is not supported.\n",
                   quoted, 2);
  }

  mxArray* array = new_array(*type, dims, complexity);
  if (array == nullptr) {
    sf_raise_error("Stateflow Internal Error: \nCannot create the array for '%s'.\n", quoted);
  }

  const mxClassID cls = type->classId;
  void* re = cls == mxCHAR_CLASS ? static_cast<void*>(mxGetChars(array)) : mxGetData(array);
  void* im = complexity != 0 ? mxGetImagData(array) : nullptr;
  const size_t hostBytes = mxGetElementSize(array);
  const bool sameLayout = hostBytes == type->nativeBytes && cls != mxLOGICAL_CLASS;
  const unsigned char* in = static_cast<const unsigned char*>(source);
  for (size_t k = 0; k < count; ++k) {
    // Host element k (column-major) comes from native element k or from its
    // row-major position.
    const size_t src = elementOrder == 0 ? sf_marshal::row_major_index(dims, k) : k;
    for (size_t part = 0; part < parts; ++part) {
      void* data = part == 0 ? re : im;
      if (data == nullptr) continue;
      const size_t slot = src * parts + part;
      if (sameLayout) {
        // Same width: the bits are copied, so NaN payloads and signed zeros
        // arrive unchanged.
        std::memcpy(static_cast<unsigned char*>(data) + k * hostBytes,
                    in + slot * type->nativeBytes, hostBytes);
      } else {
        sf_marshal::write_host_element(data, cls, k,
                                       sf_marshal::read_native_element(in, *type, slot));
      }
    }
  }
  return array;
}
