// Export of native values into new host arrays (sf_mx_from_native): class,
// shape and element order, the values bit for bit, characters, and refused
// arguments that leave no array behind.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mx_host.h"
#include "sf_runtime.h"

namespace {

// Compares values by their bits, because == takes -0.0 for 0.0 and finds a NaN unequal to itself.
uint64_t bits(double v) {
  return std::bit_cast<uint64_t>(v);
}

// Runs f and returns the message of the runtime error it raised, or an empty string if it returned
// normally. An exception of another type passes through and fails the test.
template <typename F>
std::string raised(F f) {
  try {
    f();
  } catch (const SfRuntimeError& e) {
    return e.message;
  }
  return "";
}

// Copies the dimensions, so the result does not depend on the array afterwards. A host array has
// at least two, so a scalar gives {1, 1}.
std::vector<size_t> dims_of(const mxArray* a) {
  const mwSize* d = mxGetDimensions(a);
  return std::vector<size_t>(d, d + mxGetNumberOfDimensions(a));
}

TEST(MarshalExport, ScalarWithNoDimensionsIsA1x1RealDouble) {
  // A quiet NaN with its sign bit set and a payload of abc. Only a copy that leaves the bits alone
  // brings both through.
  const double nan = std::bit_cast<double>(uint64_t{0xFFF8000000000abc});
  for (double v : {-0.0, 1.0, std::numeric_limits<double>::infinity(), nan}) {
    // After the name, the data and the type code come complexity, storage order, native element
    // size, the number of dimensions and then the dimensions themselves. Zero dimensions mean a
    // scalar.
    mxArray* a = sf_mx_from_native("y", &v, sfTypeDouble, 0, 0, 0, 0);
    ASSERT_TRUE(mxIsDouble(a));
    EXPECT_FALSE(mxIsComplex(a));
    EXPECT_EQ(dims_of(a), (std::vector<size_t>{1, 1}));
    EXPECT_EQ(bits(mxGetPr(a)[0]), bits(v));
    // The new array belongs to the caller, so the tests destroy it unless an import consumes it.
    mxDestroyArray(a);
  }
}

TEST(MarshalExport, ColumnMajorSourceIsCopiedAsItIs) {
  const double p[4] = {1.0, 2.0, 3.0, -0.0};  // (a, b, c, d) is [a c; b d]
  mxArray* a = sf_mx_from_native("y", p, sfTypeDouble, 0, 1, 0, 2, 2, 2);
  EXPECT_EQ(dims_of(a), (std::vector<size_t>{2, 2}));
  // Order 1 means that the source is already stored by columns like the host's array, so element i
  // stays at i.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bits(mxGetPr(a)[i]), bits(p[i])) << i;
  mxDestroyArray(a);

  const double k[2] = {5.0, 6.0};
  mxArray* col = sf_mx_from_native("K", k, sfTypeDouble, 0, 1, 0, 2, 2, 1);
  EXPECT_EQ(dims_of(col), (std::vector<size_t>{2, 1}));
  EXPECT_EQ(mxGetPr(col)[0], 5.0);
  EXPECT_EQ(mxGetPr(col)[1], 6.0);
  mxDestroyArray(col);
}

TEST(MarshalExport, RowMajorSourceIsTransposedIntoPlace) {
  // Rows of [1 3 5; 2 4 6], one after the other.
  const double rows[6] = {1, 3, 5, 2, 4, 6};
  mxArray* a = sf_mx_from_native("M", rows, sfTypeDouble, 0, 0, 0, 2, 2, 3);
  EXPECT_EQ(dims_of(a), (std::vector<size_t>{2, 3}));
  // Source index r*3 + c goes to host index r + 2*c. The 3 at source index 1 is element (0, 1) and
  // lands at host index 2, so the host reads 1 to 6 in sequence.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mxGetPr(a)[i], i + 1.0) << i;
  mxDestroyArray(a);

  // Three dimensions: the last subscript varies fastest in the source.
  double nd[8];
  for (int i = 0; i < 8; ++i) nd[i] = i;  // nd[(r*2 + c)*2 + p] = element (r, c, p)
  mxArray* b = sf_mx_from_native("N", nd, sfTypeDouble, 0, 0, 0, 3, 2, 2, 2);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      for (int p = 0; p < 2; ++p) {
        // Element (0, 1, 1) is at source index (0*2 + 1)*2 + 1 = 3 and at host index 0 + 2 + 4 =
        // 6, so a plain copy would be noticed.
        EXPECT_EQ(mxGetPr(b)[r + 2 * c + 4 * p], (r * 2 + c) * 2 + p);
      }
    }
  }
  mxDestroyArray(b);
}

