#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host_fixture.h"
#include "value_text.h"
#include "var_info_decode.h"

namespace {

using zqhost::MxPtr;
using zqtest::call_matlab;

const char* kAttitudeVarInfo =
    "100 S1x8'type','srcId','name','auxInfo'{{M[1],M[5],T\"Angolo\",},{M[1],M[27],T\"Atan\",},"
    "{M[1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},{M[1],M[32],T\"angle1\",},"
    "{M[1],M[29],T\"bias1\",},{M[1],M[31],T\"y1\",},"
    "{M[8],M[0],T\"is_active_c1_Zorvek_Quelsim1\",}}";

// A description as the charts build it: checksum words and decoded varInfo.
MxPtr description(const char* varInfo, std::vector<double> checksum) {
  const char* fields[] = {"chartChecksum", "varInfo"};
  MxPtr info(mxCreateStructMatrix(1, 1, 2, fields));
  mxSetField(info.get(), 0, "chartChecksum", zqtest::double_matrix(1, 4, checksum).release());
  mxSetField(info.get(), 0, "varInfo", zqhost::decode_struct_text(varInfo));
  return info;
}

// The raw form of an attitude chart: seven outputs and the flag.
MxPtr attitude_raw() {
  MxPtr raw(mxCreateCellMatrix(8, 1));
  mxSetCell(raw.get(), 0, mxCreateDoubleScalar(-0.0));
  mxSetCell(raw.get(), 1, mxCreateDoubleScalar(std::nan("")));
  mxSetCell(raw.get(), 2, zqtest::double_matrix(2, 1, {0.25, -1e-300}).release());
  mxSetCell(raw.get(), 3, zqtest::double_matrix(2, 2, {1, 2, 3, 4}).release());
  mxSetCell(raw.get(), 4, mxCreateDoubleScalar(INFINITY));
  mxSetCell(raw.get(), 5, mxCreateDoubleScalar(0.5));
  mxSetCell(raw.get(), 6, mxCreateDoubleScalar(-7.0));
  MxPtr flag(mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL));
  static_cast<unsigned char*>(mxGetData(flag.get()))[0] = 1;
  mxSetCell(raw.get(), 7, flag.release());
  return raw;
}

class SimctxTest : public zqtest::HostTest {
 protected:
  zqtest::MatlabCall convert(const char* command, double handle, mxArray* state, mxArray* info) {
    MxPtr c(mxCreateString(command));
    MxPtr h(mxCreateDoubleScalar(handle));
    return call_matlab("sfprivate", 1, {c.get(), h.get(), state, info});
  }
};

void expect_same_array(const mxArray* expected, const mxArray* actual, size_t index) {
  SCOPED_TRACE(index);
  ASSERT_NE(actual, nullptr);
  EXPECT_EQ(mxGetClassID(actual), mxGetClassID(expected));
  EXPECT_EQ(mxGetM(actual), mxGetM(expected));
  EXPECT_EQ(mxGetN(actual), mxGetN(expected));
  const size_t bytes = mxGetNumberOfElements(expected) * mxGetElementSize(expected);
  ASSERT_EQ(mxGetNumberOfElements(actual) * mxGetElementSize(actual), bytes);
  EXPECT_EQ(std::memcmp(mxGetData(actual), mxGetData(expected), bytes), 0);
}

TEST_F(SimctxTest, RawToHighAndBackGivesTheSameEntriesInVarInfoOrder) {
  zqhost::HostBlock& block = chart_block(1);
  MxPtr info = description(kAttitudeVarInfo, {1, 2, 3, 4294967295.0});
  MxPtr raw = attitude_raw();

  zqtest::MatlabCall high = convert("chart_simctx_raw2high", block.handle(), raw.get(), info.get());
  ASSERT_FALSE(high.failed) << high.message;
  const mxArray* state = high.results[0].get();
  ASSERT_TRUE(mxIsStruct(state));
  const mxArray* values = mxGetField(state, 0, "values");
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(mxGetNumberOfFields(values), 8);
  EXPECT_STREQ(mxGetFieldNameByNumber(values, 3), "P");
  expect_same_array(mxGetCell(raw.get(), 3), mxGetField(values, 0, "P"), 3);

  zqtest::MatlabCall back =
      convert("chart_simctx_high2raw", block.handle(), high.results[0].get(), info.get());
  ASSERT_FALSE(back.failed) << back.message;
  const mxArray* restored = back.results[0].get();
  ASSERT_TRUE(mxIsCell(restored));
  EXPECT_EQ(mxGetM(restored), 8u);
  EXPECT_EQ(mxGetN(restored), 1u);
  for (size_t i = 0; i < 8; ++i) {
    expect_same_array(mxGetCell(raw.get(), i), mxGetCell(restored, i), i);
    EXPECT_NE(mxGetCell(raw.get(), i), mxGetCell(restored, i));  // copies, not the same arrays
  }
}

