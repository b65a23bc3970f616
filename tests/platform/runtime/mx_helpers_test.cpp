// Host-array helpers of the runtime: cells, references, slots and struct arrays
// built field by field, with their ownership rules.
#include <gtest/gtest.h>

#include <string>

#include "mx_host.h"
#include "sf_runtime.h"

namespace {

template <typename F>
std::string raised(F f) {
  try {
    f();
  } catch (const SfRuntimeError& e) {
    return e.message;
  }
  return "";
}

// --- Cells ------------------------------------------------------------------

TEST(MxHelpersCell, NewColumnHasEmptyEntries) {
  mxArray* cell = sf_mx_new_cell_column(3);
  ASSERT_TRUE(mxIsCell(cell));
  EXPECT_EQ(mxGetM(cell), 3u);
  EXPECT_EQ(mxGetN(cell), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sf_mx_cell_at(cell, i), nullptr);
  mxDestroyArray(cell);
}

TEST(MxHelpersCell, PutHandsOwnershipToTheCellAndReplaces) {
  mxArray* cell = sf_mx_new_cell_column(2);
  mxArray* first = mxCreateDoubleScalar(1.0);
  sf_mx_cell_put(cell, 1, first);
  EXPECT_EQ(sf_mx_cell_at(cell, 1), first);
  const size_t withFirst = zqmx::live_arrays();
  // A second put at the same index frees the first value: nothing leaks.
  sf_mx_cell_put(cell, 1, mxCreateDoubleScalar(2.0));
  EXPECT_EQ(zqmx::live_arrays(), withFirst);
  EXPECT_EQ(mxGetScalar(sf_mx_cell_at(cell, 1)), 2.0);
  // Putting the entry it already holds keeps it alive.
  sf_mx_cell_put(cell, 1, sf_mx_cell_at(cell, 1));
  EXPECT_EQ(mxGetScalar(sf_mx_cell_at(cell, 1)), 2.0);
  mxDestroyArray(cell);  // destroys its entries too
}

TEST(MxHelpersCell, OutOfRangeAccessIsRefusedWithoutLeak) {
  mxArray* cell = sf_mx_new_cell_column(2);
  const size_t before = zqmx::live_arrays();
  for (int index : {-1, 2, 100}) {
    EXPECT_EQ(sf_mx_cell_at(cell, index), nullptr) << index;
    const std::string message =
        raised([&] { sf_mx_cell_put(cell, index, mxCreateDoubleScalar(1.0)); });
    EXPECT_EQ(message, "Stateflow Internal Error: \nCell index " + std::to_string(index) +
                           " out of range.\n");
    EXPECT_EQ(zqmx::live_arrays(), before);
  }
  mxArray* notCell = mxCreateDoubleScalar(0.0);
  EXPECT_EQ(sf_mx_cell_at(notCell, 0), nullptr);
  EXPECT_EQ(sf_mx_cell_at(nullptr, 0), nullptr);
  EXPECT_NE(raised([&] { sf_mx_cell_put(notCell, 0, mxCreateDoubleScalar(1.0)); }), "");
  EXPECT_EQ(raised([] { sf_mx_new_cell_column(-1); }),
            "Stateflow Internal Error: \nNegative cell size -1.\n");
  mxDestroyArray(notCell);
  mxDestroyArray(cell);
}

// --- References and slots ---------------------------------------------------

TEST(MxHelpersRef, ShareIsAnIndependentReferenceTheHolderReleases) {
  EXPECT_EQ(sf_mx_share(nullptr), nullptr);
  mxArray* a = mxCreateDoubleScalar(3.0);
  mxArray* s = sf_mx_share(a);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(mxGetScalar(s), 3.0);
  // Releasing one reference leaves the other usable.
  sf_mx_release(&a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(mxGetScalar(s), 3.0);
  sf_mx_release(&s);
  EXPECT_EQ(s, nullptr);
  // Releasing an empty slot, or no slot, does nothing.
  sf_mx_release(&s);
  sf_mx_release(nullptr);
}

TEST(MxHelpersRef, TakeCopyReplacesTheSlotAndConsumesTheSource) {
  const size_t before = zqmx::live_arrays();
  mxArray* slot = mxCreateDoubleScalar(1.0);
  mxArray* source = mxCreateDoubleScalar(2.0);
  sf_mx_take_copy(&slot, source, 0);
  // One array alive: the duplicate in the slot (old value and source destroyed).
  EXPECT_EQ(zqmx::live_arrays(), before + 1);
  EXPECT_NE(slot, source);
  EXPECT_EQ(mxGetScalar(slot), 2.0);
  EXPECT_EQ(zqmx::persistent_arrays(), 0u);
  sf_mx_release(&slot);
  EXPECT_EQ(zqmx::live_arrays(), before);
}

TEST(MxHelpersRef, TakeCopyOfTheSlotsOwnArrayKeepsItsValue) {
  const size_t invalid = zqmx::invalid_destroys();
  mxArray* slot = mxCreateDoubleScalar(5.0);
  sf_mx_take_copy(&slot, slot, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(mxGetScalar(slot), 5.0);
  EXPECT_EQ(zqmx::invalid_destroys(), invalid);
  sf_mx_release(&slot);
}

TEST(MxHelpersRef, TakeCopyPersistentMarksTheDuplicate) {
  const size_t persistent = zqmx::persistent_arrays();
  mxArray* slot = nullptr;
  sf_mx_take_copy(&slot, mxCreateDoubleScalar(4.0), 1);
  EXPECT_EQ(zqmx::persistent_arrays(), persistent + 1);
  EXPECT_EQ(mxGetScalar(slot), 4.0);
  sf_mx_release(&slot);
  EXPECT_EQ(zqmx::persistent_arrays(), persistent);
}

TEST(MxHelpersRef, TakeCopyOfNullEmptiesTheSlot) {
  const size_t before = zqmx::live_arrays();
  mxArray* slot = mxCreateDoubleScalar(1.0);
  sf_mx_take_copy(&slot, nullptr, 0);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(zqmx::live_arrays(), before);
}

// --- Struct arrays ----------------------------------------------------------

TEST(MxHelpersStruct, NewStructArrayDimensions) {
  struct Case {
    mxArray* array;
    size_t m, n;
  } cases[] = {
      {sf_mx_new_struct_array("s", 1, 9), 9, 1},     // missing second dimension is 1
      {sf_mx_new_struct_array("s", 2, 1, 4), 1, 4},  //
      {sf_mx_new_struct_array("s", 0), 1, 1},        // none: 1x1
      {sf_mx_new_struct_array("s", 1, 0), 0, 1},     // empty column
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(mxIsStruct(c.array));
    EXPECT_EQ(mxGetM(c.array), c.m);
    EXPECT_EQ(mxGetN(c.array), c.n);
    EXPECT_EQ(mxGetNumberOfFields(c.array), 0);
    mxDestroyArray(c.array);
  }
  EXPECT_EQ(raised([] { sf_mx_new_struct_array("nameCaptureInfo", -1); }),
            "Stateflow Internal Error: \nNegative number of dimensions for 'nameCaptureInfo'.\n");
  EXPECT_EQ(raised([] { sf_mx_new_struct_array("nameCaptureInfo", 2, 1, -3); }),
            "Stateflow Internal Error: \nNegative dimension for 'nameCaptureInfo'.\n");
  EXPECT_EQ(raised([] {
              sf_mx_new_struct_array("nameCaptureInfo", 17, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                     1, 1, 1, 1);
            }),
            "'nameCaptureInfo': Array with number of dimensions greater than 16 is not "
            "supported.\n");
}

TEST(MxHelpersStruct, FieldsStandInTheOrderOfElementZerosPuts) {
  mxArray* s = sf_mx_new_struct_array("nameCaptureInfo", 1, 2);
  const char* order[] = {"context", "name", "dominantType", "resolved"};
  for (int k = 0; k < 2; ++k) {
    for (int f = 0; f < 4; ++f) {
      sf_mx_struct_put_field(s, mxCreateDoubleScalar(10.0 * k + f), order[f], "nameCaptureInfo", k);
    }
  }
  ASSERT_EQ(mxGetNumberOfFields(s), 4);
  for (int f = 0; f < 4; ++f) EXPECT_STREQ(mxGetFieldNameByNumber(s, f), order[f]);
  for (int k = 0; k < 2; ++k) {
    for (int f = 0; f < 4; ++f) {
      EXPECT_EQ(mxGetScalar(mxGetField(s, k, order[f])), 10.0 * k + f);
    }
  }
  mxDestroyArray(s);
}

TEST(MxHelpersStruct, PutStoresADuplicateAndDestroysValueAndPrevious) {
  mxArray* s = sf_mx_new_struct_array("nameCaptureInfo", 1, 1);
  const size_t before = zqmx::live_arrays();
  mxArray* v = mxCreateDoubleScalar(1.0);
  sf_mx_struct_put_field(s, v, "name", "nameCaptureInfo", 0);
  EXPECT_NE(mxGetField(s, 0, "name"), v);  // a duplicate, the value itself is gone
  EXPECT_EQ(zqmx::live_arrays(), before + 1);
  // A second put of the same field replaces the first value without a leak.
  sf_mx_struct_put_field(s, mxCreateDoubleScalar(2.0), "name", "nameCaptureInfo", 0);
  EXPECT_EQ(zqmx::live_arrays(), before + 1);
  EXPECT_EQ(mxGetNumberOfFields(s), 1);
  EXPECT_EQ(mxGetScalar(mxGetField(s, 0, "name")), 2.0);
  mxDestroyArray(s);
}

TEST(MxHelpersStruct, FieldThatCannotBeAddedIsRefusedWithoutLeak) {
  mxArray* s = sf_mx_new_struct_array("nameCaptureInfo", 1, 1);
  const size_t before = zqmx::live_arrays();
  for (const char* bad : {"1abc", "has space", ""}) {
    EXPECT_EQ(raised([&] {
                sf_mx_struct_put_field(s, mxCreateDoubleScalar(1.0), bad, "nameCaptureInfo", 0);
              }),
              std::string("Cannot add field ") + bad + " to struct nameCaptureInfo.\n");
    EXPECT_EQ(zqmx::live_arrays(), before);
  }
  EXPECT_EQ(mxGetNumberOfFields(s), 0);
  // An element beyond the array is refused too, and the value is not leaked.
  EXPECT_EQ(raised([&] {
              sf_mx_struct_put_field(s, mxCreateDoubleScalar(1.0), "name", "nameCaptureInfo", 1);
            }),
            "Stateflow Internal Error: \nElement 1 of struct nameCaptureInfo out of range.\n");
  EXPECT_EQ(zqmx::live_arrays(), before);
  mxDestroyArray(s);
}

TEST(MxHelpersStruct, NameCaptureFinishLeavesTheArrayInPlace) {
  mxArray* s = sf_mx_new_struct_array("nameCaptureInfo", 1, 1);
  sf_mx_struct_put_field(s, mxCreateString("mtimes"), "name", "nameCaptureInfo", 0);
  mxArray* slot = s;
  sf_name_capture_finish(&slot);
  EXPECT_EQ(slot, s);
  char name[16] = {};
  ASSERT_EQ(mxGetString(mxGetField(slot, 0, "name"), name, sizeof name), 0);
  EXPECT_STREQ(name, "mtimes");
  mxArray* none = nullptr;
  sf_name_capture_finish(&none);
  EXPECT_EQ(none, nullptr);
  mxDestroyArray(slot);
}

}  // namespace
