// Inner layout of a host array, shared by the files of the array library only.
// Nothing outside platform/mx sees it: the module and the host handle arrays
// through the mx* calls.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "mex.h"

struct mxArray_tag {
  mxClassID class_id = mxUNKNOWN_CLASS;
  bool complex = false;
  bool sparse = false;
  bool persistent = false;
  // Always at least two dimensions, no trailing singleton beyond the second.
  std::vector<mwSize> dims;
  // Numeric, logical and char data, column-major, element_size bytes each;
  // imag only for complex numeric arrays. Sparse arrays keep nzmax values here.
  std::unique_ptr<unsigned char[]> real;
  std::unique_ptr<unsigned char[]> imag;
  // Cell elements (one per element), owned by the cell; nullptr is empty.
  std::vector<mxArray*> cells;
  // Struct fields in order; fields[f][index] is owned by the struct.
  std::vector<std::string> field_names;
  std::vector<std::vector<mxArray*>> fields;
  // Sparse layout: row indexes and column starts.
  std::vector<mwIndex> ir;
  std::vector<mwIndex> jc;
  mwSize nzmax = 0;
};

// The library's own helpers: hidden, so calls between its files bind
// directly instead of through the dynamic symbol table.
#pragma GCC visibility push(hidden)
namespace zqmx::detail {

// Raises MATLAB's out-of-memory error.
[[noreturn]] void out_of_memory();
// a * b, or the out-of-memory error when the product does not fit a size_t.
inline size_t checked_product(size_t a, size_t b) {
  size_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) out_of_memory();
  return product;
}
// Bytes of one element of a class (pointer size for cell and struct, 0 when
// the class holds no data).
size_t element_size_of(mxClassID class_id);
// Element count of a dimension list.
inline size_t element_count(const std::vector<mwSize>& dims) {
  size_t count = 1;
  for (mwSize d : dims) count = checked_product(count, d);
  return count;
}
// True for double, single and the integer classes.
inline bool is_numeric_class(mxClassID class_id) {
  return class_id >= mxDOUBLE_CLASS && class_id <= mxUINT64_CLASS;
}
// Letters, digits and underscores, starting with a letter, at most 63 chars.
bool is_valid_name(const char* name);
// True when the pointer is an array made here and not yet destroyed.
bool is_live(const mxArray* array);
// Marks a live array persistent (counted once).
void mark_persistent(mxArray* array);
// Destroys what a container element slot holds (if anything).
void destroy_element(mxArray* element);

}  // namespace zqmx::detail
#pragma GCC visibility pop
