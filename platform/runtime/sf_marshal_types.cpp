// Type table, dimensions, index mapping and element conversion of the
// runtime's value marshalling.
#include "sf_marshal_types.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

#include "sf_runtime.h"

namespace sf_marshal {

namespace {

// Native characters are single bytes; the host's element width is its own.
constexpr TypeInfo kTypes[] = {
    {sfTypeDouble, mxDOUBLE_CLASS, "double", sizeof(double), true},
    {sfTypeSingle, mxSINGLE_CLASS, "single", sizeof(float), true},
    {sfTypeInt8, mxINT8_CLASS, "int8", sizeof(int8_t), true},
    {sfTypeUint8, mxUINT8_CLASS, "uint8", sizeof(uint8_t), true},
    {sfTypeInt16, mxINT16_CLASS, "int16", sizeof(int16_t), true},
    {sfTypeUint16, mxUINT16_CLASS, "uint16", sizeof(uint16_t), true},
    {sfTypeInt32, mxINT32_CLASS, "int32", sizeof(int32_t), true},
    {sfTypeUint32, mxUINT32_CLASS, "uint32", sizeof(uint32_t), true},
    {sfTypeInt64, mxINT64_CLASS, "int64", sizeof(int64_t), true},
    {sfTypeUint64, mxUINT64_CLASS, "uint64", sizeof(uint64_t), true},
    {sfTypeChar, mxCHAR_CLASS, "char", sizeof(char), false},
    {sfTypeLogical, mxLOGICAL_CLASS, "logical", sizeof(uint8_t), false},
    {sfTypeString, mxCHAR_CLASS, "char", sizeof(char), false},
};

// Copies the element out with memcpy, so the block needs neither the alignment of T nor T as its
// real object type. The index counts elements, not bytes: load<int32_t>(data, 3) reads bytes 12 to
// 15.
template <typename T>
T load(const void* data, size_t i) {
  T v;
  std::memcpy(&v, static_cast<const unsigned char*>(data) + i * sizeof(T), sizeof(T));
  return v;
}

// Counterpart of load, with the same freedom from alignment. The block must already hold at least
// (i + 1) * sizeof(T) bytes.
template <typename T>
void store(void* data, size_t i, T v) {
  std::memcpy(static_cast<unsigned char*>(data) + i * sizeof(T), &v, sizeof(T));
}

// Round half away from zero and saturate into T; NaN gives 0.
template <typename T>
T to_integer(long double v) {
  // NaN has to go first: it fails both range tests below and would reach the cast, where
  // converting it to an integer is undefined.
  if (std::isnan(v)) return 0;
  const long double r = std::roundl(v);
  constexpr long double lo = static_cast<long double>(std::numeric_limits<T>::min());
  constexpr long double hi = static_cast<long double>(std::numeric_limits<T>::max());
  // The inclusive tests leave only values strictly inside the range for the cast. Where long
  // double is no more precise than double, the int64_t maximum rounds up to 2^63, and >= keeps
  // that value out of the cast as well. For int8_t, -2.5 rounds to -3 and is cast, while 300 gives
  // 127.
  if (r <= lo) return std::numeric_limits<T>::min();
  if (r >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

}  // namespace

// Linear search of kTypes. The result points into that static table, so it stays valid for the
// whole run and must not be freed. The char and string codes have separate rows with the same
// class, so a class alone does not identify a code.
const TypeInfo* type_info(int typeCode) {
  for (const TypeInfo& t : kTypes) {
    if (t.code == typeCode) return &t;
  }
  return nullptr;
}

const char* class_name(mxClassID classId) {
  switch (classId) {
    case mxCELL_CLASS:
      return "cell";
    case mxSTRUCT_CLASS:
      return "struct";
    case mxLOGICAL_CLASS:
      return "logical";
    case mxCHAR_CLASS:
      return "char";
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
    case mxFUNCTION_CLASS:
      return "function_handle";
    default:
      return "???";
  }
}

// Takes the name from the host instead of the switch in class_name, so a class missing from that
// switch can still be named. A null array, a null name and an empty name all give the placeholder.
const char* array_class_name(const mxArray* array) {
  const char* name = array != nullptr ? mxGetClassName(array) : nullptr;
  return name != nullptr && name[0] != '\0' ? name : "???";
}

// Formats twice: the first pass only measures, the second writes. For "%d" with 42, n is 2, the
// buffer grows to 3 to hold the terminating zero, and the last resize drops that zero again. A
// formatting error (negative n) gives an empty string.
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The measuring pass uses up args, so the second pass needs its own copy, taken before the first
  // one starts.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

std::string dims_text(const std::vector<size_t>& dims) {
  std::string out;
  for (size_t k = 0; k < dims.size(); ++k) {
    if (k > 0) out += 'x';
    out += std::to_string(dims[k]);
  }
  return out;
}

// The dimensions must be passed as int, because va_arg reads them as that type. The count is
// checked before any argument is read, and every failure leaves dims empty.
std::string read_dims(const char* name, int ndims, va_list args, std::vector<size_t>& dims) {
  dims.clear();
  if (ndims > kMaxDims) {
    return format("'%s': Array with number of dimensions greater than %d is not supported.\n", name,
                  kMaxDims);
  }
  if (ndims < 0) {
    return format("Stateflow Internal Error: \nNegative number of dimensions for '%s'.\n", name);
  }
  bool negative = false;
  for (int k = 0; k < ndims; ++k) {
    const int d = va_arg(args, int);
    if (d < 0) negative = true;
    // Zero stands in for a negative value, which would turn into a huge size_t; the whole list is
    // dropped after the loop in that case.
    dims.push_back(d < 0 ? 0 : static_cast<size_t>(d));
  }
  if (negative) {
    dims.clear();
    return format("Stateflow Internal Error: \nNegative dimension for '%s'.\n", name);
  }
  while (dims.size() < 2) dims.push_back(1);
  return std::string();
}

bool element_count(const std::vector<size_t>& dims, size_t& count) {
  size_t n = 1;
  for (size_t d : dims) {
    // Tests by division before multiplying, since a size_t product wraps silently; a zero
    // dimension is let through first to avoid dividing by it. On failure count keeps its old
    // value.
    if (d != 0 && n > std::numeric_limits<size_t>::max() / d) return false;
    n *= d;
  }
  count = n;
  return true;
}

// For a 2x3 array, column-major index 3 splits into subscripts 3 % 2 = 1 and (3 / 2) % 3 = 1;
// going back from the last dimension, 1 * 1 + 1 * 3 gives row-major index 4.
size_t row_major_index(const std::vector<size_t>& dims, size_t columnMajorIndex) {
  // Subscripts from the column-major index (first subscript fastest), then the
  // row-major index (last subscript fastest) of the same subscripts.
  // At most kMaxDims dimensions (read_dims refuses more), so no allocation.
  const size_t n = dims.size() < kMaxDims ? dims.size() : kMaxDims;
  size_t rest = columnMajorIndex;
  size_t index = 0;
  size_t stride = 1;
  size_t subs[kMaxDims] = {};
  for (size_t k = 0; k < n; ++k) {
    // A dimension of length zero has no subscripts, so 0 is used rather than dividing by zero.
    subs[k] = dims[k] != 0 ? rest % dims[k] : 0;
    rest = dims[k] != 0 ? rest / dims[k] : 0;
  }
  // The test comes before the decrement, so the unsigned counter stops after 0 instead of
  // wrapping. At each step stride is the product of the dimensions to the right of k.
  for (size_t k = n; k-- > 0;) {
    index += subs[k] * stride;
    stride *= dims[k];
  }
  return index;
}

long double read_host_element(const void* data, mxClassID classId, size_t i) {
  switch (classId) {
    case mxDOUBLE_CLASS:
      return load<double>(data, i);
    case mxSINGLE_CLASS:
      return load<float>(data, i);
    case mxINT8_CLASS:
      return load<int8_t>(data, i);
    case mxUINT8_CLASS:
      return load<uint8_t>(data, i);
    case mxINT16_CLASS:
      return load<int16_t>(data, i);
    case mxUINT16_CLASS:
      return load<uint16_t>(data, i);
    case mxINT32_CLASS:
      return load<int32_t>(data, i);
    case mxUINT32_CLASS:
      return load<uint32_t>(data, i);
    case mxINT64_CLASS:
      return load<int64_t>(data, i);
    case mxUINT64_CLASS:
      return load<uint64_t>(data, i);
    case mxLOGICAL_CLASS:
      return load<mxLogical>(data, i) ? 1 : 0;
    case mxCHAR_CLASS: {
      // mxChar may be signed (a plain char); characters are codes 0 and up.
      using Unsigned = std::make_unsigned_t<mxChar>;
      return static_cast<Unsigned>(load<mxChar>(data, i));
    }
    // Any other class, such as a cell or struct, gives 0 without touching data.
    default:
      return 0;
  }
}

void write_native_element(void* data, const TypeInfo& type, size_t i, long double value) {
  switch (type.code) {
    case sfTypeDouble:
      store<double>(data, i, static_cast<double>(value));
      break;
    case sfTypeSingle:
      store<float>(data, i, static_cast<float>(value));
      break;
    case sfTypeInt8:
      store<int8_t>(data, i, to_integer<int8_t>(value));
      break;
    case sfTypeUint8:
      store<uint8_t>(data, i, to_integer<uint8_t>(value));
      break;
    case sfTypeInt16:
      store<int16_t>(data, i, to_integer<int16_t>(value));
      break;
    case sfTypeUint16:
      store<uint16_t>(data, i, to_integer<uint16_t>(value));
      break;
    case sfTypeInt32:
      store<int32_t>(data, i, to_integer<int32_t>(value));
      break;
    case sfTypeUint32:
      store<uint32_t>(data, i, to_integer<uint32_t>(value));
      break;
    case sfTypeInt64:
      store<int64_t>(data, i, to_integer<int64_t>(value));
      break;
    case sfTypeUint64:
      store<uint64_t>(data, i, to_integer<uint64_t>(value));
      break;
    case sfTypeLogical:
      // NaN compares unequal to 0, so it is stored as 1 here, unlike in the integer cases.
      store<uint8_t>(data, i, value != 0 ? 1 : 0);
      break;
    case sfTypeChar:
    case sfTypeString: {
      // A character that does not fit a native byte becomes '?'.
      const long double r = std::isnan(value) ? 0 : std::roundl(value);
      // The range test also guards the cast: 65.4 is stored as 65, while 300, -1 and infinity
      // become '?'. NaN was already turned into 0 and stores a zero byte.
      const unsigned char c = (r >= 0 && r <= 255) ? static_cast<unsigned char>(r) : '?';
      store<unsigned char>(data, i, c);
      break;
    }
    // An unlisted code writes nothing, so the element keeps its former bytes.
    default:
      break;
  }
}

long double read_native_element(const void* data, const TypeInfo& type, size_t i) {
  switch (type.code) {
    case sfTypeDouble:
      return load<double>(data, i);
    case sfTypeSingle:
      return load<float>(data, i);
    case sfTypeInt8:
      return load<int8_t>(data, i);
    case sfTypeUint8:
      return load<uint8_t>(data, i);
    case sfTypeInt16:
      return load<int16_t>(data, i);
    case sfTypeUint16:
      return load<uint16_t>(data, i);
    case sfTypeInt32:
      return load<int32_t>(data, i);
    case sfTypeUint32:
      return load<uint32_t>(data, i);
    case sfTypeInt64:
      return load<int64_t>(data, i);
    case sfTypeUint64:
      return load<uint64_t>(data, i);
    case sfTypeLogical:
      return load<uint8_t>(data, i) != 0 ? 1 : 0;
    case sfTypeChar:
    case sfTypeString:
      // Loading as unsigned keeps high bytes positive: byte 200 comes back as 200, not -56.
      return load<unsigned char>(data, i);
    default:
      return 0;
  }
}

void write_host_element(void* data, mxClassID classId, size_t i, long double value) {
  switch (classId) {
    case mxDOUBLE_CLASS:
      store<double>(data, i, static_cast<double>(value));
      break;
    case mxSINGLE_CLASS:
      store<float>(data, i, static_cast<float>(value));
      break;
    case mxINT8_CLASS:
      store<int8_t>(data, i, to_integer<int8_t>(value));
      break;
    case mxUINT8_CLASS:
      store<uint8_t>(data, i, to_integer<uint8_t>(value));
      break;
    case mxINT16_CLASS:
      store<int16_t>(data, i, to_integer<int16_t>(value));
      break;
    case mxUINT16_CLASS:
      store<uint16_t>(data, i, to_integer<uint16_t>(value));
      break;
    case mxINT32_CLASS:
      store<int32_t>(data, i, to_integer<int32_t>(value));
      break;
    case mxUINT32_CLASS:
      store<uint32_t>(data, i, to_integer<uint32_t>(value));
      break;
    case mxINT64_CLASS:
      store<int64_t>(data, i, to_integer<int64_t>(value));
      break;
    case mxUINT64_CLASS:
      store<uint64_t>(data, i, to_integer<uint64_t>(value));
      break;
    case mxLOGICAL_CLASS:
      store<mxLogical>(data, i, value != 0);
      break;
    case mxCHAR_CLASS:
      // Passing through uint16_t first bounds the value to 0..65535 and turns NaN into 0, so the
      // long double is never converted directly to mxChar.
      store<mxChar>(data, i,
                    static_cast<mxChar>(static_cast<unsigned>(to_integer<uint16_t>(value))));
      break;
    default:
      break;
  }
}

}  // namespace sf_marshal
