/*
 * Turns fuzzer bytes into host arrays and flattens arrays into a digest or a comparable byte
 * string. A selector byte picks the kind, and later bytes give dimensions, field names and values,
 * so the order of reads is the input format: changing it gives saved inputs another meaning.
 * make_array() wraps build(), and cell() and structure() call make_array() again one level deeper,
 * so a refused child costs its slot and not its parent. make_number() and make_text() are narrower
 * sources for callers that want a plausible argument. walk() and image() cross the same tree in
 * the other direction, reading what an array claims to hold.
 */
#include "fuzz_arrays.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mx_host.h"

namespace zqfuzz {

namespace {

using zqhost::MxPtr;

// The position of a word is part of the input encoding, since make_text() takes a byte modulo the
// table size: with these 30 entries byte 35 picks index 5. Inserting or removing an entry
// therefore changes what existing inputs decode to. make_text() indexes with bytes below 200, so
// entries past the 200th would not be reached there.
constexpr const char* kCommandWords[] = {
    "sf_debug_api",
    "sf_get_check_sum",
    "sf_mex_unlock",
    "get_autoinheritance_info",
    "get_third_party_uses_info",
    "get_eml_resolved_functions_info",
    "on",
    "off",
    "status",
    "log",
    "summary",
    "records",
    "clear",
    "Zorvek_Quelsim1",
    "machine",
    "chart",
    "exportedFcn",
    "makefile",
    "target",
    "",
    " ",
    "sf_debug_api ",
    "SF_DEBUG_API",
    "sf_get_check_sum_",
    "Zorvek_Quelsim",
    "Zorvek_Quelsim1 ",
    "zorvek_quelsim1",
    "sf_debug_apisf_debug_apisf_debug_apisf_debug_api",
    "get_autoinheritance_info_get_autoinheritance_info_get_autoinheritance_info",
    "%s%s%s%n",
};

// Dimensions: mostly small, sometimes empty, sometimes huge next to a zero so
// that no data is made.
constexpr mwSize kHuge[] = {
    std::numeric_limits<mwSize>::max(),
    std::numeric_limits<mwSize>::max() / 2,
    mwSize{1} << 32,
    mwSize{2147483648u},
    mwSize{4294967295u},
};

mwSize small_dim(ByteReader& in) {
  const uint8_t b = in.byte();
  return b < 200 ? b % 4 : b % 9;  // 0..3 mostly, up to 8
}

// One byte selects the shape and the cases read what more they need. The small cases stay small
// enough to fill element by element; the huge values appear only beside a zero.
std::vector<mwSize> make_dims(ByteReader& in) {
  const uint8_t shape = in.byte();
  std::vector<mwSize> dims;
  switch (shape % 8) {
    case 0:
      return {1, 1};
    case 1:
      return {1, small_dim(in)};
    case 2:
      return {small_dim(in), 1};
    case 3:
      // A braced list is evaluated left to right, so the first byte is the row count and the
      // second the column count whatever the compiler.
      return {small_dim(in), small_dim(in)};
    case 4: {
      // Huge dimensions with a zero first, so the element count is zero
      // without ever forming a product that overflows.
      const size_t n = 2 + in.below(3);
      dims.push_back(0);
      for (size_t i = 1; i < n; ++i) dims.push_back(kHuge[in.below(std::size(kHuge))]);
      if (in.flag()) std::swap(dims[0], dims[1]);  // huge x 0: still no overflow
      return dims;
    }
    case 5:
      return {0, 0};
    case 6: {
      // N-d, small.
      const size_t n = 3 + in.below(3);
      // Each dimension is 1 or 2 and there are at most five, so an array of this kind has at most
      // 32 elements.
      for (size_t i = 0; i < n; ++i) dims.push_back(1 + in.below(2));
      return dims;
    }
    default:
      // The third dimension is 1 or 0, which gives either a plain matrix or an empty array whose
      // first two dimensions may be nonzero.
      return {small_dim(in), small_dim(in), in.below(2) == 0 ? 1u : 0u};
  }
}

constexpr mxClassID kDataClasses[] = {
    mxDOUBLE_CLASS, mxSINGLE_CLASS, mxINT8_CLASS,  mxUINT8_CLASS,  mxINT16_CLASS,   mxUINT16_CLASS,
    mxINT32_CLASS,  mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS, mxLOGICAL_CLASS, mxCHAR_CLASS,
};

// Fills `count` elements of `size` bytes from the reader: interesting doubles
// for double arrays, raw bytes for the rest.
void fill(ByteReader& in, mxClassID id, void* data, size_t count, size_t size) {
  // Returning before any read matters to the format as well: an empty array or an absent imaginary
  // part takes no bytes from the input.
  if (data == nullptr || count == 0) return;
  if (id == mxDOUBLE_CLASS) {
    auto* d = static_cast<double*>(data);
    for (size_t i = 0; i < count; ++i) d[i] = interesting_double(in);
    return;
  }
  if (id == mxLOGICAL_CLASS) {
    // A logical is a bool: only 0 and 1 are values of it.
    auto* l = static_cast<mxLogical*>(data);
    for (size_t i = 0; i < count; ++i) l[i] = (in.byte() & 1) != 0;
    return;
  }
  // Integer, single and char elements accept any bit pattern, so they are filled bytewise; 3 int32
  // elements take 12 input bytes.
  const size_t bytes = count * size;
  auto* b = static_cast<unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) b[i] = in.byte();
}

MxPtr numeric(ByteReader& in, mxClassID id, bool complex) {
  const std::vector<mwSize> dims = make_dims(in);
  MxPtr array(mxCreateNumericArray(dims.size(), dims.data(), id, complex ? mxCOMPLEX : mxREAL));
  const size_t count = mxGetNumberOfElements(array.get());
  const size_t size = mxGetElementSize(array.get());
  fill(in, id, mxGetData(array.get()), count, size);
  // The imaginary pointer is null for a real array, and fill() then does nothing, so real and
  // complex share this path. The whole real part is read before the imaginary one.
  fill(in, id, mxGetImagData(array.get()), count, size);
  return array;
}

MxPtr sparse(ByteReader& in) {
  // Sparse storage grows with the columns and nzmax, not with the rows, so a huge row count can be
  // asked for without a huge allocation.
  const mwSize m = in.flag() ? small_dim(in) : kHuge[in.below(std::size(kHuge))] / 4;
  const mwSize n = small_dim(in);
  const mwSize nzmax = in.below(4);
  MxPtr array(mxCreateSparse(m, n, nzmax, in.flag() ? mxCOMPLEX : mxREAL));
  // The stored values (at least one slot) without their indexes.
  if (double* pr = mxGetPr(array.get())) pr[0] = interesting_double(in);
  if (auto* pi = static_cast<double*>(mxGetImagData(array.get()))) pi[0] = interesting_double(in);
  return array;
}

// Returns either a table entry or a pointer into `storage`. The caller must keep that string alive
// and unchanged until the name has been used. With 20 names, byte 43 gives index 3, "name"; bytes
// from 240 up take raw bytes instead.
const char* field_name(ByteReader& in, std::string& storage) {
  static constexpr const char* kNames[] = {"chartChecksum",
                                           "values",
                                           "varInfo",
                                           "name",
                                           "type",
                                           "Angolo",
                                           "P",
                                           "K1",
                                           "bias1",
                                           "y1",
                                           "angle1",
                                           "Vx",
                                           "AX",
                                           "Rad",
                                           "Deg",
                                           "a",
                                           "is_active_c1_Zorvek_Quelsim1",
                                           "checksum",
                                           "inputs",
                                           "outputs"};
  const uint8_t b = in.byte();
  if (b < 240) return kNames[b % std::size(kNames)];
  storage = in.bytes(8);  // often not a valid name: the library refuses it
  return storage.c_str();
}

// Past the end of the input each byte reads as zero, which is below 32, so the remaining slots
// stay empty and the recursion ends with the input.
MxPtr cell(ByteReader& in, int depth) {
  const std::vector<mwSize> dims =
      in.flag() ? std::vector<mwSize>{small_dim(in), 1} : make_dims(in);
  MxPtr array(mxCreateCellArray(dims.size(), dims.data()));
  const size_t count = mxGetNumberOfElements(array.get());
  for (size_t i = 0; i < count; ++i) {
    if (in.byte() < 32) continue;  // an empty slot
    // release() hands the child to the cell array, which destroys it along with itself; keeping
    // the MxPtr as owner would destroy it twice.
    mxSetCell(array.get(), i, make_array(in, depth + 1).release());
  }
  return array;
}

// Field names are read first, then dimensions, then values element by element. `storage` sits
// beside `names` because raw names point into it and must live until the struct has been created.
MxPtr structure(ByteReader& in, int depth) {
  const size_t nfields = in.below(5);
  std::string storage[5];
  const char* names[5];
  for (size_t f = 0; f < nfields; ++f) names[f] = field_name(in, storage[f]);
  // Most structs are 1x1, including those made after the input has run out, since a zero byte is
  // below 200.
  const std::vector<mwSize> dims = in.byte() < 200 ? std::vector<mwSize>{1, 1} : make_dims(in);
  MxPtr array(mxCreateStructArray(dims.size(), dims.data(), static_cast<int>(nfields), names));
  const size_t count = mxGetNumberOfElements(array.get());
  for (size_t i = 0; i < count; ++i) {
    for (size_t f = 0; f < nfields; ++f) {
      if (in.byte() < 32) continue;
      mxSetFieldByNumber(array.get(), i, static_cast<int>(f), make_array(in, depth + 1).release());
    }
  }
  return array;
}

// Makes zero to three rows, each a command word or up to six raw bytes. Rows go in as C strings,
// so a raw row ends at its first NUL; char_row() is the way to keep NULs.
MxPtr char_matrix(ByteReader& in) {
  const size_t rows = in.below(4);
  std::string storage[3];
  const char* strs[3];
  for (size_t r = 0; r < rows && r < 3; ++r) {
    storage[r] =
        in.flag() ? std::string(command_words()[in.below(command_words().size())]) : in.bytes(6);
    strs[r] = storage[r].c_str();
  }
  return MxPtr(mxCreateCharMatrixFromStrings(std::min<size_t>(rows, 3), strs));
}

MxPtr build(ByteReader& in, int depth) {
  const uint8_t kind = in.byte();
  // Containers may hold others at depths 0, 1 and 2. At depth 3 the cell and struct cases give an
  // empty cell or a struct without fields, which bounds the recursion however long the input is.
  const bool nest = depth < 3;
  switch (kind % 16) {
    case 0:
    case 1:
      return make_text(in);
    case 2:
      return MxPtr(mxCreateDoubleScalar(interesting_double(in)));
    case 3:
      return MxPtr(mxCreateDoubleScalar(in.raw_double()));
    case 4:
      return numeric(in, mxDOUBLE_CLASS, false);
    case 5:
      return numeric(in, mxDOUBLE_CLASS, true);
    case 6:
    case 7:
      return numeric(in, kDataClasses[in.below(std::size(kDataClasses))], in.flag());
    case 8:
      return MxPtr(mxCreateLogicalScalar(in.flag()));
    case 9:
      return sparse(in);
    case 10: {
      const mxClassID id = kDataClasses[in.below(std::size(kDataClasses))];
      const mwSize zero[2] = {0, 0};
      const std::vector<mwSize> dims =
          in.flag() ? std::vector<mwSize>(zero, zero + 2) : make_dims(in);
      // No fill() here: the array keeps the contents it was created with, and no value bytes are
      // read.
      return MxPtr(mxCreateNumericArray(dims.size(), dims.data(), id, mxREAL));
    }
    case 11:
      return char_row(in.bytes(24));
    case 12:
      return nest ? cell(in, depth) : MxPtr(mxCreateCellMatrix(0, 0));
    case 13:
      return nest ? structure(in, depth) : MxPtr(mxCreateStructMatrix(1, 1, 0, nullptr));
    case 14: {
      MxPtr flag(mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL));
      static_cast<uint8_t*>(mxGetData(flag.get()))[0] = in.byte();
      return flag;
    }
    default:
      return char_matrix(in);
  }
}

}  // namespace

