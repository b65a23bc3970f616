// Validating import (sf_mx_to_native): the order of the checks, their messages
// byte for byte, the untouched destination and the consumed array on every
// rejection, and the elements written on success.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "mx_host.h"
#include "sf_runtime.h"

namespace {

// Runs an import with up to three requested dimensions, or with 17 when
// `seventeen` is set. Returns the raised message, or "" when none was raised.
struct Import {
  // The name the messages quote, unless a case sets its own.
  const char* name = "Angolo";
  // When set, the parent's name goes in front, as in 'outer.inner'.
  const MsgId* parent = nullptr;
  // 1 demands the same class and size. 0 converts between numeric classes and spreads a 1x1 value
  // over the whole destination.
  int exact = 1;
  int typeCode = sfTypeDouble;
  // 0 refuses a complex array, even one whose imaginary part is zero. 1 stores each element as a
  // real and imaginary pair and accepts real arrays too.
  int complexity = 0;
  // 1 keeps the host's column order, 0 stores the rows one after the other.
  int order = 0;
  int elementBytes = 0;
  // Empty asks for a scalar, and a single entry d for a d x 1 column.
  std::vector<int> dims;
  bool seventeen = false;

  std::string run(mxArray* array, void* destination) const {
    // The identifier only has to last for the call. It refers to the parent through a pointer and
    // does not own it.
    const MsgId id{name, parent};
    try {
      const int n = static_cast<int>(dims.size());
      // The dimensions are variadic arguments, so their number has to be written out in the code
      // and must agree with the count before them. That is why each count has its own call. This
      // branch comes first and ignores dims.
      if (seventeen) {
        sf_mx_to_native(&id, array, destination, exact, typeCode, complexity, order, elementBytes,
                        17, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
      } else if (n == 0) {
        sf_mx_to_native(&id, array, destination, exact, typeCode, complexity, order, elementBytes,
                        0);
      } else if (n == 1) {
        sf_mx_to_native(&id, array, destination, exact, typeCode, complexity, order, elementBytes,
                        1, dims[0]);
      } else if (n == 2) {
        sf_mx_to_native(&id, array, destination, exact, typeCode, complexity, order, elementBytes,
                        2, dims[0], dims[1]);
      } else {
        // Takes any longer list but passes three entries, so a case with four dimensions would
        // need a branch of its own.
        sf_mx_to_native(&id, array, destination, exact, typeCode, complexity, order, elementBytes,
                        3, dims[0], dims[1], dims[2]);
      }
    } catch (const SfRuntimeError& e) {
      return e.message;
    }
    return "";
  }
};

// The values are given column by column and must not number more than m * n, as they are copied
// without a check. In a complex array the imaginary parts stay zero until a test sets them.
mxArray* doubles(size_t m, size_t n, std::vector<double> values, bool complex = false) {
  mxArray* a = mxCreateDoubleMatrix(m, n, complex ? mxCOMPLEX : mxREAL);
  std::memcpy(mxGetPr(a), values.data(), values.size() * sizeof(double));
  return a;
}

// The elements start as zero. The rejection cases need only the class and shape; the tests of
// accepted values write the data afterwards.
mxArray* numeric(mxClassID cls, size_t m, size_t n, bool complex = false) {
  return mxCreateNumericMatrix(m, n, cls, complex ? mxCOMPLEX : mxREAL);
}

// For shapes that a two-dimensional create function cannot make, such as 2x1x2.
mxArray* dims3(size_t a, size_t b, size_t c) {
  const mwSize d[3] = {a, b, c};
  return mxCreateNumericArray(3, d, mxDOUBLE_CLASS, mxREAL);
}

uint64_t bits(double v) {
  return std::bit_cast<uint64_t>(v);
}

// A destination block filled with a pattern that no import writes.
struct Destination {
  // The largest request among the rejection cases is 2x2 doubles, 32 bytes, so the rest of the
  // block also catches a write past the end.
  unsigned char bytes[64];
  // The fill is not zero, so an import that cleared its destination before refusing would be
  // noticed too.
  Destination() { std::memset(bytes, 0xA5, sizeof bytes); }
  bool untouched() const {
    for (unsigned char b : bytes) {
      if (b != 0xA5) return false;
    }
    return true;
  }
};

struct RejectCase {
  // Also the name of the generated test, so it must be unique and made of letters, digits and
  // underscores.
  const char* label;
  // A function and not a finished array: the cases are built before any test runs, while the array
  // has to be created after the live count is read, and the import uses it up.
  std::function<mxArray*()> make;
  Import import;
  std::string message;
};

// Failures name the case, not its bytes.
void PrintTo(const RejectCase& c, std::ostream* os) {
  *os << c.label;
}

class RejectTest : public ::testing::TestWithParam<RejectCase> {};

// Every rejection raises its message, leaves the destination as it was and
// destroys the array it was given (the live count is back where it started).
TEST_P(RejectTest, RaisesMessageLeavesDestinationAndConsumesArray) {
  const RejectCase& c = GetParam();
  // Read before make() runs, so the array made for the case is part of the balance.
  const size_t before = zqmx::live_arrays();
  // The live count alone would not reveal an array destroyed twice, so attempts to destroy
  // something invalid are counted separately. This also covers the null case, where there is
  // nothing to destroy.
  const size_t invalid = zqmx::invalid_destroys();
  Destination dest;
  // The braces of the call hide no cleanup: if the import did not destroy the array, nothing here
  // would, and the live count would stay one higher.
  const std::string message = c.import.run(c.make(), dest.bytes);
  EXPECT_EQ(message, c.message);
  EXPECT_TRUE(dest.untouched());
  EXPECT_EQ(zqmx::live_arrays(), before);
  EXPECT_EQ(zqmx::invalid_destroys(), invalid);
}

// Builds an exact, real import with the given name. Cases that need something else change the
// fields of the copy they get.
Import named(const char* name, int typeCode = sfTypeDouble, std::vector<int> dims = {}) {
  Import im;
  im.name = name;
  im.typeCode = typeCode;
  im.dims = std::move(dims);
  // Reads im.dims because the parameter has been moved from. Matrices get column order; for a
  // scalar the order makes no difference.
  im.order = im.dims.empty() ? 0 : 1;
  return im;
}

Import seventeen_dims() {
  Import im;
  // The dims stay empty, as run() tests this flag before it looks at them.
  im.seventeen = true;
  return im;
}

// Works on a copy, so it can wrap a call to named() directly.
Import inexact(Import im) {
  im.exact = 0;
  return im;
}

// Lives at namespace scope because the Import keeps only a pointer to it, and the test cases are
// used long after with_parent() has returned.
const MsgId kOuter{"outer", nullptr};

Import with_parent() {
  Import im = named("inner");
  im.parent = &kOuter;
  return im;
}

// The checks run in this order: null, not numeric, sparse, too many dimensions, complex, class,
// size. Cases with two faults at once fix that order, since the message tells which check came
// first. A complex int32 for a double, for example, is reported as complex and not as a class
// mismatch.
INSTANTIATE_TEST_SUITE_P(
    InValidationOrder, RejectTest,
    ::testing::Values(
        RejectCase{"Null", [] { return nullptr; }, named("Angolo"),
                   "Stateflow Internal Error: \nAssertion failed: aSrcMx != NULL\n"},
        RejectCase{"Cell", [] { return mxCreateCellMatrix(1, 1); }, named("Angolo"),
                   "MATLAB expression 'Angolo' is not numeric.\n"},
        RejectCase{"Struct", [] { return mxCreateStructMatrix(1, 1, 0, nullptr); }, named("Angolo"),
                   "MATLAB expression 'Angolo' is not numeric.\n"},
        // A cell is refused as non-numeric even where the size would also fail.
        RejectCase{"CellOfWrongSize", [] { return mxCreateCellMatrix(3, 3); },
                   named("P", sfTypeDouble, {2, 2}), "MATLAB expression 'P' is not numeric.\n"},
        RejectCase{"Sparse", [] { return mxCreateSparse(1, 1, 1, mxREAL); }, named("Angolo"),
                   "'Angolo': Sparse matrices are not supported.\n"},
        RejectCase{"ComplexSparseReportsSparse", [] { return mxCreateSparse(1, 1, 1, mxCOMPLEX); },
                   named("Angolo"), "'Angolo': Sparse matrices are not supported.\n"},
        RejectCase{"SparseOfWrongSize", [] { return mxCreateSparse(3, 3, 1, mxREAL); },
                   named("Angolo"), "'Angolo': Sparse matrices are not supported.\n"},
        // The existence, numeric and sparse tests come before the dimension count.
        RejectCase{"NullWithSeventeenDimensionsReportsTheAssertion", [] { return nullptr; },
                   seventeen_dims(),
                   "Stateflow Internal Error: \nAssertion failed: aSrcMx != NULL\n"},
        RejectCase{"CellWithSeventeenDimensionsReportsNotNumeric",
                   [] { return mxCreateCellMatrix(1, 1); }, seventeen_dims(),
                   "MATLAB expression 'Angolo' is not numeric.\n"},
        RejectCase{"SparseWithSeventeenDimensionsReportsSparse",
                   [] { return mxCreateSparse(1, 1, 1, mxREAL); }, seventeen_dims(),
                   "'Angolo': Sparse matrices are not supported.\n"},
        RejectCase{"SeventeenDimensions", [] { return mxCreateDoubleScalar(1.0); },
                   seventeen_dims(),
                   "'Angolo': Array with number of dimensions greater than 16 is not supported.\n"},
        RejectCase{"ComplexWithSeventeenDimensionsReportsDimensions",
                   [] { return doubles(1, 1, {1.0}, true); }, seventeen_dims(),
                   "'Angolo': Array with number of dimensions greater than 16 is not supported.\n"},
        RejectCase{"ComplexDouble", [] { return doubles(1, 1, {1.0}, true); }, named("Angolo"),
                   "Assignment of complex data to noncomplex data 'Angolo'."},
        RejectCase{"ComplexInt32ReportsComplexBeforeClass",
                   [] { return numeric(mxINT32_CLASS, 1, 1, true); }, named("Angolo"),
                   "Assignment of complex data to noncomplex data 'Angolo'."},
        RejectCase{"ComplexOfWrongSize",
                   [] {
                     // Both the complexity and the 1x2 shape are wrong for a real 2x1. The complex
                     // check comes first and gives the message.
                     return doubles(1, 2, {1.0, 2.0}, true);
                   },
                   named("K1", sfTypeDouble, {2, 1}),
                   "Assignment of complex data to noncomplex data 'K1'."},
        RejectCase{"Int32ForDouble", [] { return numeric(mxINT32_CLASS, 1, 1); }, named("Deg"),
                   "Class mismatch for variable 'Deg'. Expected 'double', Actual 'int32'."},
        RejectCase{"LogicalForDouble", [] { return mxCreateLogicalScalar(true); }, named("Angolo"),
                   "Class mismatch for variable 'Angolo'. Expected 'double', Actual 'logical'."},
        RejectCase{"CharForDouble", [] { return mxCreateString("a"); }, named("Angolo"),
                   "Class mismatch for variable 'Angolo'. Expected 'double', Actual 'char'."},
        RejectCase{"SingleForDouble", [] { return numeric(mxSINGLE_CLASS, 1, 1); }, named("Angolo"),
                   "Class mismatch for variable 'Angolo'. Expected 'double', Actual 'single'."},
        RejectCase{"DoubleForUint8", [] { return mxCreateDoubleScalar(1.0); },
                   named("is_active_c2_Zorvek_Quelsim1", sfTypeUint8),
                   "Class mismatch for variable 'is_active_c2_Zorvek_Quelsim1'. Expected "
                   "'uint8', Actual 'double'."},
        RejectCase{"Int8ForUint8", [] { return numeric(mxINT8_CLASS, 1, 1); },
                   named("flag", sfTypeUint8),
                   "Class mismatch for variable 'flag'. Expected 'uint8', Actual 'int8'."},
        RejectCase{"DoubleForUint32", [] { return mxCreateDoubleScalar(1.0); },
                   named("w", sfTypeUint32),
                   "Class mismatch for variable 'w'. Expected 'uint32', Actual 'double'."},
        RejectCase{"DoubleForString", [] { return mxCreateDoubleScalar(1.0); },
                   named("s", sfTypeString),
                   "Class mismatch for variable 's'. Expected 'char', Actual 'double'."},
        // The class is tested before the size.
        RejectCase{"Int32OfWrongSizeReportsClass", [] { return numeric(mxINT32_CLASS, 1, 2); },
                   named("K1", sfTypeDouble, {2, 1}),
                   "Class mismatch for variable 'K1'. Expected 'double', Actual 'int32'."},
        RejectCase{"RowForColumn",
                   [] {
                     // Two values for two places, but as a row. The orientation counts even for a
                     // vector.
                     return doubles(1, 2, {1.0, 2.0});
                   },
                   named("K1", sfTypeDouble, {2, 1}),
                   "Size mismatch for MATLAB expression 'K1'. Expected = 2x1 Actual = 1x2"},
        RejectCase{"ScalarForMatrixIsNotExpanded", [] { return mxCreateDoubleScalar(1.0); },
                   named("P", sfTypeDouble, {2, 2}),
                   "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 1x1"},
        RejectCase{"EmptyForScalar", [] { return mxCreateDoubleMatrix(0, 0, mxREAL); },
                   named("Deg"),
                   "Size mismatch for MATLAB expression 'Deg'. Expected = 1x1 Actual = 0x0"},
        RejectCase{"SameCountOtherShape",
                   [] {
                     // Four elements as requested, so a check of the element count alone would
                     // accept this.
                     return doubles(1, 4, {1, 2, 3, 4});
                   },
                   named("P", sfTypeDouble, {2, 2}),
                   "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 1x4"},
        RejectCase{"ColumnOfFourForMatrix",
                   [] {
                     // The same count again, this time with the wrong number of rows as well as
                     // columns.
                     return doubles(4, 1, {1, 2, 3, 4});
                   },
                   named("P", sfTypeDouble, {2, 2}),
                   "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 4x1"},
        RejectCase{"ThreeDimensionsForMatrix", [] { return dims3(2, 2, 2); },
                   named("P", sfTypeDouble, {2, 2}),
                   "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 2x2x2"},
        RejectCase{"MatrixForScalar",
                   [] {
                     // A larger array is refused for a scalar; its first element is not taken in
                     // its place.
                     return doubles(2, 2, {1, 2, 3, 4});
                   },
                   named("Deg"),
                   "Size mismatch for MATLAB expression 'Deg'. Expected = 1x1 Actual = 2x2"},
        RejectCase{"Uint8MatrixForFlag", [] { return numeric(mxUINT8_CLASS, 2, 1); },
                   named("flag", sfTypeUint8),
                   "Size mismatch for MATLAB expression 'flag'. Expected = 1x1 Actual = 2x1"},
        // One requested dimension d stands for d x 1.
        RejectCase{"OneDimensionIsAColumn",
                   [] {
                     // Three values are asked for and three are given, but a request for {3} does
                     // not accept a row.
                     return doubles(1, 3, {1, 2, 3});
                   },
                   named("v", sfTypeDouble, {3}),
                   "Size mismatch for MATLAB expression 'v'. Expected = 3x1 Actual = 1x3"},
        // An inexact import still refuses a wrong size that is not 1x1.
        RejectCase{"InexactRowForColumn",
                   [] {
                     // Only a 1x1 value is spread in an inexact import, and a row is not turned
                     // into a column.
                     return doubles(1, 2, {1.0, 2.0});
                   },
                   inexact(named("K1", sfTypeDouble, {2, 1})),
                   "Size mismatch for MATLAB expression 'K1'. Expected = 2x1 Actual = 1x2"},
        // The count and the first dimension agree, the shape does not.
        RejectCase{"SameCountAndRowsInThreeDimensions", [] { return dims3(2, 1, 2); },
                   named("P", sfTypeDouble, {2, 2}),
                   "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 2x1x2"},
        RejectCase{"ParentIsComposed", [] { return mxCreateCellMatrix(1, 1); }, with_parent(),
                   "MATLAB expression 'outer.inner' is not numeric.\n"},
        RejectCase{"StructTypeCodeIsInternal", [] { return mxCreateDoubleScalar(1.0); },
                   named("s", sfTypeStruct),
                   "Stateflow Internal Error: \nUnsupported type code 13 for 's'.\n"}),
    [](const ::testing::TestParamInfo<RejectCase>& p) { return p.param.label; });

// --- Accepted values --------------------------------------------------------

TEST(MarshalImport, ScalarDoublePassesNonFiniteAndSignedZeroBitForBit) {
  // A quiet NaN with payload 12345. The list also has 1e-310, a subnormal number that would become
  // zero if such values were flushed.
  const double quietNaNWithPayload = std::bit_cast<double>(uint64_t{0x7FF8000000012345});
  const double values[] = {-0.0,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           quietNaNWithPayload,
                           1e-310,
                           57.2957795};
  for (double v : values) {
    // Not among the values, so a destination that was never written fails the comparison.
    double out = 123.0;
    EXPECT_EQ(named("Deg").run(mxCreateDoubleScalar(v), &out), "");
    EXPECT_EQ(bits(out), bits(v));
  }
}

TEST(MarshalImport, ColumnMajorOrderKeepsIndexOrder) {
  const double nan = std::bit_cast<double>(uint64_t{0x7FF80000DEADBEEF});
  double out[4] = {0, 0, 0, 0};
  // With column order the native index equals the host index: out[1] is the second row of the
  // first column.
  ASSERT_EQ(named("P", sfTypeDouble, {2, 2}).run(doubles(2, 2, {1.5, -0.0, nan, -3.25}), out), "");
  EXPECT_EQ(bits(out[0]), bits(1.5));
  EXPECT_EQ(bits(out[1]), bits(-0.0));
  EXPECT_EQ(bits(out[2]), bits(nan));
  EXPECT_EQ(bits(out[3]), bits(-3.25));

  double k[2] = {0, 0};
  ASSERT_EQ(named("K1", sfTypeDouble, {2, 1}).run(doubles(2, 1, {7.0, 8.0}), k), "");
  EXPECT_EQ(k[0], 7.0);
  EXPECT_EQ(k[1], 8.0);
}

TEST(MarshalImport, RowMajorOrderTransposesMatrices) {
  // Host 2x3 [1 3 5; 2 4 6] in column-major storage; row-major native storage
  // holds its rows one after the other.
  double out[6] = {};
  Import im = named("M", sfTypeDouble, {2, 3});
  // Replaces the column order that named() chose because dimensions were given.
  im.order = 0;
  // Host index r + 2*c goes to native index r*3 + c. The value 3 is at host index 2, element (0,
  // 1), and arrives at native index 1.
  ASSERT_EQ(im.run(doubles(2, 3, {1, 2, 3, 4, 5, 6}), out), "");
  const double expected[6] = {1, 3, 5, 2, 4, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;

  // A column reads the same either way.
  double col[2] = {};
  Import c = named("K1", sfTypeDouble, {2, 1});
  c.order = 0;
  ASSERT_EQ(c.run(doubles(2, 1, {9.0, 10.0}), col), "");
  EXPECT_EQ(col[0], 9.0);
  EXPECT_EQ(col[1], 10.0);
}

TEST(MarshalImport, TrailingSingletonDimensionIsAccepted) {
  double out[4] = {};
  mxArray* a = dims3(2, 2, 1);
  // The temporary vector lives until the end of this statement, long enough for the copy.
  std::memcpy(mxGetPr(a), std::vector<double>{1, 2, 3, 4}.data(), 4 * sizeof(double));
  ASSERT_EQ(named("P", sfTypeDouble, {2, 2}).run(a, out), "");
  EXPECT_EQ(out[3], 4.0);
  // And a 2x2 value meets a request for 2x2x1.
  double out2[4] = {};
  // Shapes are compared as if the missing dimensions at the end were 1, so it does not matter
  // which side spells them out.
  ASSERT_EQ(named("P", sfTypeDouble, {2, 2, 1}).run(doubles(2, 2, {5, 6, 7, 8}), out2), "");
  EXPECT_EQ(out2[0], 5.0);
  EXPECT_EQ(out2[3], 8.0);
}

TEST(MarshalImport, IntegerClassesArriveUnchanged) {
  mxArray* flag = numeric(mxUINT8_CLASS, 1, 1);
  // Uint8 is an integer here and not a flag, so the 7 must not be reduced to 1.
  static_cast<uint8_t*>(mxGetData(flag))[0] = 7;
  uint8_t byte = 0;
  ASSERT_EQ(named("is_active_c2_Zorvek_Quelsim1", sfTypeUint8).run(flag, &byte), "");
  EXPECT_EQ(byte, 7);

  mxArray* word = numeric(mxUINT32_CLASS, 1, 1);
  // The largest uint32. It would not survive a detour through a signed 32-bit value.
  static_cast<uint32_t*>(mxGetData(word))[0] = 4294967295u;
  uint32_t w = 0;
  ASSERT_EQ(named("w", sfTypeUint32).run(word, &w), "");
  EXPECT_EQ(w, 4294967295u);

  mxArray* big = numeric(mxINT64_CLASS, 1, 1);
  // Minus 9223372036854775807 has no exact double; it would round to the minimum itself. The check
  // therefore fails if the value is passed through a double.
  static_cast<int64_t*>(mxGetData(big))[0] = std::numeric_limits<int64_t>::min() + 1;
  int64_t i64 = 0;
  ASSERT_EQ(named("i", sfTypeInt64).run(big, &i64), "");
  EXPECT_EQ(i64, std::numeric_limits<int64_t>::min() + 1);
}

TEST(MarshalImport, CharactersBecomeNativeBytes) {
  // There is room for the three characters and no terminating NUL, so the result is turned into a
  // string by its length.
  char text[3] = {'x', 'x', 'x'};
  ASSERT_EQ(named("s", sfTypeString, {1, 3}).run(mxCreateString("abc"), text), "");
  EXPECT_EQ(std::string(text, 3), "abc");
}

TEST(MarshalImport, InexactImportConvertsClassesAndExpandsScalars) {
  mxArray* i32 = numeric(mxINT32_CLASS, 1, 1);
  static_cast<int32_t*>(mxGetData(i32))[0] = -3;
  double d = 0;
  // The class mismatch that an exact import reports is a conversion here: int32 -3 becomes -3.0.
  ASSERT_EQ(inexact(named("d")).run(i32, &d), "");
  EXPECT_EQ(bits(d), bits(-3.0));

  double filled[4] = {};
  // The single 2.5 is written to all four elements. The exact import refuses the same 1x1 value
  // for a 2x2 destination.
  ASSERT_EQ(inexact(named("P", sfTypeDouble, {2, 2})).run(mxCreateDoubleScalar(2.5), filled), "");
  for (double v : filled) EXPECT_EQ(v, 2.5);

  // Doubles into uint8: round half away from zero, saturate, NaN gives 0.
  const struct {
    double in;
    uint8_t out;
  } cases[] = {{2.5, 3}, {2.4, 2}, {300.0, 255}, {-1.0, 0}, {std::nan(""), 0}, {-0.5, 0}};
  for (const auto& c : cases) {
    // None of the expected results is 99, so a byte left unwritten fails even where 0 is expected.
    uint8_t b = 99;
    ASSERT_EQ(inexact(named("b", sfTypeUint8)).run(mxCreateDoubleScalar(c.in), &b), "");
    // 2.5 gives 3, where rounding to even would give 2. 300 stops at 255 and -1 at 0, and -0.5
    // rounds to -1 before it stops at 0.
    EXPECT_EQ(b, c.out) << c.in;
  }
}

TEST(MarshalImport, ComplexDestinationHoldsPairs) {
  mxArray* z = doubles(1, 2, {1.0, 2.0}, true);
  // The helper leaves the imaginary parts zero, so they are set here. The -0.0 shows that the sign
  // of a zero part is kept.
  mxGetPi(z)[0] = -1.0;
  mxGetPi(z)[1] = -0.0;
  double out[4] = {};
  Import im = named("z", sfTypeDouble, {1, 2});
  // Without this the same array is refused as complex data for a noncomplex destination.
  im.complexity = 1;
  // The host keeps real and imaginary parts apart, while the destination gets them alternating:
  // real 0, imaginary 0, real 1, imaginary 1. Two elements therefore need four doubles.
  ASSERT_EQ(im.run(z, out), "");
  EXPECT_EQ(bits(out[0]), bits(1.0));
  EXPECT_EQ(bits(out[1]), bits(-1.0));
  EXPECT_EQ(bits(out[2]), bits(2.0));
  EXPECT_EQ(bits(out[3]), bits(-0.0));

  // A real value into complex storage gets a zero imaginary part.
  double pair[2] = {9, 9};
  Import re = named("z");
  re.complexity = 1;
  ASSERT_EQ(re.run(mxCreateDoubleScalar(4.0), pair), "");
  EXPECT_EQ(pair[0], 4.0);
  // The bit comparison asks for +0.0; a -0.0 would fail.
  EXPECT_EQ(bits(pair[1]), bits(0.0));
}

TEST(MarshalImport, AcceptedArrayIsDestroyed) {
  // Success consumes the array just as rejection does, so no test in this section destroys its
  // source. A caller that needs the array afterwards has to import a copy.
  const size_t before = zqmx::live_arrays();
  double out[4];
  ASSERT_EQ(named("P", sfTypeDouble, {2, 2}).run(doubles(2, 2, {1, 2, 3, 4}), out), "");
  EXPECT_EQ(zqmx::live_arrays(), before);
}

}  // namespace
