// The facts table itself: a row for every chart the module carries, under
// the family charts.def names, and rows whose parts agree with each other (the
// description text spells the state entries, the entries are the outputs in
// byte order of their names, the symbol table ends with the inputs and the
// outputs in data order, and only the function's constants are read-only
// before them).
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "shared_chart_test.h"

namespace zqcharttest {
namespace {

using zqfacts::ChartFacts;

class CarriedChartFactsTest : public SharedChartTest {};

TEST_P(CarriedChartFactsTest, HasARowUnderItsFamily) {
  EXPECT_EQ(zqfacts::carried_family(number()), facts().family);
  EXPECT_FALSE(facts().data.empty());
  EXPECT_FALSE(facts().symbols.empty());
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(CarriedChartFactsTest);

// The VarInfoText grammar: "100 S1x<n>", the four field names, the entries.
std::string encoded(const std::vector<zqfacts::StateEntry>& entries) {
  std::string text =
      "100 S1x" + std::to_string(entries.size()) + "'type','srcId','name','auxInfo'{";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += ",";
    text += "{M[" + std::to_string(entries[i].type) + "],M[" + std::to_string(entries[i].srcId) +
            "],T\"" + entries[i].name + "\",}";
  }
  return text + "}";
}

std::vector<const ChartFacts*> all_rows() {
  std::vector<const ChartFacts*> rows;
  for (const ChartFacts& chart : zqfacts::model_charts()) rows.push_back(&chart);
  return rows;
}

TEST(ChartFactsTable, EveryRowIsKnownOnceAndByItsNumber) {
  std::vector<int> numbers;
  for (const ChartFacts& chart : zqfacts::model_charts()) {
    numbers.push_back(chart.number);
    EXPECT_EQ(zqfacts::chart_facts(chart.number), &chart);
    EXPECT_NE(std::string(chart.autoinheritanceChecksum), chart.sfunChecksum) << chart.number;
  }
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
  // Charts 1 to 32 without 15: the model's 31 charts, every one carried.
  EXPECT_EQ(numbers.size(), 31u);
  EXPECT_EQ(zqfacts::chart_facts(15), nullptr);
  EXPECT_EQ(zqfacts::carried_charts(), numbers);
}

// The chart lists the tests take from the table have the model's charts: a
// dropped or misfiled row would shrink what those tests cover.
TEST(ChartFactsTable, FamilyListsHoldTheModelsCharts) {
  EXPECT_EQ(rad_to_deg_charts(), (std::vector<int>{2, 3, 4, 7, 8, 9, 12, 13, 14, 17, 18, 19}));
  EXPECT_EQ(deg_to_rad_charts(), (std::vector<int>{16, 20, 21}));
  EXPECT_EQ(family_charts("conversion"),
            (std::vector<int>{2, 3, 4, 7, 8, 9, 12, 13, 14, 16, 17, 18, 19, 20, 21}));
  EXPECT_EQ(family_charts("attitude"), (std::vector<int>{1, 6, 11}));
  EXPECT_EQ(family_charts("velocity"), (std::vector<int>{23, 24, 25, 26, 27, 29}));
  EXPECT_EQ(family_charts("rotation"), (std::vector<int>{22, 28, 31}));
  EXPECT_EQ(family_charts("correction"), (std::vector<int>{5}));
  EXPECT_EQ(family_charts("differencing"), (std::vector<int>{10}));
  EXPECT_EQ(family_charts("clamp"), (std::vector<int>{30, 32}));
}

TEST(ChartFactsTable, DescriptionTextSpellsTheStateEntries) {
  for (const ChartFacts* chart : all_rows()) {
    EXPECT_EQ(zqfacts::var_info_text(*chart), encoded(zqfacts::state_entries(*chart)))
        << "chart " << chart->number;
  }
}

TEST(ChartFactsTable, StateEntriesAreTheOutputsInByteOrderOfTheirNames) {
  for (const ChartFacts* chart : all_rows()) {
    std::vector<std::string> outputs;
    for (int d : zqfacts::output_data(*chart)) outputs.push_back(chart->data[d].name);
    std::sort(outputs.begin(), outputs.end());  // std::string compares bytes
    std::vector<std::string> entries;
    for (const zqfacts::OutputEntry& e : chart->outputEntries) entries.push_back(e.name);
    EXPECT_EQ(entries, outputs) << "chart " << chart->number;
  }
}

TEST(ChartFactsTable, SymbolTableEndsWithTheInputsThenTheOutputsInDataOrder) {
  for (const ChartFacts* chart : all_rows()) {
    SCOPED_TRACE("chart " + std::to_string(chart->number));
    std::vector<int> data = zqfacts::input_data(*chart);
    const std::vector<int> outputs = zqfacts::output_data(*chart);
    data.insert(data.end(), outputs.begin(), outputs.end());
    ASSERT_GE(chart->symbols.size(), data.size() + 2);
    const size_t first = chart->symbols.size() - data.size();
    EXPECT_STREQ(chart->symbols[first - 2].name, "nargin");
    EXPECT_STREQ(chart->symbols[first - 1].name, "nargout");
    for (size_t k = 0; k < data.size(); ++k) {
      const zqfacts::Symbol& symbol = chart->symbols[first + k];
      const zqfacts::Datum& datum = chart->data[data[k]];
      EXPECT_STREQ(symbol.name, datum.name);
      EXPECT_EQ(symbol.readOnly, datum.scope == zqfacts::Scope::Input) << symbol.name;
      EXPECT_EQ(symbol.rows, datum.rows) << symbol.name;
      EXPECT_EQ(symbol.cols, datum.cols) << symbol.name;
    }
    // Before them, every symbol is writable but the function's constants.
    const std::span<const char* const> constants = chart->readOnlyLocals;
    for (size_t k = 0; k < first; ++k) {
      const zqfacts::Symbol& symbol = chart->symbols[k];
      const bool constant = std::find_if(constants.begin(), constants.end(), [&](const char* name) {
                              return std::string(name) == symbol.name;
                            }) != constants.end();
      EXPECT_EQ(symbol.readOnly, constant) << symbol.name;
    }
    // A constant is a local of the function, not a datum.
    for (const char* name : constants) {
      EXPECT_EQ(zqfacts::data_number(*chart, name), -1) << name;
      EXPECT_NE(std::find_if(chart->symbols.begin(), chart->symbols.begin() + first,
                             [&](const zqfacts::Symbol& s) { return std::string(s.name) == name; }),
                chart->symbols.begin() + first)
          << name;
    }
  }
}

}  // namespace
}  // namespace zqcharttest
