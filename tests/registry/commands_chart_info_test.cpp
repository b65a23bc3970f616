// The per-chart information commands through mexFunction:
// "get_autoinheritance_info", "get_third_party_uses_info" and
// "get_eml_resolved_functions_info", checked against the model's tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// ---------------------------------------------------------------------------
// The model's per-chart facts.

enum class Family { kRadToDeg, kDegToRad, kAttitude, kOther };

struct ChartFacts {
  int chart;
  const char* autoinheritanceChecksum;
  const char* sfunChecksum;
  Family family;
};

const std::vector<ChartFacts>& all_charts() {
  static const std::vector<ChartFacts> charts = [] {
    std::vector<ChartFacts> list;
    auto add = [&list](std::initializer_list<int> numbers, const char* ai, const char* sfun,
                       Family family) {
      for (int n : numbers) list.push_back({n, ai, sfun, family});
    };
    add({1}, "2J2krS0SNA8Kffv2gYZvY", "xpWRUr9LQQETXM0mLprBd", Family::kAttitude);
    add({2, 3, 4, 7, 8, 9, 12, 13, 14, 17, 18, 19}, "59v8o0LDGp68rBKY7ryNMC",
        "DhqQY2qGJicnD642AbU8C", Family::kRadToDeg);
    add({5}, "sQT95gE6KxTRtQPMbyVBSE", "U8oslJaEcNt8MP8MOcVtkE", Family::kOther);
    add({6}, "gEUHybcnkAUl0lk0MTNA8B", "ISL2U7M5LT0hkRBg77msD", Family::kAttitude);
    add({10}, "kAWj62XqVv6OCoHR0p3aJH", "mTtvU8F3kmvmG1OMaD9f6B", Family::kOther);
    add({11}, "vHeTFZGxE0deSTr50wQIgF", "PRLYBoyjJXBJV3rgXXFAhG", Family::kAttitude);
    add({16, 20, 21}, "Y3EvsL5U2WOwij8bzG86vH", "ijQDBxw0X7PuGcYyaLbnBH", Family::kDegToRad);
    add({22}, "LP1bhONLM6URRtpESXsqsE", "gjkCTdNeNM2iB2PsTAoF4C", Family::kOther);
    add({23, 24, 25, 26, 27, 29}, "3PrFSEwLxC6KDPQBczFh6F", "b251bdJF9K1P8w4enqCjUG",
        Family::kOther);
    add({28}, "7xzTK6sirBdw0WeBX2HeCB", "UlhGRwG0VQ0l8eEo4j2gVD", Family::kOther);
    add({30}, "nShAwdPDpXiR3DVbVJ8PtG", "Tj7RH2bu4o207a9GyAPYuD", Family::kOther);
    add({31}, "AMpNJxsHumkrByOI3kEbEG", "Fz9YQEWMrrbIVYIlaDTMjC", Family::kOther);
    add({32}, "4NpdAzbDpyPnOxfrR3QLCB", "vRCbBrpHpZ8Gv0S1yQWQtB", Family::kOther);
    return list;
  }();
  return charts;
}

const ChartFacts& facts(int chart) {
  for (const ChartFacts& f : all_charts()) {
    if (f.chart == chart) return f;
  }
  ADD_FAILURE() << "no facts for chart " << chart;
  return all_charts().front();
}

const std::set<int>& carried_charts() {
  static const std::set<int> charts = {
#define ZQ_CHART(N, family) N,
#include "charts.def"
#undef ZQ_CHART
  };
  return charts;
}

using Sizes = std::vector<std::pair<int, int>>;

const Sizes kScalarPort = {{1, 1}};
const Sizes kAttitudeInputs = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1},
                               {1, 1}, {2, 2}, {1, 1}, {2, 1}, {1, 1}, {1, 1}};
const Sizes kAttitudeOutputs = {{1, 1}, {1, 1}, {2, 2}, {1, 1}, {2, 1}, {1, 1}, {1, 1}};

