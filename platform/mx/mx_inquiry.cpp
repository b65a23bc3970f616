// Inquiry of host arrays (class, shape) and access to their data.
#include <cstdint>
#include <cstring>

#include "mx_storage.h"

namespace {

const char* class_name_of(mxClassID class_id) {
  switch (class_id) {
    case mxDOUBLE_CLASS:
      return "double";
    case mxSINGLE_CLASS:
      return "single";
    case mxINT8_CLASS:
      return "int8";
    case mxUINT8_CLASS:
      return "uint8";
    case mxINT16_CLASS:
      return "int16";
    case mxUINT16_CLASS:
      return "uint16";
    case mxINT32_CLASS:
      return "int32";
    case mxUINT32_CLASS:
      return "uint32";
    case mxINT64_CLASS:
      return "int64";
    case mxUINT64_CLASS:
      return "uint64";
    case mxCHAR_CLASS:
      return "char";
    case mxLOGICAL_CLASS:
      return "logical";
    case mxCELL_CLASS:
      return "cell";
    case mxSTRUCT_CLASS:
      return "struct";
    case mxFUNCTION_CLASS:
      return "function";
    default:
      return "unknown";
  }
}

template <typename T>
double first_as_double(const unsigned char* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return static_cast<double>(value);
}

// A char code as one byte of text; codes beyond one byte cannot be written
// and become '?'.
char narrow(mxChar c) {
  return c < 256 ? static_cast<char>(c) : '?';
}

// The exported entries below call these rather than one another, so an
// inquiry costs one call from the module and none inside the library.
bool has_class(const mxArray* array, mxClassID class_id) {
  return array != nullptr && array->class_id == class_id;
}

mxClassID class_of(const mxArray* array) {
  return array != nullptr ? array->class_id : mxUNKNOWN_CLASS;
}

size_t elements_of(const mxArray* array) {
  return array != nullptr ? zqmx::detail::element_count(array->dims) : 0;
}

}  // namespace

