// The chart information functions the registry calls: resolved functions,
// chart checksum, uses value and autoinheritance, and the chart table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_roles.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

class InfoTest : public zqtest::HostTest {};

std::string text_of(const mxArray* a) {
  char buffer[256] = {};
  mxGetString(a, buffer, sizeof buffer);
  return buffer;
}

std::vector<std::string> field_names(const mxArray* s) {
  std::vector<std::string> names;
  for (int i = 0; i < mxGetNumberOfFields(s); ++i) names.push_back(mxGetFieldNameByNumber(s, i));
  return names;
}

uint32_t word_of(const mxArray* a) {
  EXPECT_TRUE(mxIsUint32(a));
  EXPECT_EQ(mxGetNumberOfElements(a), 1u);
  return *static_cast<const uint32_t*>(mxGetData(a));
}

void expect_mtimes_record(const mxArray* info) {
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(mxIsStruct(info));
  EXPECT_EQ(mxGetM(info), 1u);
  EXPECT_EQ(mxGetN(info), 1u);
  EXPECT_EQ(field_names(info),
            (std::vector<std::string>{"context", "name", "dominantType", "resolved", "fileTimeLo",
                                      "fileTimeHi", "mFileTimeLo", "mFileTimeHi"}));
  const mxArray* context = mxGetField(info, 0, "context");
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(mxIsChar(context));
  EXPECT_EQ(mxGetNumberOfElements(context), 0u);
  EXPECT_EQ(text_of(mxGetField(info, 0, "name")), "mtimes");
  EXPECT_EQ(mxGetM(mxGetField(info, 0, "name")), 1u);
  EXPECT_EQ(text_of(mxGetField(info, 0, "dominantType")), "double");
  EXPECT_EQ(text_of(mxGetField(info, 0, "resolved")),
            "[ILXE]$matlabroot$/toolbox/eml/lib/matlab/ops/mtimes.m");
  EXPECT_EQ(word_of(mxGetField(info, 0, "fileTimeLo")), 1289519692u);
  EXPECT_EQ(word_of(mxGetField(info, 0, "fileTimeHi")), 0u);
  EXPECT_EQ(word_of(mxGetField(info, 0, "mFileTimeLo")), 0u);
  EXPECT_EQ(word_of(mxGetField(info, 0, "mFileTimeHi")), 0u);
}

TEST_F(InfoTest, EveryConversionChartResolvedMtimes) {
  for (const std::vector<int>* group : {&rad_to_deg_charts(), &deg_to_rad_charts()}) {
    for (int chart : *group) {
      SCOPED_TRACE("chart " + std::to_string(chart));
      MxPtr info(zq_chart_entries(chart)->buildNameCaptureInfo());
      expect_mtimes_record(info.get());
    }
  }
}

TEST_F(InfoTest, BuildersGiveIndependentArrays) {
  MxPtr a(c2_Zorvek_Quelsim1_build_name_capture_info());
  MxPtr b(c2_Zorvek_Quelsim1_build_name_capture_info());
  ASSERT_NE(a.get(), b.get());
  a.reset();
  expect_mtimes_record(b.get());

  MxPtr x(c16_Zorvek_Quelsim1_build_autoinheritance_info());
  MxPtr y(c16_Zorvek_Quelsim1_build_autoinheritance_info());
  *mxGetPr(mxGetField(mxGetField(x.get(), 0, "inputs"), 0, "size")) = 9.0;
  EXPECT_EQ(*mxGetPr(mxGetField(mxGetField(y.get(), 0, "inputs"), 0, "size")), 1.0);
}