struct Record {
  std::string context;
  std::string name;
  std::string resolved;
  uint32_t fileTimeLo;
  uint32_t mFileTimeLo;
};

std::string lib(const char* path) {
  return std::string("[ILXE]$matlabroot$/toolbox/eml/lib/matlab/") + path;
}

const std::vector<Record>& conversion_records() {
  static const std::vector<Record> records = {{"", "mtimes", lib("ops/mtimes.m"), 1289519692u, 0u}};
  return records;
}

const std::vector<Record>& attitude_records() {
  static const std::vector<Record> records = {
      {"", "atan2", lib("elfun/atan2.m"), 1343830372u, 0u},
      {lib("elfun/atan2.m"), "eml_scalar_eg", lib("eml/eml_scalar_eg.m"), 1286818796u, 0u},
      {lib("elfun/atan2.m"), "eml_scalexp_alloc", lib("eml/eml_scalexp_alloc.m"), 1352424860u, 0u},
      {lib("elfun/atan2.m"), "eml_scalar_atan2", lib("elfun/eml_scalar_atan2.m"), 1286818720u, 0u},
      {"", "mtimes", lib("ops/mtimes.m"), 1289519692u, 0u},
      {"", "mrdivide", lib("ops/mrdivide.p"), 1357951548u, 1319729966u},
      {lib("ops/mrdivide.p"), "rdivide", lib("ops/rdivide.m"), 1346510388u, 0u},
      {lib("ops/rdivide.m"), "eml_scalexp_compatible", lib("eml/eml_scalexp_compatible.m"),
       1286818796u, 0u},
      {lib("ops/rdivide.m"), "eml_div", lib("eml/eml_div.m"), 1313347810u, 0u},
  };
  return records;
}

// ---------------------------------------------------------------------------
// Checks of the answers.

bool is_dims(const mxArray* a, size_t rows, size_t cols) {
  return mxGetNumberOfDimensions(a) == 2 && mxGetM(a) == rows && mxGetN(a) == cols;
}

void expect_real_double(const mxArray* a, size_t rows, size_t cols, const char* what) {
  ASSERT_NE(a, nullptr) << what;
  EXPECT_TRUE(mxIsDouble(a) && !mxIsComplex(a)) << what << " is " << mxGetClassName(a);
  EXPECT_TRUE(is_dims(a, rows, cols)) << what << " is " << zqhost::size_text(a);
}

void expect_empty_answer(const mxArray* a) {
  expect_real_double(a, 0, 0, "the answer");
}

void expect_field_names(const mxArray* a, const std::vector<std::string>& names) {
  ASSERT_TRUE(mxIsStruct(a));
  ASSERT_EQ(mxGetNumberOfFields(a), static_cast<int>(names.size()));
  for (size_t k = 0; k < names.size(); ++k) {
    EXPECT_STREQ(mxGetFieldNameByNumber(a, static_cast<int>(k)), names[k].c_str());
  }
}

void expect_scalar(const mxArray* a, double value, const char* what) {
  expect_real_double(a, 1, 1, what);
  if (a != nullptr && mxIsDouble(a)) {
    EXPECT_SAME_DOUBLE(value, *mxGetPr(a)) << what;
  }
}

void expect_ports(const mxArray* ports, const Sizes& sizes) {
  ASSERT_NE(ports, nullptr);
  expect_field_names(ports, {"size", "type", "complexity"});
  ASSERT_TRUE(is_dims(ports, 1, sizes.size())) << zqhost::size_text(ports);
  for (size_t k = 0; k < sizes.size(); ++k) {
    SCOPED_TRACE("element " + std::to_string(k));
    const mxArray* size = mxGetField(ports, k, "size");
    expect_real_double(size, 1, 2, "size");
    if (size != nullptr && mxIsDouble(size) && mxGetNumberOfElements(size) == 2) {
      EXPECT_SAME_DOUBLE(static_cast<double>(sizes[k].first), mxGetPr(size)[0]);
      EXPECT_SAME_DOUBLE(static_cast<double>(sizes[k].second), mxGetPr(size)[1]);
    }
    const mxArray* type = mxGetField(ports, k, "type");
    ASSERT_NE(type, nullptr);
    expect_field_names(type, {"base", "fixpt"});
    EXPECT_TRUE(is_dims(type, 1, 1));
    expect_scalar(mxGetField(type, 0, "base"), 10.0, "base");
    expect_real_double(mxGetField(type, 0, "fixpt"), 0, 0, "fixpt");
    expect_scalar(mxGetField(ports, k, "complexity"), 0.0, "complexity");
  }
}

