// Creation and inquiry of host arrays of every class, and their dimensions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "mx_host.h"

namespace {

// Makes one host array per table row through a stored creator and compares what the inquiry
// functions answer with the values kept in the same row. ClassCase rows drive the checks of class,
// element size and data pointers, DimsCase rows those of the dimensions, and the separate tests
// cover starting contents, null arrays, refused requests and sparse arrays. A test owns the arrays
// it makes and destroys them itself. Where zqmx::live_arrays() is read, it is read before the
// first creation and compared as a difference, so arrays already alive do not matter.
struct ClassCase {
  const char* label;
  std::function<mxArray*()> make;
  mxClassID class_id;
  const char* class_name;
  bool numeric;
  bool complex;
  size_t element_size;
  mwSize m;
  mwSize n;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ClassCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ClassCase& c, std::ostream* os) {
  *os << c.label;
}

std::vector<ClassCase> class_cases() {
  // Static because the creators run later, inside the tests, when this function has long returned.
  // It also lets the lambdas use both tables without a capture.
  static const char* names[] = {"a", "b"};
  static const char* rows[] = {"ab", "c"};
  // The element size is that of one part, so a complex double still gives 8 and a complex int16
  // gives 2. Cells and structs give the size of one pointer, even for the struct with two fields.
  // The rows "ab" and "c" make a 2x2 char array, because the longest text sets the width.
  return {
      {"double", [] { return mxCreateDoubleMatrix(2, 3, mxREAL); }, mxDOUBLE_CLASS, "double", true,
       false, 8, 2, 3},
      {"double_complex", [] { return mxCreateDoubleMatrix(3, 1, mxCOMPLEX); }, mxDOUBLE_CLASS,
       "double", true, true, 8, 3, 1},
      {"double_scalar", [] { return mxCreateDoubleScalar(0.0); }, mxDOUBLE_CLASS, "double", true,
       false, 8, 1, 1},
      {"single", [] { return mxCreateNumericMatrix(1, 4, mxSINGLE_CLASS, mxREAL); }, mxSINGLE_CLASS,
       "single", true, false, 4, 1, 4},
      {"int8", [] { return mxCreateNumericMatrix(2, 2, mxINT8_CLASS, mxREAL); }, mxINT8_CLASS,
       "int8", true, false, 1, 2, 2},
      {"uint8", [] { return mxCreateNumericMatrix(2, 2, mxUINT8_CLASS, mxREAL); }, mxUINT8_CLASS,
       "uint8", true, false, 1, 2, 2},
      {"int16", [] { return mxCreateNumericMatrix(2, 2, mxINT16_CLASS, mxCOMPLEX); }, mxINT16_CLASS,
       "int16", true, true, 2, 2, 2},
      {"uint16", [] { return mxCreateNumericMatrix(2, 2, mxUINT16_CLASS, mxREAL); }, mxUINT16_CLASS,
       "uint16", true, false, 2, 2, 2},
      {"int32", [] { return mxCreateNumericMatrix(2, 2, mxINT32_CLASS, mxREAL); }, mxINT32_CLASS,
       "int32", true, false, 4, 2, 2},
      {"uint32", [] { return mxCreateNumericMatrix(1, 4, mxUINT32_CLASS, mxREAL); }, mxUINT32_CLASS,
       "uint32", true, false, 4, 1, 4},
      {"int64", [] { return mxCreateNumericMatrix(2, 2, mxINT64_CLASS, mxREAL); }, mxINT64_CLASS,
       "int64", true, false, 8, 2, 2},
      {"uint64", [] { return mxCreateNumericMatrix(2, 2, mxUINT64_CLASS, mxREAL); }, mxUINT64_CLASS,
       "uint64", true, false, 8, 2, 2},
      {"logical", [] { return mxCreateLogicalScalar(true); }, mxLOGICAL_CLASS, "logical", false,
       false, 1, 1, 1},
      {"logical_matrix", [] { return mxCreateNumericMatrix(2, 3, mxLOGICAL_CLASS, mxREAL); },
       mxLOGICAL_CLASS, "logical", false, false, 1, 2, 3},
      {"char", [] { return mxCreateString("abc"); }, mxCHAR_CLASS, "char", false, false, 2, 1, 3},
      {"char_rows", [] { return mxCreateCharMatrixFromStrings(2, rows); }, mxCHAR_CLASS, "char",
       false, false, 2, 2, 2},
      {"cell", [] { return mxCreateCellMatrix(2, 5); }, mxCELL_CLASS, "cell", false, false,
       sizeof(mxArray*), 2, 5},
      {"struct", [] { return mxCreateStructMatrix(1, 2, 2, names); }, mxSTRUCT_CLASS, "struct",
       false, false, sizeof(mxArray*), 1, 2},
  };
}

class ClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassTest, InquiryAnswersTheClassAndShape) {
  const ClassCase& c = GetParam();
  // Taken before make(), so that the new array is counted in the difference.
  const size_t before = zqmx::live_arrays();
  mxArray* a = c.make();
  ASSERT_NE(a, nullptr);
  // A creator adds exactly one live array, also for a struct with named fields or a char array
  // made from several texts.
  EXPECT_EQ(zqmx::live_arrays(), before + 1);
  EXPECT_EQ(mxGetClassID(a), c.class_id);
  EXPECT_STREQ(mxGetClassName(a), c.class_name);
  EXPECT_TRUE(mxIsClass(a, c.class_name));
  // The word "numeric" names a group and not a class, so it is refused even for arrays that
  // mxIsNumeric accepts.
  EXPECT_FALSE(mxIsClass(a, "numeric"));
  // Logical and char arrays hold plain data, yet they do not count as numeric.
  EXPECT_EQ(mxIsNumeric(a), c.numeric);
  EXPECT_EQ(mxIsComplex(a), c.complex);
  EXPECT_FALSE(mxIsSparse(a));
  EXPECT_EQ(mxIsDouble(a), c.class_id == mxDOUBLE_CLASS);
  EXPECT_EQ(mxIsUint8(a), c.class_id == mxUINT8_CLASS);
  EXPECT_EQ(mxIsUint32(a), c.class_id == mxUINT32_CLASS);
  EXPECT_EQ(mxIsChar(a), c.class_id == mxCHAR_CLASS);
  EXPECT_EQ(mxIsCell(a), c.class_id == mxCELL_CLASS);
  EXPECT_EQ(mxIsStruct(a), c.class_id == mxSTRUCT_CLASS);
  EXPECT_EQ(mxIsLogical(a), c.class_id == mxLOGICAL_CLASS);
  EXPECT_EQ(mxGetElementSize(a), c.element_size);
  // Even a scalar or a string has two dimensions; "abc" is 1x3.
  EXPECT_EQ(mxGetNumberOfDimensions(a), 2u);
  EXPECT_EQ(mxGetM(a), c.m);
  EXPECT_EQ(mxGetN(a), c.n);
  EXPECT_EQ(mxGetNumberOfElements(a), c.m * c.n);
  EXPECT_FALSE(mxIsEmpty(a));