extern "C" {

mxClassID mxGetClassID(const mxArray* array) {
  return class_of(array);
}

const char* mxGetClassName(const mxArray* array) {
  return class_name_of(class_of(array));
}

bool mxIsClass(const mxArray* array, const char* name) {
  return array != nullptr && name != nullptr &&
         std::strcmp(class_name_of(class_of(array)), name) == 0;
}

bool mxIsDouble(const mxArray* array) {
  return has_class(array, mxDOUBLE_CLASS);
}
bool mxIsUint8(const mxArray* array) {
  return has_class(array, mxUINT8_CLASS);
}
bool mxIsUint32(const mxArray* array) {
  return has_class(array, mxUINT32_CLASS);
}
bool mxIsChar(const mxArray* array) {
  return has_class(array, mxCHAR_CLASS);
}
bool mxIsCell(const mxArray* array) {
  return has_class(array, mxCELL_CLASS);
}
bool mxIsStruct(const mxArray* array) {
  return has_class(array, mxSTRUCT_CLASS);
}
bool mxIsLogical(const mxArray* array) {
  return has_class(array, mxLOGICAL_CLASS);
}

bool mxIsNumeric(const mxArray* array) {
  return array != nullptr && zqmx::detail::is_numeric_class(array->class_id);
}

bool mxIsComplex(const mxArray* array) {
  return array != nullptr && array->complex;
}
bool mxIsSparse(const mxArray* array) {
  return array != nullptr && array->sparse;
}
bool mxIsEmpty(const mxArray* array) {
  return elements_of(array) == 0;
}

// 1x1: two dimensions (trailing singletons are never kept), both one.
bool mxIsScalar(const mxArray* array) {
  return array != nullptr && array->dims.size() == 2 && array->dims[0] == 1 && array->dims[1] == 1;
}

mwSize mxGetNumberOfDimensions(const mxArray* array) {
  return array != nullptr ? array->dims.size() : 0;
}

const mwSize* mxGetDimensions(const mxArray* array) {
  return array != nullptr ? array->dims.data() : nullptr;
}

mwSize mxGetM(const mxArray* array) {
  return array != nullptr ? array->dims[0] : 0;
}

mwSize mxGetN(const mxArray* array) {
  if (array == nullptr) return 0;
  mwSize n = 1;
  for (size_t i = 1; i < array->dims.size(); ++i) n *= array->dims[i];
  return n;
}

size_t mxGetNumberOfElements(const mxArray* array) {
  return elements_of(array);
}

size_t mxGetElementSize(const mxArray* array) {
  return array != nullptr ? zqmx::detail::element_size_of(array->class_id) : 0;
}

double* mxGetPr(const mxArray* array) {
  if (!has_class(array, mxDOUBLE_CLASS)) return nullptr;
  return reinterpret_cast<double*>(array->real.get());
}

double* mxGetPi(const mxArray* array) {
  if (!has_class(array, mxDOUBLE_CLASS)) return nullptr;
  return reinterpret_cast<double*>(array->imag.get());
}

void* mxGetData(const mxArray* array) {
  return array != nullptr ? array->real.get() : nullptr;
}

void* mxGetImagData(const mxArray* array) {
  return array != nullptr ? array->imag.get() : nullptr;
}

double mxGetScalar(const mxArray* array) {
  if (array == nullptr || !array->real) return 0.0;
  if (!array->sparse && elements_of(array) == 0) return 0.0;
  const unsigned char* data = array->real.get();
  switch (array->class_id) {
    case mxDOUBLE_CLASS:
      return first_as_double<double>(data);
    case mxSINGLE_CLASS:
      return first_as_double<float>(data);
    case mxINT8_CLASS:
      return first_as_double<int8_t>(data);
    case mxUINT8_CLASS:
      return first_as_double<uint8_t>(data);
    case mxINT16_CLASS:
      return first_as_double<int16_t>(data);
    case mxUINT16_CLASS:
      return first_as_double<uint16_t>(data);
    case mxINT32_CLASS:
      return first_as_double<int32_t>(data);
    case mxUINT32_CLASS:
      return first_as_double<uint32_t>(data);
    case mxINT64_CLASS:
      return first_as_double<int64_t>(data);
    case mxUINT64_CLASS:
      return first_as_double<uint64_t>(data);
    case mxCHAR_CLASS:
      return first_as_double<mxChar>(data);
    case mxLOGICAL_CLASS:
      return data[0] != 0 ? 1.0 : 0.0;
    default:
      return 0.0;
  }
}

int mxGetString(const mxArray* array, char* buffer, mwSize buflen) {
  if (buffer == nullptr || buflen == 0) return 1;
  if (!has_class(array, mxCHAR_CLASS)) {
    buffer[0] = '\0';
    return 1;
  }
  size_t length = elements_of(array);
  size_t fits = length < buflen - 1 ? length : buflen - 1;
  const auto* chars = reinterpret_cast<const mxChar*>(array->real.get());
  for (size_t i = 0; i < fits; ++i) buffer[i] = narrow(chars[i]);
  buffer[fits] = '\0';
  return fits == length ? 0 : 1;
}

char* mxArrayToString(const mxArray* array) {
  if (!has_class(array, mxCHAR_CLASS)) return nullptr;
  size_t length = elements_of(array);
  auto* text = static_cast<char*>(mxMalloc(length + 1));
  if (text == nullptr) return nullptr;
  const auto* chars = reinterpret_cast<const mxChar*>(array->real.get());
  for (size_t i = 0; i < length; ++i) text[i] = narrow(chars[i]);
  text[length] = '\0';
  return text;
}

mxChar* mxGetChars(const mxArray* array) {
  if (!has_class(array, mxCHAR_CLASS)) return nullptr;
  return reinterpret_cast<mxChar*>(array->real.get());
}

}  // extern "C"