void expect_autoinheritance(const mxArray* info, const ChartFacts& chart) {
  ASSERT_NE(info, nullptr);
  expect_field_names(info, {"checksum", "inputs", "parameters", "outputs", "locals"});
  ASSERT_TRUE(is_dims(info, 1, 1));
  const mxArray* checksum = mxGetField(info, 0, "checksum");
  ASSERT_NE(checksum, nullptr);
  EXPECT_TRUE(mxIsChar(checksum));
  EXPECT_TRUE(is_dims(checksum, 1, std::string(chart.autoinheritanceChecksum).size()));
  EXPECT_EQ(zqhost::char_text(checksum), chart.autoinheritanceChecksum);
  expect_real_double(mxGetField(info, 0, "parameters"), 0, 0, "parameters");
  expect_real_double(mxGetField(info, 0, "locals"), 0, 0, "locals");
  switch (chart.family) {
    case Family::kRadToDeg:
    case Family::kDegToRad:
      expect_ports(mxGetField(info, 0, "inputs"), kScalarPort);
      expect_ports(mxGetField(info, 0, "outputs"), kScalarPort);
      break;
    case Family::kAttitude:
      expect_ports(mxGetField(info, 0, "inputs"), kAttitudeInputs);
      expect_ports(mxGetField(info, 0, "outputs"), kAttitudeOutputs);
      break;
    case Family::kOther:  // ports described by the chart's own tests
      break;
  }
}

void expect_text_field(const mxArray* element, size_t k, const char* field,
                       const std::string& text) {
  const mxArray* value = mxGetField(element, k, field);
  ASSERT_NE(value, nullptr) << field;
  EXPECT_TRUE(mxIsChar(value)) << field << " is " << mxGetClassName(value);
  if (text.empty()) {
    EXPECT_EQ(mxGetNumberOfElements(value), 0u) << field;
  } else {
    EXPECT_TRUE(is_dims(value, 1, text.size())) << field << " is " << zqhost::size_text(value);
  }
  EXPECT_EQ(zqhost::char_text(value), text) << field;
}

void expect_word_field(const mxArray* element, size_t k, const char* field, uint32_t word) {
  const mxArray* value = mxGetField(element, k, field);
  ASSERT_NE(value, nullptr) << field;
  ASSERT_TRUE(mxIsUint32(value) && !mxIsComplex(value)) << field << " is " << mxGetClassName(value);
  ASSERT_TRUE(is_dims(value, 1, 1)) << field;
  EXPECT_EQ(*static_cast<const uint32_t*>(mxGetData(value)), word) << field;
}

const std::vector<std::string> kRecordFields = {"context",     "name",       "dominantType",
                                                "resolved",    "fileTimeLo", "fileTimeHi",
                                                "mFileTimeLo", "mFileTimeHi"};

void expect_records(const mxArray* info, const std::vector<Record>& records) {
  ASSERT_NE(info, nullptr);
  expect_field_names(info, kRecordFields);
  ASSERT_TRUE(is_dims(info, records.size(), 1)) << zqhost::size_text(info);
  for (size_t k = 0; k < records.size(); ++k) {
    SCOPED_TRACE("record " + std::to_string(k));
    expect_text_field(info, k, "context", records[k].context);
    expect_text_field(info, k, "name", records[k].name);
    expect_text_field(info, k, "dominantType", "double");
    expect_text_field(info, k, "resolved", records[k].resolved);
    expect_word_field(info, k, "fileTimeLo", records[k].fileTimeLo);
    expect_word_field(info, k, "fileTimeHi", 0u);
    expect_word_field(info, k, "mFileTimeLo", records[k].mFileTimeLo);
    expect_word_field(info, k, "mFileTimeHi", 0u);
  }
}