std::span<const char* const> command_words() {
  return kCommandWords;
}

// Takes one byte, or nine when it falls through to raw_double(). Byte 5 gives 2.0; byte 45 gives
// 45 % 20 = 5, so 2147483648.0; byte 57 gives 17, so the next eight bytes become the value. An
// exhausted input gives -3.0.
double interesting_double(ByteReader& in) {
  const uint8_t b = in.byte();
  if (b < 40) return static_cast<double>(b) - 3.0;  // -3 .. 36: every chart number and more
  switch (b % 20) {
    case 0:
      return -0.0;
    case 1:
      return std::numeric_limits<double>::quiet_NaN();
    case 2:
      return HUGE_VAL;
    case 3:
      return -HUGE_VAL;
    case 4:
      return 2147483647.0;
    case 5:
      // One above the largest 32-bit int, while the next case is one below the smallest, so both
      // lie just outside the range a conversion to int can hold.
      return 2147483648.0;
    case 6:
      return -2147483649.0;
    case 7:
      return 4294967295.0;
    case 8:
      return 0.5;
    case 9:
      // Tells truncation from rounding: one gives 2, the other 3.
      return 2.9;
    case 10:
      return -0.5;
    case 11:
      return 1e300;
    case 12:
      return 5e-324;
    case 13:
      // 2^53 + 1 has no double of its own, so the literal is stored as 9007199254740992, where
      // whole numbers stop being exact.
      return 9007199254740993.0;
    case 14:
      return std::numeric_limits<double>::max();
    case 15:
      return 0.01;
    case 16:
      return 57.2957795;
    default:
      return in.raw_double();
  }
}

