// "sf_get_check_sum" through mexFunction: the model-level words, each chart's
// checksum, and the sub-commands that the query does not take.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "chart_entries.h"
#include "chart_facts.h"
#include "method_driver.h"
#include "registry_fixture.h"

namespace {

using zqhost::MxPtr;
using zqtest::RegistryTest;
using Words = std::array<uint32_t, 4>;

using zqtest::Arg;
using zqtest::command;

const mxArray* answer(const zqhost::CommandResult& result) {
  return result.results.empty() ? nullptr : result.results[0].get();
}

::testing::AssertionResult IsWords(const char*, const char*, const mxArray* actual,
                                   const Words& expected) {
  if (actual == nullptr) return ::testing::AssertionFailure() << "no answer";
  if (!mxIsDouble(actual) || mxIsComplex(actual) || mxGetNumberOfDimensions(actual) != 2 ||
      mxGetM(actual) != 1 || mxGetN(actual) != 4) {
    return ::testing::AssertionFailure() << "the answer is not a real 1x4 double";
  }
  std::vector<double> want;
  for (uint32_t w : expected) want.push_back(static_cast<double>(w));
  return zqtest::SameDoubles("expected", "answer", want,
                             std::span<const double>(mxGetPr(actual), 4));
}
#define EXPECT_WORDS(actual, expected) EXPECT_PRED_FORMAT2(IsWords, actual, expected)

constexpr Words kModel = {455028366u, 2131594706u, 3765250113u, 3866698875u};
constexpr Words kMachine = {126566338u, 3389172093u, 399507081u, 3699944889u};
constexpr Words kMakefile = {1779758984u, 1417120967u, 3907346951u, 3312962685u};
constexpr Words kTarget = {3564696471u, 678668628u, 1090454852u, 3896867807u};
constexpr Words kZeros = {0u, 0u, 0u, 0u};

const std::set<int>& carried_charts() {
  static const std::set<int> charts = {
#define ZQ_CHART(N, family) N,
#include "charts.def"
#undef ZQ_CHART
  };
  return charts;
}

class CheckSumCommand : public RegistryTest {};

TEST_F(CheckSumCommand, AnswersTheModelLevelWords) {
  // Every row with nlhs 0 (the answer is MATLAB's "ans") and nlhs 1.
  for (int nlhs : {0, 1}) {
    SCOPED_TRACE(nlhs);
    struct Row {
      const char* what;
      zqhost::CommandResult result;
      Words expected;
    } rows[] = {
        {"no sub-command", command(nlhs, {"sf_get_check_sum"}), kModel},
        {"a number as sub-command", command(nlhs, {"sf_get_check_sum", 5.0}), kModel},
        {"a cell as sub-command",
         command(nlhs, {"sf_get_check_sum", MxPtr(mxCreateCellMatrix(1, 1))}), kModel},
        {"a number and more", command(nlhs, {"sf_get_check_sum", 5.0, "machine"}), kModel},
        {"machine", command(nlhs, {"sf_get_check_sum", "machine"}), kMachine},
        {"machine with extra arguments", command(nlhs, {"sf_get_check_sum", "machine", 1.0, 2.0}),
         kMachine},
        {"exportedFcn", command(nlhs, {"sf_get_check_sum", "exportedFcn"}), kZeros},
        {"makefile", command(nlhs, {"sf_get_check_sum", "makefile"}), kMakefile},
        {"makefile with an extra argument", command(nlhs, {"sf_get_check_sum", "makefile", 2.0}),
         kMakefile},
        {"target", command(nlhs, {"sf_get_check_sum", "target"}), kTarget},
        {"target with extra arguments", command(nlhs, {"sf_get_check_sum", "target", "chart", 2.0}),
         kTarget},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      EXPECT_FALSE(row.result.matlabError) << row.result.message;
      EXPECT_WORDS(answer(row.result), row.expected);
    }
  }
}

TEST_F(CheckSumCommand, AnswersEachCarriedChartsWords) {
  ASSERT_FALSE(carried_charts().empty());
  for (int chart : carried_charts()) {
    SCOPED_TRACE(chart);
    const zqfacts::ChartFacts* facts = zqfacts::chart_facts(chart);
    if (facts == nullptr) {
      ADD_FAILURE() << "chart " << chart << " is carried but the chart facts lack its words";
      continue;
    }
    const Words* expected = &facts->chartChecksumWords;
    const zqhost::CommandResult result =
        command(1, {"sf_get_check_sum", "chart", static_cast<double>(chart)});
    EXPECT_FALSE(result.matlabError) << result.message;
    EXPECT_WORDS(answer(result), *expected);
  }
}

TEST_F(CheckSumCommand, AChartNumberThatNamesNoChartGivesFourZeros) {
  for (int number : {15, 0, -1, -2, 33, 1000}) {
    SCOPED_TRACE(number);
    const zqhost::CommandResult result =
        command(1, {"sf_get_check_sum", "chart", static_cast<double>(number)});
    EXPECT_FALSE(result.matlabError) << result.message;
    EXPECT_WORDS(answer(result), kZeros);
  }
}

// Calls the query does not take: the chain goes on and ends in "Unsuccessful
// command.", and the 1x4 answer the query made first stays in plhs[0], all zero.
TEST_F(CheckSumCommand, AnUnknownSubCommandFailsAndLeavesTheZeroRowInTheFirstResult) {
  struct Row {
    const char* what;
    zqhost::CommandResult result;
  } rows[] = {
      {"chart with an extra argument", command(1, {"sf_get_check_sum", "chart", 2.0, 0.0})},
      {"chart without a number", command(1, {"sf_get_check_sum", "chart"})},
      {"Machine (letter case)", command(1, {"sf_get_check_sum", "Machine"})},
      {"machines (trailing text)", command(1, {"sf_get_check_sum", "machines"})},
      {"TARGET", command(1, {"sf_get_check_sum", "TARGET"})},
      {"an empty text", command(1, {"sf_get_check_sum", ""})},
      {"a long text", command(1, {"sf_get_check_sum", "machine" + std::string(40, ' ')})},
      {"exportedFcn cut short", command(1, {"sf_get_check_sum", "exportedFc"})},
      {"nlhs 0", command(0, {"sf_get_check_sum", "Target"})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_TRUE(row.result.matlabError);
    EXPECT_EQ(row.result.message, "Unsuccessful command.");
    EXPECT_WORDS(answer(row.result), kZeros);
  }
}

TEST_F(CheckSumCommand, OnlyTheExactCommandNameIsTaken) {
  for (const std::string& name :
       {std::string("SF_GET_CHECK_SUM"), std::string("sf_get_check_su"),
        std::string("sf_get_check_sum "), std::string("sf_get_check_sumXYZ"),
        std::string("sf_get_check_sum") + std::string(4, 'x'),
        std::string("sf_get_check_sum") + std::string(200, 'x')}) {
    SCOPED_TRACE(name);
    const zqhost::CommandResult result = command(1, {name});
    EXPECT_TRUE(result.matlabError);
    EXPECT_EQ(result.message, "Unsuccessful command.");
    EXPECT_EQ(answer(result), nullptr) << "the query answered a command that is not its own";
  }
}

}  // namespace
