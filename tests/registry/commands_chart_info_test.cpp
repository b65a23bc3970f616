// The per-chart information commands through mexFunction:
// "get_autoinheritance_info", "get_third_party_uses_info" and
// "get_eml_resolved_functions_info", checked against the chart facts table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chart_facts.h"
#include "chart_info_checks.h"
#include "method_driver.h"
#include "registry_fixture.h"
#include "value_text.h"

namespace {

using zqhost::MxPtr;
using zqtest::RegistryTest;

using zqtest::Arg;
using zqtest::command;

// The answer of a call that must be taken.
const mxArray* answer(const zqhost::CommandResult& result) {
  EXPECT_FALSE(result.matlabError) << result.message;
  return result.results.empty() ? nullptr : result.results[0].get();
}

using zqfacts::ChartFacts;

// The chart's row of the facts table; fails the test for a chart it lacks.
const ChartFacts& facts(int chart) {
  const ChartFacts* row = zqfacts::chart_facts(chart);
  if (row == nullptr) {
    ADD_FAILURE() << "no facts for chart " << chart;
    row = zqfacts::chart_facts(2);
  }
  return *row;
}

bool is_dims(const mxArray* a, size_t rows, size_t cols) {
  return mxGetNumberOfDimensions(a) == 2 && mxGetM(a) == rows && mxGetN(a) == cols;
}

void expect_empty_answer(const mxArray* a) {
  zqtest::expect_real_double(a, 0, 0, "the answer");
}

zqhost::CommandResult autoinheritance(int chart, Arg checksum, int nlhs = 1) {
  return command(nlhs, {"get_autoinheritance_info", "Zorvek_Quelsim1", chart, std::move(checksum)});
}
zqhost::CommandResult uses(int chart, Arg checksum, int nlhs = 1) {
  return command(nlhs,
                 {"get_third_party_uses_info", "Zorvek_Quelsim1", chart, std::move(checksum)});
}
zqhost::CommandResult resolved(int chart, int nlhs = 1) {
  return command(nlhs, {"get_eml_resolved_functions_info", "Zorvek_Quelsim1", chart});
}

class ChartInfoCommands : public RegistryTest {};

TEST_F(ChartInfoCommands, EachCarriedChartAnswersItsOwnTables) {
  ASSERT_FALSE(zqfacts::carried_charts().empty());
  for (int number : zqfacts::carried_charts()) {
    SCOPED_TRACE("chart " + std::to_string(number));
    const ChartFacts& chart = facts(number);
    {
      const zqhost::CommandResult result = autoinheritance(number, chart.autoinheritanceChecksum);
      zqtest::expect_autoinheritance(answer(result), chart);
    }
    {
      const zqhost::CommandResult result = uses(number, chart.sfunChecksum);
      const mxArray* cell = answer(result);
      ASSERT_NE(cell, nullptr);
      EXPECT_TRUE(mxIsCell(cell));
      EXPECT_TRUE(is_dims(cell, 1, 0)) << zqhost::size_text(cell);
    }
    {
      const zqhost::CommandResult result = resolved(number);
      zqtest::expect_resolved_functions(answer(result), chart);
    }
    // Each query compares against its own text: the other one is refused.
    expect_empty_answer(answer(autoinheritance(number, chart.sfunChecksum)));
    expect_empty_answer(answer(uses(number, chart.autoinheritanceChecksum)));
  }
}

TEST_F(ChartInfoCommands, AChartNumberThatNamesNoChartGetsTheEmptyAnswer) {
  // Chart 15 and the numbers outside 1 to 32 name no chart, even asked with
  // the texts of a chart that has them.
  for (int number : {15, 0, -1, 33, 1000}) {
    for (const ChartFacts* chart : {&facts(2), &facts(30)}) {
      SCOPED_TRACE("chart " + std::to_string(number) + " with the texts of chart " +
                   std::to_string(chart->number));
      expect_empty_answer(answer(autoinheritance(number, chart->autoinheritanceChecksum)));
      expect_empty_answer(answer(uses(number, chart->sfunChecksum)));
      expect_empty_answer(answer(resolved(number)));
    }
  }
}

TEST_F(ChartInfoCommands, TheTextMustBeTheAskedChartsOwn) {
  const std::string conversionText = facts(2).autoinheritanceChecksum;
  // Chart 3 shares chart 2's text and answers with its own structure.
  {
    const zqhost::CommandResult result = autoinheritance(3, conversionText);
    zqtest::expect_autoinheritance(answer(result), facts(3));
  }
  expect_empty_answer(answer(autoinheritance(1, conversionText)));
  expect_empty_answer(answer(autoinheritance(16, conversionText)));
  {
    const zqhost::CommandResult result = autoinheritance(16, facts(16).autoinheritanceChecksum);
    zqtest::expect_autoinheritance(answer(result), facts(16));
  }
  expect_empty_answer(answer(uses(1, facts(2).sfunChecksum)));
  expect_empty_answer(answer(uses(16, facts(2).sfunChecksum)));
}

TEST_F(ChartInfoCommands, AChecksumArgumentThatIsNotExactlyTheTextMatchesNothing) {
  const std::string ai = facts(2).autoinheritanceChecksum;
  const std::string sfun = facts(2).sfunChecksum;
  struct Row {
    const char* what;
    std::string autoinheritanceText;  // used when `array` is null
    std::string usesText;
    MxPtr (*array)();
  } rows[] = {
      {"a number", "", "", [] { return MxPtr(mxCreateDoubleScalar(5)); }},
      {"an empty double", "", "", [] { return MxPtr(mxCreateDoubleMatrix(0, 0, mxREAL)); }},
      {"a logical", "", "", [] { return MxPtr(mxCreateLogicalScalar(true)); }},
      {"a cell", "", "", [] { return MxPtr(mxCreateCellMatrix(1, 0)); }},
      {"a struct", "", "",
       [] {
         const char* names[] = {"a"};
         return MxPtr(mxCreateStructMatrix(1, 1, 1, names));
       }},
      {"an empty text", "", "", nullptr},
      {"other letter case", "59v8o0LDGp68rBKY7ryNMc", "DhqQY2qGJicnD642AbU8c", nullptr},
      {"one character short", ai.substr(0, ai.size() - 1), sfun.substr(0, sfun.size() - 1),
       nullptr},
      {"one character more", ai + "X", sfun + "X", nullptr},
      {"a leading space", " " + ai, " " + sfun, nullptr},
      {"longer than the buffer", ai + std::string(100, 'X'), sfun + std::string(100, 'X'), nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.array != nullptr) {
      expect_empty_answer(answer(autoinheritance(2, row.array())));
      expect_empty_answer(answer(uses(2, row.array())));
    } else {
      expect_empty_answer(answer(autoinheritance(2, row.autoinheritanceText)));
      expect_empty_answer(answer(uses(2, row.usesText)));
    }
  }
}

TEST_F(ChartInfoCommands, QueriesAnswerInTheFirstResultWhateverNlhsAndExtraArguments) {
  for (int nlhs : {0, 1, 2}) {
    SCOPED_TRACE("nlhs " + std::to_string(nlhs));
    const zqhost::CommandResult ai =
        command(nlhs, {"get_autoinheritance_info", "Zorvek_Quelsim1", 2,
                       facts(2).autoinheritanceChecksum, "extra", 7});
    zqtest::expect_autoinheritance(answer(ai), facts(2));
    const zqhost::CommandResult u = command(
        nlhs, {"get_third_party_uses_info", "Zorvek_Quelsim1", 2, facts(2).sfunChecksum, 7});
    ASSERT_NE(answer(u), nullptr);
    EXPECT_TRUE(mxIsCell(answer(u)) && is_dims(answer(u), 1, 0));
    const zqhost::CommandResult r =
        command(nlhs, {"get_eml_resolved_functions_info", "Zorvek_Quelsim1", 2, "extra"});
    zqtest::expect_resolved_functions(answer(r), facts(2));
    // Nothing beyond the first result is written.
    for (size_t i = 1; i < ai.results.size(); ++i) EXPECT_EQ(ai.results[i], nullptr);
  }
}

TEST_F(ChartInfoCommands, EachResolvedFunctionsAnswerIsAnArrayOfItsOwn) {
  zqhost::CommandResult first = resolved(1);
  zqhost::CommandResult second = resolved(1);
  ASSERT_NE(answer(first), nullptr);
  ASSERT_NE(answer(second), nullptr);
  EXPECT_NE(answer(first), answer(second));
  first.results.clear();  // destroying one answer leaves the other intact
  zqtest::expect_resolved_functions(answer(second), facts(1));
}

}  // namespace