TEST(MarshalExport, EachTypeCodeMakesItsClass) {
  const struct {
    int code;
    mxClassID cls;
    size_t bytes;
  } cases[] = {
      {sfTypeDouble, mxDOUBLE_CLASS, 8}, {sfTypeSingle, mxSINGLE_CLASS, 4},
      {sfTypeInt8, mxINT8_CLASS, 1},     {sfTypeUint8, mxUINT8_CLASS, 1},
      {sfTypeInt16, mxINT16_CLASS, 2},   {sfTypeUint16, mxUINT16_CLASS, 2},
      {sfTypeInt32, mxINT32_CLASS, 4},   {sfTypeUint32, mxUINT32_CLASS, 4},
      {sfTypeInt64, mxINT64_CLASS, 8},   {sfTypeUint64, mxUINT64_CLASS, 8},
  };
  for (const auto& c : cases) {
    // Two elements with distinct bytes; each arrives as its own bit pattern.
    unsigned char src[16];
    // The bytes run from 0x11 to 0xFF and end with 0x10, as 0x110 is cut to one byte. All differ,
    // so a swapped or shifted byte shows.
    for (size_t i = 0; i < sizeof src; ++i) src[i] = static_cast<unsigned char>(0x11 * (i + 1));
    mxArray* a = sf_mx_from_native("v", src, c.code, 0, 1, 0, 2, 1, 2);
    ASSERT_EQ(mxGetClassID(a), c.cls) << c.code;
    EXPECT_EQ(mxGetElementSize(a), c.bytes);
    // Only the two elements that were exported are compared: 4 bytes for the 16-bit types, all 16
    // for the 64-bit ones.
    EXPECT_EQ(std::memcmp(mxGetData(a), src, 2 * c.bytes), 0) << c.code;
    mxDestroyArray(a);
  }
}

TEST(MarshalExport, ByteAndWordScalars) {
  const uint8_t flag = 7;
  mxArray* f = sf_mx_from_native("y", &flag, sfTypeUint8, 0, 0, 0, 0);
  ASSERT_TRUE(mxIsUint8(f));
  EXPECT_EQ(dims_of(f), (std::vector<size_t>{1, 1}));
  // The 7 stays a 7. With the logical type code the same byte would become true.
  EXPECT_EQ(static_cast<uint8_t*>(mxGetData(f))[0], 7);
  mxDestroyArray(f);

  const uint32_t word = 1343830372u;
  mxArray* w = sf_mx_from_native("nameCaptureInfo", &word, sfTypeUint32, 0, 0, 0, 0);
  ASSERT_TRUE(mxIsUint32(w));
  EXPECT_EQ(dims_of(w), (std::vector<size_t>{1, 1}));
  EXPECT_EQ(static_cast<uint32_t*>(mxGetData(w))[0], 1343830372u);
  mxDestroyArray(w);
}

TEST(MarshalExport, LogicalIsNonzero) {
  // The 7 shows that any nonzero byte counts as true, not only 1.
  const uint8_t src[3] = {0, 7, 1};
  mxArray* a = sf_mx_from_native("b", src, sfTypeLogical, 0, 1, 0, 2, 1, 3);
  ASSERT_TRUE(mxIsLogical(a));
  const mxLogical* data = static_cast<const mxLogical*>(mxGetData(a));
  EXPECT_FALSE(data[0]);
  EXPECT_TRUE(data[1]);
  EXPECT_TRUE(data[2]);
  mxDestroyArray(a);
}

TEST(MarshalExport, TextBecomesACharRowOfItsFirstCharacters) {
  const char* path = "[ILXE]$matlabroot$/toolbox/eml/lib/matlab/ops/mtimes.m";
  const int length = static_cast<int>(std::strlen(path));
  // The length is passed as the second dimension. The text is not measured by its terminating NUL.
  mxArray* a = sf_mx_from_native("nameCaptureInfo", path, sfTypeString, 0, 0, 0, 2, 1, length);
  ASSERT_TRUE(mxIsChar(a));
  EXPECT_EQ(dims_of(a), (std::vector<size_t>{1, static_cast<size_t>(length)}));
  char back[128] = {};
  // mxGetString returns 0 only when the whole text fits with its terminator. The 54 characters of
  // the path do.
  ASSERT_EQ(mxGetString(a, back, sizeof back), 0);
  EXPECT_STREQ(back, path);
  mxDestroyArray(a);

  // Only the given count is read; characters after it are not part of it.
  mxArray* part = sf_mx_from_native("s", "mtimes", sfTypeString, 0, 0, 0, 2, 1, 3);
  ASSERT_EQ(mxGetString(part, back, sizeof back), 0);
  EXPECT_STREQ(back, "mti");
  mxDestroyArray(part);

  // An empty text is a char array of no characters.
  mxArray* empty = sf_mx_from_native("nameCaptureInfo", "", sfTypeString, 0, 0, 0, 2, 1, 0);
  ASSERT_TRUE(mxIsChar(empty));
  EXPECT_EQ(mxGetNumberOfElements(empty), 0u);
  mxDestroyArray(empty);

  // Every byte is kept as a character, a NUL among them.
  const char raw[3] = {'a', '\0', '\xE9'};
  mxArray* r = sf_mx_from_native("s", raw, sfTypeChar, 0, 1, 0, 2, 1, 3);
  // The characters are read directly, because a C string would end at the NUL in the middle.
  const mxChar* chars = mxGetChars(r);
  EXPECT_EQ(static_cast<unsigned>(chars[0]), unsigned{'a'});
  EXPECT_EQ(static_cast<unsigned>(chars[1]), 0u);
  // The byte 0xE9 is negative where char is signed. It must arrive as 0xE9 and not sign-extended
  // to 0xFFE9; the cast to the unsigned type keeps the check itself from extending it.
  EXPECT_EQ(static_cast<unsigned>(static_cast<std::make_unsigned_t<mxChar>>(chars[2])), 0xE9u);
  mxDestroyArray(r);
}

