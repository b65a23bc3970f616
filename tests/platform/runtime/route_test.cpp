// The runtime's method router: the two "sfprivate" questions it asks, the
// chart number it makes of the answer, and its chart-not-present error.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../sfun/fake_chart.h"
#include "matlab_session.h"

namespace {

using zqhost::MethodResult;
using zqtest::FakeChartTest;

// Compared whole, line breaks included. The space between "Error:" and the first break belongs to
// the router's own messages; the dispatcher's text in refusal() has no such space.
const char* kSpecializationFailure =
    "Stateflow Internal Error: \nError calling get_sfun_block_specialization.\n";
const char* kMachineFailure =
    "Stateflow Internal Error: \nError calling get_machine_and_chart_file_number.\n";

// The name goes in without quotes, so an empty one leaves two spaces in a row: "The chart name  is
// not present ...".
std::string not_present(const std::string& name) {
  return "The chart name " + name +
         " is not present in the compiled state machine. Cannot continue simulation.";
}

// What chart N's dispatcher answers to method 104: proof that chart N was reached.
std::string refusal(int chart) {
  // refusal(3) expects "Error calling c3_Zorvek_Quelsim1_method_dispatcher.", so the text itself
  // tells which dispatcher answered.
  return "Stateflow Internal Error:\nError calling c" + std::to_string(chart) +
         "_Zorvek_Quelsim1_method_dispatcher.\nCan't handle method 104.\n";
}

// Fixture that turns the router's exceptions into strings and can replace the answer to its second
// question. The first question, for the specialization, is left to the session unless a test
// overrides it.
class Route : public FakeChartTest {
 protected:
  // The message sf_route_method_to_chart raised ("" when it returned).
  std::string route(zqhost::HostBlock& block, int method, int flag = 0) {
    // Catches SfRuntimeError alone; an exception of another type leaves route() and fails the test
    // instead of passing for a message.
    try {
      sf_route_method_to_chart(block.sfcn(), method, flag);
    } catch (const SfRuntimeError& error) {
      return error.message;
    }
    return "";
  }

  // "get_machine_and_chart_file_number" answers these two arrays (taken over).
  void answer_machine(mxArray* name, mxArray* number) {
    // The shared pair owns both arrays, and the installed answer keeps it alive after this method
    // returns. Copies of the lambda share the one pair.
    auto answers = std::make_shared<std::pair<zqhost::MxPtr, zqhost::MxPtr>>(name, number);
    session().set_subcommand("sfprivate", "get_machine_and_chart_file_number",
                             [answers](int nlhs, mxArray* plhs[], int, mxArray*[]) {
                               // Hands out duplicates, so the caller may destroy its results and
                               // the next question still finds the originals. A slot is written
                               // only when nlhs asks for it.
                               if (nlhs >= 1) plhs[0] = mxDuplicateArray(answers->first.get());
                               if (nlhs >= 2) plhs[1] = mxDuplicateArray(answers->second.get());
                             });
  }
};

TEST_F(Route, AsksForTheSpecializationAndTheModelAndChartOfTheBlockHandle) {
  zqhost::HostBlock& block = chart_block(2);
  // The fraction shows that the handle travels as a double: truncated on the way, it would be
  // recorded as 4242.
  block.set_handle(4242.5);
  // Drops what was recorded before this point, so the four calls counted below are two questions
  // for each of the two routes.
  session().clear_calls();
  EXPECT_EQ(route(block, 111, 1), "");
  EXPECT_EQ(route(block, 118, 0), "");
  const std::vector<zqhost::RecordedCall> calls = session().calls_of("sfprivate");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].nlhs, 1);
  // The last argument is the flag given to route(): 1 for the first call, 0 for the second.
  EXPECT_EQ(calls[0].args,
            (std::vector<std::string>{"'get_sfun_block_specialization'", "4242.5", "1"}));
  EXPECT_EQ(calls[1].nlhs, 2);
  EXPECT_EQ(calls[1].args,
            (std::vector<std::string>{"'get_machine_and_chart_file_number'", "4242.5"}));
  EXPECT_EQ(calls[2].args,
            (std::vector<std::string>{"'get_sfun_block_specialization'", "4242.5", "0"}));
  EXPECT_EQ(calls[3].args,
            (std::vector<std::string>{"'get_machine_and_chart_file_number'", "4242.5"}));
  // Set-work-widths of chart 2 ran: it wrote the block's checksum words.
  EXPECT_EQ(block.sfcn()->sfcnChecksum[0], 1569240468u);
}

