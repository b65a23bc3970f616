// Host-array storage: the registry of live arrays, creation of every class,
// deep duplication and destruction.
#include "mx_storage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_set>

#include "mx_host.h"

namespace {

// Every array made and not yet destroyed. Knowing them lets mxDestroyArray
// refuse a pointer it has already freed instead of freeing it twice.
std::unordered_set<const mxArray*>& live_set() {
  static std::unordered_set<const mxArray*> set;
  return set;
}
size_t g_persistent = 0;
size_t g_invalid_destroys = 0;

using zqmx::detail::checked_product;
using zqmx::detail::out_of_memory;

std::vector<mwSize> normalized_dims(mwSize ndim, const mwSize* dims) {
  std::vector<mwSize> out;
  for (mwSize i = 0; i < ndim; ++i) out.push_back(dims != nullptr ? dims[i] : 1);
  while (out.size() < 2) out.push_back(1);
  while (out.size() > 2 && out.back() == 1) out.pop_back();
  return out;
}

std::unique_ptr<unsigned char[]> zeroed_bytes(size_t count, size_t size) {
  size_t bytes = checked_product(count, size);
  if (bytes == 0) return nullptr;
  try {
    return std::unique_ptr<unsigned char[]>(new unsigned char[bytes]());
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}

// Arrays are built completely before they are registered, so a failed
// allocation on the way leaves nothing behind.
std::unique_ptr<mxArray> new_array(mxClassID class_id, std::vector<mwSize> dims) {
  auto array = std::make_unique<mxArray>();
  array->class_id = class_id;
  array->dims = std::move(dims);
  return array;
}

mxArray* adopt(std::unique_ptr<mxArray> array) {
  live_set().insert(array.get());
  return array.release();
}

// A numeric, logical or char array with zeroed data.
mxArray* new_data_array(mxClassID class_id, std::vector<mwSize> dims, bool complex) {
  size_t count = zqmx::detail::element_count(dims);
  size_t size = zqmx::detail::element_size_of(class_id);
  auto array = new_array(class_id, std::move(dims));
  array->complex = complex;
  array->real = zeroed_bytes(count, size);
  if (complex) array->imag = zeroed_bytes(count, size);
  return adopt(std::move(array));
}

bool is_data_class(mxClassID class_id) {
  return zqmx::detail::is_numeric_class(class_id) || class_id == mxLOGICAL_CLASS ||
         class_id == mxCHAR_CLASS;
}

mxArray* new_struct(std::vector<mwSize> dims, int nfields, const char** fieldnames) {
  std::vector<std::string> names;
  for (int f = 0; f < nfields; ++f) {
    const char* name = fieldnames != nullptr ? fieldnames[f] : nullptr;
    if (!zqmx::detail::is_valid_name(name)) {
      throw zqmx::MexError("MATLAB:invalidFieldName",
                           "Invalid field name: field names must start with a letter and "
                           "hold only letters, digits and underscores.");
    }
    for (const auto& known : names) {
      if (known == name) throw zqmx::MexError("MATLAB:duplicateFieldName", "Duplicate field name.");
    }
    names.emplace_back(name);
  }
  size_t count = zqmx::detail::element_count(dims);
  checked_product(checked_product(count, names.size()), sizeof(mxArray*));
  auto array = new_array(mxSTRUCT_CLASS, std::move(dims));
  array->fields.assign(names.size(), std::vector<mxArray*>(count, nullptr));
  array->field_names = std::move(names);
  return adopt(std::move(array));
}

mxArray* duplicate(const mxArray* source);

// Fills the copy's element slots with duplicates of the source's; if one
// fails, the duplicates already made are destroyed before the error goes on.
void duplicate_elements(const mxArray* source, mxArray* copy) {
  copy->cells.assign(source->cells.size(), nullptr);
  copy->fields.assign(source->fields.size(), {});
  for (size_t f = 0; f < source->fields.size(); ++f) {
    copy->fields[f].assign(source->fields[f].size(), nullptr);
  }
  try {
    for (size_t i = 0; i < source->cells.size(); ++i) copy->cells[i] = duplicate(source->cells[i]);
    for (size_t f = 0; f < source->fields.size(); ++f) {
      for (size_t i = 0; i < source->fields[f].size(); ++i) {
        copy->fields[f][i] = duplicate(source->fields[f][i]);
      }
    }
  } catch (...) {
    for (mxArray* element : copy->cells) zqmx::detail::destroy_element(element);
    for (auto& field : copy->fields) {
      for (mxArray* element : field) zqmx::detail::destroy_element(element);
    }
    throw;
  }
}

mxArray* duplicate(const mxArray* source) {
  if (source == nullptr) return nullptr;
  auto copy = new_array(source->class_id, source->dims);
  copy->complex = source->complex;
  copy->sparse = source->sparse;
  copy->nzmax = source->nzmax;
  copy->ir = source->ir;
  copy->jc = source->jc;
  copy->field_names = source->field_names;
  size_t size = zqmx::detail::element_size_of(source->class_id);
  size_t count = source->sparse ? source->nzmax : zqmx::detail::element_count(source->dims);
  if (source->real) {
    copy->real = zeroed_bytes(count, size);
    std::memcpy(copy->real.get(), source->real.get(), count * size);
  }
  if (source->imag) {
    copy->imag = zeroed_bytes(count, size);
    std::memcpy(copy->imag.get(), source->imag.get(), count * size);
  }
  duplicate_elements(source, copy.get());
  return adopt(std::move(copy));
}

}  // namespace

namespace zqmx {

size_t live_arrays() {
  return live_set().size();
}
size_t persistent_arrays() {
  return g_persistent;
}
size_t invalid_destroys() {
  return g_invalid_destroys;
}
void reset_invalid_destroys() {
  g_invalid_destroys = 0;
}

namespace detail {

void out_of_memory() {
  throw MexError("MATLAB:nomem", "Out of memory.");
}

bool is_live(const mxArray* array) {
  return array != nullptr && live_set().count(array) != 0;
}

void mark_persistent(mxArray* array) {
  if (!is_live(array) || array->persistent) return;
  array->persistent = true;
  ++g_persistent;
}

size_t element_size_of(mxClassID class_id) {
  switch (class_id) {
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS:
      return 8;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS:
      return 4;
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
    case mxCHAR_CLASS:
      return 2;
    case mxINT8_CLASS:
    case mxUINT8_CLASS:
    case mxLOGICAL_CLASS:
      return 1;
    case mxCELL_CLASS:
    case mxSTRUCT_CLASS:
      return sizeof(mxArray*);
    default:
      return 0;
  }
}

bool is_valid_name(const char* name) {
  if (name == nullptr) return false;
  size_t length = std::strlen(name);
  if (length == 0 || length > 63) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(name[0])) return false;
  for (size_t i = 1; i < length; ++i) {
    char c = name[i];
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

void destroy_element(mxArray* element) {
  if (element != nullptr) mxDestroyArray(element);
}

}  // namespace detail
}  // namespace zqmx

extern "C" {

mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classid,
                              mxComplexity complexity) {
  if (!is_data_class(classid)) {
    throw zqmx::MexError("MATLAB:mxCreateNumericArray:invalidClass",
                         "mxCreateNumericArray: the class is not a numeric class.");
  }
  bool complex = complexity == mxCOMPLEX && zqmx::detail::is_numeric_class(classid);
  return new_data_array(classid, normalized_dims(ndim, dims), complex);
}

mxArray* mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classid, mxComplexity complexity) {
  const mwSize dims[2] = {m, n};
  return mxCreateNumericArray(2, dims, classid, complexity);
}

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity) {
  return mxCreateNumericMatrix(m, n, mxDOUBLE_CLASS, complexity);
}