  // Double arrays alone answer mxGetPr; only complex doubles have mxGetPi.
  const bool is_double = c.class_id == mxDOUBLE_CLASS;
  EXPECT_EQ(mxGetPr(a) != nullptr, is_double);
  // The complex int16 row separates the two getters: mxGetPi gives null because the class is not
  // double, while mxGetImagData gives the imaginary part.
  EXPECT_EQ(mxGetPi(a) != nullptr, is_double && c.complex);
  EXPECT_EQ(mxGetImagData(a) != nullptr, c.complex);
  // Cells and structs keep array pointers instead of plain data, and mxGetData answers null for
  // them. Code that reads raw data must rule these classes out first.
  const bool has_data = c.class_id != mxCELL_CLASS && c.class_id != mxSTRUCT_CLASS;
  EXPECT_EQ(mxGetData(a) != nullptr, has_data);
  if (is_double) {
    // Both getters give the same address, so a value written through one is seen through the
    // other.
    EXPECT_EQ(static_cast<void*>(mxGetPr(a)), mxGetData(a));
  }
  mxDestroyArray(a);
  EXPECT_EQ(zqmx::live_arrays(), before);
}

// The label becomes part of the test name, so it must be unique in the table and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryClass, ClassTest, ::testing::ValuesIn(class_cases()),
                         [](const auto& p) { return std::string(p.param.label); });

// New numeric data is zero in every byte, real and imaginary.
TEST(CreateTest, NumericDataStartsZeroed) {
  const mxClassID classes[] = {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxINT8_CLASS,   mxUINT8_CLASS,
                               mxINT16_CLASS,  mxUINT16_CLASS, mxINT32_CLASS,  mxUINT32_CLASS,
                               mxINT64_CLASS,  mxUINT64_CLASS, mxLOGICAL_CLASS};
  for (mxClassID cls : classes) {
    // Logical is created real; the other classes are created complex so that both parts can be
    // examined.
    const mxComplexity complexity = cls == mxLOGICAL_CLASS ? mxREAL : mxCOMPLEX;
    mxArray* a = mxCreateNumericMatrix(7, 9, cls, complexity);
    // Size of one part: 7 x 9 is 63 elements, which makes 504 bytes for double and 63 for int8.
    const size_t bytes = mxGetNumberOfElements(a) * mxGetElementSize(a);
    std::vector<unsigned char> zeros(bytes, 0);
    // Comparing bytes is stricter than comparing values, since a negative zero equals 0.0 but has
    // its sign bit set.
    EXPECT_EQ(std::memcmp(mxGetData(a), zeros.data(), bytes), 0) << mxGetClassName(a);
    if (complexity == mxCOMPLEX) {
      EXPECT_EQ(std::memcmp(mxGetImagData(a), zeros.data(), bytes), 0) << mxGetClassName(a);
    }
    mxDestroyArray(a);
  }
}