TEST_F(Route, AFailedQuestionIsTheRuntimesInternalError) {
  zqhost::HostBlock& block = chart_block(2);
  session().set_subcommand("sfprivate", "get_sfun_block_specialization",
                           zqhost::failing_function("no specialization"));
  EXPECT_EQ(route(block, 104), kSpecializationFailure);
  // An empty function takes the failing answer away again. Without this the next route would stop
  // at the first question and never show the machine failure.
  session().set_subcommand("sfprivate", "get_sfun_block_specialization", {});
  session().set_subcommand("sfprivate", "get_machine_and_chart_file_number",
                           zqhost::failing_function("no machine"));
  EXPECT_EQ(route(block, 104), kMachineFailure);
  // An answer with only one of the two results fails the same way.
  session().set_subcommand(
      "sfprivate", "get_machine_and_chart_file_number",
      [](int, mxArray* plhs[], int, mxArray*[]) { plhs[0] = mxCreateString("Zorvek_Quelsim1"); });
  EXPECT_EQ(route(block, 104), kMachineFailure);
}

TEST_F(Route, ABlockWithoutRequestServiceAsksWithHandleZero) {
  zqhost::HostBlock& block = chart_block(2);
  block.set_request_service(false);
  session().clear_calls();
  // No block of the session has handle 0, so "sfprivate" refuses.
  EXPECT_EQ(route(block, 104), kSpecializationFailure);
  // One call, not two: the router stops at the first failed question and does not ask for the
  // machine.
  ASSERT_EQ(session().calls_of("sfprivate").size(), 1u);
  // args[0] is the subcommand's name, so the handle is args[1].
  EXPECT_EQ(session().calls_of("sfprivate")[0].args[1], "0");
}

// The same failure surfaces in two ways: set-up and parameter processing end as a MATLAB error,
// while start ends normally and leaves the message in the block's error status.
TEST_F(Route, FailuresReachTheHostAsTheEntriesGuardDecides) {
  zqhost::HostBlock& block = chart_block(2);
  session().set_subcommand("sfprivate", "get_sfun_block_specialization",
                           zqhost::failing_function("no specialization"));
  const MethodResult setUp = zqhost::set_up(block);
  EXPECT_TRUE(setUp.matlabError);
  EXPECT_EQ(setUp.message, kSpecializationFailure);
  const MethodResult parameters = zqhost::process_parameters(block);
  EXPECT_TRUE(parameters.matlabError);
  EXPECT_EQ(parameters.message, kSpecializationFailure);
  const MethodResult start = zqhost::start(block);
  EXPECT_FALSE(start.matlabError);
  EXPECT_EQ(start.errorStatus, kSpecializationFailure);
  // Terminate succeeds although the specialization question is still set to fail.
  EXPECT_TRUE(zqhost::terminate(block).ok());
}

TEST_F(Route, TheChartNumberIsTruncatedAndAnyOtherValueNamesNoChart) {
  const double inf = std::numeric_limits<double>::infinity();
  // Truncation is toward zero, so 2.9 gives 2 and 0.7 gives 0, which is no chart. 4294967298 is
  // 2^32 + 2: cut to 32 bits it would pass for chart 2, so the range has to be checked before the
  // conversion. 15 lies below the valid 21 and still names no chart.
  const struct {
    double number;
    int chart;  // 0: no chart
  } cases[] = {
      {2.0, 2},    {2.9, 2},          {3.999, 3},        {2.0000001, 2},     {21.5, 21},
      {15.0, 0},   {0.0, 0},          {-0.0, 0},         {0.7, 0},           {-2.9, 0},
      {33.0, 0},   {std::nan(""), 0}, {inf, 0},          {-inf, 0},          {1e300, 0},
      {-1e300, 0}, {4294967298.0, 0}, {2147483650.0, 0}, {-2147483650.0, 0},
  };
  for (const auto& c : cases) {
    zqhost::HostBlock& block = chart_block(2, "Zorvek_Quelsim1/Gain");
    block.set_chart_number(c.number);
    // Method 104 is one the dispatchers refuse by name, so a chart that was reached and a chart
    // that was not found give different texts.
    EXPECT_EQ(route(block, 104), c.chart != 0 ? refusal(c.chart) : not_present("Gain")) << c.number;
  }
}