TEST(MarshalExport, ComplexSourceHoldsPairs) {
  const double pairs[4] = {1.0, -1.0, 2.0, -0.0};
  mxArray* a = sf_mx_from_native("z", pairs, sfTypeDouble, 1, 1, 0, 2, 1, 2);
  ASSERT_TRUE(mxIsComplex(a));
  // The source alternates real and imaginary parts, while the host keeps them apart: (1, -1) and
  // (2, -0.0) become the real parts 1, 2 and the imaginary parts -1, -0.0.
  EXPECT_EQ(mxGetPr(a)[0], 1.0);
  EXPECT_EQ(mxGetPr(a)[1], 2.0);
  EXPECT_EQ(bits(mxGetPi(a)[0]), bits(-1.0));
  EXPECT_EQ(bits(mxGetPi(a)[1]), bits(-0.0));
  mxDestroyArray(a);
}

TEST(MarshalExport, RoundTripThroughImportIsExact) {
  const double p[4] = {0.1, std::numeric_limits<double>::denorm_min(), -1e308, 3.0};
  // Exporting and importing with the same order must cancel out, whether or not each of them
  // transposes.
  for (int order : {0, 1}) {
    mxArray* a = sf_mx_from_native("P", p, sfTypeDouble, 0, order, 0, 2, 2, 2);
    double back[4] = {};
    const MsgId id{"P", nullptr};
    // The import consumes the array, so it is not destroyed here; doing so would free it twice.
    sf_mx_to_native(&id, a, back, 1, sfTypeDouble, 0, order, 0, 2, 2, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bits(back[i]), bits(p[i])) << order << " " << i;
  }
}

TEST(MarshalExport, RefusedArgumentsNameTheDataAndLeaveNoArray) {
  const double v[2] = {1.0, 2.0};
  // Counted before the refused calls and compared after the last one, so an array left behind by
  // any of them shows.
  const size_t before = zqmx::live_arrays();
  EXPECT_EQ(raised([&] { sf_mx_from_native("y", v, sfTypeStruct, 0, 0, 0, 0); }),
            "Stateflow Internal Error: \nUnsupported type code 13 for 'y'.\n");
  EXPECT_EQ(raised([&] { sf_mx_from_native("y", v, sfTypeEnum, 0, 0, 0, 0); }),
            "Stateflow Internal Error: \nUnsupported type code 16 for 'y'.\n");
  EXPECT_EQ(raised([&] { sf_mx_from_native("y", v, 42, 0, 0, 0, 0); }),
            "Stateflow Internal Error: \nUnsupported type code 42 for 'y'.\n");
  EXPECT_EQ(raised([&] {
              // Seventeen dimensions of 1 describe a single element, so it is their number that is
              // refused and not the size.
              sf_mx_from_native("big", v, sfTypeDouble, 0, 0, 0, 17, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                1, 1, 1, 1, 1, 1, 1);
            }),
            "'big': Array with number of dimensions greater than 16 is not supported.\n");
  EXPECT_EQ(raised([&] { sf_mx_from_native("y", v, sfTypeDouble, 0, 0, 0, -1); }),
            "Stateflow Internal Error: \nNegative number of dimensions for 'y'.\n");
  EXPECT_EQ(raised([&] { sf_mx_from_native("y", v, sfTypeDouble, 0, 0, 0, 2, 2, -1); }),
            "Stateflow Internal Error: \nNegative dimension for 'y'.\n");
  // A scalar has one element to read, so a null source is refused. The 0x0 export further down has
  // none and accepts it.
  EXPECT_EQ(raised([&] { sf_mx_from_native("y", nullptr, sfTypeDouble, 0, 0, 0, 0); }),
            "Stateflow Internal Error: \nNo data for 'y'.\n");
  EXPECT_EQ(raised([&] { sf_mx_from_native("s", "ab", sfTypeChar, 1, 0, 0, 2, 1, 2); }),
            "Stateflow Internal Error: \nComplex char data 's' is not supported.\n");
  // The 4 is the native element size, which does not match the 8 bytes of a double. The other
  // exports here pass 0.
  EXPECT_EQ(raised([&] { sf_mx_from_native("y", v, sfTypeDouble, 0, 0, 4, 0); }),
            "Stateflow Internal Error: \nUnsupported native element size 4 for 'y'.\n");
  EXPECT_EQ(zqmx::live_arrays(), before);

  // An empty export needs no data.
  mxArray* empty = sf_mx_from_native("y", nullptr, sfTypeDouble, 0, 1, 0, 2, 0, 0);
  EXPECT_EQ(mxGetNumberOfElements(empty), 0u);
  mxDestroyArray(empty);
}

}  // namespace
