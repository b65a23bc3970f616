#include "chart_info_checks.h"

#include <gtest/gtest.h>

#include "host_fixture.h"
#include "value_text.h"

namespace zqtest {

namespace {

using zqfacts::ChartFacts;

bool is_dims(const mxArray* a, size_t rows, size_t cols) {
  return mxGetNumberOfDimensions(a) == 2 && mxGetM(a) == rows && mxGetN(a) == cols;
}

void expect_scalar(const mxArray* a, double value, const char* what) {
  expect_real_double(a, 1, 1, what);
  if (a != nullptr && mxIsDouble(a) && mxGetNumberOfElements(a) == 1) {
    EXPECT_SAME_DOUBLE(value, *mxGetPr(a)) << what;
  }
}

void expect_ports(const mxArray* ports, const ChartFacts& chart, const std::vector<int>& data) {
  ASSERT_NE(ports, nullptr);
  expect_field_names(ports, {"size", "type", "complexity"});
  ASSERT_TRUE(is_dims(ports, 1, data.size())) << zqhost::size_text(ports);
  for (size_t k = 0; k < data.size(); ++k) {
    const zqfacts::Datum& datum = chart.data[static_cast<size_t>(data[k])];
    SCOPED_TRACE("element " + std::to_string(k) + " (" + datum.name + ")");
    const mxArray* size = mxGetField(ports, k, "size");
    expect_real_double(size, 1, 2, "size");
    if (size != nullptr && mxIsDouble(size) && mxGetNumberOfElements(size) == 2) {
      EXPECT_SAME_DOUBLE(static_cast<double>(datum.rows), mxGetPr(size)[0]);
      EXPECT_SAME_DOUBLE(static_cast<double>(datum.cols), mxGetPr(size)[1]);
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

void expect_text_field(const mxArray* info, size_t k, const char* field, const std::string& text) {
  const mxArray* value = mxGetField(info, k, field);
  ASSERT_NE(value, nullptr) << field;
  EXPECT_TRUE(mxIsChar(value)) << field << " is " << mxGetClassName(value);
  if (text.empty()) {
    EXPECT_EQ(mxGetNumberOfElements(value), 0u) << field;
  } else {
    EXPECT_TRUE(is_dims(value, 1, text.size())) << field << " is " << zqhost::size_text(value);
  }
  EXPECT_EQ(zqhost::char_text(value), text) << field;
}

void expect_word_field(const mxArray* info, size_t k, const char* field, uint32_t word) {
  const mxArray* value = mxGetField(info, k, field);
  ASSERT_NE(value, nullptr) << field;
  ASSERT_TRUE(mxIsUint32(value) && !mxIsComplex(value)) << field << " is " << mxGetClassName(value);
  ASSERT_TRUE(is_dims(value, 1, 1)) << field;
  EXPECT_EQ(*static_cast<const uint32_t*>(mxGetData(value)), word) << field;
}

}  // namespace

void expect_real_double(const mxArray* a, size_t rows, size_t cols, const char* what) {
  ASSERT_NE(a, nullptr) << what;
  EXPECT_TRUE(mxIsDouble(a) && !mxIsComplex(a)) << what << " is " << mxGetClassName(a);
  EXPECT_TRUE(is_dims(a, rows, cols)) << what << " is " << zqhost::size_text(a);
}

void expect_field_names(const mxArray* a, const std::vector<std::string>& names) {
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(mxIsStruct(a));
  ASSERT_EQ(mxGetNumberOfFields(a), static_cast<int>(names.size()));
  for (size_t k = 0; k < names.size(); ++k) {
    EXPECT_STREQ(mxGetFieldNameByNumber(a, static_cast<int>(k)), names[k].c_str());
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
  expect_ports(mxGetField(info, 0, "inputs"), chart, zqfacts::input_data(chart));
  expect_real_double(mxGetField(info, 0, "parameters"), 0, 0, "parameters");
  expect_ports(mxGetField(info, 0, "outputs"), chart, zqfacts::output_data(chart));
  expect_real_double(mxGetField(info, 0, "locals"), 0, 0, "locals");
}

void expect_resolved_functions(const mxArray* info, const ChartFacts& chart) {
  ASSERT_NE(info, nullptr);
  if (chart.resolvedFunctions.empty()) {
    expect_real_double(info, 0, 1, "the resolved functions");
    return;
  }
  expect_field_names(info, {"context", "name", "dominantType", "resolved", "fileTimeLo",
                            "fileTimeHi", "mFileTimeLo", "mFileTimeHi"});
  ASSERT_TRUE(is_dims(info, chart.resolvedFunctions.size(), 1)) << zqhost::size_text(info);
  for (size_t k = 0; k < chart.resolvedFunctions.size(); ++k) {
    const zqfacts::ResolvedFunction& record = chart.resolvedFunctions[k];
    SCOPED_TRACE("record " + std::to_string(k) + " (" + record.name + ")");
    expect_text_field(info, k, "context", record.context);
    expect_text_field(info, k, "name", record.name);
    expect_text_field(info, k, "dominantType", record.dominantType);
    expect_text_field(info, k, "resolved", record.resolved);
    expect_word_field(info, k, "fileTimeLo", record.fileTimeLo);
    expect_word_field(info, k, "fileTimeHi", record.fileTimeHi);
    expect_word_field(info, k, "mFileTimeLo", record.mFileTimeLo);
    expect_word_field(info, k, "mFileTimeHi", record.mFileTimeHi);
  }
}

}  // namespace zqtest