TEST_F(InfoTest, ChartChecksumFillsFourWordsAndNothingElse) {
  struct Case {
    int chart;
    double words[4];
  };
  const Case cases[] = {
      {2, {3132743756.0, 3385245169.0, 4157176650.0, 367929754.0}},
      {19, {3132743756.0, 3385245169.0, 4157176650.0, 367929754.0}},
      {16, {420641254.0, 2599561609.0, 1054429644.0, 2609629514.0}},
      {21, {420641254.0, 2599561609.0, 1054429644.0, 2609629514.0}},
  };
  for (const Case& c : cases) {
    mxArray* plhs[1] = {mxCreateDoubleMatrix(1, 5, mxREAL)};
    mxGetPr(plhs[0])[4] = -1.0;
    zq_chart_entries(c.chart)->fillChartChecksum(plhs);
    for (int i = 0; i < 4; ++i) EXPECT_SAME_DOUBLE(c.words[i], mxGetPr(plhs[0])[i]);
    EXPECT_SAME_DOUBLE(-1.0, mxGetPr(plhs[0])[4]);
    EXPECT_EQ(mxGetN(plhs[0]), 5u);
    mxDestroyArray(plhs[0]);
  }
}

TEST_F(InfoTest, ChartChecksumLeavesAnUnfitArrayAlone) {
  mxArray* small[1] = {mxCreateDoubleMatrix(1, 3, mxREAL)};
  c2_Zorvek_Quelsim1_fill_chart_checksum(small);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mxGetPr(small[0])[i], 0.0);
  mxDestroyArray(small[0]);
  mxArray* text[1] = {mxCreateString("abcd")};
  c2_Zorvek_Quelsim1_fill_chart_checksum(text);
  EXPECT_EQ(text_of(text[0]), "abcd");
  mxDestroyArray(text[0]);
  mxArray* none[1] = {nullptr};
  c2_Zorvek_Quelsim1_fill_chart_checksum(none);
}

TEST_F(InfoTest, UsesValueIsAnEmptyRowCell) {
  MxPtr uses(c2_Zorvek_Quelsim1_build_third_party_uses_info());
  ASSERT_TRUE(mxIsCell(uses.get()));
  EXPECT_EQ(mxGetM(uses.get()), 1u);
  EXPECT_EQ(mxGetN(uses.get()), 0u);
}

void expect_scalar_port(const mxArray* ports) {
  ASSERT_TRUE(mxIsStruct(ports));
  EXPECT_EQ(mxGetM(ports), 1u);
  EXPECT_EQ(mxGetN(ports), 1u);
  EXPECT_EQ(field_names(ports), (std::vector<std::string>{"size", "type", "complexity"}));
  const mxArray* size = mxGetField(ports, 0, "size");
  ASSERT_TRUE(mxIsDouble(size));
  EXPECT_EQ(mxGetM(size), 1u);
  EXPECT_EQ(mxGetN(size), 2u);
  EXPECT_EQ(mxGetPr(size)[0], 1.0);
  EXPECT_EQ(mxGetPr(size)[1], 1.0);
  const mxArray* type = mxGetField(ports, 0, "type");
  ASSERT_TRUE(mxIsStruct(type));
  EXPECT_EQ(field_names(type), (std::vector<std::string>{"base", "fixpt"}));
  EXPECT_EQ(mxGetScalar(mxGetField(type, 0, "base")), 10.0);
  const mxArray* fixpt = mxGetField(type, 0, "fixpt");
  EXPECT_TRUE(mxIsDouble(fixpt));
  EXPECT_EQ(mxGetM(fixpt), 0u);
  EXPECT_EQ(mxGetN(fixpt), 0u);
  const mxArray* complexity = mxGetField(ports, 0, "complexity");
  EXPECT_TRUE(mxIsDouble(complexity));
  EXPECT_EQ(mxGetNumberOfElements(complexity), 1u);
  EXPECT_EQ(mxGetScalar(complexity), 0.0);
}

