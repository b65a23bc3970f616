// The chart side of value marshalling: the validating imports by name and by
// MsgId, and the debugger's getter and setter, with their ownership rules (the
// leak check of every test sees a lost reference).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "../chart_test_support.h"
#include "chart_roles.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

// No block is needed: the functions under test are called with a null instance.
class ValuesTest : public zqtest::HostTest {};

// The result is handed to an import, which takes it over, so the tests do not free it.
mxArray* int32_scalar(int32_t value) {
  mxArray* a = mxCreateNumericMatrix(1, 1, mxINT32_CLASS, mxREAL);
  *static_cast<int32_t*>(mxGetData(a)) = value;
  return a;
}

mxArray* uint8_scalar(uint8_t value) {
  mxArray* a = mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL);
  *static_cast<uint8_t*>(mxGetData(a)) = value;
  return a;
}

TEST_F(ValuesTest, ImportByNameQuotesTheNameInItsErrors) {
  struct Case {
    // Makes a new array for each call, since the import uses up the one it is given.
    mxArray* (*make)();
    const char* message;
  };
  // Shows which check speaks for which value. A cell is refused as not numeric, while a logical
  // gets as far as the class check and is named there. The doubles have the right class and fail
  // on size or on being complex.
  const Case cases[] = {
      {[] { return int32_scalar(3); },
       "Class mismatch for variable 'Deg'. Expected 'double', Actual 'int32'."},
      {[] { return mxCreateDoubleMatrix(0, 0, mxREAL); },
       "Size mismatch for MATLAB expression 'Deg'. Expected = 1x1 Actual = 0x0"},
      {[] { return mxCreateDoubleMatrix(1, 2, mxREAL); },
       "Size mismatch for MATLAB expression 'Deg'. Expected = 1x1 Actual = 1x2"},
      {[] { return mxCreateDoubleMatrix(1, 1, mxCOMPLEX); },
       "Assignment of complex data to noncomplex data 'Deg'."},
      {[] { return mxCreateCellMatrix(1, 1); }, "MATLAB expression 'Deg' is not numeric.\n"},
      {[] { return mxCreateLogicalScalar(true); },
       "Class mismatch for variable 'Deg'. Expected 'double', Actual 'logical'."},
  };
  for (const Case& c : cases) {
    // Not destroyed here even though the import raises: a refused array is taken over just like an
    // accepted one.
    mxArray* value = c.make();
    EXPECT_EQ(
        raised_message([&] { c2_Zorvek_Quelsim1_import_named_double(nullptr, value, "Deg"); }),
        c.message);
  }
}

TEST_F(ValuesTest, FlagImportWantsExactlyAUint8) {
  EXPECT_EQ(raised_message([] {
              c2_Zorvek_Quelsim1_import_named_uint8(nullptr, mxCreateDoubleScalar(1.0),
                                                    "is_active_c2_Zorvek_Quelsim1");
            }),
            "Class mismatch for variable 'is_active_c2_Zorvek_Quelsim1'. Expected 'uint8', "
            "Actual 'double'.");
  // The flag is a full uint8 and no truth value: 7 comes back as 7, and below 255, the top of the
  // range, as 255.
  EXPECT_EQ(c2_Zorvek_Quelsim1_import_named_uint8(nullptr, uint8_scalar(7), "flag"), 7);
  const MsgId id{"flag", nullptr};
  EXPECT_EQ(c16_Zorvek_Quelsim1_import_value_uint8(nullptr, uint8_scalar(255), &id), 255);
}

TEST_F(ValuesTest, ImportsTakeValuesAsTheyAre) {
  // None of these is rejected or altered: no test for finite values, no lost sign of zero, no
  // replaced NaN payload.
  const double values[] = {-0.0, std::numeric_limits<double>::infinity(),
                           std::bit_cast<double>(uint64_t{0x7ff8000000001234ull}), 4e306};
  for (double v : values) {
    // Both ways in are tried, by name with chart 2 and by MsgId with chart 16. Each gets an array
    // of its own, as the first call has already used up the one it was given.
    EXPECT_SAME_DOUBLE(
        v, c2_Zorvek_Quelsim1_import_named_double(nullptr, mxCreateDoubleScalar(v), "Deg"));
    const MsgId id{"Rad", nullptr};
    EXPECT_SAME_DOUBLE(
        v, c16_Zorvek_Quelsim1_import_value_double(nullptr, mxCreateDoubleScalar(v), &id));
  }
}

TEST_F(ValuesTest, ImportByMsgIdQuotesItsIdentifier) {
  // The charts have no datum of this name, so the text in the message can come only from the
  // MsgId.
  const MsgId id{"Somewhere", nullptr};
  EXPECT_EQ(raised_message(
                [&] { c2_Zorvek_Quelsim1_import_value_double(nullptr, int32_scalar(1), &id); }),
            "Class mismatch for variable 'Somewhere'. Expected 'double', Actual 'int32'.");
}

TEST_F(ValuesTest, GetterMakesARealScalarOfTheStoredValue) {
  for (double v : {0.0, -0.0, 57.2957795, -std::numeric_limits<double>::infinity()}) {
    double storage = v;
    // Ownership runs the other way from the imports: the getter makes a new array and the caller
    // must free it.
    MxPtr value(c2_Zorvek_Quelsim1_data_to_mx_double(nullptr, &storage));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(mxIsDouble(value.get()));
    EXPECT_FALSE(mxIsComplex(value.get()));
    EXPECT_EQ(mxGetM(value.get()), 1u);
    EXPECT_EQ(mxGetN(value.get()), 1u);
    EXPECT_SAME_DOUBLE(v, *mxGetPr(value.get()));
  }
}

TEST_F(ValuesTest, SetterWritesAcceptedValuesAndKeepsStorageOnRefusal) {
  double storage = 1.5;
  // The storage starts at 1.5, so the -0.0 found afterwards must have been written by the setter.
  c16_Zorvek_Quelsim1_data_from_mx_double(nullptr, mxCreateDoubleScalar(-0.0), "Rad", &storage);
  EXPECT_SAME_DOUBLE(-0.0, storage);
  EXPECT_EQ(raised_message([&] {
              c16_Zorvek_Quelsim1_data_from_mx_double(nullptr, mxCreateString("ab"), "myName",
                                                      &storage);
            }),
            "Class mismatch for variable 'myName'. Expected 'double', Actual 'char'.");
  // The value is checked before the storage is touched, so a refusal leaves the last accepted
  // value, sign included.
  EXPECT_SAME_DOUBLE(-0.0, storage);
  // Right class but 2x1: the setter does not take the first element of a larger array.
  EXPECT_EQ(raised_message([&] {
              c16_Zorvek_Quelsim1_data_from_mx_double(nullptr, mxCreateDoubleMatrix(2, 1, mxREAL),
                                                      "myName", &storage);
            }),
            "Size mismatch for MATLAB expression 'myName'. Expected = 1x1 Actual = 2x1");
  EXPECT_SAME_DOUBLE(-0.0, storage);
}

}  // namespace
}  // namespace zqcharttest