// Bytes read before a refusal stay consumed, so whatever is built next starts after them. Only
// MexError is caught; other exceptions pass through.
MxPtr make_array(ByteReader& in, int depth) {
  try {
    return build(in, depth);
  } catch (const zqmx::MexError&) {
    // The array library refused the request (a bad field name, a size it
    // cannot hold): whatever was made on the way is already destroyed.
    return MxPtr(mxCreateDoubleMatrix(0, 0, mxREAL));
  }
}

namespace {

template <typename T>
T saturate(double value) {
  // NaN is the one value unequal to itself. It has to go first, because both range tests below are
  // false for it and it would reach the cast.
  if (!(value == value)) return T{0};
  if (value <= static_cast<double>(std::numeric_limits<T>::lowest())) {
    return std::numeric_limits<T>::lowest();
  }
  // `>=` is needed for 64-bit types: the int64_t maximum rounds up to 2^63 as a double, and 2^63
  // itself no longer fits, so equality must saturate too.
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) {
    return std::numeric_limits<T>::max();
  }
  return static_cast<T>(value);
}

// Element i of a data array set from a double, in the array's own class.
void store(mxArray* array, void* data, size_t i, double value) {
  // Asks the array for its class and not the caller, since make_number() may have built a sparse
  // double array after choosing another class.
  switch (mxGetClassID(array)) {
    case mxDOUBLE_CLASS:
      static_cast<double*>(data)[i] = value;
      break;
    case mxSINGLE_CLASS:
      // Beyond float's range the conversion is undefined: go to infinity.
      static_cast<float*>(data)[i] =
          std::isnan(value) || std::fabs(value) <= std::numeric_limits<float>::max()
              ? static_cast<float>(value)
              : std::copysign(std::numeric_limits<float>::infinity(), value);
      break;
    case mxINT8_CLASS:
      static_cast<int8_t*>(data)[i] = saturate<int8_t>(value);
      break;
    case mxUINT8_CLASS:
      static_cast<uint8_t*>(data)[i] = saturate<uint8_t>(value);
      break;
    case mxINT16_CLASS:
      static_cast<int16_t*>(data)[i] = saturate<int16_t>(value);
      break;
    case mxUINT16_CLASS:
    case mxCHAR_CLASS:
      static_cast<uint16_t*>(data)[i] = saturate<uint16_t>(value);
      break;
    case mxINT32_CLASS:
      static_cast<int32_t*>(data)[i] = saturate<int32_t>(value);
      break;
    case mxUINT32_CLASS:
      static_cast<uint32_t*>(data)[i] = saturate<uint32_t>(value);
      break;
    case mxINT64_CLASS:
      static_cast<int64_t*>(data)[i] = saturate<int64_t>(value);
      break;
    case mxUINT64_CLASS:
      static_cast<uint64_t*>(data)[i] = saturate<uint64_t>(value);
      break;
    case mxLOGICAL_CLASS:
      // Anything but zero is true, including 0.5 and NaN, which compares unequal to 0.0.
      static_cast<uint8_t*>(data)[i] = value != 0.0 ? 1 : 0;
      break;
    default:
      break;
  }
}

}  // namespace