TEST_F(InfoTest, AutoinheritanceDescribesOneScalarInAndOut) {
  struct Case {
    const std::vector<int>& charts;
    const char* checksum;
  };
  const Case cases[] = {{rad_to_deg_charts(), "59v8o0LDGp68rBKY7ryNMC"},
                        {deg_to_rad_charts(), "Y3EvsL5U2WOwij8bzG86vH"}};
  for (const Case& c : cases) {
    for (int chart : c.charts) {
      SCOPED_TRACE("chart " + std::to_string(chart));
      const ChartEntries* entries = zq_chart_entries(chart);
      EXPECT_STREQ(entries->autoinheritanceChecksum, c.checksum);
      MxPtr info(entries->buildAutoinheritanceInfo());
      ASSERT_TRUE(mxIsStruct(info.get()));
      EXPECT_EQ(
          field_names(info.get()),
          (std::vector<std::string>{"checksum", "inputs", "parameters", "outputs", "locals"}));
      const mxArray* checksum = mxGetField(info.get(), 0, "checksum");
      EXPECT_EQ(mxGetM(checksum), 1u);
      EXPECT_EQ(mxGetN(checksum), std::strlen(c.checksum));
      EXPECT_EQ(text_of(checksum), c.checksum);
      expect_scalar_port(mxGetField(info.get(), 0, "inputs"));
      expect_scalar_port(mxGetField(info.get(), 0, "outputs"));
      for (const char* empty : {"parameters", "locals"}) {
        const mxArray* e = mxGetField(info.get(), 0, empty);
        EXPECT_TRUE(mxIsDouble(e)) << empty;
        EXPECT_EQ(mxGetM(e), 0u) << empty;
        EXPECT_EQ(mxGetN(e), 0u) << empty;
      }
    }
  }
}

TEST_F(InfoTest, ChartTableNamesEachConversionChartsOwnEntries) {
  const ChartEntries* c2 = zq_chart_entries(2);
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(c2->chartFileNumber, 2);
  EXPECT_EQ(c2->methodDispatcher, &c2_Zorvek_Quelsim1_method_dispatcher);
  EXPECT_EQ(c2->fillChartChecksum, &c2_Zorvek_Quelsim1_fill_chart_checksum);
  EXPECT_EQ(c2->buildAutoinheritanceInfo, &c2_Zorvek_Quelsim1_build_autoinheritance_info);
  EXPECT_EQ(c2->buildThirdPartyUsesInfo, &c2_Zorvek_Quelsim1_build_third_party_uses_info);
  EXPECT_EQ(c2->buildNameCaptureInfo, &c2_Zorvek_Quelsim1_build_name_capture_info);
  EXPECT_EQ(c2->checksumString, &c2_Zorvek_Quelsim1_checksum_string);
  const ChartEntries* c21 = zq_chart_entries(21);
  ASSERT_NE(c21, nullptr);
  EXPECT_EQ(c21->methodDispatcher, &c21_Zorvek_Quelsim1_method_dispatcher);
  for (const std::vector<int>* group : {&rad_to_deg_charts(), &deg_to_rad_charts()}) {
    for (int chart : *group) {
      ASSERT_NE(zq_chart_entries(chart), nullptr) << chart;
      EXPECT_EQ(zq_chart_entries(chart)->chartFileNumber, chart);
    }
  }
  for (int none : {0, 15, 33, -2, 1000}) EXPECT_EQ(zq_chart_entries(none), nullptr) << none;
}

TEST_F(InfoTest, DispatcherRejectsEveryOtherMethodUnderItsOwnName) {
  struct Case {
    int chart;
    void (*dispatcher)(SFcnBlock*, int32_t, void*);
  };
  const Case cases[] = {{2, &c2_Zorvek_Quelsim1_method_dispatcher},
                        {16, &c16_Zorvek_Quelsim1_method_dispatcher},
                        {21, &c21_Zorvek_Quelsim1_method_dispatcher}};
  for (const Case& c : cases) {
    for (int method : {104, 0, -1, 110, 119}) {
      EXPECT_EQ(raised_message([&] { c.dispatcher(nullptr, method, nullptr); }),
                "Stateflow Internal Error:\nError calling c" + std::to_string(c.chart) +
                    "_Zorvek_Quelsim1_method_dispatcher.\nCan't handle method " +
                    std::to_string(method) + ".\n");
    }
  }
}

}  // namespace
}  // namespace zqcharttest
