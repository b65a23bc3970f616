// Command-line calls of the module (a left-hand count of zero or more).
#include <gtest/gtest.h>

#include "method_driver.h"
#include "registry_fixture.h"

namespace {

using zqtest::RegistryTest;

class Commands : public RegistryTest {};

TEST_F(Commands, ACallNoCommandTakesFailsWithUnsuccessfulCommand) {
  zqhost::MxPtr name(mxCreateString("no_such_command"));
  zqhost::MxPtr number(mxCreateDoubleScalar(2.0));
  const std::vector<std::vector<const mxArray*>> calls = {
      {}, {name.get()}, {name.get(), number.get()}, {number.get()}};
  for (int nlhs : {0, 1, 3}) {
    for (const auto& args : calls) {
      const zqhost::CommandResult result = zqhost::call_command(nlhs, args);
      EXPECT_TRUE(result.matlabError);
      EXPECT_EQ(result.message, "Unsuccessful command.");
      for (const zqhost::MxPtr& value : result.results) EXPECT_EQ(value, nullptr);
    }
  }
}

}  // namespace