MxPtr make_number(ByteReader& in) {
  const mxClassID id = kDataClasses[in.below(std::size(kDataClasses))];
  const uint8_t shape = in.byte();
  const bool complex = (shape & 1) != 0;
  try {
    MxPtr array;
    // Bit 0 is complexity and the next three bits are the layout, five of whose eight values mean
    // 1x1. Shape byte 11 has bit 0 set and 11 >> 1 = 5, so it makes a complex 1x2.
    switch ((shape >> 1) % 8) {
      case 5:
        array.reset(mxCreateNumericMatrix(1, 2, id, complex ? mxCOMPLEX : mxREAL));
        break;
      case 6:
        array.reset(mxCreateNumericMatrix(0, 0, id, complex ? mxCOMPLEX : mxREAL));
        break;
      case 7:
        array.reset(mxCreateSparse(1, 1, 1, complex ? mxCOMPLEX : mxREAL));
        break;
      default:
        array.reset(mxCreateNumericMatrix(1, 1, id, complex ? mxCOMPLEX : mxREAL));
        break;
    }
    // The 1x1 sparse array was created with room for one value, so one is written. An empty array
    // has count 0 and reads no value bytes.
    const size_t count = mxIsSparse(array.get()) ? 1 : mxGetNumberOfElements(array.get());
    for (size_t i = 0; i < count; ++i) {
      store(array.get(), mxGetData(array.get()), i, interesting_double(in));
      // Real and imaginary values alternate in the input here, unlike numeric(), which reads the
      // parts one after the other.
      if (void* imag = mxGetImagData(array.get())) {
        store(array.get(), imag, i, interesting_double(in));
      }
    }
    return array;
  } catch (const zqmx::MexError&) {
    return MxPtr(mxCreateDoubleMatrix(0, 0, mxREAL));
  }
}

