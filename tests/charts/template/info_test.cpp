// The chart information functions beyond what the shared identity suite checks
// for every chart: independent answers, a checksum array unfit for the words,
// and the registry's table of entry points.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_entries.h"
#include "chart_facts.h"
#include "chart_info_checks.h"
#include "chart_roles.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

// Calls the information builders, the checksum filler and the registry lookup directly, without a
// block or a simulation, and compares the answers with literals, the chart facts or the entry
// points' own addresses. Arrays that a builder returns are held in an MxPtr. Arrays handed in
// through a one-element mxArray* list stay with the test, which destroys them itself.
class InfoTest : public zqtest::HostTest {};

std::string text_of(const mxArray* a) {
  char buffer[256] = {};
  mxGetString(a, buffer, sizeof buffer);
  return buffer;
}

TEST_F(InfoTest, BuildersGiveIndependentArrays) {
  MxPtr a(c2_Zorvek_Quelsim1_build_name_capture_info());
  MxPtr b(c2_Zorvek_Quelsim1_build_name_capture_info());
  ASSERT_NE(a.get(), b.get());
  // The first array is gone before the second is read, so contents shared between two calls would
  // show up here.
  a.reset();
  zqtest::expect_resolved_functions(b.get(), *zqfacts::chart_facts(2));

  // Writing 9 into the first input size of x must leave the 1 in y; a struct kept between calls
  // would give 9 in both.
  MxPtr x(c16_Zorvek_Quelsim1_build_autoinheritance_info());
  MxPtr y(c16_Zorvek_Quelsim1_build_autoinheritance_info());
  *mxGetPr(mxGetField(mxGetField(x.get(), 0, "inputs"), 0, "size")) = 9.0;
  EXPECT_EQ(*mxGetPr(mxGetField(mxGetField(y.get(), 0, "inputs"), 0, "size")), 1.0);
}

TEST_F(InfoTest, ChartChecksumLeavesAnUnfitArrayAlone) {
  // Three doubles cannot hold the four checksum words, so the zeros from mxCreateDoubleMatrix must
  // survive the call.
  mxArray* small[1] = {mxCreateDoubleMatrix(1, 3, mxREAL)};
  c2_Zorvek_Quelsim1_fill_chart_checksum(small);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mxGetPr(small[0])[i], 0.0);
  mxDestroyArray(small[0]);
  mxArray* text[1] = {mxCreateString("abcd")};
  c2_Zorvek_Quelsim1_fill_chart_checksum(text);
  EXPECT_EQ(text_of(text[0]), "abcd");
  mxDestroyArray(text[0]);
  // With a null entry there is nothing to compare; the check is that the call returns.
  mxArray* none[1] = {nullptr};
  c2_Zorvek_Quelsim1_fill_chart_checksum(none);
}

TEST_F(InfoTest, UsesValueIsAnEmptyRowCell) {
  MxPtr uses(c2_Zorvek_Quelsim1_build_third_party_uses_info());
  ASSERT_TRUE(mxIsCell(uses.get()));
  // The shape is 1x0, not 0x0, so both dimensions are checked.
  EXPECT_EQ(mxGetM(uses.get()), 1u);
  EXPECT_EQ(mxGetN(uses.get()), 0u);
}

TEST_F(InfoTest, ChartTableNamesEachConversionChartsOwnEntries) {
  const ChartEntries* c2 = zq_chart_entries(2);
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(c2->chartFileNumber, 2);
  EXPECT_EQ(c2->method_dispatcher, &c2_Zorvek_Quelsim1_method_dispatcher);
  EXPECT_EQ(c2->fill_chart_checksum, &c2_Zorvek_Quelsim1_fill_chart_checksum);
  EXPECT_EQ(c2->build_autoinheritance_info, &c2_Zorvek_Quelsim1_build_autoinheritance_info);
  EXPECT_EQ(c2->build_third_party_uses_info, &c2_Zorvek_Quelsim1_build_third_party_uses_info);
  EXPECT_EQ(c2->build_name_capture_info, &c2_Zorvek_Quelsim1_build_name_capture_info);
  EXPECT_EQ(c2->checksum_string, &c2_Zorvek_Quelsim1_checksum_string);
  const ChartEntries* c21 = zq_chart_entries(21);
  ASSERT_NE(c21, nullptr);
  EXPECT_EQ(c21->method_dispatcher, &c21_Zorvek_Quelsim1_method_dispatcher);
  for (const std::vector<int>* group : {&rad_to_deg_charts(), &deg_to_rad_charts()}) {
    for (int chart : *group) {
      ASSERT_NE(zq_chart_entries(chart), nullptr) << chart;
      // The row must carry the number that was asked for, not merely exist.
      EXPECT_EQ(zq_chart_entries(chart)->chartFileNumber, chart);
    }
  }
  for (int none : {0, 15, 33, -2, 1000}) EXPECT_EQ(zq_chart_entries(none), nullptr) << none;
}

}  // namespace
}  // namespace zqcharttest