// A slot that was never set reads as null and not as an empty matrix, so readers must test the
// pointer before using it. The loops reach all 3 x 2 cells, and both fields of all 2 x 2 struct
// elements.
TEST(CreateTest, CellsAndStructFieldsStartEmpty) {
  const char* names[] = {"x", "y"};
  mxArray* cell = mxCreateCellMatrix(3, 2);
  mxArray* st = mxCreateStructMatrix(2, 2, 2, names);
  for (mwIndex i = 0; i < 6; ++i) EXPECT_EQ(mxGetCell(cell, i), nullptr);
  for (mwIndex i = 0; i < 4; ++i) {
    EXPECT_EQ(mxGetField(st, i, "x"), nullptr);
    EXPECT_EQ(mxGetField(st, i, "y"), nullptr);
  }
  mxDestroyArray(cell);
  mxDestroyArray(st);
}

TEST(CreateTest, ScalarsHoldTheirValue) {
  mxArray* d = mxCreateDoubleScalar(-0.0);
  mxArray* t = mxCreateLogicalScalar(true);
  mxArray* f = mxCreateLogicalScalar(false);
  // Compared as bits because -0.0 == 0.0 is true, which would hide a lost sign.
  EXPECT_EQ(std::bit_cast<uint64_t>(*mxGetPr(d)), std::bit_cast<uint64_t>(-0.0));
  EXPECT_EQ(*static_cast<mxLogical*>(mxGetData(t)), true);
  EXPECT_EQ(*static_cast<mxLogical*>(mxGetData(f)), false);
  mxDestroyArray(d);
  mxDestroyArray(t);
  mxDestroyArray(f);
}

// A null array gets a defined answer from these functions. It counts as empty but not as scalar.
TEST(CreateTest, NullArrayInquiry) {
  EXPECT_STREQ(mxGetClassName(nullptr), "unknown");
  EXPECT_EQ(mxGetClassID(nullptr), mxUNKNOWN_CLASS);
  // The name given for null does not work as a class to ask for: mxIsClass is false even for the
  // text mxGetClassName just returned.
  EXPECT_FALSE(mxIsClass(nullptr, "unknown"));
  EXPECT_FALSE(mxIsNumeric(nullptr));
  EXPECT_TRUE(mxIsEmpty(nullptr));
  EXPECT_FALSE(mxIsScalar(nullptr));
}

// Cells and structs have creators of their own, so the numeric creator throws for them. The count
// at the end shows that no half-made array stays registered after the throw.
TEST(CreateTest, NonDataClassIsRefusedWithoutLeaking) {
  const size_t before = zqmx::live_arrays();
  EXPECT_THROW(mxCreateNumericMatrix(1, 1, mxCELL_CLASS, mxREAL), zqmx::MexError);
  EXPECT_THROW(mxCreateNumericMatrix(1, 1, mxSTRUCT_CLASS, mxREAL), zqmx::MexError);
  EXPECT_EQ(zqmx::live_arrays(), before);
}

TEST(CreateTest, ImpossibleSizeIsAnErrorNotACrash) {
  // The product is 2^80, which wraps to 0 in a 64-bit size_t. An unchecked multiplication would
  // therefore take this for an empty array and succeed.
  const mwSize huge[] = {size_t{1} << 40, size_t{1} << 40};
  EXPECT_THROW(mxCreateNumericArray(2, huge, mxDOUBLE_CLASS, mxREAL), zqmx::MexError);
  EXPECT_THROW(mxCreateCellArray(2, huge), zqmx::MexError);
  const char* names[] = {"f"};
  EXPECT_THROW(mxCreateStructArray(2, huge, 1, names), zqmx::MexError);
  // Room for just one nonzero is requested, so here the dimensions alone must lead to the refusal.
  EXPECT_THROW(mxCreateSparse(huge[0], huge[1], 1, mxREAL), zqmx::MexError);
  // Now the shape is harmless and the nonzero count is not: 2^62 doubles of 8 bytes are 2^65
  // bytes, again beyond 64 bits.
  EXPECT_THROW(mxCreateSparse(1, 1, size_t{1} << 62, mxREAL), zqmx::MexError);
}