// A state saved by one block restores into another block of the same chart, but
// not into a chart with another checksum.
TEST_F(SimctxTest, HighToRawRefusesAStateOfAnotherChart) {
  zqhost::HostBlock& first = chart_block(1);
  zqhost::HostBlock& second = chart_block(6);
  MxPtr info = description(kAttitudeVarInfo, {1, 2, 3, 4});
  MxPtr otherInfo = description(kAttitudeVarInfo, {1, 2, 3, 5});
  MxPtr raw = attitude_raw();
  zqtest::MatlabCall high = convert("chart_simctx_raw2high", first.handle(), raw.get(), info.get());
  ASSERT_FALSE(high.failed) << high.message;

  EXPECT_FALSE(
      convert("chart_simctx_high2raw", second.handle(), high.results[0].get(), info.get()).failed);
  zqtest::MatlabCall other =
      convert("chart_simctx_high2raw", second.handle(), high.results[0].get(), otherInfo.get());
  EXPECT_TRUE(other.failed);
  EXPECT_EQ(other.message,
            "sfprivate: the simulation state was saved from another chart (its checksum "
            "differs).");
}

TEST_F(SimctxTest, MalformedArgumentsAreMatlabErrors) {
  zqhost::HostBlock& block = chart_block(1);
  const double handle = block.handle();
  MxPtr info = description(kAttitudeVarInfo, {1, 2, 3, 4});
  MxPtr raw = attitude_raw();
  MxPtr shortRaw(mxCreateCellMatrix(7, 1));
  MxPtr holeRaw = attitude_raw();
  mxDestroyArray(mxGetCell(holeRaw.get(), 5));
  mxSetCell(holeRaw.get(), 5, nullptr);
  MxPtr number(mxCreateDoubleScalar(1.0));
  MxPtr noChecksum = description(kAttitudeVarInfo, {1, 2, 3, 4});
  mxDestroyArray(mxGetField(noChecksum.get(), 0, "chartChecksum"));
  mxSetField(noChecksum.get(), 0, "chartChecksum", mxCreateDoubleMatrix(1, 3, mxREAL));
  MxPtr noNames = description(
      "100 S1x8'type'{{M[1]},{M[1]},{M[1]},{M[1]},{M[1]},{M[1]},"
      "{M[1]},{M[8]}}",
      {1, 2, 3, 4});
  MxPtr emptyState(mxCreateStructMatrix(1, 1, 0, nullptr));
  MxPtr high = [&] {
    zqtest::MatlabCall call = convert("chart_simctx_raw2high", handle, raw.get(), info.get());
    EXPECT_FALSE(call.failed) << call.message;
    return std::move(call.results[0]);
  }();
  MxPtr missingValue(mxDuplicateArray(high.get()));
  mxArray* values = mxGetField(missingValue.get(), 0, "values");
  mxDestroyArray(mxGetField(values, 0, "y1"));
  mxSetField(values, 0, "y1", nullptr);

  struct Case {
    const char* command;
    double handle;
    mxArray* state;
    mxArray* info;
    const char* message;
  };
  const Case cases[] = {
      {"chart_simctx_raw2high", handle + 5, raw.get(), info.get(),
       "sfprivate: no block has the handle 1005.25."},
      {"chart_simctx_raw2high", handle, shortRaw.get(), info.get(),
       "sfprivate: the raw simulation state must be a cell of 8 entries."},
      {"chart_simctx_raw2high", handle, number.get(), info.get(),
       "sfprivate: the raw simulation state must be a cell of 8 entries."},
      {"chart_simctx_raw2high", handle, holeRaw.get(), info.get(),
       "sfprivate: raw entry 6 is empty."},
      {"chart_simctx_raw2high", handle, raw.get(), number.get(),
       "sfprivate: the simulation-state description must be a 1x1 struct."},
      {"chart_simctx_raw2high", handle, raw.get(), noChecksum.get(),
       "sfprivate: the description has no 1x4 \"chartChecksum\"."},
      {"chart_simctx_raw2high", handle, raw.get(), noNames.get(),
       "sfprivate: the description has no \"varInfo\" struct array with names."},
      {"chart_simctx_high2raw", handle, number.get(), info.get(),
       "sfprivate: the simulation state must be a 1x1 struct."},
      {"chart_simctx_high2raw", handle, emptyState.get(), info.get(),
       "sfprivate: the simulation state was saved from another chart (its checksum "
       "differs)."},
      {"chart_simctx_high2raw", handle, missingValue.get(), info.get(),
       "sfprivate: the simulation state has no \"y1\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    zqtest::MatlabCall call = convert(c.command, c.handle, c.state, c.info);
    EXPECT_TRUE(call.failed);
    EXPECT_EQ(call.message, c.message);
  }
}

// Tests of the module's restore need MATLAB to fail or to hand back a wrong
// value; a sub-command replacement does either.
TEST_F(SimctxTest, AConversionCanBeMadeToFailOrAnswerWrongly) {
  zqhost::HostBlock& block = chart_block(1);
  MxPtr info = description(kAttitudeVarInfo, {1, 2, 3, 4});
  MxPtr raw = attitude_raw();
  session().set_subcommand("sfprivate", "chart_simctx_raw2high",
                           zqhost::failing_function("no conversion today"));
  zqtest::MatlabCall failed =
      convert("chart_simctx_raw2high", block.handle(), raw.get(), info.get());
  EXPECT_TRUE(failed.failed);
  EXPECT_EQ(failed.message, "no conversion today");

  session().set_subcommand("sfprivate", "chart_simctx_high2raw",
                           zqhost::answering_function(mxCreateCellMatrix(3, 1)));
  zqtest::MatlabCall wrong =
      convert("chart_simctx_high2raw", block.handle(), raw.get(), info.get());
  ASSERT_FALSE(wrong.failed);
  EXPECT_EQ(mxGetNumberOfElements(wrong.results[0].get()), 3u);
}

}  // namespace
