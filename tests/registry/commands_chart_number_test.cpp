// The chart-number argument of the four chart queries through mexFunction: read
// as a double and truncated toward zero (a text by its first character code); a
// value no int can hold, an empty array and an argument that is neither
// numeric, logical nor text name no chart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "chart_facts.h"
#include "method_driver.h"
#include "registry_fixture.h"
#include "value_text.h"

namespace {

using zqhost::MxPtr;
using zqtest::RegistryTest;

// Deep equality of two host arrays: class, size, complexity and contents.
bool same_array(const mxArray* a, const mxArray* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (mxGetClassID(a) != mxGetClassID(b) || mxIsComplex(a) != mxIsComplex(b)) return false;
  const mwSize ndims = mxGetNumberOfDimensions(a);
  if (ndims != mxGetNumberOfDimensions(b) ||
      std::memcmp(mxGetDimensions(a), mxGetDimensions(b), ndims * sizeof(mwSize)) != 0) {
    return false;
  }
  const size_t n = mxGetNumberOfElements(a);
  if (mxIsCell(a)) {
    for (size_t i = 0; i < n; ++i) {
      if (!same_array(mxGetCell(a, i), mxGetCell(b, i))) return false;
    }
    return true;
  }
  if (mxIsStruct(a)) {
    const int fields = mxGetNumberOfFields(a);
    if (fields != mxGetNumberOfFields(b)) return false;
    for (int f = 0; f < fields; ++f) {
      if (std::strcmp(mxGetFieldNameByNumber(a, f), mxGetFieldNameByNumber(b, f)) != 0) {
        return false;
      }
      for (size_t i = 0; i < n; ++i) {
        if (!same_array(mxGetFieldByNumber(a, i, f), mxGetFieldByNumber(b, i, f))) return false;
      }
    }
    return true;
  }
  const size_t bytes = n * mxGetElementSize(a);
  if (bytes == 0) return true;
  if (std::memcmp(mxGetData(a), mxGetData(b), bytes) != 0) return false;
  return !mxIsComplex(a) || std::memcmp(mxGetImagData(a), mxGetImagData(b), bytes) == 0;
}

MxPtr numeric(mxClassID id, const void* value, size_t bytes) {
  MxPtr array(mxCreateNumericMatrix(1, 1, id, mxREAL));
  std::memcpy(mxGetData(array.get()), value, bytes);
  return array;
}

struct NumberCase {
  const char* what;
  MxPtr (*make)();
  int chart;  // the chart it names, 0 for none
};

const NumberCase kCases[] = {
    {"2.9", [] { return MxPtr(mxCreateDoubleScalar(2.9)); }, 2},
    {"16.5", [] { return MxPtr(mxCreateDoubleScalar(16.5)); }, 16},
    {"1.999", [] { return MxPtr(mxCreateDoubleScalar(1.999)); }, 1},
    {"-0.5", [] { return MxPtr(mxCreateDoubleScalar(-0.5)); }, 0},
    {"-0", [] { return MxPtr(mxCreateDoubleScalar(-0.0)); }, 0},
    {"-2.9", [] { return MxPtr(mxCreateDoubleScalar(-2.9)); }, 0},
    {"NaN", [] { return MxPtr(mxCreateDoubleScalar(std::numeric_limits<double>::quiet_NaN())); },
     0},
    {"Inf", [] { return MxPtr(mxCreateDoubleScalar(HUGE_VAL)); }, 0},
    {"-Inf", [] { return MxPtr(mxCreateDoubleScalar(-HUGE_VAL)); }, 0},
    {"1e300", [] { return MxPtr(mxCreateDoubleScalar(1e300)); }, 0},
    {"-1e300", [] { return MxPtr(mxCreateDoubleScalar(-1e300)); }, 0},
    // Beyond the int range by a multiple of 2^32 plus a chart number: a
    // conversion that wrapped around would name chart 2.
    {"2^32 + 2", [] { return MxPtr(mxCreateDoubleScalar(4294967298.0)); }, 0},
    {"-(2^32) + 2", [] { return MxPtr(mxCreateDoubleScalar(-4294967294.0)); }, 0},
    {"2^31 + 2", [] { return MxPtr(mxCreateDoubleScalar(2147483650.0)); }, 0},
    {"int32 2",
     [] {
       const int32_t v = 2;
       return numeric(mxINT32_CLASS, &v, sizeof v);
     },
     2},
    {"uint8 16",
     [] {
       const uint8_t v = 16;
       return numeric(mxUINT8_CLASS, &v, sizeof v);
     },
     16},
    {"single 2.5",
     [] {
       const float v = 2.5f;
       return numeric(mxSINGLE_CLASS, &v, sizeof v);
     },
     2},
    {"logical true", [] { return MxPtr(mxCreateLogicalScalar(true)); }, 1},
    {"complex 2+5i",
     [] {
       MxPtr array(mxCreateDoubleMatrix(1, 1, mxCOMPLEX));
       mxGetPr(array.get())[0] = 2.0;
       mxGetPi(array.get())[0] = 5.0;
       return array;
     },
     2},
    {"[2 3]",
     [] {
       MxPtr array(mxCreateDoubleMatrix(1, 2, mxREAL));
       mxGetPr(array.get())[0] = 2.0;
       mxGetPr(array.get())[1] = 3.0;
       return array;
     },
     2},
    {"an empty double", [] { return MxPtr(mxCreateDoubleMatrix(0, 0, mxREAL)); }, 0},
    {"char(2)", [] { return MxPtr(mxCreateString("\x02")); }, 2},
    {"the text \"2\" (character code 50)", [] { return MxPtr(mxCreateString("2")); }, 0},
    {"a cell", [] { return MxPtr(mxCreateCellMatrix(1, 1)); }, 0},
    {"a struct",
     [] {
       const char* names[] = {"n"};
       MxPtr array(mxCreateStructMatrix(1, 1, 1, names));
       mxSetField(array.get(), 0, "n", mxCreateDoubleScalar(2));
       return array;
     },
     0},
};

// The row of a chart the cases name.
const zqfacts::ChartFacts& texts(int chart) {
  const zqfacts::ChartFacts* row = zqfacts::chart_facts(chart);
  EXPECT_NE(row, nullptr) << chart;
  return row == nullptr ? *zqfacts::chart_facts(2) : *row;
}

class ChartNumberArgument : public RegistryTest {
 protected:
  // The answer of query `kind` (0 checksum, 1 autoinheritance, 2 uses, 3
  // resolved functions) for a chart argument, asked with the texts of chart
  // `textsOf`.
  MxPtr query(int kind, const mxArray* chartArgument, int textsOf) {
    MxPtr command(mxCreateString(kNames[kind]));
    MxPtr second(mxCreateString(kind == 0 ? "chart" : "Zorvek_Quelsim1"));
    MxPtr text(mxCreateString(kind == 1 ? texts(textsOf).autoinheritanceChecksum
                                        : texts(textsOf).sfunChecksum));
    std::vector<const mxArray*> args = {command.get(), second.get(), chartArgument};
    if (kind == 1 || kind == 2) args.push_back(text.get());
    zqhost::CommandResult result = zqhost::call_command(1, args);
    EXPECT_FALSE(result.matlabError) << kNames[kind] << ": " << result.message;
    if (result.results.empty()) return MxPtr();
    return std::move(result.results[0]);
  }
  // The same query asked with a plain double chart number.
  MxPtr query_number(int kind, double number, int textsOf) {
    MxPtr argument(mxCreateDoubleScalar(number));
    return query(kind, argument.get(), textsOf);
  }

