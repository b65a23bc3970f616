// Cells and structs: element slots, field order and the rules of mxAddField.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "mx_host.h"

namespace {

TEST(CellTest, SlotsHoldWhatIsStoredAndIgnoreBadIndexes) {
  mxArray* cell = mxCreateCellMatrix(2, 2);
  mxArray* a = mxCreateDoubleScalar(1.0);
  mxArray* b = mxCreateString("b");
  mxSetCell(cell, 0, a);
  mxSetCell(cell, 3, b);
  EXPECT_EQ(mxGetCell(cell, 0), a);
  EXPECT_EQ(mxGetCell(cell, 1), nullptr);
  EXPECT_EQ(mxGetCell(cell, 2), nullptr);
  EXPECT_EQ(mxGetCell(cell, 3), b);
  EXPECT_EQ(mxGetCell(cell, 4), nullptr);

  // Out of range, or not a cell: nothing is stored and the value stays ours.
  mxArray* stray = mxCreateDoubleScalar(2.0);
  mxSetCell(cell, 4, stray);
  mxSetCell(a, 0, stray);
  mxSetCell(nullptr, 0, stray);
  EXPECT_EQ(mxGetCell(a, 0), nullptr);
  EXPECT_EQ(mxGetCell(nullptr, 0), nullptr);
  for (mwIndex i = 0; i < 4; ++i) EXPECT_NE(mxGetCell(cell, i), stray);
  mxDestroyArray(stray);
  mxDestroyArray(cell);
}

TEST(StructTest, FieldsKeepTheirCreationAndAdditionOrder) {
  const char* names[] = {"zeta", "alpha", "m"};
  mxArray* st = mxCreateStructMatrix(1, 2, 3, names);
  ASSERT_EQ(mxGetNumberOfFields(st), 3);
  EXPECT_EQ(mxAddField(st, "beta"), 3);
  EXPECT_EQ(mxAddField(st, "a1_"), 4);
  const std::vector<std::string> expected = {"zeta", "alpha", "m", "beta", "a1_"};
  ASSERT_EQ(mxGetNumberOfFields(st), 5);
  for (int f = 0; f < 5; ++f) {
    EXPECT_STREQ(mxGetFieldNameByNumber(st, f), expected[f].c_str());
    EXPECT_EQ(mxGetFieldNumber(st, expected[f].c_str()), f);
  }
  EXPECT_EQ(mxGetFieldNameByNumber(st, 5), nullptr);
  EXPECT_EQ(mxGetFieldNameByNumber(st, -1), nullptr);
  EXPECT_EQ(mxGetFieldNumber(st, "Zeta"), -1);
  EXPECT_EQ(mxGetFieldNumber(st, nullptr), -1);
  // A field added later is empty in every element.
  EXPECT_EQ(mxGetField(st, 0, "beta"), nullptr);
  EXPECT_EQ(mxGetField(st, 1, "beta"), nullptr);
  mxDestroyArray(st);
}

struct FieldNameCase {
  const char* label;
  std::string name;
  bool accepted;
};

void PrintTo(const FieldNameCase& c, std::ostream* os) {
  *os << c.label;
}

class AddFieldTest : public ::testing::TestWithParam<FieldNameCase> {};

TEST_P(AddFieldTest, OnlyNewValidNamesAreAdded) {
  const char* names[] = {"taken"};
  mxArray* st = mxCreateStructMatrix(1, 1, 1, names);
  const int number = mxAddField(st, GetParam().name.c_str());
  if (GetParam().accepted) {
    EXPECT_EQ(number, 1);
    EXPECT_EQ(mxGetNumberOfFields(st), 2);
    EXPECT_EQ(mxGetFieldNumber(st, GetParam().name.c_str()), 1);
  } else {
    EXPECT_EQ(number, -1);
    EXPECT_EQ(mxGetNumberOfFields(st), 1);
  }
  mxDestroyArray(st);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AddFieldTest,
    ::testing::Values(FieldNameCase{"simple", "x", true}, FieldNameCase{"mixed", "Piii_2b", true},
                      FieldNameCase{"longest", "a" + std::string(62, 'b'), true},
                      FieldNameCase{"too_long", "a" + std::string(63, 'b'), false},
                      FieldNameCase{"existing", "taken", false}, FieldNameCase{"empty", "", false},
                      FieldNameCase{"leading_digit", "1x", false},
                      FieldNameCase{"leading_underscore", "_x", false},
                      FieldNameCase{"hyphen", "a-b", false}, FieldNameCase{"blank", "a b", false},
                      FieldNameCase{"dot", "a.b", false}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(AddFieldTest, RefusesNonStructAndNullName) {
  mxArray* cell = mxCreateCellMatrix(1, 1);
  EXPECT_EQ(mxAddField(cell, "x"), -1);
  EXPECT_EQ(mxAddField(nullptr, "x"), -1);
  const char* names[] = {"a"};
  mxArray* st = mxCreateStructMatrix(1, 1, 1, names);
  EXPECT_EQ(mxAddField(st, nullptr), -1);
  mxDestroyArray(cell);
  mxDestroyArray(st);
}

TEST(StructTest, ElementsAndFieldsAreSeparateSlots) {
  const char* names[] = {"a", "b"};
  mxArray* st = mxCreateStructMatrix(1, 3, 2, names);
  mxArray* v1 = mxCreateDoubleScalar(1.0);
  mxArray* v2 = mxCreateDoubleScalar(2.0);
  mxSetField(st, 1, "a", v1);
  mxSetFieldByNumber(st, 2, 1, v2);
  for (mwIndex i = 0; i < 3; ++i) {
    EXPECT_EQ(mxGetField(st, i, "a"), i == 1 ? v1 : nullptr) << i;
    EXPECT_EQ(mxGetFieldByNumber(st, i, 1), i == 2 ? v2 : nullptr) << i;
  }
  EXPECT_EQ(mxGetFieldByNumber(st, 1, 0), v1);
  EXPECT_EQ(mxGetField(st, 2, "b"), v2);
  mxDestroyArray(st);
}

TEST(StructTest, MissingFieldsAndBadIndexesStoreNothing) {
  const char* names[] = {"a"};
  mxArray* st = mxCreateStructMatrix(1, 2, 1, names);
  mxArray* value = mxCreateDoubleScalar(5.0);
  mxSetField(st, 0, "missing", value);
  mxSetField(st, 2, "a", value);
  mxSetFieldByNumber(st, 0, 1, value);
  mxSetFieldByNumber(st, 0, -1, value);
  mxSetField(nullptr, 0, "a", value);
  EXPECT_EQ(mxGetNumberOfFields(st), 1);
  EXPECT_EQ(mxGetField(st, 0, "a"), nullptr);
  EXPECT_EQ(mxGetField(st, 1, "a"), nullptr);
  EXPECT_EQ(mxGetField(st, 0, "missing"), nullptr);
  EXPECT_EQ(mxGetField(st, 2, "a"), nullptr);
  EXPECT_EQ(mxGetFieldByNumber(st, 0, 1), nullptr);
  EXPECT_EQ(mxGetField(value, 0, "a"), nullptr);
  EXPECT_EQ(mxGetNumberOfFields(value), 0);
  mxDestroyArray(value);
  mxDestroyArray(st);
}

TEST(StructTest, CreationRefusesBadFieldNamesWithoutLeaking) {
  const size_t before = zqmx::live_arrays();
  const char* invalid[] = {"ok", "2bad"};
  const char* duplicated[] = {"x", "x"};
  const char* missing[] = {"ok", nullptr};
  const mwSize dims[] = {1, 1};
  EXPECT_THROW(mxCreateStructMatrix(1, 1, 2, invalid), zqmx::MexError);
  EXPECT_THROW(mxCreateStructArray(2, dims, 2, duplicated), zqmx::MexError);
  EXPECT_THROW(mxCreateStructMatrix(1, 1, 2, missing), zqmx::MexError);
  EXPECT_EQ(zqmx::live_arrays(), before);

  mxArray* none = mxCreateStructMatrix(2, 1, 0, nullptr);
  EXPECT_EQ(mxGetNumberOfFields(none), 0);
  EXPECT_EQ(mxGetNumberOfElements(none), 2u);
  mxDestroyArray(none);
}

}  // namespace
