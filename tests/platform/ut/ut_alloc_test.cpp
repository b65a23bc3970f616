#include <gtest/gtest.h>

#include <cstring>

#include "ut.h"

namespace {

// Puts the failure hook back even when a test fails halfway.
class UtAllocTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = ut_live_allocations(); }
  void TearDown() override {
    ut_fail_next_allocations(0);
    EXPECT_EQ(ut_live_allocations(), live_) << "the test left blocks allocated";
  }
  long live_ = 0;
};

TEST_F(UtAllocTest, AllocationsAreCountedUntilFreed) {
  void* a = utMalloc(24);
  void* b = utMalloc(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(ut_live_allocations(), live_ + 2);
  // The memory is usable over its whole size.
  std::memset(a, 0xAB, 24);
  utFree(a);
  EXPECT_EQ(ut_live_allocations(), live_ + 1);
  utFree(b);
  utFree(nullptr);
  EXPECT_EQ(ut_live_allocations(), live_);
}

TEST_F(UtAllocTest, FailureHookFailsExactlyTheNextAllocations) {
  ut_fail_next_allocations(2);
  EXPECT_EQ(utMalloc(8), nullptr);
  EXPECT_EQ(utMalloc(8), nullptr);
  EXPECT_EQ(ut_live_allocations(), live_) << "a failed allocation must not count";
  void* third = utMalloc(8);
  EXPECT_NE(third, nullptr);
  utFree(third);
}

TEST_F(UtAllocTest, FailureHookCanBeWithdrawn) {
  ut_fail_next_allocations(3);
  ut_fail_next_allocations(0);
  void* block = utMalloc(16);
  EXPECT_NE(block, nullptr);
  utFree(block);
  ut_fail_next_allocations(-5);  // a negative count fails nothing
  block = utMalloc(16);
  EXPECT_NE(block, nullptr);
  utFree(block);
}

}  // namespace
