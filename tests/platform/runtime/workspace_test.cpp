// Workspace export (sf_workspace_put): the variable lands in the workspace of
// its code, replaces an earlier one, and the array is consumed in every case.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "matlab_session.h"
#include "mx_host.h"
#include "sf_runtime.h"

namespace {

// Googletest builds the fixture anew for each test, so every test starts with a session of its own
// and no variables from another test.
class WorkspaceTest : public ::testing::Test {
 protected:
  zqtest::ScopedSession session_;
};

TEST_F(WorkspaceTest, EachCodeReachesItsWorkspace) {
  const struct {
    int code;
    const char* workspace;
  } cases[] = {{0, "base"}, {1, "caller"}, {2, "global"}};
  for (const auto& c : cases) {
    const std::string name = std::string("v_") + c.workspace;
    // Counted before the array is created. The put consumes that array and the session stores one,
    // so the total may rise by just one.
    const size_t before = zqmx::live_arrays();
    sf_workspace_put(name.c_str(), mxCreateDoubleScalar(c.code + 0.5), c.code);
    // Only the session's own copy is alive: the array given was consumed.
    EXPECT_EQ(zqmx::live_arrays(), before + 1) << c.workspace;
    const mxArray* stored = session_->get_variable(c.workspace, name);
    ASSERT_NE(stored, nullptr) << c.workspace;
    EXPECT_EQ(mxGetScalar(stored), c.code + 0.5);
    // The other workspaces did not get it.
    for (const auto& other : cases) {
      if (other.code != c.code) {
        EXPECT_EQ(session_->get_variable(other.workspace, name), nullptr);
      }
    }
  }
}

TEST_F(WorkspaceTest, PutReplacesTheVariableOfThatName) {
  const double p[4] = {1, 2, 3, 4};
  // A 2x2 matrix comes first, so the single element found later shows that the whole array was
  // replaced and not just its first value.
  sf_workspace_put("Piii", sf_mx_from_native("Piii", p, sfTypeDouble, 0, 1, 0, 2, 2, 2), 0);
  sf_workspace_put("Piii", mxCreateDoubleScalar(9.0), 0);
  const mxArray* stored = session_->get_variable("base", "Piii");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(mxGetNumberOfElements(stored), 1u);
  EXPECT_EQ(mxGetScalar(stored), 9.0);
  EXPECT_EQ(session_->variable_names("base"), (std::vector<std::string>{"Piii"}));
}

TEST_F(WorkspaceTest, RefusedPutIsDroppedAndTheArrayStillConsumed) {
  const size_t before = zqmx::live_arrays();
  // 3 and -1 lie just outside the valid codes 0 to 2. The null name and the null array below come
  // with a valid code, so they are refused for their own sake.
  sf_workspace_put("x", mxCreateDoubleScalar(1.0), 3);
  sf_workspace_put("x", mxCreateDoubleScalar(1.0), -1);
  sf_workspace_put(nullptr, mxCreateDoubleScalar(1.0), 0);
  sf_workspace_put("x", nullptr, 0);
  for (const char* ws : {"base", "caller", "global"}) {
    EXPECT_EQ(session_->get_variable(ws, "x"), nullptr) << ws;
  }
  EXPECT_EQ(zqmx::live_arrays(), before);
}

TEST(WorkspaceNoSession, PutWithoutMatlabConsumesTheArray) {
  // set_session returns the session it replaces. It is put back at the end, so that tests running
  // later find the state they expect; the check in between is an EXPECT, which does not leave the
  // test early.
  zqmx::Session* previous = zqmx::set_session(nullptr);
  const size_t before = zqmx::live_arrays();
  sf_workspace_put("Angolo", mxCreateDoubleScalar(1.0), 0);
  EXPECT_EQ(zqmx::live_arrays(), before);
  zqmx::set_session(previous);
}

}  // namespace
