// The command chain through mexFunction: calls no command takes, exact command
// and model names, "sf_mex_unlock", the "sf_debug_api" interface with the
// model's debugger instance, and hosts that pass no result list.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "debug_recorder.h"
#include "method_driver.h"
#include "registry_fixture.h"
#include "value_text.h"

namespace {

using zqhost::MxPtr;
using zqtest::RegistryTest;

using zqtest::Arg;
using zqtest::command;

void expect_unsuccessful(const zqhost::CommandResult& result) {
  EXPECT_TRUE(result.matlabError);
  EXPECT_EQ(result.message, "Unsuccessful command.");
  for (const MxPtr& value : result.results) {
    EXPECT_EQ(value, nullptr) << "answered " << zqhost::value_text(value.get());
  }
}

void expect_taken_without_answer(const zqhost::CommandResult& result) {
  EXPECT_FALSE(result.matlabError) << result.message;
  for (const MxPtr& value : result.results) {
    EXPECT_EQ(value, nullptr) << "answered " << zqhost::value_text(value.get());
  }
}

const std::string kModel = "Zorvek_Quelsim1";
const std::string kAiText = "59v8o0LDGp68rBKY7ryNMC";
const std::string kSfunText = "DhqQY2qGJicnD642AbU8C";

class CommandChain : public RegistryTest {};

TEST_F(CommandChain, CallsThatNoCommandTakesFail) {
  struct Row {
    const char* what;
    zqhost::CommandResult result;
  } rows[] = {
      {"no argument", command(1, {})},
      {"a number", command(1, {42.0})},
      {"an unknown command", command(1, {"no_such_command"})},
      {"sf_debug_api alone", command(1, {"sf_debug_api"})},
      {"SF_MEX_UNLOCK", command(1, {"SF_MEX_UNLOCK"})},
      {"sf_mex_unlock with trailing text", command(1, {"sf_mex_unlock_"})},
      {"autoinheritance with three arguments",
       command(1, {"get_autoinheritance_info", kModel, 3.0})},
      {"uses with three arguments", command(1, {"get_third_party_uses_info", kModel, 2.0})},
      {"resolved functions with two arguments",
       command(1, {"get_eml_resolved_functions_info", kModel})},
      {"a number as model name", command(1, {"get_autoinheritance_info", 7.0, 3.0, kAiText})},
      {"a number as command", command(1, {7.0, kModel, 3.0, kAiText})},
      {"autoinheritance, nlhs 0", command(0, {"get_autoinheritance_info", kModel, 3.0})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    expect_unsuccessful(row.result);
  }
}

TEST_F(CommandChain, OnlyTheExactModelNameIsTaken) {
  const std::vector<std::string> names = {"zorvek_quelsim1", "ZORVEK_QUELSIM1", "Zorvek_Quelsim",
                                          "Zorvek_Quelsim1x", " Zorvek_Quelsim1", "", "Other",
                                          // 127 characters fill the 128-byte buffer, 128 and 200
                                          // are cut to 127: none of them is the model name.
                                          kModel + "x", kModel + std::string(112, 'x'),
                                          kModel + std::string(113, 'x'),
                                          kModel + std::string(185, 'x')};
  for (const std::string& name : names) {
    SCOPED_TRACE("'" + name + "' (" + std::to_string(name.size()) + " characters)");
    expect_unsuccessful(command(1, {"get_autoinheritance_info", name, 2.0, kAiText}));
    expect_unsuccessful(command(1, {"get_third_party_uses_info", name, 2.0, kSfunText}));
    expect_unsuccessful(command(1, {"get_eml_resolved_functions_info", name, 2.0}));
  }
}

TEST_F(CommandChain, OnlyTheExactCommandNamesAreTaken) {
  const std::vector<std::string> commands = {
      "get_autoinheritance_info", "get_third_party_uses_info", "get_eml_resolved_functions_info"};
  for (const std::string& name : commands) {
    // A text of 64 characters or more is cut to 63 by the buffer and still
    // differs; so does every other variant.
    for (const std::string& variant :
         {name + "x", name + std::string(40, 'x'), name + std::string(100, 'x'),
          name.substr(0, name.size() - 1), std::string("G") + name.substr(1)}) {
      SCOPED_TRACE(variant);
      expect_unsuccessful(command(1, {variant, kModel, 2.0, kAiText}));
    }
  }
}

TEST_F(CommandChain, MexUnlockUnlocksCompletelyAndIsTakenWhenUnlocked) {
  mexLock();
  mexLock();
  mexLock();
  ASSERT_TRUE(mexIsLocked());
  expect_taken_without_answer(command(1, {"sf_mex_unlock"}));
  EXPECT_FALSE(mexIsLocked());
  EXPECT_EQ(zqmx::lock_count(), 0);

  expect_taken_without_answer(command(1, {"sf_mex_unlock"}));
  EXPECT_EQ(zqmx::lock_count(), 0);

  mexLock();
  expect_taken_without_answer(command(0, {"sf_mex_unlock", 1.0, "extra"}));
  EXPECT_EQ(zqmx::lock_count(), 0);
}

TEST_F(CommandChain, DebugApiIsTakenWithAnySecondArgumentBeforeTheModelStarts) {
  ASSERT_EQ(machine_debug_instance, nullptr);
  expect_taken_without_answer(command(1, {"sf_debug_api", 5.0}));
  // No debugger instance yet: a sub-command, known or not, does nothing.
  expect_taken_without_answer(command(1, {"sf_debug_api", "status"}));
  expect_taken_without_answer(command(1, {"sf_debug_api", "no_such_sub_command"}));
}

TEST_F(CommandChain, DebugApiControlsTheModelsDebuggerInstance) {
  zqhost::HostBlock& block = chart_block(2);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  ASSERT_NE(machine_debug_instance, nullptr);
  ASSERT_TRUE(zqdbg::is_enabled(machine_debug_instance));

  auto enabled_field = [] {
    zqhost::CommandResult status = command(1, {"sf_debug_api", "status"});
    EXPECT_FALSE(status.matlabError) << status.message;
    const mxArray* answer = status.results.empty() ? nullptr : status.results[0].get();
    if (answer == nullptr || !mxIsStruct(answer)) return std::string("no status");
    return zqhost::value_text(mxGetField(answer, 0, "enabled"));
  };
  EXPECT_EQ(enabled_field(), "1");
  expect_taken_without_answer(command(1, {"sf_debug_api", "off"}));
  EXPECT_FALSE(zqdbg::is_enabled(machine_debug_instance));
  EXPECT_EQ(enabled_field(), "0");
  expect_taken_without_answer(command(1, {"sf_debug_api", "on"}));
  EXPECT_TRUE(zqdbg::is_enabled(machine_debug_instance));

  // The interface's own failure leaves as its own MATLAB error, not as
  // "Unsuccessful command.".
  const zqhost::CommandResult unknown = command(1, {"sf_debug_api", "no_such_sub_command"});
  EXPECT_TRUE(unknown.matlabError);
  EXPECT_EQ(unknown.message,
            "Stateflow Internal Error: \nUnknown sf_debug_api command 'no_such_sub_command'.\n");

  EXPECT_TRUE(zqhost::terminate(block).ok());
  EXPECT_EQ(machine_debug_instance, nullptr);
  expect_taken_without_answer(command(1, {"sf_debug_api", "status"}));
}

// A host that passes no result list: the answer has nowhere to go and is
// destroyed (the leak check sees every array of the call gone).
TEST_F(CommandChain, AHostWithoutAResultListLosesNothing) {
  MxPtr checkSum(mxCreateString("sf_get_check_sum"));
  MxPtr machine(mxCreateString("Machine"));
  MxPtr resolvedCommand(mxCreateString("get_eml_resolved_functions_info"));
  MxPtr model(mxCreateString("Zorvek_Quelsim1"));
  MxPtr chart(mxCreateDoubleScalar(1));

  const mxArray* answered[] = {checkSum.get()};
  EXPECT_NO_THROW(mexFunction(0, nullptr, 1, answered));
  const mxArray* resolved[] = {resolvedCommand.get(), model.get(), chart.get()};
  EXPECT_NO_THROW(mexFunction(0, nullptr, 3, resolved));

  const mxArray* refused[] = {checkSum.get(), machine.get()};
  try {
    mexFunction(0, nullptr, 2, refused);
    ADD_FAILURE() << "the call was taken";
  } catch (const zqmx::MexError& error) {
    EXPECT_EQ(error.message(), "Unsuccessful command.");
  }
  // An argument list that is missing although arguments are counted.
  try {
    mexFunction(0, nullptr, 2, nullptr);
    ADD_FAILURE() << "the call was taken";
  } catch (const zqmx::MexError& error) {
    EXPECT_EQ(error.message(), "Unsuccessful command.");
  }
}

}  // namespace