TEST_F(Route, AChartNumberThatIsNoNumberNamesNoChart) {
  zqhost::HostBlock& block = chart_block(2, "Zorvek_Quelsim1/Gain");
  // The text "2" is a char array, not a numeric one; neither its digit nor its character code may
  // be taken as a chart number.
  answer_machine(mxCreateString("Zorvek_Quelsim1"), mxCreateString("2"));
  EXPECT_EQ(route(block, 104), not_present("Gain"));
  answer_machine(mxCreateString("Zorvek_Quelsim1"), mxCreateDoubleMatrix(0, 0, mxREAL));
  EXPECT_EQ(route(block, 104), not_present("Gain"));
  // A number of another class is still a number.
  mxArray* number = mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL);
  // The block was made for chart 2, yet chart 3 must answer: the number returned by the question
  // decides, not the block.
  static_cast<uint8_t*>(mxGetData(number))[0] = 3;
  answer_machine(mxCreateString("Zorvek_Quelsim1"), number);
  EXPECT_EQ(route(block, 104), refusal(3));
}

TEST_F(Route, OnlyTheModelsOwnNameReachesItsCharts) {
  // 1515 characters that begin with the full model name. A comparison that stopped after the
  // name's 15 characters would accept it, as it would the shorter "Zorvek_Quelsim1x".
  const std::string longName = "Zorvek_Quelsim1" + std::string(1500, 'x');
  for (const std::string& name : {std::string("zorvek_quelsim1"), std::string("ZORVEK_QUELSIM1"),
                                  std::string("Zorvek_Quelsim1 "), std::string("Zorvek_Quelsim1x"),
                                  std::string("Zorvek_Quelsim"), std::string(""), longName}) {
    zqhost::HostBlock& block = chart_block(2, "Zorvek_Quelsim1/Gain");
    block.set_model_name(name);
    EXPECT_EQ(route(block, 104), not_present("Gain")) << "'" << name.substr(0, 40) << "'";
  }
  zqhost::HostBlock& block = chart_block(2, "Zorvek_Quelsim1/Gain");
  // The chart number is valid here; the model name is a double instead of text, and that alone
  // must lead to the error.
  answer_machine(mxCreateDoubleScalar(1.0), mxCreateDoubleScalar(2.0));
  EXPECT_EQ(route(block, 104), not_present("Gain"));
}

TEST_F(Route, TheMissingChartIsNamedByThePathAfterTheModel) {
  // The letters repeat every 26 characters, so a cut that is off by a few places changes the text
  // and not just its length.
  auto tail = [](size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    return text;
  };
  const std::string t899 = tail(899), t900 = tail(900), t1500 = tail(1500);
  // The name starts after the first slash; without a slash the whole path is used. Up to 899
  // characters are shown whole. From 900 on, "..." precedes the last 900: for 1500 characters the
  // first 600 are dropped, and at exactly 900 the dots appear although nothing is lost.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"Zorvek_Quelsim1/Chart", not_present("Chart")},
      {"Zorvek_Quelsim1/Sub/Inner/Chart", not_present("Sub/Inner/Chart")},
      {"NoSlash", not_present("NoSlash")},
      {"Model/", not_present("")},
      {"M/" + t899, not_present(t899)},
      {"M/" + t900, not_present("..." + t900)},
      {"M/" + t1500, not_present("..." + t1500.substr(600))},
  };
  for (const auto& c : cases) {
    zqhost::HostBlock& block = chart_block(2, c.path);
    // 15 names no chart, so every path in the table ends in the error message.
    block.set_chart_number(15.0);
    const std::string message = route(block, 111, 1);
    EXPECT_EQ(message, c.message) << c.path.substr(0, 40);
    EXPECT_EQ(message.size(), c.message.size());
  }
}

}  // namespace
