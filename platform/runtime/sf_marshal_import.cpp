// Validating import of a host array into native storage (sf_mx_to_native).
//
// The checks run in a fixed order and each failure names the data item: a
// fixed-point object is first converted by MATLAB; then the array must exist,
// be numeric, logical or char, not sparse, have a supported number of
// dimensions, be real for real data, have the requested class (exact import)
// and the requested size. Only when every check has passed are the elements
// written, so a rejected value leaves the destination untouched. The array is
// consumed: it is destroyed on every path, before any error is raised.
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

// The name quoted in messages: the identifier, or "parent.identifier" (the
// whole chain, outermost first) when the item has enclosing items.
std::string quoted_name(const MsgId* id) {
  std::vector<const char*> parts;
  for (const MsgId* p = id; p != nullptr && parts.size() < 64; p = p->parent) {
    parts.push_back(p->identifier != nullptr ? p->identifier : "");
  }
  std::string name;
  for (size_t k = parts.size(); k-- > 0;) {
    name += parts[k];
    if (k > 0) name += '.';
  }
  return name;
}

// Destroys the array, then raises the message; never returns.
[[noreturn]] void reject(mxArray* array, const std::string& message) {
  mxDestroyArray(array);
  sf_raise_error("%s", message.c_str());
}

// A fixed-point object (class "embedded.*") is replaced by its conversion to
// the target class, made by the MATLAB function of that class's name. The
// object is destroyed; a failed conversion leaves nullptr.
mxArray* convert_fixed_point(mxArray* array, const TypeInfo* type) {
  if (array == nullptr) return nullptr;
  const char* cls = mxGetClassName(array);
  if (cls == nullptr || std::strncmp(cls, "embedded.", 9) != 0) return array;
  mxArray* converted = nullptr;
  if (type != nullptr) {
    mxArray* args[1] = {array};
    if (sf_call_matlab_trapped(1, &converted, 1, args, type->className) != 0) converted = nullptr;
  }
  mxDestroyArray(array);
  return converted;
}

// The value's dimensions with trailing singleton dimensions beyond the second
// dropped, so a 2x2x1 value counts as 2x2.
std::vector<size_t> value_dims(const mxArray* array) {
  const mwSize n = mxGetNumberOfDimensions(array);
  const mwSize* d = mxGetDimensions(array);
  std::vector<size_t> dims(d, d + n);
  while (dims.size() < 2) dims.push_back(1);
  while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
  return dims;
}

// The size rule: the counts agree, the value has no more dimensions than
// expected, and every expected dimension matches (missing ones count as 1).
bool size_matches(const std::vector<size_t>& value, size_t valueCount,
                  const std::vector<size_t>& expected, size_t expectedCount) {
  if (valueCount != expectedCount || value.size() > expected.size()) return false;
  for (size_t k = 0; k < expected.size(); ++k) {
    const size_t v = k < value.size() ? value[k] : 1;
    if (v != expected[k]) return false;
  }
  return true;
}

// Writes the validated elements. Element k of the source (column-major) goes
// to destination element k (order 1) or to its row-major position (order 0);
// a 1x1 source is repeated over every element (scalar expansion). A complex
// destination holds (real, imaginary) pairs.
void write_elements(const mxArray* array, void* destination, const TypeInfo& type, int complexity,
                    int elementOrder, const std::vector<size_t>& dims, size_t count) {
  const mxClassID cls = mxGetClassID(array);
  const void* re = mxGetData(array);
  const void* im = mxIsComplex(array) ? mxGetImagData(array) : nullptr;
  const size_t hostBytes = mxGetElementSize(array);
  const bool expand = mxGetNumberOfElements(array) == 1 && count != 1;
  const bool sameLayout = cls == type.classId && hostBytes == type.nativeBytes;
  const size_t parts = complexity != 0 ? 2 : 1;
  unsigned char* out = static_cast<unsigned char*>(destination);
  for (size_t k = 0; k < count; ++k) {
    const size_t src = expand ? 0 : k;
    const size_t dst = elementOrder == 0 ? sf_marshal::row_major_index(dims, k) : k;
    for (size_t part = 0; part < parts; ++part) {
      const void* data = part == 0 ? re : im;
      const size_t slot = dst * parts + part;
      if (data == nullptr) {
        sf_marshal::write_native_element(out, type, slot, 0);
      } else if (sameLayout) {
        // Same class and width: the bits are copied, so NaN payloads and
        // signed zeros arrive unchanged.
        std::memcpy(out + slot * type.nativeBytes,
                    static_cast<const unsigned char*>(data) + src * hostBytes, hostBytes);
      } else {
        sf_marshal::write_native_element(out, type, slot,
                                         sf_marshal::read_host_element(data, cls, src));
      }
    }
  }
}

}  // namespace