MxPtr make_text(ByteReader& in) {
  const uint8_t b = in.byte();
  if (b < 200) return MxPtr(mxCreateString(command_words()[b % command_words().size()]));
  if (b < 230) return char_row(in.bytes(80));
  return char_matrix(in);
}

MxPtr char_row(std::string_view bytes) {
  // Made from a placeholder text of the right length, then each character
  // replaced, so that NULs and bytes above 127 get in.
  const std::string placeholder(bytes.size(), 'x');
  MxPtr array(mxCreateString(placeholder.c_str()));
  mxChar* chars = mxGetChars(array.get());
  // The cast to unsigned char keeps byte 0xE9 as 0x00E9; where char is signed, a direct conversion
  // would widen it to 0xFFE9.
  for (size_t i = 0; i < bytes.size(); ++i) chars[i] = static_cast<unsigned char>(bytes[i]);
  return array;
}

// Recurses through cells and fields, and a null slot counts as 1. The digest wraps freely and
// takes only the length of each name, so it shows that reads happened and does not decide
// equality; image() serves for that.
uint64_t walk(const mxArray* array) {
  if (array == nullptr) return 1;
  uint64_t digest = static_cast<uint64_t>(mxGetClassID(array));
  const char* name = mxGetClassName(array);
  digest += name != nullptr ? std::strlen(name) : 0;
  const mwSize ndim = mxGetNumberOfDimensions(array);
  const mwSize* dims = mxGetDimensions(array);
  for (mwSize i = 0; i < ndim; ++i) digest = digest * 31 + dims[i];
  // Cells and structs return before the byte loop, because their storage holds pointers to other
  // arrays and not plain values.
  if (mxIsCell(array)) {
    const size_t n = mxGetNumberOfElements(array);
    for (size_t i = 0; i < n; ++i) digest = digest * 31 + walk(mxGetCell(array, i));
    return digest;
  }
  if (mxIsStruct(array)) {
    const int nfields = mxGetNumberOfFields(array);
    const size_t n = mxGetNumberOfElements(array);
    for (int f = 0; f < nfields; ++f) {
      const char* field = mxGetFieldNameByNumber(array, f);
      digest += field != nullptr ? std::strlen(field) : 0;
      for (size_t i = 0; i < n; ++i) digest = digest * 31 + walk(mxGetFieldByNumber(array, i, f));
    }
    return digest;
  }
  // A sparse array stores at least one value, not one per element.
  const size_t count = mxIsSparse(array) ? 1 : mxGetNumberOfElements(array);
  // The size comes from what the array claims, not from what was allocated, so a mismatch makes
  // the loop below read out of bounds where a sanitizer reports it.
  const size_t bytes = count * mxGetElementSize(array);
  for (const void* part : {static_cast<const void*>(mxGetData(array)),
                           static_cast<const void*>(mxGetImagData(array))}) {
    if (part == nullptr || bytes == 0) continue;
    const auto* b = static_cast<const unsigned char*>(part);
    for (size_t i = 0; i < bytes; ++i) digest = digest * 131 + b[i];
  }
  return digest;
}

