// The model's cached optimization information.
#include <gtest/gtest.h>

#include <string>

#include "machine.h"
#include "mx_host.h"
#include "registry_fixture.h"
#include "value_text.h"

namespace {

using zqtest::RegistryTest;

const char* kPreload = "preload_infomatman_for_rtw_optimization_info";
// Compared as a whole, including the space between the colon and the first line break.
const char* kPreloadFailure =
    "Stateflow Internal Error: \nError calling preload_infomatman_for_rtw_optimization_info.\n";

class OptimizationInfo : public RegistryTest {
 protected:
  // Counts the attempts recorded under this name. A load that was made to fail counts too, which
  // is why the failure test below ends with 2.
  size_t loads() { return session().rtw_info().calls_of(kPreload).size(); }
};

TEST_F(OptimizationInfo, LoadsOnceForTheModelAndKeepsItPersistent) {
  // Taken before the first load, so that the check is on the one array added and not on whatever
  // was persistent already.
  const size_t persistent = zqmx::persistent_arrays();
  mxArray* first = Zorvek_Quelsim1_cached_optimization_info();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(optimization_info, first);
  EXPECT_EQ(zqmx::persistent_arrays(), persistent + 1);
  EXPECT_EQ(Zorvek_Quelsim1_cached_optimization_info(), first);
  // An ASSERT, because the next step indexes the first recorded call.
  ASSERT_EQ(loads(), 1u);
  // The model is both the machine and the main machine.
  const zqhost::RtwInfoCall call = session().rtw_info().calls_of(kPreload)[0];
  EXPECT_EQ(call.args, (std::vector<std::string>{"'Zorvek_Quelsim1'", "'Zorvek_Quelsim1'"}));
  EXPECT_EQ(zqhost::char_text(mxGetField(first, 0, "machineName")), "Zorvek_Quelsim1");
}

TEST_F(OptimizationInfo, AReleaseFreesItAndTheNextUseLoadsAgain) {
  // The baseline precedes the load, so an equal count after the release means that the load left
  // no array behind, neither the result nor a temporary one.
  const size_t live = zqmx::live_arrays();
  Zorvek_Quelsim1_cached_optimization_info();
  Zorvek_Quelsim1_release_optimization_info();
  EXPECT_EQ(optimization_info, nullptr);
  EXPECT_EQ(zqmx::live_arrays(), live);
  Zorvek_Quelsim1_release_optimization_info();  // nothing left to release
  EXPECT_EQ(zqmx::live_arrays(), live);
  EXPECT_NE(Zorvek_Quelsim1_cached_optimization_info(), nullptr);
  // One load came before the release and one after it. The second release in a row must not have
  // caused another.
  EXPECT_EQ(loads(), 2u);
  Zorvek_Quelsim1_release_optimization_info();
  Zorvek_Quelsim1_release_optimization_info();
  EXPECT_EQ(optimization_info, nullptr);
  EXPECT_EQ(zqmx::live_arrays(), live);
}

TEST_F(OptimizationInfo, AFailedLoadCachesNothingAndTheNextUseTriesAgain) {
  session().rtw_info().fail(kPreload);
  try {
    Zorvek_Quelsim1_cached_optimization_info();
    // Reached only when the call returns normally. Without it a load that raised nothing would
    // pass the test unnoticed.
    ADD_FAILURE() << "the failed load did not raise";
  } catch (const SfRuntimeError& error) {
    EXPECT_EQ(error.message, kPreloadFailure);
  }
  EXPECT_EQ(optimization_info, nullptr);
  // Lifted before the retry, so that the second load is not refused by the injected failure as
  // well.
  session().rtw_info().clear_failures();
  EXPECT_NE(Zorvek_Quelsim1_cached_optimization_info(), nullptr);
  EXPECT_EQ(loads(), 2u);
}

// The replacement leaves its output array untouched, so the caller has to notice the missing
// result itself and raise the same message as for a failed call.
TEST_F(OptimizationInfo, ALoadThatAnswersNothingFailsTheSameWay) {
  // An "sf" that completes without giving the information back.
  session().set_function("sf", [](int, mxArray*[], int, mxArray*[]) {});
  try {
    Zorvek_Quelsim1_cached_optimization_info();
    ADD_FAILURE() << "the empty load did not raise";
  } catch (const SfRuntimeError& error) {
    EXPECT_EQ(error.message, kPreloadFailure);
  }
  EXPECT_EQ(optimization_info, nullptr);
}

}  // namespace