mxArray* mxCreateDoubleScalar(double value) {
  mxArray* array = mxCreateDoubleMatrix(1, 1, mxREAL);
  std::memcpy(array->real.get(), &value, sizeof value);
  return array;
}

mxArray* mxCreateLogicalScalar(mxLogical value) {
  mxArray* array = new_data_array(mxLOGICAL_CLASS, {1, 1}, false);
  array->real[0] = value ? 1 : 0;
  return array;
}

mxArray* mxCreateString(const char* text) {
  size_t length = text != nullptr ? std::strlen(text) : 0;
  // An empty text is the 0x0 char array, as '' is.
  std::vector<mwSize> dims =
      length == 0 ? std::vector<mwSize>{0, 0} : std::vector<mwSize>{1, length};
  mxArray* array = new_data_array(mxCHAR_CLASS, std::move(dims), false);
  auto* chars = reinterpret_cast<mxChar*>(array->real.get());
  for (size_t i = 0; i < length; ++i) chars[i] = static_cast<unsigned char>(text[i]);
  return array;
}

mxArray* mxCreateCharMatrixFromStrings(mwSize m, const char** str) {
  size_t width = 0;
  for (mwSize r = 0; r < m; ++r) {
    if (str != nullptr && str[r] != nullptr) width = std::max(width, std::strlen(str[r]));
  }
  mxArray* array = new_data_array(mxCHAR_CLASS, {m, width}, false);
  auto* chars = reinterpret_cast<mxChar*>(array->real.get());
  // Rows shorter than the longest are padded with blanks; data is column-major.
  for (mwSize r = 0; r < m; ++r) {
    const char* row = str != nullptr && str[r] != nullptr ? str[r] : "";
    size_t length = std::strlen(row);
    for (size_t c = 0; c < width; ++c) {
      chars[c * m + r] = c < length ? static_cast<unsigned char>(row[c]) : u' ';
    }
  }
  return array;
}