namespace {

template <typename T>
void append(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Writes a header before the contents, so the length of each part follows from what precedes it
// and no separators are needed between children or data parts. Adding a property here makes every
// comparison stricter.
void append_image(std::string& out, const mxArray* array) {
  if (array == nullptr) {
    // Null and present arrays get different tags, so an unset slot does not match an empty array.
    out.push_back('0');
    return;
  }
  out.push_back('A');
  append(out, static_cast<int>(mxGetClassID(array)));
  append(out, static_cast<char>(mxIsComplex(array)));
  append(out, static_cast<char>(mxIsSparse(array)));
  const mwSize ndim = mxGetNumberOfDimensions(array);
  append(out, ndim);
  for (mwSize i = 0; i < ndim; ++i) append(out, mxGetDimensions(array)[i]);
  const size_t n = mxGetNumberOfElements(array);
  if (mxIsCell(array)) {
    for (size_t i = 0; i < n; ++i) append_image(out, mxGetCell(array, i));
    return;
  }
  if (mxIsStruct(array)) {
    const int nfields = mxGetNumberOfFields(array);
    append(out, nfields);
    for (int f = 0; f < nfields; ++f) {
      const char* field = mxGetFieldNameByNumber(array, f);
      out.append(field != nullptr ? field : "");
      // The terminator keeps name boundaries apart: without it the fields "ab", "c" and "a", "bc"
      // would give the same bytes.
      out.push_back('\0');
    }
    for (size_t i = 0; i < n; ++i) {
      for (int f = 0; f < nfields; ++f) append_image(out, mxGetFieldByNumber(array, i, f));
    }
    return;
  }
  // For a sparse array the element count is rows times columns, far more than is stored, so using
  // `n` would read past the data.
  const size_t count = mxIsSparse(array) ? 1 : n;
  const size_t bytes = count * mxGetElementSize(array);
  for (const void* part : {static_cast<const void*>(mxGetData(array)),
                           static_cast<const void*>(mxGetImagData(array))}) {
    if (part == nullptr || bytes == 0) continue;
    // Raw bytes make the comparison stricter than ==: 0.0 and -0.0 differ, while two NaNs with the
    // same bits match.
    out.append(static_cast<const char*>(part), bytes);
  }
}

}  // namespace

// The result contains NUL bytes, so compare it as a std::string and not through c_str().
std::string image(const mxArray* array) {
  std::string out;
  append_image(out, array);
  return out;
}

}  // namespace zqfuzz
