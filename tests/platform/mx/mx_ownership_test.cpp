// Who owns a host array: containers and their elements, deep duplicates,
// persistent marking, and the count of live arrays.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "mx_host.h"

namespace {

// Nests, replaces, duplicates and marks arrays, then reads the zqmx counters to see which arrays
// went away. A container takes over what is stored in it and destroys it along with itself; a
// value pushed out of its slot goes back to the caller, and a duplicate shares nothing with its
// source. The counters span the whole process, so each test that uses them notes their values
// first and compares against those. That works only as long as tests clean up after themselves.
TEST(OwnershipTest, DestroyingAContainerDestroysItsElements) {
  const size_t before = zqmx::live_arrays();
  const char* names[] = {"inner"};
  mxArray* cell = mxCreateCellMatrix(1, 3);
  mxArray* st = mxCreateStructMatrix(1, 1, 1, names);
  mxArray* nested = mxCreateCellMatrix(1, 1);
  mxSetCell(nested, 0, mxCreateString("deep"));
  mxSetField(st, 0, "inner", nested);
  mxSetCell(cell, 0, st);
  mxSetCell(cell, 2, mxCreateDoubleScalar(3.0));
  // The five are the outer cell, the struct, the nested cell, the string and the scalar. Slot 1
  // was never set and adds nothing.
  EXPECT_EQ(zqmx::live_arrays(), before + 5);
  // One call reaches all levels, and the null slot on the way is passed over.
  mxDestroyArray(cell);
  EXPECT_EQ(zqmx::live_arrays(), before);
  mxDestroyArray(nullptr);
  EXPECT_EQ(zqmx::live_arrays(), before);
}

// The setters do not destroy what they replace. Freeing it there would break callers that still
// hold the old pointer, while ignoring it in the caller leaks it.
TEST(OwnershipTest, StoringOverASlotLeavesThePreviousValueToTheCaller) {
  const size_t before = zqmx::live_arrays();
  const char* names[] = {"f"};
  mxArray* cell = mxCreateCellMatrix(1, 1);
  mxArray* st = mxCreateStructMatrix(1, 1, 1, names);
  mxArray* first = mxCreateDoubleScalar(1.0);
  mxArray* second = mxCreateDoubleScalar(2.0);
  mxArray* third = mxCreateDoubleScalar(3.0);
  mxArray* fourth = mxCreateDoubleScalar(4.0);
  mxSetCell(cell, 0, first);
  mxSetCell(cell, 0, second);
  mxSetField(st, 0, "f", third);
  mxSetField(st, 0, "f", fourth);
  // Two containers and four scalars, so neither replacement destroyed anything.
  EXPECT_EQ(zqmx::live_arrays(), before + 6);
  // The replaced values are still alive and readable.
  EXPECT_EQ(mxGetScalar(first), 1.0);
  EXPECT_EQ(mxGetScalar(third), 3.0);
  mxDestroyArray(cell);
  mxDestroyArray(st);
  // The containers took the second and fourth scalars with them; the first and third are the
  // caller's to destroy.
  EXPECT_EQ(zqmx::live_arrays(), before + 2);
  mxDestroyArray(first);
  mxDestroyArray(third);
  EXPECT_EQ(zqmx::live_arrays(), before);
}

// Destroying an array that is already gone is detected and counted instead of freeing its memory
// again.
TEST(OwnershipTest, DestroyingTwiceIsRefusedAndCounted) {
  const size_t invalid_before = zqmx::invalid_destroys();
  mxArray* cell = mxCreateCellMatrix(1, 2);
  mxArray* element = mxCreateDoubleScalar(1.0);
  mxSetCell(cell, 0, element);
  mxSetCell(cell, 1, element);  // the same array in two slots
  // The first slot destroys the element and the other then names an array that no longer exists,
  // which makes one invalid destroy.
  mxDestroyArray(cell);
  EXPECT_EQ(zqmx::invalid_destroys(), invalid_before + 1);
  mxArray* lone = mxCreateDoubleScalar(2.0);
  mxDestroyArray(lone);
  mxDestroyArray(lone);
  EXPECT_EQ(zqmx::invalid_destroys(), invalid_before + 2);
  // Clears the two destroys provoked here, so they do not show up in later readings of the
  // counter.
  zqmx::reset_invalid_destroys();
  EXPECT_EQ(zqmx::invalid_destroys(), 0u);
}

TEST(DuplicateTest, NumericCopyIsIndependent) {
  mxArray* a = mxCreateDoubleMatrix(2, 2, mxCOMPLEX);
  for (int i = 0; i < 4; ++i) {
    mxGetPr(a)[i] = 1.5 * i;
    // A negative zero shows whether the imaginary part was really copied, because zeroed memory
    // would differ in the sign bit.
    mxGetPi(a)[i] = -0.0;
  }
  mxArray* copy = mxDuplicateArray(a);
  ASSERT_NE(copy, a);
  ASSERT_NE(mxGetPr(copy), mxGetPr(a));
  EXPECT_TRUE(mxIsComplex(copy));
  // Writes to the original must not reach the copy; the write to the copy further down checks the
  // other direction.
  mxGetPr(a)[1] = 99.0;
  mxGetPi(a)[2] = 1.0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::bit_cast<uint64_t>(mxGetPr(copy)[i]), std::bit_cast<uint64_t>(1.5 * i));
    EXPECT_EQ(std::bit_cast<uint64_t>(mxGetPi(copy)[i]), std::bit_cast<uint64_t>(-0.0));
  }
  mxGetPr(copy)[0] = 7.0;
  EXPECT_EQ(mxGetPr(a)[0], 0.0);
  mxDestroyArray(a);
  mxDestroyArray(copy);
  EXPECT_EQ(mxDuplicateArray(nullptr), nullptr);
}