mxArray* mxCreateCellArray(mwSize ndim, const mwSize* dims) {
  std::vector<mwSize> shape = normalized_dims(ndim, dims);
  size_t count = zqmx::detail::element_count(shape);
  checked_product(count, sizeof(mxArray*));
  auto array = new_array(mxCELL_CLASS, std::move(shape));
  array->cells.assign(count, nullptr);
  return adopt(std::move(array));
}

mxArray* mxCreateCellMatrix(mwSize m, mwSize n) {
  const mwSize dims[2] = {m, n};
  return mxCreateCellArray(2, dims);
}

mxArray* mxCreateStructArray(mwSize ndim, const mwSize* dims, int nfields,
                             const char** fieldnames) {
  return new_struct(normalized_dims(ndim, dims), nfields, fieldnames);
}

mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** fieldnames) {
  return new_struct({m, n}, nfields, fieldnames);
}

mxArray* mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity complexity) {
  if (nzmax == 0) nzmax = 1;
  checked_product(m, n);
  checked_product(nzmax, sizeof(mwIndex));
  if (n == std::numeric_limits<mwSize>::max()) out_of_memory();
  checked_product(n + 1, sizeof(mwIndex));
  auto array = new_array(mxDOUBLE_CLASS, {m, n});
  array->sparse = true;
  array->complex = complexity == mxCOMPLEX;
  array->nzmax = nzmax;
  array->real = zeroed_bytes(nzmax, sizeof(double));
  if (array->complex) array->imag = zeroed_bytes(nzmax, sizeof(double));
  array->ir.assign(nzmax, 0);
  array->jc.assign(n + 1, 0);
  return adopt(std::move(array));
}

mxArray* mxDuplicateArray(const mxArray* array) {
  return duplicate(array);
}

void mxDestroyArray(mxArray* array) {
  if (array == nullptr) return;
  if (live_set().erase(array) == 0) {
    // Already destroyed (or never made here): freeing it again would corrupt
    // the heap, so it is refused and counted.
    ++g_invalid_destroys;
    std::fprintf(stderr, "mxDestroyArray: ignored a pointer that is not a live array\n");
    return;
  }
  if (array->persistent) --g_persistent;
  for (mxArray* element : array->cells) zqmx::detail::destroy_element(element);
  for (auto& field : array->fields) {
    for (mxArray* element : field) zqmx::detail::destroy_element(element);
  }
  delete array;
}

}  // extern "C"