void sf_mx_to_native(const MsgId* id, mxArray* array, void* destination, int exact, int typeCode,
                     int complexity, int elementOrder, int nativeElementBytes, int ndims, ...) {
  const std::string name = quoted_name(id);
  if (sf_mx_trace::recorder != nullptr) {
    va_list dims;
    va_start(dims, ndims);
    sf_mx_trace::report(SfMxFunction::ToNative, name.c_str(), exact, typeCode, complexity,
                        elementOrder, nativeElementBytes, ndims, dims);
    va_end(dims);
  }
  const TypeInfo* type = sf_marshal::type_info(typeCode);

  // 1. Fixed-point objects become the target class first.
  array = convert_fixed_point(array, type);

  // 2. There must be an array.
  if (array == nullptr) {
    sf_raise_error("%s", "Stateflow Internal Error: \nAssertion failed: aSrcMx != NULL\n");
  }

  // 3. Numeric, logical or char.
  if (!mxIsNumeric(array) && !mxIsLogical(array) && !mxIsChar(array)) {
    reject(array, format("MATLAB expression '%s' is not numeric.\n", name.c_str()));
  }

  // 4. Not sparse.
  if (mxIsSparse(array)) {
    reject(array, format("'%s': Sparse matrices are not supported.\n", name.c_str()));
  }

  // 5. A supported number of requested dimensions.
  std::vector<size_t> expected;
  va_list args;
  va_start(args, ndims);
  const std::string dimsError = sf_marshal::read_dims(name.c_str(), ndims, args, expected);
  va_end(args);
  if (!dimsError.empty()) reject(array, dimsError);

  // 6. Complex data only into complex storage.
  if (complexity == 0 && mxIsComplex(array)) {
    reject(array, format("Assignment of complex data to noncomplex data '%s'.", name.c_str()));
  }

  // Type codes the runtime does not marshal, and native layouts it does not
  // know, are internal errors of the caller.
  if (type == nullptr) {
    reject(array, format("Stateflow Internal Error: \nUnsupported type code %d for '%s'.\n",
                         typeCode, name.c_str()));
  }
  if (complexity != 0 && !type->numeric) {
    reject(array, format("Stateflow Internal Error: \nComplex %s data '%s' is not supported.\n",
                         type->className, name.c_str()));
  }
  const size_t parts = complexity != 0 ? 2 : 1;
  if (nativeElementBytes != 0 &&
      static_cast<size_t>(nativeElementBytes) != type->nativeBytes * parts) {
    reject(array, format("Stateflow Internal Error: \nUnsupported native element size %d for "
                         "'%s'.\n",
                         nativeElementBytes, name.c_str()));
  }

  // 7. The exact class, with no conversion between classes.
  if (exact != 0 && mxGetClassID(array) != type->classId) {
    reject(array,
           format("Class mismatch for variable '%s'. Expected '%s', Actual '%s'.", name.c_str(),
                  sf_marshal::class_name(type->classId), sf_marshal::array_class_name(array)));
  }

  // 8. The size; only an inexact import expands a 1x1 value.
  size_t expectedCount = 0;
  if (!sf_marshal::element_count(expected, expectedCount)) {
    reject(array, format("Stateflow Internal Error: \nArray too large for '%s'.\n", name.c_str()));
  }
  const std::vector<size_t> actual = value_dims(array);
  const size_t actualCount = mxGetNumberOfElements(array);
  const bool expands = exact == 0 && actualCount == 1;
  if (!expands && !size_matches(actual, actualCount, expected, expectedCount)) {
    reject(array, format("Size mismatch for MATLAB expression '%s'. Expected = %s Actual = %s",
                         name.c_str(), sf_marshal::dims_text(expected).c_str(),
                         sf_marshal::dims_text(actual).c_str()));
  }
  if (destination == nullptr && expectedCount > 0) {
    reject(array, format("Stateflow Internal Error: \nNo storage for '%s'.\n", name.c_str()));
  }

  // 9. Everything passed: write the elements.
  write_elements(array, destination, *type, complexity, elementOrder, expected, expectedCount);
  mxDestroyArray(array);
}
