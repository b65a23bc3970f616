// Shared parts of the runtime's value marshalling: the classes behind the type
// codes, dimension lists given as int arguments, element-order index mapping,
// element conversion and the formatting of the runtime's messages. Only the
// marshalling and host-array helper files include this.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

#include "mex.h"

namespace sf_marshal {

// Most dimensions a marshalled value may have.
constexpr int kMaxDims = 16;

// What a type code stands for. nativeBytes is the size of one native element
// (char and string codes hold one byte per character natively).
struct TypeInfo {
  int code;
  mxClassID classId;
  const char* className;
  size_t nativeBytes;
  bool numeric;  // may be complex
};

// The type's record, or nullptr for a code the runtime does not marshal
// (struct, enumeration, unknown codes).
const TypeInfo* type_info(int typeCode);

// The host's name of a class ("???" where the host has none).
const char* class_name(mxClassID classId);
const char* array_class_name(const mxArray* array);

// printf-style formatting into a string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Dimensions joined by "x", as "2x1" or "0x0".
std::string dims_text(const std::vector<size_t>& dims);

// Reads ndims int dimensions from args into dims. Returns an empty string on
// success, otherwise the message that names `name`: more than kMaxDims
// dimensions, a negative count or a negative dimension. No dimension given
// yields 1x1; a single dimension d yields d x 1.
std::string read_dims(const char* name, int ndims, va_list args, std::vector<size_t>& dims);

// Product of the dimensions; false when it does not fit in size_t.
bool element_count(const std::vector<size_t>& dims, size_t& count);

// For element i in column-major order of an array of these dimensions, the
// index of the same element when the array is stored row-major (the last
// subscript varying fastest).
size_t row_major_index(const std::vector<size_t>& dims, size_t columnMajorIndex);

// Reads element i of a host data block of the given class as a wide value that
// holds every double, single and 64-bit integer exactly.
long double read_host_element(const void* data, mxClassID classId, size_t i);
// Writes a wide value as element i of a native block of the given type code:
// integers round half away from zero and saturate, NaN becomes 0, logical is
// "nonzero".
void write_native_element(void* data, const TypeInfo& type, size_t i, long double value);
// Reads element i of a native block of the given type code.
long double read_native_element(const void* data, const TypeInfo& type, size_t i);
// Writes a wide value as element i of a host data block of the given class.
void write_host_element(void* data, mxClassID classId, size_t i, long double value);

}  // namespace sf_marshal