void expect_resolved(const mxArray* info, const ChartFacts& chart) {
  switch (chart.family) {
    case Family::kRadToDeg:
    case Family::kDegToRad:
      expect_records(info, conversion_records());
      return;
    case Family::kAttitude:
      expect_records(info, attitude_records());
      return;
    case Family::kOther:
      // Charts 30 and 32 resolved no library function: an empty column.
      if (chart.chart == 30 || chart.chart == 32) {
        expect_real_double(info, 0, 1, "the answer");
      } else {
        ASSERT_NE(info, nullptr);
        expect_field_names(info, kRecordFields);
        EXPECT_EQ(mxGetN(info), 1u);
      }
      return;
  }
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
  ASSERT_FALSE(carried_charts().empty());
  for (int number : carried_charts()) {
    SCOPED_TRACE("chart " + std::to_string(number));
    const ChartFacts& chart = facts(number);
    {
      const zqhost::CommandResult result = autoinheritance(number, chart.autoinheritanceChecksum);
      expect_autoinheritance(answer(result), chart);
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
      expect_resolved(answer(result), chart);
    }
    // Each query compares against its own text: the other one is refused.
    expect_empty_answer(answer(autoinheritance(number, chart.sfunChecksum)));
    expect_empty_answer(answer(uses(number, chart.autoinheritanceChecksum)));
  }
}

TEST_F(ChartInfoCommands, AChartNumberThatNamesNoChartGetsTheEmptyAnswer) {
  // Charts of the model that this module does not carry yet name no chart
  // here, even asked with their own texts.
  std::vector<std::pair<int, const ChartFacts*>> numbers;
  for (const ChartFacts& chart : all_charts()) {
    if (carried_charts().count(chart.chart) == 0) numbers.push_back({chart.chart, &chart});
  }
  for (int number : {15, 0, -1, 33, 1000}) numbers.push_back({number, &facts(2)});
  for (const auto& [number, chart] : numbers) {
    SCOPED_TRACE("chart " + std::to_string(number));
    expect_empty_answer(answer(autoinheritance(number, chart->autoinheritanceChecksum)));
    expect_empty_answer(answer(uses(number, chart->sfunChecksum)));
    expect_empty_answer(answer(resolved(number)));
  }
}

TEST_F(ChartInfoCommands, TheTextMustBeTheAskedChartsOwn) {
  const std::string conversionText = facts(2).autoinheritanceChecksum;
  // Chart 3 shares chart 2's text and answers with its own structure.
  {
    const zqhost::CommandResult result = autoinheritance(3, conversionText);
    expect_autoinheritance(answer(result), facts(3));
  }
  expect_empty_answer(answer(autoinheritance(1, conversionText)));
  expect_empty_answer(answer(autoinheritance(16, conversionText)));
  {
    const zqhost::CommandResult result = autoinheritance(16, facts(16).autoinheritanceChecksum);
    expect_autoinheritance(answer(result), facts(16));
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
    expect_autoinheritance(answer(ai), facts(2));
    const zqhost::CommandResult u = command(
        nlhs, {"get_third_party_uses_info", "Zorvek_Quelsim1", 2, facts(2).sfunChecksum, 7});
    ASSERT_NE(answer(u), nullptr);
    EXPECT_TRUE(mxIsCell(answer(u)) && is_dims(answer(u), 1, 0));
    const zqhost::CommandResult r =
        command(nlhs, {"get_eml_resolved_functions_info", "Zorvek_Quelsim1", 2, "extra"});
    expect_records(answer(r), conversion_records());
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
  expect_records(answer(second), attitude_records());
}

}  // namespace