TEST(CreateTest, SparseIsADoubleOfItsSize) {
  mxArray* s = mxCreateSparse(3, 4, 5, mxREAL);
  mxArray* full = mxCreateDoubleMatrix(3, 4, mxREAL);
  EXPECT_TRUE(mxIsSparse(s));
  EXPECT_FALSE(mxIsSparse(full));
  EXPECT_TRUE(mxIsDouble(s));
  EXPECT_STREQ(mxGetClassName(s), "double");
  EXPECT_EQ(mxGetM(s), 3u);
  EXPECT_EQ(mxGetN(s), 4u);
  // Counts the full 3 x 4 shape, not the 5 nonzeros that room was made for.
  EXPECT_EQ(mxGetNumberOfElements(s), 12u);
  EXPECT_FALSE(mxIsScalar(s));
  // A 1x1 sparse array is a scalar too: the shape alone decides.
  mxArray* one = mxCreateSparse(1, 1, 1, mxREAL);
  EXPECT_TRUE(mxIsScalar(one));
  mxDestroyArray(one);
  // The duplicate stays sparse and is not expanded into a full array.
  mxArray* copy = mxDuplicateArray(s);
  EXPECT_TRUE(mxIsSparse(copy));
  EXPECT_EQ(mxGetN(copy), 4u);
  mxDestroyArray(copy);
  mxDestroyArray(s);
  mxDestroyArray(full);
}

// The list in given goes to the creators and kept is what they should store. n is the expected
// mxGetN, the product of all kept dimensions after the first: {2, 3, 4} gives 12.
struct DimsCase {
  const char* label;
  std::vector<mwSize> given;
  std::vector<mwSize> kept;
  mwSize n;
};

void PrintTo(const DimsCase& c, std::ostream* os) {
  *os << c.label;
}

class DimsTest : public ::testing::TestWithParam<DimsCase> {};

void expect_dims(const mxArray* a, const DimsCase& c) {
  // A fatal check, because the loop below reads dims up to kept.size(). It leaves only this
  // helper, so the caller still destroys the array.
  ASSERT_EQ(mxGetNumberOfDimensions(a), c.kept.size());
  const mwSize* dims = mxGetDimensions(a);
  // Starts at 1 for the product; a single zero dimension brings it to 0 and makes the array empty.
  size_t count = 1;
  for (size_t i = 0; i < c.kept.size(); ++i) {
    EXPECT_EQ(dims[i], c.kept[i]) << "dimension " << i;
    count *= c.kept[i];
  }
  EXPECT_EQ(mxGetM(a), c.kept[0]);
  EXPECT_EQ(mxGetN(a), c.n);
  EXPECT_EQ(mxGetNumberOfElements(a), count);
  EXPECT_EQ(mxIsEmpty(a), count == 0);
  EXPECT_EQ(mxIsScalar(a), count == 1);
}

// The same list goes through the numeric, cell and struct creators, so a shape rule changed in
// just one of them fails here.
TEST_P(DimsTest, EveryCreatorKeepsTheSameShape) {
  const DimsCase& c = GetParam();
  const char* names[] = {"f"};
  mxArray* arrays[] = {
      mxCreateNumericArray(c.given.size(), c.given.data(), mxUINT16_CLASS, mxREAL),
      mxCreateCellArray(c.given.size(), c.given.data()),
      mxCreateStructArray(c.given.size(), c.given.data(), 1, names),
  };
  for (mxArray* a : arrays) {
    // Adds the class name to failures, which would otherwise look alike for the three arrays.
    SCOPED_TRACE(mxGetClassName(a));
    expect_dims(a, c);
    mxDestroyArray(a);
  }
}

// Trailing ones are dropped until two dimensions remain, so {2, 1, 3, 1, 1} becomes {2, 1, 3} and
// the inner one stays. Short lists are filled up with ones: {5} becomes {5, 1} and an empty list
// {1, 1}. A trailing zero is kept, as dropping it would turn an empty array into a full one.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DimsTest,
    ::testing::Values(DimsCase{"matrix", {2, 3}, {2, 3}, 3},
                      DimsCase{"trailing_one_dropped", {2, 3, 1}, {2, 3}, 3},
                      DimsCase{"inner_one_kept", {2, 1, 3, 1, 1}, {2, 1, 3}, 3},
                      DimsCase{"three_d", {2, 3, 4}, {2, 3, 4}, 12},
                      DimsCase{"all_ones", {1, 1, 1, 1}, {1, 1}, 1},
                      DimsCase{"one_dimension", {5}, {5, 1}, 1},
                      DimsCase{"one_by_one", {1, 1}, {1, 1}, 1}, DimsCase{"row", {1, 2}, {1, 2}, 2},
                      DimsCase{"no_dimension", {}, {1, 1}, 1},
                      DimsCase{"empty_rows", {0, 4}, {0, 4}, 4},
                      DimsCase{"empty_third", {2, 2, 0}, {2, 2, 0}, 0}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