TEST(DuplicateTest, CellsAndStructsAreCopiedDeep) {
  const size_t before = zqmx::live_arrays();
  const char* names[] = {"v", "empty"};
  mxArray* cell = mxCreateCellMatrix(2, 1);
  mxArray* st = mxCreateStructMatrix(1, 1, 2, names);
  mxArray* value = mxCreateDoubleScalar(4.0);
  mxSetField(st, 0, "v", value);
  mxSetCell(cell, 1, st);
  mxArray* copy = mxDuplicateArray(cell);
  // Three arrays and their three duplicates. Empty slots and unset fields stay null in the copy.
  EXPECT_EQ(zqmx::live_arrays(), before + 6);

  mxArray* copy_st = mxGetCell(copy, 1);
  ASSERT_NE(copy_st, nullptr);
  EXPECT_NE(copy_st, st);
  EXPECT_EQ(mxGetCell(copy, 0), nullptr);
  EXPECT_EQ(mxGetField(copy_st, 0, "empty"), nullptr);
  EXPECT_STREQ(mxGetFieldNameByNumber(copy_st, 0), "v");
  mxArray* copy_value = mxGetField(copy_st, 0, "v");
  ASSERT_NE(copy_value, nullptr);
  EXPECT_NE(copy_value, value);

  // Changing the original, even its shape, leaves the copy as it was.
  *mxGetPr(value) = -1.0;
  // The original now has three fields. A copy that shared its field list would report three as
  // well, not two.
  mxAddField(st, "later");
  EXPECT_EQ(mxGetScalar(copy_value), 4.0);
  EXPECT_EQ(mxGetNumberOfFields(copy_st), 2);
  mxDestroyArray(cell);
  // Only the copied cell, struct and scalar remain, and the value inside is still readable after
  // the originals are gone.
  EXPECT_EQ(zqmx::live_arrays(), before + 3);
  EXPECT_EQ(mxGetScalar(mxGetField(mxGetCell(copy, 1), 0, "v")), 4.0);
  mxDestroyArray(copy);
  EXPECT_EQ(zqmx::live_arrays(), before);
}

TEST(DuplicateTest, TextAndIntegerDataAreCopied) {
  mxArray* s = mxCreateString("abc");
  mxArray* copy = mxDuplicateArray(s);
  // Changed before the copy is read, so shared text storage would give "zbc".
  mxGetChars(s)[0] = u'z';
  char text[8];
  ASSERT_EQ(mxGetString(copy, text, sizeof text), 0);
  EXPECT_STREQ(text, "abc");
  mxDestroyArray(s);
  mxDestroyArray(copy);

  mxArray* u = mxCreateNumericMatrix(1, 2, mxUINT32_CLASS, mxREAL);
  // The second element is used, and all four of its bytes are nonzero, so a copy that is too short
  // or too narrow fails.
  static_cast<uint32_t*>(mxGetData(u))[1] = 0xdeadbeefu;
  mxArray* ucopy = mxDuplicateArray(u);
  EXPECT_EQ(mxGetClassID(ucopy), mxUINT32_CLASS);
  EXPECT_EQ(static_cast<uint32_t*>(mxGetData(ucopy))[1], 0xdeadbeefu);
  mxDestroyArray(u);
  mxDestroyArray(ucopy);
}

// Marking works like membership in a set: the second call for the same array changes nothing and
// null is ignored. Destroying removes the mark, so the count cannot keep naming a dead array.
TEST(PersistentTest, MarkingCountsOnceAndDestroyingForgets) {
  const size_t live = zqmx::live_arrays();
  const size_t persistent = zqmx::persistent_arrays();
  mxArray* a = mxCreateDoubleScalar(1.0);
  mexMakeArrayPersistent(a);
  mexMakeArrayPersistent(a);
  mexMakeArrayPersistent(nullptr);
  EXPECT_EQ(zqmx::persistent_arrays(), persistent + 1);
  EXPECT_EQ(zqmx::live_arrays(), live + 1);  // persistent arrays are still alive

  // A duplicate of a persistent array is an ordinary one.
  mxArray* copy = mxDuplicateArray(a);
  EXPECT_EQ(zqmx::persistent_arrays(), persistent + 1);
  mxDestroyArray(copy);

  mxDestroyArray(a);
  EXPECT_EQ(zqmx::persistent_arrays(), persistent);
  EXPECT_EQ(zqmx::live_arrays(), live);
}

// Both the cell and its element are marked, and destroying the cell must remove both marks.
// Leaving the element's mark would count an array that went with its container.
TEST(PersistentTest, ElementsOfAPersistentContainerGoWithIt) {
  const size_t persistent = zqmx::persistent_arrays();
  mxArray* cell = mxCreateCellMatrix(1, 1);
  mxArray* element = mxCreateDoubleScalar(1.0);
  mxSetCell(cell, 0, element);
  mexMakeArrayPersistent(cell);
  mexMakeArrayPersistent(element);
  EXPECT_EQ(zqmx::persistent_arrays(), persistent + 2);
  mxDestroyArray(cell);
  EXPECT_EQ(zqmx::persistent_arrays(), persistent);
}

}  // namespace