  static constexpr const char* kNames[] = {"sf_get_check_sum", "get_autoinheritance_info",
                                           "get_third_party_uses_info",
                                           "get_eml_resolved_functions_info"};
};

TEST_F(ChartNumberArgument, EachQueryReadsTheChartNumberAlike) {
  // The answers for no chart: four zero words, and a 0x0 double otherwise.
  MxPtr none[4];
  for (int kind = 0; kind < 4; ++kind) none[kind] = query_number(kind, 15, 2);
  for (int kind = 1; kind < 4; ++kind) {
    ASSERT_NE(none[kind], nullptr);
    ASSERT_TRUE(mxIsDouble(none[kind].get()) && mxGetM(none[kind].get()) == 0 &&
                mxGetN(none[kind].get()) == 0)
        << kNames[kind] << ": " << zqhost::value_text(none[kind].get());
  }
  ASSERT_NE(none[0], nullptr);
  ASSERT_EQ(zqhost::value_text(none[0].get()), "[0 0 0 0]");

  for (const NumberCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const MxPtr argument = c.make();
    for (int kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(kNames[kind]);
      const int textsOf = c.chart != 0 ? c.chart : 2;
      const MxPtr got = query(kind, argument.get(), textsOf);
      if (c.chart == 0) {
        EXPECT_TRUE(same_array(got.get(), none[kind].get())) << zqhost::value_text(got.get());
      } else {
        const MxPtr expected = query_number(kind, c.chart, textsOf);
        ASSERT_FALSE(same_array(expected.get(), none[kind].get()))
            << "chart " << c.chart << " gives the empty answer";
        EXPECT_TRUE(same_array(got.get(), expected.get())) << zqhost::value_text(got.get());
      }
    }
  }
}

}  // namespace
